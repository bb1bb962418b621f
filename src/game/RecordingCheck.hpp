#pragma once
// A recording's bytes replayed headless on the shipped scenes, to what the game came to: the one
// place where a recording is read and played (sim --replay, watching, a leaderboard's check).

#include <cstdint>
#include <string>

namespace game {

struct RecordingOutcome {
    int wave = 0;          ///< the wave reached
    double gameTime = 0;   ///< game seconds at game over, or at the end of the recording
    bool over = false;     ///< the game ended (health 0) within the recording
    long frames = 0;       ///< frames played
    std::string traceHash; ///< FNV-1a 64 (hex) of the trace `sim --replay --trace` writes
    std::string autoplay;  ///< the built-in player's hero when it played, "" for a person
    std::string daily;     ///< the daily graveyard's date (YYYY-MM-DD) when it was one
};

class RecordingCheck {
public:
    /// Replays `bytes` on the scenes in `sceneDir`; false with `error` ("recording: what is wrong")
    /// for a recording that is damaged, of another version, scene set or seed scheme, or that
    /// names a scene file of its own (never opened: the bytes may come from anyone).
    static bool replay(const std::string& bytes, const std::string& sceneDir, RecordingOutcome& out,
                       std::string& error);
};

} // namespace game

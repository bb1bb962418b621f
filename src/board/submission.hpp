#pragma once
// A submitted run as the client sends it: JSON {"name", "recording", "claim": {"wave"}}, the
// recording as text, or as "recordingBase64" when it is bytes.
// Parsing checks shapes and the player's name; the recording itself is the verifier's.

#include <string>

namespace board {

struct Submission {
    std::string name;      ///< the player's name, trimmed, checked
    std::string recording; ///< the recorded run's bytes
    int claimedWave = 0;   ///< the wave the client says the game reached
};

class SubmissionParser {
public:
    static constexpr std::size_t kMaxNameCodePoints = 24;

    /// False with `problem` saying what is wrong (a sentence naming the field).
    static bool parse(const std::string& body, Submission& out, std::string& problem);
    /// A name fit to show on a board: UTF-8, 1 to kMaxNameCodePoints code points once trimmed of
    /// spaces, no control, bidirectional or invisible formatting characters. `name` is trimmed.
    static bool checkName(std::string& name, std::string& problem);
};

} // namespace board

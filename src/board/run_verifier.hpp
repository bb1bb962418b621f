#pragma once
// The board's one adapter to the recording format: recording bytes in, the outcome the server saw
// out (wave reached, game time, frames). It refuses what a ranked run may not hold (a scene file
// path, changed scene values, another scene set) and bounds the replay's game and CPU time.
// Each call plays on its own engine, so any number of threads may call it at once.

#include <cstddef>
#include <cstdint>
#include <string>

namespace board {

struct VerifyLimits {
    std::size_t maxRecordingBytes = 4u << 20;
    double maxGameSeconds = 4 * 3600.0; ///< game time a ranked run may last
    double maxCpuSeconds = 30;          ///< CPU time one replay may take
};

struct VerifiedRun {
    bool ok = false;
    std::string code;    ///< why it was refused: a short word for clients ("recording", "too_long", ...)
    std::string problem; ///< and a sentence for people
    int wave = 0;
    double gameTime = 0;
    long frames = 0;
    std::uint64_t seed = 0;
    std::string key; ///< the run's identity: a hash of its settings and actions as read
};

class RunVerifier {
public:
    RunVerifier(std::string sceneDir, VerifyLimits limits);
    /// The hash of the scene files this server plays (a recording may name the one it was made on).
    const std::string& sceneSet() const { return sceneSet_; }
    const VerifyLimits& limits() const { return limits_; }
    VerifiedRun verify(const std::string& recording) const;

private:
    std::string sceneDir_;
    VerifyLimits limits_;
    std::string sceneSet_;
};

} // namespace board

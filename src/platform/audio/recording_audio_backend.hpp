#pragma once
// The headless sound backend: makes no sound and keeps every call in order, so tests and
// headless runs can see what would have been heard.

#include "platform/audio/audio_system.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace gw {

/// One call that reached the backend.
struct AudioCall {
    enum class Kind { Play, Pause, Resume, Stop, ListenerVolume, Suspend, Unsuspend };
    Kind kind;
    int sourceId = 0;  ///< 0 for listener volume and suspension
    std::string clip;  ///< play only
    bool loop = false; ///< play only
    float volume = 0;  ///< play: effective volume; listener volume: the new value
};

class RecordingAudioBackend final : public AudioBackend {
public:
    /// Keeps at most `limit` calls (the first ones); later calls are only counted.
    explicit RecordingAudioBackend(std::size_t limit = 100000) : limit_(limit) {}

    void play(int sourceId, const std::string& clip, bool loop, float volume) override;
    void pause(int sourceId) override;
    void resume(int sourceId) override;
    void stop(int sourceId) override;
    void setListenerVolume(float volume) override;
    void setSuspended(bool suspended) override;

    /// The calls so far, oldest first.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// Calls not kept because the limit was reached.
    std::size_t dropped() const { return dropped_; }
    /// Forgets the calls so far.
    void clear() {
        calls_.clear();
        dropped_ = 0;
    }

private:
    void record(AudioCall call);
    std::vector<AudioCall> calls_;
    std::size_t limit_;
    std::size_t dropped_ = 0;
};

} // namespace gw

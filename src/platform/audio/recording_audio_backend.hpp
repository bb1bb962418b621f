#pragma once
// The headless sound backend: makes no sound and keeps the recent calls in order, so tests and
// headless runs can see what would have been heard.

#include "platform/audio/audio_system.hpp"

#include <cstddef>
#include <deque>
#include <string>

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
    /// Keeps the most recent `limit` calls (at least one); older ones are dropped and counted.
    explicit RecordingAudioBackend(std::size_t limit = 4096) : limit_(limit == 0 ? 1 : limit) {}

    void play(int sourceId, const std::string& clip, bool loop, float volume) override;
    void pause(int sourceId) override;
    void resume(int sourceId) override;
    void stop(int sourceId) override;
    void setListenerVolume(float volume) override;
    void setSuspended(bool suspended) override;

    /// The recent calls, oldest first.
    const std::deque<AudioCall>& calls() const { return calls_; }
    /// Older calls dropped to keep the limit.
    std::size_t dropped() const { return dropped_; }
    /// Forgets the calls so far.
    void clear() {
        calls_.clear();
        dropped_ = 0;
    }

private:
    void record(AudioCall call);
    std::deque<AudioCall> calls_;
    std::size_t limit_;
    std::size_t dropped_ = 0;
};

} // namespace gw

/*
 * Writes down backend calls instead of making sound: each override fills one AudioCall and passes
 * it to record(), which bounds the list.
 */
#include "platform/audio/recording_audio_backend.hpp"

namespace gw {

void RecordingAudioBackend::play(int sourceId, const std::string& clip, bool loop, float volume) {
    record({AudioCall::Kind::Play, sourceId, clip, loop, volume});
}
void RecordingAudioBackend::pause(int sourceId) { record({AudioCall::Kind::Pause, sourceId, {}, false, 0}); }
void RecordingAudioBackend::resume(int sourceId) { record({AudioCall::Kind::Resume, sourceId, {}, false, 0}); }
void RecordingAudioBackend::stop(int sourceId) { record({AudioCall::Kind::Stop, sourceId, {}, false, 0}); }
void RecordingAudioBackend::setListenerVolume(float volume) {
    record({AudioCall::Kind::ListenerVolume, 0, {}, false, volume});
}
void RecordingAudioBackend::setSuspended(bool suspended) {
    record({suspended ? AudioCall::Kind::Suspend : AudioCall::Kind::Unsuspend, 0, {}, false, 0});
}

void RecordingAudioBackend::record(AudioCall call) {
    // A ring of recent calls: a game that runs for days keeps a flat memory.
    if (calls_.size() >= limit_) {
        // With limit_ 3, the fourth call drops the first and dropped_ becomes 1. The constructor
        // keeps limit_ at 1 or more, so a full deque has a front to pop.
        calls_.pop_front();
        ++dropped_;
    }
    calls_.push_back(std::move(call));
}

} // namespace gw

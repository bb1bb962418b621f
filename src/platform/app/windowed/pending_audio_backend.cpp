#include "platform/app/windowed/pending_audio_backend.hpp"

#include <algorithm>

namespace gw {

void PendingAudioBackend::play(int sourceId, const std::string& clip, bool loop, float volume) {
    Source& s = sources_[sourceId];
    s.clip = clip;
    s.loop = loop;
    // Handed over as source x listener: keep the source's part, as the device does, so that a
    // listener change before the hand-over still counts (started while muted: full volume).
    s.volume = listener_ > 0 ? volume / listener_ : 1.0f;
    s.paused = false;
}

void PendingAudioBackend::pause(int sourceId) {
    if (auto it = sources_.find(sourceId); it != sources_.end()) it->second.paused = true;
}

void PendingAudioBackend::resume(int sourceId) {
    if (auto it = sources_.find(sourceId); it != sources_.end()) it->second.paused = false;
}

void PendingAudioBackend::stop(int sourceId) { sources_.erase(sourceId); }

void PendingAudioBackend::setListenerVolume(float volume) { listener_ = volume; }

void PendingAudioBackend::setSuspended(bool suspended) { suspended_ = suspended; }

void PendingAudioBackend::handOver(AudioBackend& device) const {
    device.setListenerVolume(listener_);
    for (const auto& [id, s] : sources_) {
        device.play(id, s.clip, s.loop, std::clamp(s.volume * listener_, 0.0f, 1.0f));
        if (s.paused) device.pause(id);
    }
    if (suspended_) device.setSuspended(true);
}

} // namespace gw

#include "platform/audio/audio_system.hpp"

#include "platform/audio/recording_audio_backend.hpp"
#include "platform/log/event_trace.hpp"

namespace gw {

AudioSystem::AudioSystem() : backend_(std::make_unique<RecordingAudioBackend>()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::setListenerVolume(float volume) {
    listenerVolume_ = volume;
    backend_->setListenerVolume(effectiveVolume(1.0f));
    if (trace_ && trace_->wants("volume")) trace_->emit("volume", {{"value", volume}});
}

float AudioSystem::effectiveVolume(float sourceVolume) const {
    const float v = sourceVolume * listenerVolume_;
    // Written this way a NaN from a bad scene value ends up silent rather than reaching a device.
    if (!(v > 0)) return 0;
    return v < 1 ? v : 1;
}

void AudioSystem::playInterfaceSound(const std::string& clip, float volume) {
    backend_->play(kInterfaceSourceId, clip, false, effectiveVolume(volume));
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    backend_->setListenerVolume(effectiveVolume(1.0f));
}

} // namespace gw

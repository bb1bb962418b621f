// Placeholder: a silent backend. Replaced by the recording and device backends.
#include "platform/audio/audio_system.hpp"

namespace gw {
namespace {
class SilentBackend final : public AudioBackend {
public:
    void play(int, const std::string&, bool, float) override {}
    void pause(int) override {}
    void stop(int) override {}
    void setListenerVolume(float) override {}
};
} // namespace

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentBackend>()) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::setListenerVolume(float v) {
    listenerVolume_ = v;
    backend_->setListenerVolume(v);
}
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) { backend_ = std::move(b); }

} // namespace gw

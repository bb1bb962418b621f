#pragma once
// Sound before the audio device is open. A browser page opens its device after the first frame
// (making the audio context and its processing node is one of the longest start-up steps, and no
// sound can be heard before the player's first tap anyway), while the scene that opens before it
// already starts its tune. This backend keeps what every source was asked to do, and hands that
// over to the device once it is open: each source still held starts there as it stands (clip,
// loop, volume, paused or not), then the listener volume and the suspension follow.

#include "platform/audio/audio_system.hpp"

#include <map>
#include <string>

namespace gw {

class PendingAudioBackend final : public AudioBackend {
public:
    void play(int sourceId, const std::string& clip, bool loop, float volume) override;
    void pause(int sourceId) override;
    void resume(int sourceId) override;
    void stop(int sourceId) override;
    void setListenerVolume(float volume) override;
    void setSuspended(bool suspended) override;

    /// Tells `device` what the sources and the listener are doing now, in source order.
    void handOver(AudioBackend& device) const;

private:
    struct Source {
        std::string clip;
        bool loop = false;
        float volume = 1; // the source's own, before the listener's
        bool paused = false;
    };
    std::map<int, Source> sources_; // ordered: sources start on the device as they were made
    float listener_ = 1;
    bool suspended_ = false;
};

} // namespace gw

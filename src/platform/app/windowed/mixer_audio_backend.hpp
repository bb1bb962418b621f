#pragma once
// Sound on the audio device through SDL_mixer. A clip is synthesised once, when first played,
// from <assets>/sounds/<clip>.sound at the device's rate and kept as a Mix_Chunk over the rendered
// buffer. A short clip is rendered at once; a long one (the tune) a few milliseconds a frame
// (update()), so that no frame stalls on it, and its sources start when it is ready, as asked
// meanwhile (playing, paused, or not at all once stopped). Every sound source gets a channel of its own, so sources pause and resume
// independently. A channel plays at the source's volume times the listener volume; changing the
// listener volume (the sound toggle) rescales every channel at once. Suspending holds every
// sounding channel until the app comes back. Without a device (none present, or it cannot be opened) every call is silent.

#include "platform/audio/audio_system.hpp"
#include "platform/audio/peak_limiter.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace gw {

class SoundRendering;

class MixerAudioBackend final : public AudioBackend {
public:
    using Reporter = std::function<void(const std::string& message)>;

    /// Opens the device (SDL's audio subsystem must be initialised); on failure one line goes
    /// to `report` and the backend stays silent.
    MixerAudioBackend(std::string assetDir, Reporter report);
    ~MixerAudioBackend() override;

    /// True when a device is open and sound is heard.
    bool open() const { return open_; }

    void play(int sourceId, const std::string& clip, bool loop, float volume) override;
    void pause(int sourceId) override;
    void resume(int sourceId) override;
    void stop(int sourceId) override;
    void setListenerVolume(float volume) override;
    void setSuspended(bool suspended) override;
    /// Goes on with the clips still being synthesised, for about `budgetMs` (once a frame).
    void update(double budgetMs = kSynthesisBudgetMs);
    /// Clips still being synthesised.
    std::size_t clipsPending() const;

    /// Milliseconds a frame spent synthesising long clips.
    static constexpr double kSynthesisBudgetMs = 3.0;

private:
    struct Clip {
        std::vector<std::int32_t> samples; // 16-bit values; kept alive: the chunk plays from them
        Mix_Chunk* chunk = nullptr;
        std::unique_ptr<SoundRendering> rendering; // set while the clip is being synthesised
    };
    struct Source {
        int channel = -1;
        float volume = 1;           // the source's own volume, before the listener's
        Clip* waitingFor = nullptr; // the clip it plays once synthesised
        bool loop = false;
        bool pausedWhileWaiting = false;
    };

    Clip* clip(const std::string& name);
    bool finish(Clip& c);
    void start(int sourceId, Source& s, Clip& c);
    int channelFor(int sourceId);
    void applyVolume(const Source& s) const;
    void holdWhileSuspended(int sourceId, int channel);

    std::string assetDir_;
    Reporter report_;
    bool open_ = false;
    bool suspended_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    std::unique_ptr<PeakLimiter> limiter_; // used on the audio thread only, once the device runs
    float listener_ = 1;
    int allocated_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_; // null: failed once
    std::unordered_map<int, Source> sources_;
    std::vector<int> freeChannels_;
    std::vector<int> heldBySuspend_; // sources the suspension paused, resumed when it ends
};

} // namespace gw

#include "platform/app/windowed/mixer_audio_backend.hpp"

#include "platform/assets/sound_synth.hpp"
#include "platform/render/asset_dir.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gw {

namespace {
constexpr int kChannelBlock = 16;
constexpr int kMaxChannels = 256;
// Frames of one layer rendered at once when a clip is first played; a clip with more (summed over
// its layers) is synthesised over the next frames instead. Effects are far below; the tune above.
constexpr std::size_t kRenderAtOnceFrames = 48000;
constexpr std::size_t kSliceFrames = 2048; // between looks at the clock
#ifdef __EMSCRIPTEN__
// In a browser the mixer runs on the page's main thread (a ScriptProcessorNode: emscripten 3.1.6
// has no audio worklets), so a long task delays it. 2048 frames (46 ms at 44.1 kHz) played a dense
// fight at CPU x4 with no underrun; 1024 ran short hundreds of times a minute.
constexpr int kDeviceFrames = 2048;
#else
constexpr int kDeviceFrames = 1024;
#endif

int deviceFrames() {
#ifdef __EMSCRIPTEN__
    // For measurements the page may ask for another buffer (?audio-frames=N): a power of two that
    // the browser's ScriptProcessorNode takes, 256 to 16384.
    const int asked = EM_ASM_INT({ return Module.gwAudioFrames | 0; });
    if (asked >= 256 && asked <= 16384 && (asked & (asked - 1)) == 0) return asked;
#endif
    return kDeviceFrames;
}

// The mix runs in 32-bit samples holding 16-bit values, so sounds that overlap add up without
// saturating; this last effect of the mix limits the sum back under full scale.
void limitMix(int, void* stream, int bytes, void* limiter) {
    static_cast<PeakLimiter*>(limiter)->process(static_cast<std::int32_t*>(stream),
                                                static_cast<std::size_t>(bytes) / sizeof(std::int32_t));
}
} // namespace

MixerAudioBackend::MixerAudioBackend(std::string assetDir, Reporter report)
    : assetDir_(std::move(assetDir)), report_(std::move(report)) {
    if (Mix_OpenAudio(44100, AUDIO_S32SYS, 2, deviceFrames()) != 0) {
        report_(std::string("sound: no audio device (") + Mix_GetError() + "); playing silent");
        return;
    }
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate_, &format, &channels_) || format != AUDIO_S32SYS || (channels_ != 1 && channels_ != 2)) {
        report_("sound: the audio device does not take 32-bit mono or stereo; playing silent");
        Mix_CloseAudio();
        return;
    }
    limiter_ = std::make_unique<PeakLimiter>(rate_, channels_);
    if (Mix_RegisterEffect(MIX_CHANNEL_POST, &limitMix, nullptr, limiter_.get()) == 0) {
        report_(std::string("sound: the mix limiter cannot be set up (") + Mix_GetError() + "); playing silent");
        Mix_CloseAudio();
        return;
    }
    allocated_ = Mix_AllocateChannels(kChannelBlock);
    for (int c = allocated_ - 1; c >= 0; --c) freeChannels_.push_back(c);
    open_ = true;
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : clips_)
        if (c && c->chunk) Mix_FreeChunk(c->chunk);
    Mix_CloseAudio(); // stops the mix, and the limiter with it
}

MixerAudioBackend::Clip* MixerAudioBackend::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.get();
    auto& slot = clips_[name];
    if (!isAssetName(name)) {
        report_("sound \"" + name + "\": not a sound name; it stays silent");
        return nullptr;
    }
    std::vector<AssetError> errors;
    const std::optional<SoundSynth> synth = SoundSynth::load(assetDir_ + "/sounds/" + name + ".sound", errors);
    if (!synth) {
        report_(assetReport("sound \"" + name + "\" stays silent", errors));
        return nullptr;
    }
    auto c = std::make_unique<Clip>();
    c->rendering = std::make_unique<SoundRendering>(*synth, rate_, channels_);
    if (c->rendering->framesLeft() <= kRenderAtOnceFrames) {
        while (!c->rendering->step(kRenderAtOnceFrames)) {}
        if (!finish(*c)) return nullptr;
    }
    slot = std::move(c);
    return slot.get();
}

// The rendering is done: the chunk over its samples; false (the clip stays silent) if it cannot be made.
bool MixerAudioBackend::finish(Clip& c) {
    const std::vector<std::int16_t> rendered = c.rendering->take();
    c.samples.assign(rendered.begin(), rendered.end()); // 32-bit samples for the mix, same values
    c.rendering.reset();
    if (c.samples.empty()) return false;
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.samples.data()),
                                static_cast<Uint32>(c.samples.size() * sizeof(c.samples[0])));
    return c.chunk != nullptr;
}

void MixerAudioBackend::update(double budgetMs) {
    if (!open_) return;
    const Uint64 began = SDL_GetPerformanceCounter();
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    for (auto& [name, c] : clips_) {
        if (!c || !c->rendering) continue;
        bool done = false;
        while (!done && static_cast<double>(SDL_GetPerformanceCounter() - began) < budgetMs * perMs)
            done = c->rendering->step(kSliceFrames);
        if (!done) return;
        const bool ok = finish(*c);
        for (auto& [id, s] : sources_) {
            if (s.waitingFor != c.get()) continue;
            s.waitingFor = nullptr;
            if (ok) start(id, s, *c);
        }
    }
}

std::size_t MixerAudioBackend::clipsPending() const {
    std::size_t n = 0;
    for (const auto& [name, c] : clips_)
        if (c && c->rendering) ++n;
    return n;
}

void MixerAudioBackend::start(int sourceId, Source& s, Clip& c) {
    Mix_PlayChannel(s.channel, c.chunk, s.loop ? -1 : 0);
    if (s.pausedWhileWaiting) {
        s.pausedWhileWaiting = false;
        Mix_Pause(s.channel);
    } else if (suspended_) {
        holdWhileSuspended(sourceId, s.channel);
    }
}

int MixerAudioBackend::channelFor(int sourceId) {
    Source& s = sources_[sourceId];
    if (s.channel >= 0) return s.channel;
    if (freeChannels_.empty() && allocated_ < kMaxChannels) {
        const int before = allocated_;
        allocated_ = Mix_AllocateChannels(std::min(kMaxChannels, allocated_ + kChannelBlock));
        for (int c = allocated_ - 1; c >= before; --c) freeChannels_.push_back(c);
    }
    if (freeChannels_.empty()) return -1; // every channel taken: this source stays silent
    s.channel = freeChannels_.back();
    freeChannels_.pop_back();
    return s.channel;
}

void MixerAudioBackend::applyVolume(const Source& s) const {
    const float v = std::clamp(s.volume * listener_, 0.0f, 1.0f);
    Mix_Volume(s.channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::play(int sourceId, const std::string& name, bool loop, float volume) {
    if (!open_) return;
    Clip* c = clip(name);
    const int channel = channelFor(sourceId);
    if (!c || channel < 0) return;
    Source& s = sources_[sourceId];
    // The engine hands over source x listener; keep the source's own part so that a later
    // listener change rescales it (a source started while muted counts as full volume).
    s.volume = listener_ > 0 ? volume / listener_ : 1.0f;
    applyVolume(s);
    s.loop = loop;
    s.pausedWhileWaiting = false;
    if (c->rendering) {
        Mix_HaltChannel(channel); // whatever it played before, it plays this clip once ready
        s.waitingFor = c;
        return;
    }
    s.waitingFor = nullptr;
    start(sourceId, s, *c);
}

void MixerAudioBackend::pause(int sourceId) {
    if (!open_) return;
    auto it = sources_.find(sourceId);
    if (it == sources_.end() || it->second.channel < 0) return;
    if (it->second.waitingFor) it->second.pausedWhileWaiting = true;
    Mix_Pause(it->second.channel);
    // Paused by the game while suspended: coming back must not start it again.
    heldBySuspend_.erase(std::remove(heldBySuspend_.begin(), heldBySuspend_.end(), sourceId), heldBySuspend_.end());
}

void MixerAudioBackend::resume(int sourceId) {
    if (!open_) return;
    auto it = sources_.find(sourceId);
    if (it == sources_.end() || it->second.channel < 0) return;
    it->second.pausedWhileWaiting = false;
    if (suspended_) holdWhileSuspended(sourceId, it->second.channel);
    else Mix_Resume(it->second.channel);
}

void MixerAudioBackend::holdWhileSuspended(int sourceId, int channel) {
    Mix_Pause(channel);
    if (std::find(heldBySuspend_.begin(), heldBySuspend_.end(), sourceId) == heldBySuspend_.end())
        heldBySuspend_.push_back(sourceId);
}

void MixerAudioBackend::stop(int sourceId) {
    if (!open_) return;
    auto it = sources_.find(sourceId);
    if (it == sources_.end()) return;
    if (it->second.channel >= 0) {
        Mix_HaltChannel(it->second.channel);
        freeChannels_.push_back(it->second.channel);
    }
    heldBySuspend_.erase(std::remove(heldBySuspend_.begin(), heldBySuspend_.end(), sourceId), heldBySuspend_.end());
    sources_.erase(it);
}

void MixerAudioBackend::setListenerVolume(float volume) {
    listener_ = volume;
    if (!open_) return;
    for (const auto& [id, s] : sources_)
        if (s.channel >= 0) applyVolume(s);
}

void MixerAudioBackend::setSuspended(bool suspended) {
    if (!open_ || suspended == suspended_) return;
    suspended_ = suspended;
    // Only the channels that were sounding are held and later let go: a source the game paused
    // stays paused after the app comes back.
    if (suspended) {
        heldBySuspend_.clear();
        for (const auto& [id, s] : sources_) {
            if (s.channel >= 0 && Mix_Playing(s.channel) && !Mix_Paused(s.channel)) {
                Mix_Pause(s.channel);
                heldBySuspend_.push_back(id);
            }
        }
    } else {
        for (int id : heldBySuspend_)
            if (auto it = sources_.find(id); it != sources_.end() && it->second.channel >= 0)
                Mix_Resume(it->second.channel);
        heldBySuspend_.clear();
    }
}

} // namespace gw

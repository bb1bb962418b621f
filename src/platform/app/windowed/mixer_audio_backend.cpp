#include "platform/app/windowed/mixer_audio_backend.hpp"

#include "platform/assets/sound_synth.hpp"
#include "platform/render/asset_dir.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
constexpr int kChannelBlock = 16;
constexpr int kMaxChannels = 256;

// The mix runs in 32-bit samples holding 16-bit values, so sounds that overlap add up without
// saturating; this last effect of the mix limits the sum back under full scale.
void limitMix(int, void* stream, int bytes, void* limiter) {
    static_cast<PeakLimiter*>(limiter)->process(static_cast<std::int32_t*>(stream),
                                                static_cast<std::size_t>(bytes) / sizeof(std::int32_t));
}
} // namespace

MixerAudioBackend::MixerAudioBackend(std::string assetDir, Reporter report)
    : assetDir_(std::move(assetDir)), report_(std::move(report)) {
    if (Mix_OpenAudio(44100, AUDIO_S32SYS, 2, 1024) != 0) {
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

Mix_Chunk* MixerAudioBackend::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second ? it->second->chunk : nullptr;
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
    const std::vector<std::int16_t> rendered = synth->render(rate_, channels_);
    if (rendered.empty()) return nullptr;
    c->samples.assign(rendered.begin(), rendered.end());
    c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->samples.data()),
                                 static_cast<Uint32>(c->samples.size() * sizeof(std::int32_t)));
    if (!c->chunk) return nullptr;
    slot = std::move(c);
    return slot->chunk;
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
    Mix_Chunk* chunk = clip(name);
    const int channel = channelFor(sourceId);
    if (!chunk || channel < 0) return;
    Source& s = sources_[sourceId];
    // The engine hands over source x listener; keep the source's own part so that a later
    // listener change rescales it (a source started while muted counts as full volume).
    s.volume = listener_ > 0 ? volume / listener_ : 1.0f;
    applyVolume(s);
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    if (suspended_) holdWhileSuspended(sourceId, channel);
}

void MixerAudioBackend::pause(int sourceId) {
    if (!open_) return;
    auto it = sources_.find(sourceId);
    if (it == sources_.end() || it->second.channel < 0) return;
    Mix_Pause(it->second.channel);
    // Paused by the game while suspended: coming back must not start it again.
    heldBySuspend_.erase(std::remove(heldBySuspend_.begin(), heldBySuspend_.end(), sourceId), heldBySuspend_.end());
}

void MixerAudioBackend::resume(int sourceId) {
    if (!open_) return;
    auto it = sources_.find(sourceId);
    if (it == sources_.end() || it->second.channel < 0) return;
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
            if (auto it = sources_.find(id); it != sources_.end() && it->second.channel >= 0) Mix_Resume(it->second.channel);
        heldBySuspend_.clear();
    }
}

} // namespace gw

/*
 * Turns play, pause and destruction of a sound component into backend calls keyed by sourceId_.
 * The flags playing_ and paused_ choose the call: a paused source is resumed, any other starts
 * from the beginning, and destruction stops the source only if one of the flags is set. Both
 * play() and pause() end in trace().
 */
#include "platform/audio/audio_source.hpp"

#include "platform/core/engine.hpp"

#include <nlohmann/json.hpp>

namespace gw {

GW_DEFINE_COMPONENT(AudioSource)

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("volume", &AudioSource::volume_);
}

void AudioSource::awake() {
    sourceId_ = engine().audio().newSourceId();
    if (playOnAwake_) play();
}

void AudioSource::play() {
    // A source used before its creation hook (a template's) gets its id on first use.
    if (sourceId_ == 0) sourceId_ = engine().audio().newSourceId();
    AudioSystem& audio = engine().audio();
    // Resuming sends the id alone, so clip_, loop_ and volume_ are handed over only on a start.
    if (paused_) {
        audio.backend().resume(sourceId_);
    } else {
        audio.backend().play(sourceId_, clip_, loop_, audio.effectiveVolume(volume_));
    }
    paused_ = false;
    playing_ = true;
    trace("play");
}

void AudioSource::pause() {
    // A second pause() skips this and leaves paused_ set, so the next play() still resumes.
    if (playing_) {
        engine().audio().backend().pause(sourceId_);
        playing_ = false;
        paused_ = true;
    }
    trace("pause");
}

void AudioSource::onDestroy() {
    if (sourceId_ != 0 && (playing_ || paused_)) engine().audio().backend().stop(sourceId_);
    playing_ = paused_ = false;
}

void AudioSource::trace(const char* action) {
    EventTrace& t = engine().trace();
    if (!t.wants("sound")) return;
    nlohmann::json fields = {{"source", object().path()}, {"clip", clip_}, {"action", action}};
    if (traceSlot_ >= 0) fields["slot"] = traceSlot_;
    t.emitJson("sound", std::move(fields));
}

} // namespace gw

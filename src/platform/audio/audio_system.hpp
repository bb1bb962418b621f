#pragma once
// Sound: the global listener volume (engine-wide, survives scene loads) and the backend that
// actually makes or records the sound. AudioSource components play through it.

#include <memory>
#include <string>

namespace gw {

class EventTrace;

/// Where sound goes: a recording backend headless, SDL_mixer in the window.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// A source starts `clip` from the beginning (looping or not) at `volume` (source volume x
    /// listener volume, within 0..1); a source already playing starts over.
    virtual void play(int sourceId, const std::string& clip, bool loop, float volume) = 0;
    /// A playing source holds where it is.
    virtual void pause(int sourceId) = 0;
    /// A paused source goes on from where it was paused.
    virtual void resume(int sourceId) = 0;
    /// A source stops for good (it is being destroyed).
    virtual void stop(int sourceId) = 0;
    /// The listener volume changed (0 silent .. 1 full); it scales every source, playing or not.
    virtual void setListenerVolume(float volume) = 0;
    /// The whole game was suspended (app in background) or resumed.
    virtual void setSuspended(bool suspended) { (void)suspended; }
};

class AudioSystem {
public:
    /// Starts with a RecordingAudioBackend, so headless runs and tests hear nothing but see every call.
    AudioSystem();
    ~AudioSystem();

    /// Global listener volume: 0 silent, 1 full; kept as set (the sound toggle compares it with 1).
    float listenerVolume() const { return listenerVolume_; }
    /// Sets the listener volume, tells the backend and traces it (a "volume" event).
    void setListenerVolume(float volume);
    /// Where "volume" events go (the engine's trace; null: nowhere).
    void setTrace(EventTrace* trace) { trace_ = trace; }
    /// What a source of `sourceVolume` sounds at: the product with the listener volume, within 0..1.
    float effectiveVolume(float sourceVolume) const;

    /// The backend every source plays through.
    AudioBackend& backend() { return *backend_; }
    /// Replaces the backend before any source plays (the windowed driver's device); it is told
    /// the current listener volume.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// A fresh id for a new sound source.
    int newSourceId() { return nextSourceId_++; }
    /// The id of the interface's own source, which no scene owns.
    static constexpr int kInterfaceSourceId = -1;
    /// Plays a short interface sound (a button's click) at `volume` x the listener volume on the
    /// interface's own source, so a scene load right after does not cut it; no trace event.
    void playInterfaceSound(const std::string& clip, float volume = 1.0f);

private:
    std::unique_ptr<AudioBackend> backend_;
    EventTrace* trace_ = nullptr;
    float listenerVolume_ = 1.0f;
    int nextSourceId_ = 1;
};

} // namespace gw

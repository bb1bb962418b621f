#pragma once
// Sound: the global listener volume (engine-wide, survives scene loads) and the backend that
// actually makes or records the sound. AudioSource components play through it.

#include <memory>
#include <string>

namespace gw {

/// Where sound goes: a recording backend headless, SDL_mixer in the window.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// A source started playing `clip` (looping or not) at `volume` (source volume x listener).
    virtual void play(int sourceId, const std::string& clip, bool loop, float volume) = 0;
    virtual void pause(int sourceId) = 0;
    virtual void stop(int sourceId) = 0;
    /// The listener volume changed (0 silent .. 1 full).
    virtual void setListenerVolume(float volume) = 0;
    /// The whole game was suspended (app in background) or resumed.
    virtual void setSuspended(bool suspended) { (void)suspended; }
};

class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();

    /// Global listener volume: 0 silent, 1 full.
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);

    AudioBackend& backend() { return *backend_; }
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// A fresh id for a new sound source.
    int newSourceId() { return nextSourceId_++; }

private:
    std::unique_ptr<AudioBackend> backend_;
    float listenerVolume_ = 1.0f;
    int nextSourceId_ = 1;
};

} // namespace gw

#pragma once
// A sound source: a clip (an asset under assets/sounds/) that can be played and paused, looped,
// and started by itself when its object is created ("playOnAwake"). The global listener volume
// scales every source. Every play() and pause() call is a "sound" event in the trace, with the
// object's path as "source", the clip and the action, and "slot" once the game has named one.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>
#include <string>

namespace gw {

class AudioSource final : public Component {
    GW_COMPONENT(AudioSource)
public:
    static void reflect(TypeBuilder<AudioSource>& t);

    /// Starts the clip from the beginning (over again if it is playing), or resumes it after pause().
    void play();
    /// Pauses a playing clip; play() resumes it. Pausing a source that is not playing changes nothing.
    void pause();
    /// True from play() until pause() (a clip that does not loop counts as playing until paused).
    bool isPlaying() const { return playing_; }
    /// The clip's asset name.
    const std::string& clip() const { return clip_; }
    /// Whether the clip starts over when it ends.
    bool loop() const { return loop_; }
    /// The source's own volume (0..1), before the listener volume.
    float volume() const { return volume_; }
    /// Names the game's sound slot of this source; trace events then carry "slot" (-1: none).
    void setTraceSlot(std::int32_t slot) { traceSlot_ = slot; }
    /// The backend's id of this source (0 before creation).
    int sourceId() const { return sourceId_; }

    void awake() override;
    void onDestroy() override;

private:
    void trace(const char* action);

    std::string clip_;
    bool loop_ = false;
    bool playOnAwake_ = false;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    int sourceId_ = 0;
    std::int32_t traceSlot_ = -1;
};

} // namespace gw

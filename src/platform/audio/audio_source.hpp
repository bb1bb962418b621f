#pragma once
// A sound source: a clip (an asset under assets/sounds/) that can be played and paused, looped,
// and started by itself when the scene starts. The global listener volume scales every source.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <string>

namespace gw {

class AudioSource final : public Component {
    GW_COMPONENT(AudioSource)
public:
    static void reflect(TypeBuilder<AudioSource>& t);

    /// Starts the clip from the beginning (or resumes it after pause()).
    void play();
    /// Pauses it; play() resumes.
    void pause();
    bool isPlaying() const { return playing_; }
    const std::string& clip() const { return clip_; }
    bool loop() const { return loop_; }
    float volume() const { return volume_; }

    void awake() override;
    void onDestroy() override;

private:
    std::string clip_;
    bool loop_ = false;
    bool playOnAwake_ = false;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    int sourceId_ = 0;
};

} // namespace gw

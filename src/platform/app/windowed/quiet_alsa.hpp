#pragma once
// Engine-internal: while one of these lives, the ALSA library (which SDL loads for sound on Linux) keeps its own
// error lines to itself: on a machine without a sound card it prints eight lines of configuration
// errors before SDL reports the one failure the game then logs ("sound: no audio device ...").
// Where ALSA is not installed, or not on Linux, it does nothing.

namespace gw {

class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    [[maybe_unused]] void* library_ = nullptr; // unused where there is no ALSA
};

} // namespace gw

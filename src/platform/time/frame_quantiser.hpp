#pragma once
// Turns the frame times a window measures into whole ticks of 1/7200 s (which 30, 60, 90, 120,
// 144 and 240 Hz divide), so that a recording holds exactly the times the game ran on. A frame
// keeps the steady length of the frames before it while the game's clock stays within 5 ms of the
// wall clock: vsync jitter costs nothing in a recording; a slow drift, a stall or a new display
// rate costs a frame that catches up and the display's lately measured length after it.

namespace gw {

class FrameQuantiser {
public:
    static constexpr int kTicksPerSecond = 7200;
    /// The ticks the next frame runs, given the real seconds it measured (1 to kTicksPerSecond).
    int next(double measuredSeconds);

private:
    double wall_ = 0;    // wall-clock ticks measured so far
    double game_ = 0;    // ticks handed to the game so far (whole numbers)
    double average_ = 0; // measured ticks a frame, a running average
    int steady_ = 0;     // the frame length kept while the clocks agree
};

} // namespace gw

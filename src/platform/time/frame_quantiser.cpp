#include "platform/time/frame_quantiser.hpp"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {
constexpr double kBand = 36; // ticks (5 ms) the game's clock may lead or lag the wall clock
int clampTicks(double ticks) {
    return static_cast<int>(std::clamp(std::round(ticks), 1.0, double(FrameQuantiser::kTicksPerSecond)));
}
} // namespace

int FrameQuantiser::next(double measuredSeconds) {
    const double measured = std::max(0.0, measuredSeconds) * kTicksPerSecond;
    wall_ += measured;
    // The frame length the display has lately: a stall moves it little, a new rate within a second.
    average_ =
        average_ == 0 ? measured : average_ + (std::clamp(measured, average_ * 0.75, average_ * 1.5) - average_) / 16;
    if (steady_ == 0) steady_ = clampTicks(average_);
    int ticks = steady_;
    if (std::fabs(wall_ - (game_ + steady_)) > kBand) {
        // Out of step: this frame catches up, the next ones take the display's length again.
        ticks = clampTicks(wall_ - game_);
        steady_ = clampTicks(average_);
    }
    game_ += ticks;
    return ticks;
}

} // namespace gw

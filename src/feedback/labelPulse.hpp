#pragma once
// A label that pulses: at once brighter and a little larger, then back to its own look over a
// moment of real time. The size goes in a few steps, so a pulse bakes few glyph sizes.

#include "platform/core/math.hpp"

namespace gw {
class TextLabel;
}

namespace game {

class labelPulse {
public:
    /// Real seconds a pulse takes.
    static constexpr double kSeconds = 0.6;
    /// The size at the pulse's peak, as a share of the label's own (it fits the health label's box).
    static constexpr float kPeakScale = 1.12f;

    /// Remembers the label's own size and colour.
    void attach(gw::TextLabel& label);
    /// Starts a pulse at real time `now` (again from its peak if one is running).
    void start(double now);
    /// Gives the label its look at real time `now`; its own look once the pulse is over.
    void apply(double now);
    bool running(double now) const { return from_ >= 0 && now < from_ + kSeconds; }

private:
    gw::TextLabel* label_ = nullptr;
    float size_ = 0;
    gw::Color colour_;
    double from_ = -1;
};

} // namespace game

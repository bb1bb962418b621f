/*
 * Drives a label's size and colour from the time since start(), and restores the look saved by
 * attach() when the pulse ends.
 */
#include "feedback/labelPulse.hpp"

#include "platform/ui/text_label.hpp"

#include <cmath>

namespace game {

namespace {
constexpr int kSizeSteps = 3;
constexpr gw::Color kPeakColour{255, 255, 255, 255};

unsigned char mix(unsigned char a, unsigned char b, float k) {
    return static_cast<unsigned char>(std::lround(a + (b - a) * k));
}
} // namespace

// Call it while the label has its own look; during a pulse it would save the enlarged one.
void labelPulse::attach(gw::TextLabel& label) {
    label_ = &label;
    size_ = label.fontSize();
    colour_ = label.color();
}

void labelPulse::start(double now) { from_ = now; }

void labelPulse::apply(double now) {
    if (!label_ || from_ < 0) return;
    if (!running(now)) {
        label_->setFontSize(size_);
        label_->setColor(colour_);
        // Marks the pulse as finished, so later calls leave the label alone.
        from_ = -1;
        return;
    }
    // 1 at the peak, falling to 0.
    const float k = static_cast<float>(1 - (now - from_) / kSeconds);
    // Rounds the size up to thirds while the colour fades smoothly: k = 0.5 gives 2/3, a scale of
    // 1.08.
    const float step = std::ceil(k * kSizeSteps) / kSizeSteps;
    label_->setFontSize(size_ * (1 + (kPeakScale - 1) * step));
    label_->setColor({mix(colour_.r, kPeakColour.r, k), mix(colour_.g, kPeakColour.g, k),
                      mix(colour_.b, kPeakColour.b, k), colour_.a});
}

} // namespace game

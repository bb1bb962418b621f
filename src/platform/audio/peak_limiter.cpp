#include "platform/audio/peak_limiter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gw {

namespace {
constexpr float kReleaseSeconds = 0.25f; // time constant of the gain's way back to 1
constexpr double kOutputScale = 65536.0; // 16-bit scale to 32-bit full scale
} // namespace

PeakLimiter::PeakLimiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      releasePerFrame_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {}

void PeakLimiter::process(std::int32_t* samples, std::size_t count) {
    if (count == 0) return;
    std::int64_t peak = 0;
    for (std::size_t i = 0; i < count; ++i) peak = std::max<std::int64_t>(peak, std::llabs(samples[i]));
    // The most this block may be played at, and where the release would take the gain by its end.
    const float allowed = peak > kCeiling16 ? static_cast<float>(kCeiling16) / static_cast<float>(peak) : 1.0f;
    const std::size_t frames = (count + static_cast<std::size_t>(channels_) - 1) / static_cast<std::size_t>(channels_);
    const float released = 1.0f - (1.0f - gain_) * std::pow(1.0f - releasePerFrame_, static_cast<float>(frames));
    const float start = std::min(gain_, allowed);
    const float end = std::min(released, allowed);
    // A ramp between two gains that are both allowed stays allowed at every sample.
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t frame = i / static_cast<std::size_t>(channels_);
        const float g = start + (end - start) * static_cast<float>(frame + 1) / static_cast<float>(frames);
        double out = std::round(static_cast<double>(samples[i]) * g);
        out = std::clamp(out, -static_cast<double>(kCeiling16), static_cast<double>(kCeiling16));
        samples[i] = static_cast<std::int32_t>(out * kOutputScale);
    }
    gain_ = end;
}

} // namespace gw

#pragma once
// The last step of the sound mix. Every voice is mixed at 16-bit scale into 32-bit sums, so the
// sum of overlapping sounds (a strike on a gong on the music) never saturates on the way; this
// brings the sum back under full scale. A block whose peak would clip is turned down for the
// whole block at once (under a ceiling a hair below full scale), and the gain comes back towards 1 smoothly while the sum stays low: the
// output never clips, and a sound that does not clip alone passes unchanged.

#include <cstddef>
#include <cstdint>

namespace gw {

class PeakLimiter {
public:
    /// The largest sample magnitude the limited mix reaches, at 16-bit scale: a hair under full
    /// scale (32767), so that no output sample sits at the clipping point.
    static constexpr std::int32_t kCeiling16 = 32000;

    /// `sampleRate` frames a second of `channels` interleaved samples.
    PeakLimiter(int sampleRate, int channels);

    /// Limits `count` interleaved samples in place: in, sums at 16-bit scale; out, the same at
    /// 32-bit scale (x 65536), never beyond kCeiling16 x 65536 in magnitude.
    void process(std::int32_t* samples, std::size_t count);
    /// The gain the last block ended at (1: untouched).
    float gain() const { return gain_; }

private:
    int channels_;
    float releasePerFrame_; // share of the way back to 1 the gain makes in one frame
    float gain_ = 1.0f;
};

} // namespace gw

// The mix of the game's own sounds where they overlap in play (the strike on the spawn gong on
// the graveyard tune, twice over), mixed as the sound device does it: once the old way, each voice
// added into 16-bit samples that saturate, once into 32-bit sums limited at the end. The first
// clips; the second never does, and leaves a sound that does not clip alone as it was.
#include "platform/assets/sound_synth.hpp"
#include "platform/audio/peak_limiter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace gw {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr std::size_t kBlockFrames = 1024; // the device's buffer

std::vector<std::int16_t> render(const std::string& name) {
    std::vector<AssetError> errors;
    const auto synth = SoundSynth::load(std::string(GW_SOURCE_DIR) + "/assets/sounds/" + name + ".sound", errors);
    EXPECT_TRUE(synth) << name;
    return synth ? synth->render(kRate, kChannels) : std::vector<std::int16_t>{};
}

struct Voice {
    std::vector<std::int16_t> pcm;
    double start; // seconds
    float volume;
    bool loop;
};

// Sample `i` of the voice at its volume (0 before it starts or after it ends).
std::int32_t voiceAt(const Voice& v, std::size_t i) {
    const std::size_t first = static_cast<std::size_t>(v.start * kRate) * kChannels;
    if (i < first || v.pcm.empty()) return 0;
    std::size_t at = i - first;
    if (at >= v.pcm.size()) {
        if (!v.loop) return 0;
        at %= v.pcm.size();
    }
    return static_cast<std::int32_t>(v.pcm[at] * v.volume);
}

struct Mixes {
    std::vector<std::int32_t> saturating; // the old mix: every addition clamped to 16 bits
    std::vector<std::int32_t> limited;    // the new one, at 16-bit scale again for comparison
    float lastGain = 0;
};

Mixes mix(const std::vector<Voice>& voices, double seconds) {
    const std::size_t count = static_cast<std::size_t>(seconds * kRate) * kChannels;
    Mixes m;
    m.saturating.resize(count);
    std::vector<std::int32_t> sums(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::int32_t old = 0;
        for (const Voice& v : voices) {
            old = std::clamp(old + voiceAt(v, i), -32768, 32767);
            sums[i] += voiceAt(v, i);
        }
        m.saturating[i] = old;
    }
    PeakLimiter limiter(kRate, kChannels);
    for (std::size_t at = 0; at < count; at += kBlockFrames * kChannels)
        limiter.process(sums.data() + at, std::min(kBlockFrames * kChannels, count - at));
    m.limited.resize(count);
    std::transform(sums.begin(), sums.end(), m.limited.begin(), [](std::int32_t s) { return s / 65536; });
    m.lastGain = limiter.gain();
    return m;
}

std::size_t fullScale(const std::vector<std::int32_t>& pcm) {
    return static_cast<std::size_t>(
        std::count_if(pcm.begin(), pcm.end(), [](std::int32_t s) { return s >= 32767 || s <= -32767; }));
}

TEST(SoundMix, OverlappingSoundsNeverClipAfterTheLimiter) {
    const auto tune = render("graveyard_tune"), gong = render("spawn_gong"), strike = render("sword_strike"),
               thud = render("hit_thud"), death = render("enemy_death"), arrow = render("arrow_shot");
    // The scene's tune at its volume 0.6; on it a spawn's gong, then a fight in front of the stone:
    // strikes, the hits they land, arrows, enemies dying, and the next spawn's gong.
    std::vector<Voice> voices{{tune, 0, 0.6f, true}, {gong, 0.5, 1, false}, {gong, 3.5, 1, false}};
    for (int i = 0; i < 8; ++i) {
        const double t = 0.5 + 0.37 * i;
        voices.push_back({strike, t, 1, false});
        voices.push_back({thud, t + 0.12, 1, false});
        voices.push_back({arrow, t + 0.2, 1, false});
        if (i % 3 == 1) voices.push_back({death, t + 0.15, 1, false});
    }
    const Mixes m = mix(voices, 6);
    const std::size_t before = fullScale(m.saturating), after = fullScale(m.limited);
    std::printf("full-scale samples in 6 s of overlapping sounds: saturating mix %zu, limited mix %zu\n", before,
                after);
    EXPECT_GT(before, 0u) << "the overlap clips when mixed into 16 bits";
    EXPECT_EQ(after, 0u);
    EXPECT_GT(m.lastGain, 0.95f) << "the gain comes back once the overlap is over";
}

TEST(SoundMix, ASoundThatDoesNotClipAlonePassesUnchanged) {
    for (const char* name : {"graveyard_tune", "sword_strike", "spawn_gong"}) {
        const Mixes m = mix({{render(name), 0, 0.6f, true}}, 3);
        ASSERT_EQ(m.limited.size(), m.saturating.size());
        EXPECT_TRUE(m.limited == m.saturating) << name;
    }
}

} // namespace
} // namespace gw

/*
 * Checks the synthesiser that turns sound text into 16-bit samples, through SoundSynth's load and
 * parse and then render or the resumable SoundRendering. The first tests run over the shipped
 * sounds and compare size, peak, length and looping; the next feed short texts whose duration,
 * pitch or level can be worked out by hand. The last group gives broken or oversized text and
 * compares the errors. A failed ASSERT leaves the whole test, so later files or rows of that loop
 * are not tried, while a failed EXPECT lets the loop go on.
 */
#include "platform/assets/sound_synth.hpp"

#include "asset_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace gw {
namespace {

using test::joined;

std::string soundPath(const std::string& name) {
    return std::string(GW_SOURCE_DIR) + "/assets/sounds/" + name + ".sound";
}

// The largest magnitude in the samples, 0 for an empty vector. Samples are widened to int before
// abs, so -32768 counts as 32768 and fails the checks against 32767.
int peakOf(const std::vector<std::int16_t>& pcm) {
    int peak = 0;
    for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

TEST(SoundSynthShipped, EveryFileLoadsAndRendersWithinRange) {
    const auto files = test::shippedAssets("sounds", ".sound");
    // Without this floor, an empty folder listing would skip the loop and the test would pass
    // having checked nothing.
    ASSERT_GE(files.size(), 9u);
    for (const auto& path : files) {
        std::vector<AssetError> errors;
        const auto sound = SoundSynth::load(path, errors);
        ASSERT_TRUE(sound) << joined(errors);
        const auto pcm = sound->render();
        // One sample per frame: render() without arguments is expected to give mono at 44100 Hz. A
        // sound of 0.5 s must give 22050 samples.
        EXPECT_EQ(pcm.size(), static_cast<std::size_t>(std::llround(sound->duration() * 44100))) << path;
        EXPECT_GT(peakOf(pcm), 3000) << path << " is nearly silent";
        EXPECT_LE(peakOf(pcm), 32767) << path;
    }
}

// A render in slices (as the mixer does it, a few milliseconds a frame) carries every layer's
// phase, filter, noise and note across the cuts: the same samples as one render, at every slice
// size, rate and channel count.
TEST(SoundSynthShipped, RenderInSlicesGivesTheSameSamples) {
    struct Case {
        int rate, channels;
        std::size_t slice;
    };
    // Slice 1 cuts between every two steps, 4093 and 977 are primes that rarely line up with a
    // sound's own boundaries, and 100000 at 44100 Hz mono is about 2.27 s, more than the short
    // effects last.
    const Case cases[] = {{44100, 2, 1}, {44100, 2, 4093}, {48000, 2, 977}, {22050, 1, 64}, {44100, 1, 100000}};
    for (const auto& path : test::shippedAssets("sounds", ".sound")) {
        std::vector<AssetError> errors;
        const auto sound = SoundSynth::load(path, errors);
        ASSERT_TRUE(sound) << joined(errors);
        for (const Case& c : cases) {
            SCOPED_TRACE(path + " at " + std::to_string(c.rate) + " Hz x" + std::to_string(c.channels) +
                         ", slices of " + std::to_string(c.slice));
            SoundRendering sliced(*sound, c.rate, c.channels);
            EXPECT_TRUE(sliced.take().empty()) << "nothing before it is done";
            // Counts the steps that did not finish. The bound turns a rendering that never reports
            // its end into a failure instead of a hang.
            std::size_t steps = 0;
            while (!sliced.step(c.slice)) ASSERT_LT(++steps, 100000000u);
            EXPECT_EQ(sliced.framesLeft(), 0u);
            // The whole render must use the same rate and channel count as the sliced one, or the
            // vectors would differ in size alone.
            EXPECT_EQ(sliced.take(), sound->render(c.rate, c.channels));
        }
    }
}

// Lengths a player hears: effects short, the tune long enough not to nag, and looping.
TEST(SoundSynthShipped, SlotsHaveSensibleLengths) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
        bool loops;
    };
    // Both bounds are inclusive and in seconds. A sound added to the assets folder is not checked
    // here until it gets a row, whereas the two tests above pick it up from the folder.
    const Case cases[] = {
        {"arrow_shot", 0.1, 1.5, false},  {"sword_strike", 0.1, 1.5, false},    {"mage_bolt", 0.1, 1.5, false},
        {"enemy_death", 0.1, 1.5, false}, {"spawn_gong", 0.1, 1.5, false},      {"game_over", 1.0, 3.0, false},
        {"hit_thud", 0.1, 1.5, false},    {"graveyard_tune", 16.0, 30.0, true}, {"button_click", 0.02, 0.2, false},
        {"new_best", 0.4, 1.2, false},    {"stone_hit", 0.2, 0.8, false},
    };
    for (const auto& c : cases) {
        std::vector<AssetError> errors;
        const auto sound = SoundSynth::load(soundPath(c.name), errors);
        ASSERT_TRUE(sound) << joined(errors);
        EXPECT_GE(sound->duration(), c.minSeconds) << c.name;
        EXPECT_LE(sound->duration(), c.maxSeconds) << c.name;
        EXPECT_EQ(sound->loops(), c.loops) << c.name;
    }
}

TEST(SoundSynthRender, SameTextGivesTheSameSamples) {
    // Covers what could most easily differ between runs: noise, an exponential sweep, vibrato, a
    // filter and a voice with a rest. The two parses get different names, so a sound's name must
    // not influence its samples either.
    const char* text = "layer\n wave noise\n pitch 8000\n adsr 0.01 0.1 0.3 0.05\n"
                       "layer\n wave saw\n pitch 300 90 exp\n vibrato 6 1\n lowpass 2000\n"
                       "tempo 140\nvoice\n wave square\n notes A4 1/16 C#5 1/16 R 1/8 Bb3 1/8\n";
    std::vector<AssetError> errors;
    const auto a = SoundSynth::parse(text, "a.sound", errors);
    const auto b = SoundSynth::parse(text, "b.sound", errors);
    ASSERT_TRUE(a && b) << joined(errors);
    const auto first = a->render(22050, 2);
    EXPECT_EQ(first, b->render(22050, 2));
    // Rendering the same object again shows that a render leaves nothing behind in it, such as an
    // advanced noise state.
    EXPECT_EQ(first, a->render(22050, 2));
    // Rules out silence, and an empty result too: an empty vector would equal the empty one built
    // here.
    EXPECT_NE(first, std::vector<std::int16_t>(first.size(), 0));
}

TEST(SoundSynthRender, DurationAndChannelsGiveTheFrameCount) {
    std::vector<AssetError> errors;
    // The decay alone would take 2 s, so only the stated duration can give 0.5 s. That is 0.5 *
    // 44100 = 22050 mono samples, and 0.5 * 48000 = 24000 frames, or 48000 samples, in stereo.
    const auto fixed = SoundSynth::parse("duration 0.5\nlayer\n pitch 440\n adsr 0 2 0 0\n", "d.sound", errors);
    ASSERT_TRUE(fixed) << joined(errors);
    EXPECT_EQ(fixed->render(44100, 1).size(), 22050u); // the layer is cut at the stated duration
    EXPECT_EQ(fixed->render(48000, 2).size(), 48000u);
    // A rate of 100 Hz or a third channel is refused with an empty result, not an error or a
    // nearest match.
    EXPECT_TRUE(fixed->render(100, 1).empty());
    EXPECT_TRUE(fixed->render(44100, 3).empty());

    // Attack and decay (0.11 s) fit inside the 0.3 s hold and add nothing: 0.25 + 0.3 + 0.2 = 0.75
    // s.
    const auto implied =
        SoundSynth::parse("layer\n pitch 440\n adsr 0.01 0.1 0.5 0.2\n hold 0.3\n at 0.25\n", "i.sound", errors);
    ASSERT_TRUE(implied) << joined(errors);
    EXPECT_DOUBLE_EQ(implied->duration(), 0.75); // offset + hold + release
    // At 8000 Hz the offset of 0.25 s is 2000 samples, the stretch that must be silent.
    const auto pcm = implied->render(1000 * 8, 1);
    EXPECT_EQ(peakOf(std::vector<std::int16_t>(pcm.begin(), pcm.begin() + 2000)), 0); // silent before its offset

    // At tempo 120 a quarter note is one beat of 0.5 s, so 1/2 lasts 1 s and 3/8, a beat and a
    // half, lasts 0.75 s. The rest counts towards the length like a note.
    const auto tune = SoundSynth::parse("tempo 120\nvoice\n notes A4 1/4 R 1/2 A4 3/8\n", "n.sound", errors);
    ASSERT_TRUE(tune) << joined(errors);
    EXPECT_DOUBLE_EQ(tune->duration(), 0.5 + 1.0 + 0.75);
}

// A4 must be 440 Hz: a full-level sine crosses zero twice a period.
TEST(SoundSynthRender, NotesAndPitchesHaveTheirFrequency) {
    struct Case {
        const char* text;
        double hz;
    };
    // At tempo 60 a quarter note lasts 1 s. The flat envelope keeps the level up to the end, so no
    // crossings are lost in a fade. C#5 is 4 semitones above A4: 440 * 2^(4/12) = 554.365 Hz; Bb2
    // is 23 below: 116.541 Hz.
    const Case cases[] = {
        {"layer\n pitch 440\n adsr 0 0 1 0\n hold 1\n", 440.0},
        {"tempo 60\nvoice\n adsr 0 0 1 0\n notes A4 1/4\n", 440.0},
        {"tempo 60\nvoice\n adsr 0 0 1 0\n notes C#5 1/4\n", 554.365},
        {"tempo 60\nvoice\n adsr 0 0 1 0\n notes Bb2 1/4\n", 116.541},
    };
    for (const auto& c : cases) {
        std::vector<AssetError> errors;
        const auto sound = SoundSynth::parse(c.text, "p.sound", errors);
        ASSERT_TRUE(sound) << joined(errors);
        const auto pcm = sound->render(44100, 1);
        int crossings = 0;
        // Zero counts as positive, so a sample landing exactly on 0 cannot add a crossing of its
        // own. About 880 changes in 1 s give 440 Hz. The 2 Hz tolerance still tells notes apart:
        // the neighbours of Bb2 lie more than 6 Hz away.
        for (std::size_t n = 1; n < pcm.size(); ++n)
            if ((pcm[n - 1] < 0) != (pcm[n] < 0)) ++crossings;
        EXPECT_NEAR(crossings / 2.0 / sound->duration(), c.hz, 2.0) << c.text;
    }
}

TEST(SoundSynthRender, LoudMixesAreScaledNotClipped) {
    std::string text;
    // Six identical square layers move together, so their sum is six times one layer and far
    // beyond 16 bits unless the mix is scaled.
    for (int k = 0; k < 6; ++k) text += "layer\n wave square\n volume 1\n pitch 220\n adsr 0 0 1 0\n hold 0.2\n";
    std::vector<AssetError> errors;
    const auto sound = SoundSynth::parse(text, "loud.sound", errors);
    ASSERT_TRUE(sound) << joined(errors);
    const auto pcm = sound->render(44100, 2);
    const int peak = peakOf(pcm);
    EXPECT_LE(peak, 32767);
    EXPECT_GT(peak, 30000); // scaled to just under full scale, not squashed to nothing
    int flatTops = 0;       // a clipped square would still be a square; a scaled one keeps its level
    // Looks for exactly 32767 in magnitude; a sample of -32768 has already failed the peak check
    // above.
    for (auto s : pcm) flatTops += std::abs(static_cast<int>(s)) == 32767 ? 1 : 0;
    EXPECT_EQ(flatTops, 0);
}

TEST(SoundSynthErrors, BrokenFilesNameTheLineAndTheFault) {
    test::expectExactErrors(
        {
            {"unknown_wave.sound", {":2: unknown wave 'sawtooth': want sine, square, triangle, saw or noise"}},
            {"bad_note.sound", {":3: bad note 'H4': want a name like A3, C#4, Bb2, or R for a rest"}},
            {"bad_length.sound", {":3: bad note length '1/0': want a fraction like 1/8"}},
            {"notes_before_tempo.sound", {":2: 'notes' before 'tempo': the length of a beat is unknown"}},
            {"outside_layer.sound", {":2: 'wave' outside a layer: start one with 'layer' or 'voice'"}},
            {"no_pitch.sound", {":1: layer has no 'pitch'"}},
            // adsr 0 0 0 0 and hold 0: a sound of no time at all (the fuzzer's property caught it)
            {"silent.sound", {":1: the sound lasts no time: give 'duration' or a layer that sounds"}},
            {"no_notes.sound", {":2: voice has no 'notes'"}},
            {"bad_adsr.sound", {":3: 'adsr' needs attack and decay seconds, a sustain level 0..1 and release seconds"}},
            {"too_long.sound", {":1: 'duration' needs seconds above 0, at most 120"}},
            {"bad_sweep.sound",
             {":2: 'pitch' needs a start and an optional end in Hz (above 0, at most 30000), then exp or lin"}},
            {"absent.sound", {":0: cannot be read (No such file or directory)"}},
        },
        [](const std::string& path, std::vector<AssetError>& errors) {
            return SoundSynth::load(path, errors).has_value();
        });
}

// A few kilobytes of text once asked for hours of synthesis and stalled start-up.
TEST(SoundSynthErrors, ASoundAsksTheSynthesiserForBoundedWork) {
    auto repeated = [](const std::string& block, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += block;
        return out;
    };
    const struct {
        std::string text;
        const char* error; // empty: the sound is built
    } cases[] = {
        {repeated("layer\n pitch 440\n", 32), ""},
        {repeated("layer\n pitch 440\n", 33), "garbage:65: more than 32 layers and voices in one sound"},
        {repeated("layer\n pitch 440\n hold 95\n", 5), ""}, // 475.5 s in all
        {repeated("layer\n pitch 440\n hold 100\n", 5),
         "garbage:13: with this layer the sound's layers render 500 s in all, at most 480 are allowed"},
        // What lies past the sound's duration is never rendered, so it does not count.
        {"duration 1\n" + repeated("layer\n pitch 440\n hold 110\n", 32), ""},
        {"tempo 20\n" + repeated("voice\n notes A4 4/1 A4 4/1\n", 6), // 96 s each
         "garbage:12: with this layer the sound's layers render 576 s in all, at most 480 are allowed"},
        // Billions of seconds are said as they are (they do not fit an int).
        {"tempo 84\nvoice\n notes A4 1777777777/4 A4 1777777777/4\n",
         "garbage:1: the sound would last 2539682538 s, at most 120 are allowed"},
    };
    for (const auto& c : cases) {
        std::vector<AssetError> errors;
        const bool built = SoundSynth::parse(c.text, "garbage", errors).has_value();
        EXPECT_EQ(built, std::string(c.error).empty()) << c.text.substr(0, 40);
        // A sound that is built must leave the error list empty, and a refused one must give this
        // single error and no follow-ups.
        EXPECT_EQ(test::joined(errors), std::string(c.error).empty() ? "" : std::string(c.error) + "\n");
    }
}

TEST(SoundSynthErrors, GarbageNeverCrashesAndAlwaysReports) {
    // At tempo 1 a quarter note lasts 60 s, under the 120 s limit, so that text has to be refused
    // for something other than its length. Even the empty text must report a line of 1 or more.
    test::expectRejected({"", "loop", "layer", "voice\n notes", "tempo 1\nvoice\n notes A4 1/4", "layer\n pitch -5",
                          "layer\n pitch 440\n duty 1", "layer\n pitch 440\n at x", "tempo 400\nvoice\n notes A9 1/4",
                          "tempo 100\nvoice\n notes A4 +1/4", "layer\n pitch 440\n volume 1e3"},
                         [](const char* text, const char* name, std::vector<AssetError>& errors) {
                             return SoundSynth::parse(text, name, errors).has_value();
                         });
}

} // namespace
} // namespace gw

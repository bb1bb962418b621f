#pragma once
// Sounds as reviewable text, synthesised into int16 PCM that the mixer plays from a sound slot.
//
// Format of a .sound file (read line by line; a word starting with '#' starts a comment, so C#4 is a note):
//   duration S        total length in seconds (default: where the last layer ends)
//   loop              the sound is meant to loop (the tune); loops() reports it
//   tempo BPM         quarter notes a minute, needed before any 'notes'
//   layer             starts a tone: one wave with a pitch sweep and an envelope
//   voice             starts a note sequence: one wave playing the 'notes' lines one after another
// Settings of the layer or voice above them:
//   wave sine|square|triangle|saw|noise   (default sine; noise is a random level held for
//                                          one period, so its pitch sets how bright it is)
//   pitch HZ [HZ [exp|lin]]   layer only: start and end pitch, swept over the whole layer (exp default)
//   adsr A D S R      attack and decay seconds, sustain level 0..1, release seconds; decay and
//                     release fall on a squared curve (default 0.005 0.1 0.6 0.1)
//   hold S            layer only: seconds before the release starts (default A + D)
//   notes N L ...     voice only: pairs of note (A3, C#4, Bb2, or R for a rest) and length as a
//                     fraction of a whole note (1/4 = one beat); each note fits its envelope,
//                     release included, inside its own length so a tune loops without a tail
//   volume V          0..1 (default 0.5)
//   at S              start offset in seconds (default 0)
//   vibrato HZ SEMI   rate and depth in semitones (default none)
//   duty F            square duty cycle 0.05..0.95 (default 0.5)
//   lowpass HZ        one-pole low-pass on this layer (default none)
//   pan P             -1 left .. 1 right, for stereo renders (default 0)
// Rendering is deterministic: noise comes from a fixed-seed generator per layer. A mix that
// would pass full scale is scaled down as a whole, so no sample ever clips.
// Every problem is reported as "file:line: what is wrong"; a sound with any problem is not built.

#include "platform/assets/asset_error.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class SoundSynth {
public:
    enum class Wave { Sine, Square, Triangle, Saw, Noise };

    struct Note {
        double start = 0.0;  // seconds from the voice's start
        double length = 0.0; // seconds
        double hz = 0.0;     // 0 for a rest
    };

    struct Layer {
        bool voice = false;
        Wave wave = Wave::Sine;
        double startHz = 0.0;
        double endHz = 0.0;
        bool expSweep = true;
        double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.1;
        double hold = -1.0; // below 0: attack + decay
        double volume = 0.5;
        double at = 0.0;
        double vibratoHz = 0.0, vibratoSemitones = 0.0;
        double duty = 0.5;
        double lowpassHz = 0.0; // 0: off
        double pan = 0.0;
        std::vector<Note> notes;

        /// Seconds from the layer's start to its last sound.
        double span() const;
    };

    /// Parses sound text; `fileName` only names the source in errors. nullopt when any error was added.
    static std::optional<SoundSynth> parse(std::string_view text, const std::string& fileName,
                                           std::vector<AssetError>& errors);

    /// Reads and parses a .sound file; errors name the path as given.
    static std::optional<SoundSynth> load(const std::string& path, std::vector<AssetError>& errors);

    /// Length in seconds of every render.
    double duration() const { return duration_; }
    /// Whether the sound is meant to loop.
    bool loops() const { return loop_; }
    /// The layers and voices in file order.
    const std::vector<Layer>& layers() const { return layers_; }

    /// Renders interleaved int16 PCM: round(duration * sampleRate) frames of `channels` samples.
    /// Empty for a rate outside 8000..192000 or channels other than 1 and 2.
    std::vector<std::int16_t> render(int sampleRate = 44100, int channels = 1) const;

private:
    double duration_ = 0.0;
    bool loop_ = false;
    std::vector<Layer> layers_;
};

/// A render done in slices, so that a long sound (the looping tune) never holds up one frame:
/// each step() adds a slice of one layer to the mix; once done(), take() returns exactly what
/// SoundSynth::render() returns.
class SoundRendering {
public:
    /// Renders `sound` (copied) at a rate and channel count as render() takes them.
    SoundRendering(const SoundSynth& sound, int sampleRate, int channels);
    ~SoundRendering();
    SoundRendering(const SoundRendering&) = delete;
    SoundRendering& operator=(const SoundRendering&) = delete;

    /// Renders up to `frames` more frames of the layer at hand; true once every layer is in.
    bool step(std::size_t frames);
    bool done() const;
    /// Frames left to render, summed over the layers (an upper bound: a layer may end early).
    std::size_t framesLeft() const;
    /// The finished PCM, interleaved int16; empty before done() or for a rate or channel count
    /// render() refuses. Hands the samples over: a second call returns nothing.
    std::vector<std::int16_t> take();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace gw

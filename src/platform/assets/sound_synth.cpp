/*
 * Turns the text of a sound into layers and voices, and those into 16-bit samples.
 * SoundSynth::parse runs a Parser over the lines, which collects every layer and its settings and
 * gives up the whole sound if an error was added. SoundRendering then takes the layers in file
 * order: each step() lets renderLayer add a slice of the current one to a shared mix of doubles,
 * with a LayerCursor holding where that layer stopped. take() scales the finished mix and converts
 * it to integers, so it comes after done(). SoundSynth::render is the same path with slices as
 * large as they can be.
 */
#include "platform/assets/sound_synth.hpp"

#include "platform/assets/asset_text.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 120.0; // a longer sound is a typo, and its buffer would be huge
// What one sound may ask of the synthesiser, so that a small file cannot stall start-up for
// seconds: layers and voices, and the seconds they render in all (four full-length layers).
constexpr std::size_t kMaxLayers = 32;
constexpr double kMaxRenderSeconds = 480.0;
constexpr double kHeadroom = 0.95; // peak level the whole mix is scaled to when it is louder

// Whole seconds for a message; a sound asking for billions of them is said as it is, not cut to
// an int (which they do not fit).
std::string wholeSeconds(double seconds) { return std::to_string(static_cast<long long>(std::min(seconds, 1e15))); }

// PCG32 (XSH-RR): a fixed sequence on every platform, unlike std:: distributions.
class NoiseSource {
public:
    // The increment must be odd for the generator to reach its full period, hence the shift and
    // the set low bit; different stream numbers then give different sequences.
    explicit NoiseSource(std::uint64_t stream) : inc_((stream << 1u) | 1u) {
        next();
        state_ += 0x853c49e6748fea9bULL;
        next();
    }
    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        // Rotates right by rot. The mask matters when rot is 0: the left shift becomes 0 instead
        // of 32, which would be undefined for a 32-bit value.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    /// A level in [-1, 1).
    double level() { return next() / 2147483648.0 - 1.0; }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_;
};

// Semitone of a note letter within its octave, from C.
int letterSemitone(char c) {
    switch (c) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    // Accidentals are added by noteHz after this lookup, so -1 can only mean that the letter is no
    // note; lower-case letters end here too.
    default: return -1;
    }
}

// "A4" -> 440, "C#3", "Bb2"; "R" -> 0 (a rest); nullopt for anything else.
std::optional<double> noteHz(std::string_view name) {
    if (name == "R") return 0.0;
    if (name.size() < 2) return std::nullopt;
    int semitone = letterSemitone(name[0]);
    if (semitone < 0) return std::nullopt;
    std::string_view rest = name.substr(1);
    if (rest[0] == '#' || rest[0] == 'b') {
        // The accidental may leave the octave's 0..11: Cb4 gives -1 and comes out as B3, B#4 gives
        // 12 and comes out as C5.
        semitone += rest[0] == '#' ? 1 : -1;
        rest.remove_prefix(1);
    }
    std::optional<int> octave = AssetText::toInt(rest);
    // The octave test must stay first: for a name like "C#" nothing is left to read, and rest[0]
    // is looked at only once a number was found. The sign tests are needed because toInt takes a
    // sign, so "-0" would otherwise pass the range check.
    if (!octave || *octave < 0 || *octave > 8 || rest[0] == '-' || rest[0] == '+') return std::nullopt;
    // C#4 gives 12 * 5 + 1 = 61, eight semitones below A4 at 69, so 440 * 2^(-8/12) or about 277.2
    // Hz.
    const int midi = 12 * (*octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "1/8" -> 0.125 of a whole note; nullopt unless both sides are positive whole numbers.
std::optional<double> noteFraction(std::string_view word) {
    const std::size_t slash = word.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::optional<int> num = AssetText::toInt(word.substr(0, slash));
    std::optional<int> den = AssetText::toInt(word.substr(slash + 1));
    // As in noteHz, the characters are looked at only after both numbers were read, so "1/" is
    // turned away before word[slash + 1] is reached. A minus sign needs no test of its own because
    // the values must be above 0.
    if (!num || !den || *num <= 0 || *den <= 0 || word[0] == '+' || word[slash + 1] == '+') return std::nullopt;
    return static_cast<double>(*num) / *den;
}

// Envelope level at `t` seconds after the note starts, for a gate of `gate` seconds.
double envelope(const SoundSynth::Layer& l, double t, double gate) {
    // The level while the note is held: a straight rise to 1, a squared fall to the sustain level,
    // then flat. A zero attack or decay makes its own branch unreachable, so neither division can
    // be by 0. With the default envelope, 0.055 s is halfway through the decay: 0.6 + 0.4 * 0.25 =
    // 0.7.
    auto held = [&](double u) {
        if (u < l.attack) return u / l.attack;
        if (u < l.attack + l.decay) {
            const double x = 1.0 - (u - l.attack) / l.decay;
            return l.sustain + (1.0 - l.sustain) * x * x;
        }
        return l.sustain;
    };
    if (t < 0.0) return 0.0;
    if (t < gate) return held(t);
    if (l.release <= 0.0 || t >= gate + l.release) return 0.0;
    const double x = 1.0 - (t - gate) / l.release;
    // The release falls from the level reached at the gate, not from the sustain level, so a gate
    // that ends inside the attack or decay makes no jump. A gate of half the attack releases from
    // 0.5 and is at 0.125 halfway through.
    return held(gate) * x * x;
}

// Reads one sound text in a single pass. A bad line is reported and reading goes on, so one run
// can list many problems. It keeps references to the file name and the error list, so both must
// outlive it.
class Parser {
public:
    Parser(const std::string& file, std::vector<AssetError>& errors) : file_(file), errors_(errors) {}

    /// Fills the outputs; false when any error was reported.
    bool run(std::string_view text, double& duration, bool& loop, std::vector<SoundSynth::Layer>& layers);

private:
    void error(int line, std::string message) { errors_.push_back({file_, line, std::move(message)}); }
    // Reads `count` numbers after the keyword; false (and nothing written) when any is missing or bad.
    static bool numbers(const std::vector<std::string_view>& w, std::size_t count, double* out);
    void setting(int line, const std::vector<std::string_view>& w, SoundSynth::Layer& l);
    void notes(int line, const std::vector<std::string_view>& w, SoundSynth::Layer& l);

    const std::string& file_;
    std::vector<AssetError>& errors_;
    // 0 until a valid 'tempo' line is read. Notes are turned into seconds as they are read, so a
    // later 'tempo' changes only the notes after it.
    double tempo_ = 0.0;
};

bool Parser::numbers(const std::vector<std::string_view>& w, std::size_t count, double* out) {
    // The count must match exactly, so a surplus word is refused just like a missing one.
    if (w.size() != count + 1) return false;
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<double> v = AssetText::toNumber(w[k + 1]);
        if (!v) return false;
        out[k] = *v;
    }
    return true;
}

void Parser::notes(int line, const std::vector<std::string_view>& w, SoundSynth::Layer& l) {
    if (!l.voice) return error(line, "'notes' in a layer: note sequences go in a 'voice'");
    if (tempo_ <= 0.0) return error(line, "'notes' before 'tempo': the length of a beat is unknown");
    // The keyword plus whole pairs makes an odd word count, and at least one pair is required.
    if (w.size() % 2 != 1 || w.size() < 3)
        return error(line, "'notes' needs pairs of note and length: notes A3 1/8 R 1/4");
    // A further 'notes' line in the same voice carries on where the last note ended. The notes
    // therefore lie end to end in time order, which span() and renderLayer rely on.
    double start = l.notes.empty() ? 0.0 : l.notes.back().start + l.notes.back().length;
    for (std::size_t k = 1; k + 1 < w.size(); k += 2) {
        std::optional<double> hz = noteHz(w[k]);
        std::optional<double> fraction = noteFraction(w[k + 1]);
        if (!hz)
            return error(line,
                         "bad note " + AssetText::quoted(w[k]) + ": want a name like A3, C#4, Bb2, or R for a rest");
        if (!fraction)
            return error(line, "bad note length " + AssetText::quoted(w[k + 1]) + ": want a fraction like 1/8");
        // A beat is a quarter note, so a whole note is four beats: 1/8 at tempo 120 is 0.125 * 4 *
        // 60 / 120 = 0.25 s.
        const double seconds = *fraction * 4.0 * 60.0 / tempo_;
        l.notes.push_back({start, seconds, *hz});
        start += seconds;
    }
}

// Applies one line to the layer opened last; w must hold at least the keyword. Values are read
// into locals and checked before the layer is written, so a refused line leaves that setting as it
// was, and a repeated valid one replaces it ('notes' appends instead).
void Parser::setting(int line, const std::vector<std::string_view>& w, SoundSynth::Layer& l) {
    const std::string_view key = w[0];
    double v[4] = {};
    if (key == "wave") {
        static const std::pair<std::string_view, SoundSynth::Wave> kWaves[] = {{"sine", SoundSynth::Wave::Sine},
                                                                               {"square", SoundSynth::Wave::Square},
                                                                               {"triangle", SoundSynth::Wave::Triangle},
                                                                               {"saw", SoundSynth::Wave::Saw},
                                                                               {"noise", SoundSynth::Wave::Noise}};
        for (const auto& [name, wave] : kWaves)
            if (w.size() == 2 && w[1] == name) {
                l.wave = wave;
                return;
            }
        error(line, "unknown wave " + AssetText::quoted(w.size() > 1 ? w[1] : "") +
                        ": want sine, square, triangle, saw or noise");
    } else if (key == "pitch") {
        if (l.voice) return error(line, "'pitch' in a voice: its notes give the pitch");
        // The sweep mode is only accepted as the third value: "pitch 440 exp" fails because its
        // second value must be a number.
        const bool modeOk = w.size() != 4 || w[3] == "exp" || w[3] == "lin";
        std::optional<double> from = w.size() >= 2 ? AssetText::toNumber(w[1]) : std::nullopt;
        // With one pitch the end equals the start, which makes either kind of sweep a steady tone.
        std::optional<double> to = w.size() >= 3 ? AssetText::toNumber(w[2]) : from;
        // Zero has to be refused because the exponential sweep divides the end pitch by the start
        // pitch.
        const auto inRange = [](std::optional<double> hz) { return hz && *hz > 0.0 && *hz <= 30000.0; };
        if (w.size() > 4 || !modeOk || !inRange(from) || !inRange(to))
            return error(line,
                         "'pitch' needs a start and an optional end in Hz (above 0, at most 30000), then exp or lin");
        l.startHz = *from;
        l.endHz = *to;
        l.expSweep = !(w.size() == 4 && w[3] == "lin");
    } else if (key == "adsr") {
        if (!numbers(w, 4, v) || v[0] < 0 || v[1] < 0 || v[2] < 0 || v[2] > 1 || v[3] < 0 || v[0] > 60 || v[1] > 60 ||
            v[3] > 60)
            return error(line, "'adsr' needs attack and decay seconds, a sustain level 0..1 and release seconds");
        l.attack = v[0];
        l.decay = v[1];
        l.sustain = v[2];
        l.release = v[3];
    } else if (key == "hold") {
        if (l.voice) return error(line, "'hold' in a voice: its notes give the lengths");
        if (!numbers(w, 1, v) || v[0] < 0 || v[0] > kMaxSeconds)
            return error(line, "'hold' needs seconds from 0 to 120");
        // A hold of 0 is a real value here, releasing at once; only the negative default stands
        // for attack plus decay.
        l.hold = v[0];
    } else if (key == "notes") {
        notes(line, w, l);
    } else if (key == "volume") {
        if (!numbers(w, 1, v) || v[0] < 0 || v[0] > 1) return error(line, "'volume' needs a level from 0 to 1");
        l.volume = v[0];
    } else if (key == "at") {
        if (!numbers(w, 1, v) || v[0] < 0 || v[0] > kMaxSeconds) return error(line, "'at' needs seconds from 0 to 120");
        l.at = v[0];
    } else if (key == "vibrato") {
        if (!numbers(w, 2, v) || v[0] < 0 || v[1] < 0 || v[1] > 12)
            return error(line, "'vibrato' needs a rate in Hz and a depth of 0 to 12 semitones");
        l.vibratoHz = v[0];
        l.vibratoSemitones = v[1];
    } else if (key == "duty") {
        if (!numbers(w, 1, v) || v[0] < 0.05 || v[0] > 0.95)
            return error(line, "'duty' needs a fraction from 0.05 to 0.95");
        l.duty = v[0];
    } else if (key == "lowpass") {
        if (!numbers(w, 1, v) || v[0] <= 0) return error(line, "'lowpass' needs a cut-off in Hz above 0");
        l.lowpassHz = v[0];
    } else if (key == "pan") {
        if (!numbers(w, 1, v) || v[0] < -1 || v[0] > 1) return error(line, "'pan' needs a position from -1 to 1");
        l.pan = v[0];
    } else {
        error(line, "unknown keyword " + AssetText::quoted(key));
    }
}

bool Parser::run(std::string_view text, double& duration, bool& loop, std::vector<SoundSynth::Layer>& layers) {
    // The caller's list may already hold errors from other sources, so success is judged by
    // whether it grew, not by whether it is empty.
    const std::size_t errorsBefore = errors_.size();
    // Runs parallel to layers, as pitchWritten does: one entry per layer, so that problems found
    // after the last line can still point at the line that opened the layer.
    std::vector<int> layerLines;
    std::vector<bool> pitchWritten; // a 'pitch' or 'notes' line was there, even if broken: no second report
    double v = 0.0;
    const std::vector<std::string_view> lines = AssetText::lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::vector<std::string_view> w = AssetText::words(lines[i]);
        if (w.empty()) continue;
        const std::string_view key = w[0];
        if (key == "layer" || key == "voice") {
            // The layer is opened even after this error, so the settings below it are not reported
            // as standing outside a layer.
            if (w.size() != 1) error(line, AssetText::quoted(key) + " takes nothing on its line; its settings follow");
            if (layers.size() == kMaxLayers) {
                error(line, "more than " + std::to_string(kMaxLayers) + " layers and voices in one sound");
                return false;
            }
            layers.push_back({});
            layers.back().voice = key == "voice";
            layerLines.push_back(line);
            pitchWritten.push_back(false);
        } else if (key == "duration") {
            if (!numbers(w, 1, &v) || v <= 0 || v > kMaxSeconds)
                error(line, "'duration' needs seconds above 0, at most 120");
            else duration = v;
        } else if (key == "loop") {
            if (w.size() != 1) error(line, "'loop' takes nothing on its line");
            loop = true;
        } else if (key == "tempo") {
            if (!numbers(w, 1, &v) || v < 20 || v > 400) error(line, "'tempo' needs beats a minute from 20 to 400");
            else tempo_ = v;
        } else if (layers.empty()) {
            if (key == "wave" || key == "pitch" || key == "adsr" || key == "hold" || key == "notes" ||
                key == "volume" || key == "at" || key == "vibrato" || key == "duty" || key == "lowpass" || key == "pan")
                error(line, AssetText::quoted(key) + " outside a layer: start one with 'layer' or 'voice'");
            else error(line, "unknown keyword " + AssetText::quoted(key));
        } else {
            if (key == "pitch" || key == "notes") pitchWritten.back() = true;
            setting(line, w, layers.back());
        }
    }
    if (layers.empty()) error(1, "no sound: add a 'layer' or a 'voice'");
    double end = 0.0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        const SoundSynth::Layer& l = layers[k];
        if (!l.voice && l.startHz <= 0.0 && !pitchWritten[k]) error(layerLines[k], "layer has no 'pitch'");
        if (l.voice && l.notes.empty() && !pitchWritten[k]) error(layerLines[k], "voice has no 'notes'");
        // A layer's offset counts towards the length: one at 2 s with a span of 0.5 s needs a
        // sound of 2.5 s.
        end = std::max(end, l.at + l.span());
    }
    // The duration is still 0 if no valid 'duration' line was read. A written one wins over the
    // computed end: a shorter one cuts layers off, a longer one leaves silence behind them.
    if (duration <= 0.0) duration = end;
    // Reported only when nothing else is wrong, since a broken line may be the very reason why
    // there is no length.
    if (duration <= 0.0 && errors_.size() == errorsBefore)
        error(1, "the sound lasts no time: give 'duration' or a layer that sounds");
    // A written duration was already held to the limit, so this catches a length computed from the
    // layers, such as 'at 100' with 'hold 30'.
    if (duration > kMaxSeconds)
        error(1, "the sound would last " + wholeSeconds(duration) + " s, at most 120 are allowed");
    double rendered = 0.0;
    for (std::size_t k = 0; k < layers.size() && duration <= kMaxSeconds; ++k) {
        const SoundSynth::Layer& l = layers[k];
        // Counts only the part that falls inside the sound: with a duration of 10 s, a layer at 4
        // s spanning 20 s costs 6 s, and one starting after the end costs nothing. Five layers of
        // 120 s each would pass 480 at the fifth, which is the one named.
        rendered += std::max(0.0, std::min(l.at + l.span(), duration) - l.at);
        if (rendered > kMaxRenderSeconds) {
            error(layerLines[k], "with this layer the sound's layers render " + wholeSeconds(rendered) +
                                     " s in all, at most " + wholeSeconds(kMaxRenderSeconds) + " are allowed");
            break;
        }
    }
    return errors_.size() == errorsBefore;
}

// Where the render of one layer stands, so that it can go on a slice at a time.
struct LayerCursor {
    // The first frame is the one at or after the layer's start, so time within the layer is never
    // negative beyond rounding. The layer's index picks the noise stream, so two noise layers in
    // one sound do not repeat each other.
    LayerCursor(const SoundSynth::Layer& l, std::size_t index, int sampleRate)
        : noise(index + 1), noiseLevel(noise.level()), next(static_cast<std::size_t>(std::ceil(l.at * sampleRate))) {}
    // Must be declared before noiseLevel: members are initialised in this order, and the first
    // level is drawn from this generator.
    NoiseSource noise;
    double noiseLevel;
    double phase = 0.0;
    double filtered = 0.0;
    std::size_t note = 0;
    std::size_t next; // the next frame to render
    bool finished = false;
};

// Frames [c.next, end) of one layer added into the interleaved mix, stopping where the layer ends.
void renderLayer(const SoundSynth::Layer& l, int sampleRate, int channels, LayerCursor& c, std::size_t end,
                 std::vector<double>& mix) {
    const std::size_t frames = mix.size() / static_cast<std::size_t>(channels);
    const double dt = 1.0 / sampleRate;
    const double span = l.span();
    // Must follow the same rule as span(), or the release would not end where the layer does.
    const double gate = l.hold >= 0.0 ? l.hold : l.attack + l.decay;
    // The share of the way the filter moves towards the new sample each frame; 1 lets the wave
    // through unchanged. A cut-off of 1000 Hz at 44100 frames a second gives about 0.133.
    const double lowpassMix = l.lowpassHz > 0.0 ? 1.0 - std::exp(-2.0 * kPi * l.lowpassHz * dt) : 1.0;
    // Panning only turns down the far side: 0.5 gives 0.5 left and 1 right, and the centre leaves
    // both at 1. Mono ignores the pan.
    const double gainL = channels == 1 ? 1.0 : std::min(1.0, 1.0 - l.pan);
    const double gainR = std::min(1.0, 1.0 + l.pan);
    end = std::min(end, frames);
    std::size_t n = c.next;
    for (; n < end; ++n) {
        // Time comes from the frame number instead of a running sum, so it neither drifts nor
        // depends on how the render is sliced.
        const double t = n * dt - l.at;
        if (t >= span) {
            c.finished = true;
            break;
        }
        double hz = 0.0;
        double level = 0.0;
        // The note index in the cursor only moves forward, with a loop because a note can be
        // shorter than one frame. The last note is never passed; the span test above ends the
        // voice. A rest keeps pitch and level at 0, so the phase stands still.
        if (l.voice) {
            while (c.note + 1 < l.notes.size() && t >= l.notes[c.note].start + l.notes[c.note].length) ++c.note;
            const SoundSynth::Note& nt = l.notes[c.note];
            if (nt.hz > 0.0) {
                hz = nt.hz;
                // the release ends with the note, so the next note starts from silence
                const double noteGate = std::max(0.0, nt.length - l.release);
                // A 0.25 s note with a 0.1 s release is held for 0.15 s. If the release is as long
                // as the note or longer, the gate is 0 and the release starts from the envelope's
                // very first level.
                level = envelope(l, t - nt.start, noteGate);
            }
        } else {
            const double x = span > 0.0 ? t / span : 0.0;
            // Halfway from 400 to 100 Hz the exponential sweep is at 200 Hz, equal steps in
            // musical pitch, while the linear one is at 250 Hz.
            hz = l.expSweep ? l.startHz * std::pow(l.endHz / l.startHz, x) : l.startHz + (l.endHz - l.startHz) * x;
            level = envelope(l, t, gate);
        }
        // The depth is in semitones either way, so at 12 the pitch swings between half and double.
        if (l.vibratoHz > 0.0) hz *= std::pow(2.0, l.vibratoSemitones * std::sin(2.0 * kPi * l.vibratoHz * t) / 12.0);
        // The phase is summed frame by frame and kept across notes and slices, so a change of
        // pitch bends the wave instead of making it jump.
        c.phase += hz * dt;
        const bool wrapped = c.phase >= 1.0;
        // Subtracting 1 would not be enough: 30000 Hz at 8000 frames a second advances 3.75
        // periods in one frame.
        c.phase -= std::floor(c.phase);
        double s = 0.0;
        switch (l.wave) {
        case SoundSynth::Wave::Sine: s = std::sin(2.0 * kPi * c.phase); break;
        case SoundSynth::Wave::Square: s = c.phase < l.duty ? 1.0 : -1.0; break;
        case SoundSynth::Wave::Triangle: s = 4.0 * std::fabs(c.phase - 0.5) - 1.0; break;
        case SoundSynth::Wave::Saw: s = 2.0 * c.phase - 1.0; break;
        case SoundSynth::Wave::Noise:
            // A new level is drawn when a period ends and held until the next, at most one per
            // frame, however many periods that frame covered.
            if (wrapped) c.noiseLevel = c.noise.level();
            s = c.noiseLevel;
            break;
        }
        c.filtered += lowpassMix * (s - c.filtered);
        // The envelope is applied after the filter, so what still lingers in the filter cannot
        // sound past the end of a note.
        const double out = c.filtered * level * l.volume;
        mix[n * channels] += out * gainL;
        if (channels == 2) mix[n * channels + 1] += out * gainR;
    }
    c.next = n;
    // Also ends a layer cut off by the duration, or one starting beyond it, whose loop never runs.
    // Without this step() would stay on that layer for good.
    if (n >= frames) c.finished = true;
}

// Asked by both the constructor and take(), so that a format refused at the start also yields no
// samples at the end.
bool playable(int sampleRate, int channels) {
    return sampleRate >= 8000 && sampleRate <= 192000 && (channels == 1 || channels == 2);
}

} // namespace

double SoundSynth::Layer::span() const {
    // Notes lie end to end and hold their release within their length, so the end of the last one
    // is the end of the voice, trailing rests included.
    if (voice) return notes.empty() ? 0.0 : notes.back().start + notes.back().length;
    return (hold >= 0.0 ? hold : attack + decay) + release;
}

std::optional<SoundSynth> SoundSynth::parse(std::string_view text, const std::string& fileName,
                                            std::vector<AssetError>& errors) {
    SoundSynth sound;
    Parser parser(fileName, errors);
    if (!parser.run(text, sound.duration_, sound.loop_, sound.layers_)) return std::nullopt;
    return sound;
}

std::optional<SoundSynth> SoundSynth::load(const std::string& path, std::vector<AssetError>& errors) {
    std::optional<std::string> text = AssetText::readFile(path, errors);
    // readFile has already added the error, so nothing more is reported here.
    if (!text) return std::nullopt;
    return parse(*text, path, errors);
}

std::vector<std::int16_t> SoundSynth::render(int sampleRate, int channels) const {
    SoundRendering whole(*this, sampleRate, channels);
    // The largest budget finishes one layer per call, so this loops once for each layer. A refused
    // format is done from the start and take() then returns an empty vector.
    while (!whole.step(static_cast<std::size_t>(-1))) {}
    return whole.take();
}

struct SoundRendering::State {
    SoundSynth sound;
    int sampleRate, channels;
    std::vector<double> mix;
    // One per layer, in the same order as the sound's layers; left empty when the format is
    // refused.
    std::vector<LayerCursor> cursors;
    std::size_t layer = 0; // the layer being rendered
    bool taken = false;
};

SoundRendering::SoundRendering(const SoundSynth& sound, int sampleRate, int channels)
    : state_(std::make_unique<State>(State{sound, sampleRate, channels, {}, {}})) {
    State& st = *state_;
    if (!playable(sampleRate, channels)) {
        // Moving past the last layer makes done() true at once, so step() returns before it
        // reaches for a cursor that does not exist.
        st.layer = sound.layers().size();
        return;
    }
    // Rounded to the nearest frame: 0.5 s at 44100 is 22050 frames, and twice as many samples in
    // stereo.
    const auto frames = static_cast<std::size_t>(std::llround(sound.duration() * sampleRate));
    st.mix.assign(frames * channels, 0.0);
    st.cursors.reserve(sound.layers().size());
    for (std::size_t k = 0; k < sound.layers().size(); ++k) st.cursors.emplace_back(sound.layers()[k], k, sampleRate);
}

// Defined here because the header only declares State, and unique_ptr needs the full type to
// delete it.
SoundRendering::~SoundRendering() = default;

bool SoundRendering::done() const { return state_->layer >= state_->sound.layers().size(); }

std::size_t SoundRendering::framesLeft() const {
    const State& st = *state_;
    const std::size_t frames = st.mix.size() / static_cast<std::size_t>(st.channels);
    std::size_t left = 0;
    // A layer may start past the end of the mix; the min makes it count 0 instead of wrapping
    // round to a huge unsigned number.
    for (std::size_t k = st.layer; k < st.cursors.size(); ++k) left += frames - std::min(frames, st.cursors[k].next);
    return left;
}

// A call stays within one layer, so a short layer may use less than the budget, and the next one
// waits for the next call. A budget of 0 adds no frames.
bool SoundRendering::step(std::size_t frames) {
    State& st = *state_;
    if (done()) return true;
    LayerCursor& c = st.cursors[st.layer];
    // The sum is held at the largest value, since with render()'s budget it would wrap round to a
    // frame before the cursor.
    const std::size_t end =
        frames > static_cast<std::size_t>(-1) - c.next ? static_cast<std::size_t>(-1) : c.next + frames;
    renderLayer(st.sound.layers()[st.layer], st.sampleRate, st.channels, c, end, st.mix);
    if (c.finished) ++st.layer;
    return done();
}

std::vector<std::int16_t> SoundRendering::take() {
    State& st = *state_;
    if (!done() || st.taken || !playable(st.sampleRate, st.channels)) return {};
    st.taken = true;
    double peak = 0.0;
    for (double s : st.mix) peak = std::max(peak, std::fabs(s));
    // One factor for all samples keeps the balance between layers and channels: a peak of 1.9
    // halves everything. A mix at or below 0.95 is left as it is, not made louder.
    const double scale = peak > kHeadroom ? kHeadroom / peak : 1.0;
    std::vector<std::int16_t> out(st.mix.size());
    for (std::size_t n = 0; n < st.mix.size(); ++n) {
        const double s = std::clamp(st.mix[n] * scale * 32767.0, -32767.0, 32767.0);
        out[n] = static_cast<std::int16_t>(std::lround(s));
    }
    // Swapping with an empty vector gives the memory back, which clear() need not do; the doubles
    // take four times the room of the result.
    std::vector<double>().swap(st.mix);
    return out;
}

} // namespace gw

// The sound parser on any text: a sound that renders to exactly its duration, within what one
// sound may ask of the synthesiser, or problems that each name the file and a line of it.

#include "asset_fuzz_support.hpp"

#include "platform/assets/sound_synth.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace {
// The lowest rate the synthesiser takes: the fuzzer explores parsing and mixing, not sample counts.
constexpr int kRate = 8000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = gw::fuzz::text(data, size);
    std::vector<gw::AssetError> errors;
    const auto sound = gw::SoundSynth::parse(text, "fuzz.sound", errors);
    gw::fuzz::requirePlacedErrors(text, "fuzz.sound", sound.has_value(), errors);
    if (!sound) return 0;
    gw::fuzz::require(sound->duration() > 0 && sound->duration() <= 120, "a sound lasts up to two minutes");
    const std::vector<std::int16_t> pcm = sound->render(kRate, 2);
    gw::fuzz::require(pcm.size() == 2 * static_cast<std::size_t>(std::llround(sound->duration() * kRate)),
                      "a render holds the sound's duration");
    return 0;
}

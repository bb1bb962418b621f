// Renders every sprite to a PNG contact sheet and every sound to a WAV, so art and sound can be
// looked at and listened to. Build and run with tools/preview-assets.sh; the outputs are not committed.
//   asset_preview OUT_DIR FILE...   (.sprite -> OUT_DIR/NAME.png, .sound -> OUT_DIR/NAME.wav)

#include "platform/assets/sound_synth.hpp"
#include "platform/assets/sprite_sheet.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The stem names the output and labels the printed line. Only the last dot ends it, so
// "art/hero.idle.sprite" gives "hero.idle"; without a dot the whole file name stays, because
// substr then runs to the end.
std::string stem(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find_last_of('.'));
}

// The sizes are compared first, because the subtraction is unsigned and would wrap round for a
// path shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One row per animation, frames side by side, scaled up, over the night background colour
// with a faint checker so transparent cells stay visible.
bool writeSheet(const gw::SpriteSheet& sheet, const std::string& out) {
    const int w = sheet.width(), h = sheet.height();
    // Whole-number zoom that fits the longer side into 480 pixels, held to 1..8: a side of 24
    // gives 20, cut to 8; 100 gives 4; 600 gives 0, raised to 1.
    const int scale = std::max(1, std::min(8, 480 / std::max(w, h)));
    const int gap = 4;
    std::size_t maxFrames = 1;
    for (const auto& a : sheet.animations()) maxFrames = std::max(maxFrames, a.frames.size());
    const int cols = static_cast<int>(maxFrames);
    const int rows = static_cast<int>(sheet.animations().size());
    // Each cell carries the gap before it, and one more closes the far edge: 3 frames 16 wide at
    // scale 8 make 3 * (128 + 4) + 4 = 400 pixels.
    const int W = cols * (w * scale + gap) + gap, H = rows * (h * scale + gap) + gap;
    // The dark grey fill is what remains in the gaps and to the right of animations shorter than
    // the longest.
    std::vector<unsigned char> img(static_cast<std::size_t>(W) * H * 3, 20);
    for (int r = 0; r < rows; ++r) {
        const auto& anim = sheet.animations()[r];
        for (std::size_t f = 0; f < anim.frames.size(); ++f) {
            const int ox = gap + static_cast<int>(f) * (w * scale + gap), oy = gap + r * (h * scale + gap);
            for (int y = 0; y < h * scale; ++y)
                for (int x = 0; x < w * scale; ++x) {
                    // Dividing by the scale repeats each source pixel as a block: at scale 8, x =
                    // 17 reads column 2. Frames are row by row, four bytes a pixel with alpha
                    // last.
                    const unsigned char* p = &anim.frames[f][((y / scale) * w + x / scale) * 4];
                    // Squares of 4 output pixels whatever the scale, counted from the cell's
                    // corner so that every frame lies on the same pattern.
                    const bool checker = ((x / 4 + y / 4) & 1) != 0;
                    const int bg[3] = {checker ? 38 : 30, checker ? 44 : 36, checker ? 70 : 60};
                    unsigned char* q = &img[(static_cast<std::size_t>(oy + y) * W + ox + x) * 3];
                    // Blend by alpha: 0 leaves the background, 255 the sprite's colour. Colour 200
                    // at alpha 128 over 30 gives (25600 + 3810) / 255 = 115.
                    for (int k = 0; k < 3; ++k)
                        q[k] = static_cast<unsigned char>((p[k] * p[3] + bg[k] * (255 - p[3])) / 255);
                }
        }
    }
    return stbi_write_png(out.c_str(), W, H, 3, img.data(), W * 3) != 0;
}

// Low byte first whatever the host's byte order, as RIFF requires; bits above the sixteenth are
// dropped.
void put16(std::ofstream& f, unsigned v) {
    f.put(char(v & 255));
    f.put(char((v >> 8) & 255));
}
void put32(std::ofstream& f, unsigned v) {
    put16(f, v & 0xffff);
    put16(f, v >> 16);
}

bool writeWav(const std::vector<std::int16_t>& pcm, int rate, const std::string& out) {
    std::ofstream f(out, std::ios::binary);
    // Two bytes a sample on one channel. The sample count is known up front, so both size fields
    // are written in passing, with no seek back.
    const unsigned bytes = static_cast<unsigned>(pcm.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples.
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, 1);
    put32(f, rate);
    // Bytes per second, which must agree with the rate and the 2-byte sample frame below: 44100
    // gives 88200.
    put32(f, rate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (std::int16_t s : pcm) put16(f, static_cast<unsigned>(static_cast<std::uint16_t>(s)));
    return static_cast<bool>(f);
}

int previewAll(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR FILE...\n", argv[0]);
        return 2;
    }
    const std::string outDir = argv[1];
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        // Made anew for each file, so one file's errors are neither printed nor counted again for
        // the next.
        std::vector<gw::AssetError> errors;
        if (endsWith(path, ".sprite")) {
            auto sheet = gw::SpriteSheet::load(path, errors);
            if (sheet && writeSheet(*sheet, outDir + "/" + stem(path) + ".png"))
                std::printf("%-28s %dx%d, %zu animations\n", stem(path).c_str(), sheet->width(), sheet->height(),
                            sheet->animations().size());
        } else if (endsWith(path, ".sound")) {
            auto sound = gw::SoundSynth::load(path, errors);
            if (sound) {
                const auto pcm = sound->render(44100, 1);
                int peak = 0;
                // Widened to int because -32768 has no positive 16-bit counterpart; the peak can
                // therefore read 32768.
                for (auto s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
                writeWav(pcm, 44100, outDir + "/" + stem(path) + ".wav");
                std::printf("%-28s %.3f s, peak %d%s\n", stem(path).c_str(), sound->duration(), peak,
                            sound->loops() ? ", loops" : "");
            }
        }
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
        // A file counts once however many errors it has, and the loop goes on to the rest; a
        // single such file makes the exit code 1.
        if (!errors.empty()) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

// Out of memory is a message and exit 2, not an abort.
int main(int argc, char** argv) {
    try {
        return previewAll(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "asset_preview: stopped: %s\n", e.what());
        return 2;
    }
}

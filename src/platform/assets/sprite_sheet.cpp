/*
 * Turns sprite text into RGBA8 frames in one pass over its lines. Parser::run reads the keyword
 * lines and hands each frame's rows to readFrame, which colours them from the palette built so
 * far, so a colour must be defined above the frames that use it. Both add their problems to the
 * caller's error list and mostly carry on, so one run can report several. A SpriteSheet is filled
 * from the Parsed result only when no error was added.
 */
#include "platform/assets/sprite_sheet.hpp"

#include "platform/assets/asset_text.hpp"

#include <array>

namespace gw {

namespace {

// A separate flag marks an entry as set, because no colour value can: 00000000 is a valid palette
// colour.
struct Colour {
    bool defined = false;
    std::array<std::uint8_t, 4> rgba{};
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes 6 or 8 digits, so reading them in pairs stays inside the text. Alpha starts at 255 and is
// overwritten only by a fourth pair: FF8000 gives 255, 128, 0, 255.
std::optional<std::array<std::uint8_t, 4>> parseHex(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    std::array<std::uint8_t, 4> rgba{0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexDigit(hex[i]);
        int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        rgba[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return rgba;
}

// Printable ASCII only, so that a frame row is one byte per cell.
bool usablePaletteChar(char c) { return c > ' ' && c < 127 && c != '.' && c != '#'; }

// What a run has gathered so far. A width of 0 means that no valid 'size' line has been read yet.
struct Parsed {
    int width = 0;
    int height = 0;
    int ppu = 16;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    std::vector<SpriteSheet::Animation> anims;
};

class Parser {
public:
    Parser(const std::string& file, std::vector<AssetError>& errors) : file_(file), errors_(errors) {}

    /// Fills `out`; false when any error was reported.
    bool run(std::string_view text, Parsed& out);

private:
    void error(int line, std::string message) { errors_.push_back({file_, line, std::move(message)}); }
    void readFrame(const std::vector<std::string_view>& lines, std::size_t& i, int width, int height,
                   SpriteSheet::Animation& anim);

    // Both are references, so the file name and the error list must outlive the parser.
    const std::string& file_;
    std::vector<AssetError>& errors_;
    // Indexed by character code; usablePaletteChar keeps the codes stored here below 127.
    std::array<Colour, 128> palette_{};
};

// Expects `i` on the 'frame' line and leaves it on the last row read, so the caller's loop steps
// to the line after the frame. With 3 rows and 'frame' at index 10, it returns with `i` at 13.
void Parser::readFrame(const std::vector<std::string_view>& lines, std::size_t& i, int width, int height,
                       SpriteSheet::Animation& anim) {
    const int frameLine = static_cast<int>(i) + 1;
    // Zero filled, so the '.' cells skipped below stay fully transparent. The cast comes first so
    // that the whole product is computed as size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        ++i;
        if (i >= lines.size()) {
            error(frameLine, "frame ends early: " + std::to_string(y) + " of " + std::to_string(height) + " rows");
            return;
        }
        const std::string_view row = lines[i];
        const int line = static_cast<int>(i) + 1;
        if (static_cast<int>(row.size()) != width) {
            error(line, "row is " + std::to_string(row.size()) + " cells wide, the sprite is " + std::to_string(width));
            // The bad row still counts as one of the frame's rows, so the rows after it keep their
            // place and are checked too.
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const char c = row[static_cast<std::size_t>(x)];
            if (c == '.') continue;
            // Plain char may be signed; without the cast a byte above 127 could become a huge
            // index. As unsigned it is 128 or more and fails the size test.
            const auto index = static_cast<unsigned char>(c);
            if (index >= palette_.size() || !palette_[index].defined) {
                error(line, "unknown palette character " + AssetText::quoted(std::string_view(&c, 1)) + " at column " +
                                std::to_string(x + 1));
                break; // one report a row is enough to find the typo
            }
            const auto& rgba = palette_[index].rgba;
            // Four bytes a pixel, row by row: at width 8, cell x = 3, y = 2 starts at byte (2 * 8
            // + 3) * 4 = 76.
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            for (int k = 0; k < 4; ++k) pixels[at + k] = rgba[k];
        }
    }
    anim.frames.push_back(std::move(pixels));
}

bool Parser::run(std::string_view text, Parsed& out) {
    int& width = out.width;
    int& height = out.height;
    std::vector<SpriteSheet::Animation>& anims = out.anims;
    // The caller's list may already hold errors, so success means that it did not grow, not that
    // it is empty.
    const std::size_t errorsBefore = errors_.size();
    const std::vector<std::string_view> lines = AssetText::lines(text);
    bool pivotGiven = false;
    std::vector<int> animLines; // the 'anim' line of each animation still without a 'frame', else 0
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        const std::vector<std::string_view> w = AssetText::words(lines[i]);
        if (w.empty()) continue;
        const std::string_view key = w[0];
        if (key == "size") {
            // A wrong word count or a malformed number becomes 0, which the range check below
            // rejects with the same message.
            const int sw = w.size() == 3 ? AssetText::toInt(w[1]).value_or(0) : 0;
            const int sh = w.size() == 3 ? AssetText::toInt(w[2]).value_or(0) : 0;
            if (width != 0) {
                error(line, "'size' given twice");
            } else if (sw <= 0 || sh <= 0 || sw > 4096 || sh > 4096) {
                error(line, "'size' needs two whole numbers from 1 to 4096: size W H");
            } else {
                width = sw;
                height = sh;
            }
        } else if (key == "ppu") {
            std::optional<int> v = w.size() == 2 ? AssetText::toInt(w[1]) : std::nullopt;
            // A repeated 'ppu' or 'pivot' is accepted and the last valid one wins, unlike 'size',
            // which may be given once.
            if (!v || *v <= 0) error(line, "'ppu' needs one positive whole number: ppu N");
            else out.ppu = *v;
        } else if (key == "pivot") {
            std::optional<int> px = w.size() == 3 ? AssetText::toInt(w[1]) : std::nullopt;
            std::optional<int> py = w.size() == 3 ? AssetText::toInt(w[2]) : std::nullopt;
            if (!px || !py) {
                error(line, "'pivot' needs two whole numbers: pivot X Y");
            } else {
                out.pivotX = static_cast<float>(*px);
                out.pivotY = static_cast<float>(*py);
                pivotGiven = true;
            }
        } else if (key == "color") {
            if (w.size() != 3 || w[1].size() != 1) {
                error(line, "'color' needs one character and a hex colour: color C RRGGBB[AA]");
                // The code below reads w[1][0] and w[2], which exist only once this check has
                // passed.
                continue;
            }
            const char c = w[1][0];
            const auto rgba = parseHex(w[2]);
            if (!usablePaletteChar(c)) {
                error(line, "palette character " + AssetText::quoted(w[1]) + " is reserved");
            } else if (!rgba) {
                error(line, "bad colour " + AssetText::quoted(w[2]) + ": want RRGGBB or RRGGBBAA in hex");
            } else if (palette_[static_cast<unsigned char>(c)].defined) {
                error(line, "palette character " + AssetText::quoted(w[1]) + " defined twice");
            } else {
                palette_[static_cast<unsigned char>(c)] = {true, *rgba};
            }
        } else if (key == "anim") {
            std::optional<double> fps = w.size() == 4 ? AssetText::toNumber(w[2]) : std::nullopt;
            const bool modeOk = w.size() == 4 && (w[3] == "loop" || w[3] == "once");
            if (!fps || *fps <= 0.0 || !modeOk) {
                error(line, "'anim' needs a name, a positive frame rate and loop or once: anim NAME FPS loop|once");
                anims.push_back({}); // frames below still belong somewhere, so they are checked too
                animLines.push_back(0);
                continue;
            }
            for (const auto& a : anims)
                if (a.name == w[1]) error(line, "animation " + AssetText::quoted(w[1]) + " defined twice");
            // A duplicate name is still added, so that the frames below it are checked under their
            // own animation.
            anims.push_back({std::string(w[1]), static_cast<float>(*fps), w[3] == "loop", {}});
            animLines.push_back(line);
        } else if (key == "frame") {
            if (w.size() != 1) {
                error(line, "'frame' takes nothing on its line; its rows follow");
            } else if (width == 0) {
                // without a size the rows cannot be told from keywords, so nothing below can be checked
                error(line, "'frame' before 'size': the frame size is unknown");
                return false;
            } else if (anims.empty()) {
                error(line, "'frame' outside an animation: start one with anim NAME FPS loop|once");
                return false;
            } else {
                animLines.back() = 0; // it has a frame, even if that frame is broken
                readFrame(lines, i, width, height, anims.back());
            }
        } else {
            error(line, "unknown keyword " + AssetText::quoted(key));
        }
    }
    if (width == 0) error(1, "no 'size' line: size W H is required");
    // A malformed 'anim' line also leaves an entry, so it does not trigger this second error.
    if (anims.empty()) error(1, "no animation: a sprite needs at least one 'anim' with a 'frame'");
    for (std::size_t a = 0; a < anims.size(); ++a)
        if (animLines[a] != 0) error(animLines[a], "animation " + AssetText::quoted(anims[a].name) + " has no frames");
    // Worked out after the loop because 'pivot' and 'size' may come in either order. Dividing by
    // 2.0f keeps the half cell: width 5 gives 2.5.
    if (!pivotGiven) {
        out.pivotX = width / 2.0f;
        out.pivotY = static_cast<float>(height);
    }
    return errors_.size() == errorsBefore;
}

} // namespace

// The pixel buffers are moved, not copied, into the sheet.
std::optional<SpriteSheet> SpriteSheet::parse(std::string_view text, const std::string& fileName,
                                              std::vector<AssetError>& errors) {
    Parsed parsed;
    Parser parser(fileName, errors);
    if (!parser.run(text, parsed)) return std::nullopt;
    SpriteSheet sheet;
    sheet.width_ = parsed.width;
    sheet.height_ = parsed.height;
    sheet.pixelsPerUnit_ = parsed.ppu;
    sheet.pivotX_ = parsed.pivotX;
    sheet.pivotY_ = parsed.pivotY;
    sheet.animations_ = std::move(parsed.anims);
    return sheet;
}

std::optional<SpriteSheet> SpriteSheet::load(const std::string& path, std::vector<AssetError>& errors) {
    std::optional<std::string> text = AssetText::readFile(path, errors);
    if (!text) return std::nullopt;
    return parse(*text, path, errors);
}

// Compares names exactly, in file order. The pointer leads into this sheet's own list, so it must
// not be used after the sheet is gone.
const SpriteSheet::Animation* SpriteSheet::find(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

} // namespace gw

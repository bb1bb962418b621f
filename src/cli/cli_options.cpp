/*
 * Option checks and parsers that subcommands can share. The two validators plug into CLI11, where
 * an empty string means accepted and other text is the error shown. The parse functions report
 * failure through their result, and the read functions wrap them to print a message that starts
 * with the command's name.
 */
#include "cli/cli_options.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace game {

// CLI11's Range lets NaN through (every comparison with it is false): --seconds nan ran nothing and
// reported success, --dt nan ran on NaN time.
const CLI::Validator& finiteNumber() {
    // Built once, on the first call; callers share it by reference.
    static const CLI::Validator check(
        [](std::string& text) {
            try {
                return std::isfinite(std::stod(text)) ? std::string() : "Value " + text + " is not a finite number";
            } catch (const std::exception&) { return "Value " + text + " is not a number"; }
        },
        "FINITE");
    return check;
}

// "-1" was taken as 2^64-1, silently.
const CLI::Validator& seedNumber() {
    static const CLI::Validator check(
        [](std::string& text) {
            static const std::string kMax = "18446744073709551615";
            if (text.empty()) return std::string("Value is empty, not a whole number");
            // Leading zeros are dropped so that length can stand for size: "007" becomes "7". For
            // "000" nothing but zeros is found, and the min keeps the last one, giving "0".
            const std::string n = text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
            // Compared as text, so nothing can overflow: fewer digits than the maximum is smaller,
            // and at equal length the order of the text is the order of the numbers.
            const bool digits = text.find_first_not_of("0123456789") == std::string::npos &&
                                (n.size() < kMax.size() || (n.size() == kMax.size() && n <= kMax));
            return digits ? std::string() : "Value " + text + " is not a whole number from 0 to 18446744073709551615";
        },
        "SEED");
    return check;
}

// For "1280x720" the x is at 4, and stoi must use up all 4 characters before it and all 3 after
// it; "1280x720p" fails, with 3 used of 4. An empty side or one too big for int makes stoi throw,
// which also gives false. w and h may have been written even then.
bool parseScreen(const std::string& text, int& w, int& h, int maxSide) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t a = 0, b = 0;
        w = std::stoi(text.substr(0, x), &a);
        h = std::stoi(text.substr(x + 1), &b);
        return a == x && b == text.size() - x - 1 && w > 0 && h > 0 && w <= maxSide && h <= maxSide;
    } catch (const std::exception&) { return false; }
}

// Stops at the first bad entry; the ones before it have already been appended to out.
bool parseOverrides(const std::vector<std::string>& sets, std::vector<gw::SceneOverride>& out, std::string& error) {
    for (const auto& s : sets) {
        gw::SceneOverride o;
        if (!gw::SceneOverride::parse(s, o, error)) return false;
        out.push_back(std::move(o));
    }
    return true;
}

// The targets are bound by reference and filled when CLI11 parses, so they must outlive this call
// and the parse.
void addSceneOptions(CLI::App& cmd, const SceneOptionTargets& into, const SceneOptionTexts& texts) {
    cmd.add_option("--screen", into.screen, texts.screen);
    cmd.add_option("--seed", into.seed, texts.seed)->check(seedNumber());
    cmd.add_option("--scene-dir", into.sceneDir, "Folder holding menu.json and game.json");
    cmd.add_option("--data-dir", into.dataDir, texts.dataDir);
}

void addFontOption(CLI::App& cmd, std::string& fontPath) {
    cmd.add_option("--font", fontPath, "TrueType font for text (default: $GRAVEWATCH_FONT, else DejaVu Sans)");
}

bool readScreen(const std::string& command, const std::string& text, int& w, int& h, std::ostream& err, int maxSide) {
    if (parseScreen(text, w, h, maxSide)) return true;
    err << command << ": --screen \"" << text << "\" must read WxH, e.g. 1280x720, each side 1 to " << maxSide << '\n';
    return false;
}

bool readOverrides(const std::string& command, const std::vector<std::string>& sets,
                   std::vector<gw::SceneOverride>& out, std::ostream& err) {
    std::string error;
    if (parseOverrides(sets, out, error)) return true;
    err << command << ": --set " << error << '\n';
    return false;
}

} // namespace game

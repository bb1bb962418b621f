#pragma once
// What the subcommands of the gravewatch executable share: the checks of numbers and seeds, the
// WxH and --set texts, and the options every way of running a scene takes.

#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

/// Rejects NaN and infinities, which CLI11's Range lets through.
const CLI::Validator& finiteNumber();
/// A whole number 0 .. 2^64-1 written in digits (no sign).
const CLI::Validator& seedNumber();

/// The largest side --screen takes: a window or a layout, and a drawn frame held in memory.
constexpr int kMaxScreenSide = 16384;
constexpr int kMaxShotSide = 8192;

/// "1280x720" -> width, height (each 1..maxSide); false when malformed or too large.
bool parseScreen(const std::string& text, int& w, int& h, int maxSide = kMaxScreenSide);
/// The --set texts as scene overrides; false with `error` describing the first bad one.
bool parseOverrides(const std::vector<std::string>& sets, std::vector<gw::SceneOverride>& out, std::string& error);

/// The options of a scene run that each subcommand fills into its own settings.
struct SceneOptionTargets {
    std::string& screen; ///< WxH, parsed after the command line
    std::uint64_t& seed;
    std::string& sceneDir;
    std::string& dataDir;
};
/// The help texts that differ between subcommands (what the size is of, the defaults).
struct SceneOptionTexts {
    const char* screen;
    const char* seed;
    const char* dataDir;
};
/// Adds --screen, --seed, --scene-dir and --data-dir to `cmd`.
void addSceneOptions(CLI::App& cmd, const SceneOptionTargets& into, const SceneOptionTexts& texts);
/// Adds --font (a TrueType file for the text).
void addFontOption(CLI::App& cmd, std::string& fontPath);

/// Reads the --screen text into `w` and `h`; false after a message on `err` naming `command`.
bool readScreen(const std::string& command, const std::string& text, int& w, int& h, std::ostream& err,
                int maxSide = kMaxScreenSide);
/// Reads the --set texts into `out`; false after a message on `err` naming `command`.
bool readOverrides(const std::string& command, const std::vector<std::string>& sets,
                   std::vector<gw::SceneOverride>& out, std::ostream& err);

} // namespace game

#pragma once
// A recorded run, version 2: everything a run applied, so that a headless replay plays the same
// game frame for frame (see the README's "Recordings").
//
//   line 1   the settings as one JSON object: {"replay": 2, "seedScheme": 1, "scenes": "<hash>",
//            "seed", "dt", "frames", "scene", "sceneFile", "screen", "set", "store", ...}
//   body     the actions in frame order, binary: each starts with a byte holding the op (high four
//            bits) and the frames since the action before (low four; 15: a varint of the rest
//            follows), then its operands (varints, little-endian float32s, strings as 1 + the index
//            of one seen before, or 0 and a length-prefixed new one)
//   trailer  "sum " and 16 hex digits of the FNV-1a 64 of every byte before it, then "\n"
//
// Frame times: a run of the fixed `dt` has none; a window's frames carry "frameTicks" actions,
// each frame lasting that many 1/7200 s ticks until the next one.

#include "platform/app/headless/input_script.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gw {

struct Recording {
    static constexpr int kVersion = 2;
    /// How the master seed turns into draws (PCG32, see random.hpp); another scheme plays other games.
    static constexpr int kSeedScheme = 1;
    static constexpr int kTicksPerSecond = 7200;
    /// A recording larger than this is refused unread (a 15-minute game is under 64 KiB).
    static constexpr std::size_t kMaxBytes = std::size_t(16) << 20;

    std::uint64_t seed = 0;
    double dt = 1.0 / 60.0; ///< each frame's real seconds where no frameTicks action says otherwise
    long frames = 0;
    std::optional<int> scene;
    std::string sceneFile;
    std::string scenes; ///< sceneSetHash() of the scene files it was played on
    int screenWidth = 1280, screenHeight = 720;
    bool adsFailLoads = false;
    std::optional<double> adAutoDismissSeconds; ///< the window's ads wait for the player (0)
    std::vector<SceneOverride> overrides;
    std::map<std::string, std::int32_t> store;   ///< the persistent values when the run started
    std::map<std::string, std::string> settings; ///< the engine's text settings when it started
    std::string autoplay; ///< the built-in player's hero when it played (its actions are not held)
    /// What the recorder knows of the game (where it started, the wave reached, the daily date);
    /// shown, never needed to replay.
    nlohmann::json info = nlohmann::json::object();
    std::vector<InputAction> actions;

    /// The file's bytes.
    std::string write() const;
    /// Reads a version 2 recording; false with `error` as "what is wrong" (the caller names the file).
    static bool parse(const std::string& bytes, Recording& out, std::string& error);
    /// The version a file claims on its first line, or -1 when it is no recording at all.
    static long long versionOf(const std::string& bytes);
};

/// The hash of the scene files a run uses (catalogue then --scene-file), or "" with `problem`
/// set when one cannot be read.
std::string sceneSetHash(const std::vector<std::string>& paths, std::string& problem);

/// The real seconds of a frame of `ticks`.
inline double ticksToSeconds(int ticks) { return static_cast<double>(ticks) / Recording::kTicksPerSecond; }

} // namespace gw

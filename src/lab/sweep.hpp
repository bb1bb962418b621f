#pragma once
// A sweep: which games the balance lab plays. Read from a JSON file:
//
//   {
//     "players": ["archer", "mage", "warrior", "idle", {"name": "kiter", "script": "kiter.txt"}],
//     "seeds": {"from": 1, "to": 250},
//     "grid": [{"set": "/Managers/spawnEnemys.spawnEnemys.TimerVave", "values": [15, 20, 25]}],
//     "cap": 3600
//   }
//
// Every combination of grid values, player and seed is one game, played from the start of the game
// scene to game over, or until its game time reaches `cap` seconds. Games are numbered seed-major
// (seed, then grid point, then player), so a range of seeds is a range of game numbers.

#include "game/common/classCharacter.hpp"
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct LabPlayer {
    enum class Kind { Autoplay, Idle, Script };
    std::string name; ///< the name in result rows
    Kind kind = Kind::Idle;
    classCharacter hero = classCharacter::Archer; ///< Autoplay: the bot's hero
    std::string script; ///< Script: the input script (relative paths resolved against the sweep's folder)
};

/// One swept scene value and the values it takes. A `set` axis gives its value to its path and to
/// every path linked `with` it; a `scale` axis multiplies each of its paths' scene values by its
/// value ("every enemy speed x1.2").
struct GridAxis {
    std::string path;         ///< the column: "/Path/Object.Component.field" as written, or the scale's name
    gw::SceneOverride target; ///< a set axis's path taken apart (its value unused)
    std::vector<std::string> linkedPaths;  ///< "with" (set) or "scale" paths, as written
    std::vector<gw::SceneOverride> linked; ///< the same taken apart
    std::vector<nlohmann::json> bases;     ///< scale: each path's value in the scene (see checkSweepScene)
    bool scale = false;
    std::vector<nlohmann::json> values;
};

/// A part of a sweep: shard `k` of `n` (1-based) plays a contiguous range of its seeds.
struct Shard {
    std::uint64_t k = 1, n = 1;
    /// "K/N" with 1 <= K <= N; false when malformed.
    static bool parse(const std::string& text, Shard& out);
};

struct Sweep {
    std::string file; ///< the path it was read from (for messages)
    std::string text; ///< the file's bytes, kept beside its results
    std::vector<LabPlayer> players;
    std::uint64_t seedFrom = 1, seedTo = 1;
    std::vector<GridAxis> grid;
    double cap = 3600;      ///< game seconds a game may last
    double dt = 1.0 / 60.0; ///< real seconds per frame
    double budget = 600;    ///< CPU seconds a game may take (its row then says `budget`)
    int screenWidth = 1280, screenHeight = 720;

    /// One game of the sweep.
    struct Game {
        std::uint64_t index = 0; ///< the game's number in the whole sweep
        std::uint64_t seed = 0;
        std::size_t player = 0;
        std::vector<std::size_t> values; ///< per grid axis, the index of its value
    };

    std::uint64_t seedCount() const { return seedTo - seedFrom + 1; }
    std::uint64_t gridPoints() const;
    std::uint64_t gamesPerSeed() const;
    std::uint64_t games() const;
    Game game(std::uint64_t index) const;
    /// The overrides a game plays with.
    std::vector<gw::SceneOverride> overridesOf(const Game& game) const;
    /// The overrides of value `v` of grid axis `a`.
    std::vector<gw::SceneOverride> axisOverrides(std::size_t a, std::size_t v) const;
    /// The seeds of shard `s`: [first, last]; empty (first > last) when there are more shards than seeds.
    void seedsOf(const Shard& s, std::uint64_t& first, std::uint64_t& last) const;

    /// Reads a sweep file. False with every problem as "file: /json/pointer: what is wrong".
    /// Checks the file alone; checkSweepScene checks its overrides against the scene.
    static bool read(const std::string& path, Sweep& out, std::vector<std::string>& errors);
    static bool parse(const std::string& text, const std::string& path, Sweep& out, std::vector<std::string>& errors);
};

/// The text of a grid value in result rows: a string as it is, anything else as JSON.
std::string valueText(const nlohmann::json& value);

} // namespace game

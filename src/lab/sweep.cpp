/*
 * Reads a sweep file into players, seeds and grid axes, and works out from a game's number alone
 * what that game plays. Parsing gathers the problems it finds, each with its place in the file,
 * and a sweep is fit for use only when there are none. The numbering then treats a game number as
 * digits: the seed is the slowest, then the axes, and the player the fastest. Shards split the
 * seeds, so a shard holds whole seeds with each of their games.
 */
#include "lab/sweep.hpp"

#include "game/AutoPlayer.hpp"
#include "platform/core/text_file.hpp"
#include "platform/scenefile/json_document.hpp"

#include <cmath>
#include <limits>
#include <set>

namespace game {
namespace {

using nlohmann::json;

// Bounds that keep game numbers, frame counts and file sizes sane; far above any real sweep.
constexpr std::uint64_t kMaxGames = 1000000000;
constexpr double kMaxCapSeconds = 1e6;

// Checks the document part by part and stores what is good straight into the sweep. A problem in
// one part does not stop the others from being read, so the user sees several mistakes at once;
// the sweep is then only partly filled and must not be played. The path, the sweep and the error
// list are held by reference and have to outlive the reader.
class SweepReader {
public:
    SweepReader(const std::string& path, Sweep& out, std::vector<std::string>& errors)
        : path_(path), out_(out), errors_(errors) {}

    void read(const json& doc) {
        if (!doc.is_object()) return problem("", "must be a JSON object");
        static const std::set<std::string> known{"players", "seeds", "grid", "cap", "dt", "screen", "about", "budget"};
        for (const auto& [key, value] : doc.items()) {
            (void)value;
            if (!known.count(key))
                problem("/" + key, "unknown key (known: about, budget, cap, dt, grid, players, screen, seeds)");
        }
        if (!doc.contains("players")) problem("/players", "missing: the players, e.g. [\"archer\", \"idle\"]");
        else readPlayers(doc["players"]);
        if (!doc.contains("seeds")) problem("/seeds", "missing: a range, e.g. {\"from\": 1, \"to\": 100}");
        else readSeeds(doc["seeds"]);
        if (doc.contains("grid")) readGrid(doc["grid"]);
        if (doc.contains("cap")) readSeconds(doc["cap"], "/cap", 1e-3, kMaxCapSeconds, out_.cap);
        if (doc.contains("dt")) readSeconds(doc["dt"], "/dt", 1e-4, 1.0, out_.dt);
        if (doc.contains("budget")) readSeconds(doc["budget"], "/budget", 1e-3, kMaxCapSeconds, out_.budget);
        if (doc.contains("screen")) readScreen(doc["screen"]);
        // Counted only when all parts are good, since a partly filled sweep would give a
        // meaningless number. games() stops at the largest 64-bit number instead of wrapping, so
        // an enormous grid cannot slip under the limit.
        if (errors_.empty() && out_.games() > kMaxGames)
            problem("", std::to_string(out_.games()) + " games is more than " + std::to_string(kMaxGames));
    }

private:
    void problem(const std::string& pointer, const std::string& what) {
        errors_.push_back(path_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
    }

    void readPlayers(const json& players) {
        if (!players.is_array() || players.empty())
            return problem("/players",
                           "must be a non-empty list of players (archer, mage, warrior, idle or {\"script\": FILE})");
        std::set<std::string> names;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const std::string at = "/players/" + std::to_string(i);
            LabPlayer p;
            if (!readPlayer(players[i], at, p)) continue;
            // The name is what the player column of the rows shows, so two players with one name
            // could not be told apart there.
            if (!names.insert(p.name).second) {
                problem(at, "a second player named \"" + p.name + "\"");
                continue;
            }
            out_.players.push_back(std::move(p));
        }
    }

    bool readPlayer(const json& j, const std::string& at, LabPlayer& p) {
        if (j.is_string()) {
            p.name = j.get<std::string>();
            if (p.name == "idle") {
                p.kind = LabPlayer::Kind::Idle;
                return true;
            }
            // The name must also equal the canonical one, so any other spelling that parseClass
            // may accept is refused and a class has a single name in the rows.
            if (AutoPlayer::parseClass(p.name, p.hero) && p.name == canonical(p.hero)) {
                p.kind = LabPlayer::Kind::Autoplay;
                return true;
            }
            problem(at, "\"" + p.name + "\" is not a player: archer, mage, warrior, idle or {\"script\": FILE}");
            return false;
        }
        if (!j.is_object() || !j.contains("script") || !j["script"].is_string() ||
            j["script"].get_ref<const std::string&>().empty()) {
            problem(at, "must be archer, mage, warrior, idle or {\"script\": FILE, \"name\": NAME}");
            return false;
        }
        for (const auto& [key, value] : j.items()) {
            (void)value;
            if (key != "script" && key != "name") {
                problem(at + "/" + key, "unknown key (known: name, script)");
                return false;
            }
        }
        p.kind = LabPlayer::Kind::Script;
        const std::string script = j["script"].get<std::string>();
        // A relative script is looked up beside the sweep file, not in the working directory:
        // "in/rush.txt" named by "runs/a.json" becomes "runs/in/rush.txt". The check for an empty
        // string above is what allows front() here.
        p.script = script.front() == '/' ? script : folderOf(path_) + script;
        if (j.contains("name")) {
            if (!j["name"].is_string() || j["name"].get_ref<const std::string&>().empty()) {
                problem(at + "/name", "must be a non-empty string");
                return false;
            }
            p.name = j["name"].get<std::string>();
        } else {
            p.name = stem(script);
        }
        return true;
    }

    static std::string canonical(classCharacter hero) {
        switch (hero) {
        case classCharacter::Archer: return "archer";
        case classCharacter::Mage: return "mage";
        case classCharacter::Warrior: return "warrior";
        }
        return "";
    }
    static std::string folderOf(const std::string& path) {
        const auto slash = path.rfind('/');
        // The slash is kept, and a path without one gives an empty string, so the result can be
        // put straight in front of a file name.
        return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    static std::string stem(const std::string& path) {
        const auto slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const auto dot = name.rfind('.');
        // Only the last ending is dropped: "rush.v2.txt" gives "rush.v2". A name that starts with
        // its only dot, like ".rush", stays whole.
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }

    bool readCount(const json& j, const std::string& at, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
        // The type is tested before the value is fetched: -1, 2.0 and "2" are refused as not being
        // unsigned whole numbers, whatever the range.
        if (!j.is_number_unsigned() || j.get<std::uint64_t>() < lo || j.get<std::uint64_t>() > hi) {
            problem(at, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return false;
        }
        out = j.get<std::uint64_t>();
        return true;
    }

    void readSeeds(const json& seeds) {
        if (!seeds.is_object() || !seeds.contains("from") || !seeds.contains("to") || seeds.size() != 2)
            return problem("/seeds", "must read {\"from\": FIRST, \"to\": LAST}");
        // Seed 0 would mean "from the clock": such a game could not be played again.
        constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max() - 1;
        const bool ok = readCount(seeds["from"], "/seeds/from", 1, top, out_.seedFrom) &&
                        readCount(seeds["to"], "/seeds/to", 1, top, out_.seedTo);
        if (!ok) return;
        if (out_.seedTo < out_.seedFrom) return problem("/seeds", "is empty: \"to\" is below \"from\"");
        // Besides limiting the games, this bound is what keeps the product in seedsOf within 64
        // bits.
        if (out_.seedCount() > kMaxGames) problem("/seeds", "more than " + std::to_string(kMaxGames) + " seeds");
    }

    void readGrid(const json& grid) {
        if (!grid.is_array() || grid.empty())
            return problem("/grid", "must be a non-empty list of {\"set\": \"/Path/Object.Component.field\", "
                                    "\"values\": [...]} (leave it out to sweep no values)");
        // Shared by all axes: a field may be swept once in the whole grid, as two values for it in
        // one game would contradict each other.
        std::set<std::string> paths;
        for (std::size_t i = 0; i < grid.size(); ++i) {
            const std::string at = "/grid/" + std::to_string(i);
            GridAxis axis;
            if (!readAxis(grid[i], at, axis)) continue;
            bool twice = false;
            // A scale axis has no field of its own, so its linked paths are checked here; its
            // axis.path is only a column name. A set axis has its own path checked here and its
            // "with" paths in the loop below.
            for (const std::string& p : axis.scale ? axis.linkedPaths : std::vector<std::string>{axis.path}) {
                if (paths.insert(p).second) continue;
                problem(at + (axis.scale ? "/scale" : "/set"), "\"" + p + "\" is swept twice");
                twice = true;
            }
            for (const std::string& p : axis.scale ? std::vector<std::string>{} : axis.linkedPaths)
                if (!paths.insert(p).second) {
                    problem(at + "/with", "\"" + p + "\" is swept twice");
                    twice = true;
                }
            if (!twice) out_.grid.push_back(std::move(axis));
        }
    }

    bool readPath(const json& j, const std::string& at, gw::SceneOverride& target) {
        std::string error;
        // The parser expects a whole assignment, so "=0" is added to have the path checked. The 0
        // is never played: axisOverrides puts the real value in its place.
        if (j.is_string() && gw::SceneOverride::parse(j.get<std::string>() + "=0", target, error)) return true;
        problem(at, "must read \"/Path/Object.Component.field\"");
        return false;
    }

    bool readAxis(const json& g, const std::string& at, GridAxis& axis) {
        const char* shape =
            "must read {\"set\": \"/Path/Object.Component.field\", \"values\": [...]} (\"with\": [paths "
            "taking the same value] may follow), or {\"scale\": [paths], \"values\": [factors]}";
        // The comparison is true when both keys are there and when neither is, so exactly one of
        // "set" and "scale" gets through.
        if (!g.is_object() || !g.contains("values") || g.contains("set") == g.contains("scale")) {
            problem(at, shape);
            return false;
        }
        for (const auto& [key, value] : g.items()) {
            (void)value;
            if (key != "set" && key != "values" && key != "with" && key != "scale" && key != "name") {
                problem(at + "/" + key, "unknown key (known: name, scale, set, values, with)");
                return false;
            }
        }
        axis.scale = g.contains("scale");
        if (!axis.scale && !readPath(g["set"], at + "/set", axis.target)) return false;
        if (!axis.scale) axis.path = g["set"].get<std::string>();
        // Both kinds of axis keep their list in linked and linkedPaths, entry by entry in the same
        // order. For a set axis the list may be left out; a scale axis cannot do without it.
        const char* listKey = axis.scale ? "scale" : "with";
        if (g.contains(listKey)) {
            const json& list = g[listKey];
            if (!list.is_array() || list.empty()) {
                problem(at + "/" + listKey, "must be a non-empty list of \"/Path/Object.Component.field\"");
                return false;
            }
            for (std::size_t k = 0; k < list.size(); ++k) {
                gw::SceneOverride o;
                if (!readPath(list[k], at + "/" + listKey + "/" + std::to_string(k), o)) return false;
                axis.linked.push_back(o);
                axis.linkedPaths.push_back(list[k].get<std::string>());
            }
        } else if (axis.scale) {
            problem(at + "/scale", "must be a non-empty list of \"/Path/Object.Component.field\"");
            return false;
        }
        if (g.contains("name")) {
            if (!axis.scale || !g["name"].is_string() || g["name"].get_ref<const std::string&>().empty()) {
                problem(at + "/name", "names a scale axis's column: a non-empty string, on a scale axis only");
                return false;
            }
            axis.path = g["name"].get<std::string>();
        } else if (axis.scale) {
            // Without a name the column is called after all its paths, joined by spaces: "scale
            // /A/X.C.f /B/Y.C.f".
            axis.path = "scale";
            for (const auto& p : axis.linkedPaths) axis.path += " " + p;
        }
        if (!g["values"].is_array() || g["values"].empty()) {
            problem(at + "/values", "must be a non-empty list of values");
            return false;
        }
        for (std::size_t v = 0; v < g["values"].size(); ++v) {
            const json& value = g["values"][v];
            // axisOverrides multiplies by these values, so text or true would fail there; a set
            // axis passes its values on unchanged and takes any kind.
            if (axis.scale && !value.is_number()) {
                problem(at + "/values/" + std::to_string(v), "must be a number: a scale's values are factors");
                return false;
            }
            axis.values.push_back(value);
        }
        return true;
    }

    void readSeconds(const json& j, const std::string& at, double lo, double hi, double& out) {
        if (!j.is_number() || !(j.get<double>() >= lo && j.get<double>() <= hi)) {
            char range[96];
            std::snprintf(range, sizeof range, "must be a number of seconds from %g to %g", lo, hi);
            return problem(at, range);
        }
        out = j.get<double>();
    }

    void readScreen(const json& j) {
        std::uint64_t w = 0, h = 0;
        if (!j.is_array() || j.size() != 2) return problem("/screen", "must read [WIDTH, HEIGHT]");
        // Both numbers must be good before either is stored, so a bad height does not leave a new
        // width with the default height.
        if (readCount(j[0], "/screen/0", 1, 16384, w) && readCount(j[1], "/screen/1", 1, 16384, h)) {
            out_.screenWidth = static_cast<int>(w);
            out_.screenHeight = static_cast<int>(h);
        }
    }

    const std::string& path_;
    Sweep& out_;
    std::vector<std::string>& errors_;
};

} // namespace

// Reads "K/N", such as "2/8" for the second of eight parts. K counts from 1, so "0/8" and "9/8"
// are refused. The numbers are stored before that last check, so the shard is to be used only when
// this returns true.
bool Shard::parse(const std::string& text, Shard& out) {
    const auto slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != slash && (text[i] < '0' || text[i] > '9')) return false;
    // At most nine digits a side: stoull cannot overflow then, and the shard count stays below
    // 1e9, which seedsOf relies on.
    if (slash > 9 || text.size() - slash - 1 > 9) return false;
    out.k = std::stoull(text.substr(0, slash));
    out.n = std::stoull(text.substr(slash + 1));
    return out.k >= 1 && out.k <= out.n;
}

namespace {
// Products that stop at the largest number instead of wrapping (a grid may be absurdly large).
std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    // The test divides instead of multiplying, as the product itself could already have wrapped; b
    // is checked first so that nothing is divided by zero.
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                       : a * b;
}
} // namespace

std::uint64_t Sweep::gridPoints() const {
    // Starts at 1, so a sweep without a grid has one point and each seed still plays once per
    // player.
    std::uint64_t n = 1;
    for (const auto& axis : grid) n = times(n, axis.values.size());
    return n;
}

std::uint64_t Sweep::gamesPerSeed() const { return times(gridPoints(), players.size()); }
std::uint64_t Sweep::games() const { return times(seedCount(), gamesPerSeed()); }

// Takes the number apart digit by digit. With seeds from 1, two players and axes of 3 and 2
// values, a seed has 12 games. Game 17 is then seed 1 + 17 / 12 = 2 with 5 left; 5 % 2 picks
// player 1 and leaves 2; the last axis takes 2 % 2 = 0 and leaves 1, and the first takes 1 % 3 =
// 1. Changing this order would give finished rows other numbers. The sweep must have players, and
// a value on each axis, or this divides by zero.
Sweep::Game Sweep::game(std::uint64_t index) const {
    Game g;
    g.index = index;
    const std::uint64_t perSeed = gamesPerSeed();
    g.seed = seedFrom + index / perSeed;
    std::uint64_t rest = index % perSeed;
    // With two players, games 0 and 1 share seed and values, so neighbouring rows compare the
    // players directly.
    g.player = static_cast<std::size_t>(rest % players.size());
    rest /= players.size();
    // The last axis varies fastest.
    g.values.assign(grid.size(), 0);
    for (std::size_t a = grid.size(); a-- > 0;) {
        g.values[a] = static_cast<std::size_t>(rest % grid[a].values.size());
        rest /= grid[a].values.size();
    }
    return g;
}

// The changes that value v of axis a makes to the scene. A set axis gives the same value to its
// target and to each linked field; a scale axis has no target and gives each linked field its own
// base times the factor.
std::vector<gw::SceneOverride> Sweep::axisOverrides(std::size_t a, std::size_t v) const {
    const GridAxis& axis = grid[a];
    const nlohmann::json& value = axis.values[v];
    std::vector<gw::SceneOverride> out;
    if (!axis.scale) {
        out.push_back(axis.target);
        out.back().value = value;
    }
    for (std::size_t k = 0; k < axis.linked.size(); ++k) {
        out.push_back(axis.linked[k]);
        if (!axis.scale) {
            out.back().value = value;
            continue;
        }
        // A whole-number field stays whole: 10 health x 1.25 plays 13 (rounded half away from zero).
        const nlohmann::json base = k < axis.bases.size() ? axis.bases[k] : nlohmann::json(1.0);
        // The base decides the type of the result: 2.5 x 2 plays 5.0, still a fraction. Where no
        // base is filled in, 1.0 stands in for it and the factor itself becomes the value.
        const double scaled = value.get<double>() * base.get<double>();
        out.back().value = base.is_number_integer() ? nlohmann::json(std::llround(scaled)) : nlohmann::json(scaled);
    }
    return out;
}

// Gathers the overrides in grid order. As readGrid lets no path be swept twice, none of them
// undoes another.
std::vector<gw::SceneOverride> Sweep::overridesOf(const Game& game) const {
    std::vector<gw::SceneOverride> out;
    for (std::size_t a = 0; a < grid.size(); ++a) {
        std::vector<gw::SceneOverride> some = axisOverrides(a, game.values[a]);
        out.insert(out.end(), some.begin(), some.end());
    }
    return out;
}

void Sweep::seedsOf(const Shard& s, std::uint64_t& first, std::uint64_t& last) const {
    // At most 1e9 seeds and 1e9 shards (see read and Shard::parse): the products fit 64 bits.
    const auto edge = [&](std::uint64_t k) { return seedCount() * k / s.n; };
    first = seedFrom + edge(s.k - 1);
    last = seedFrom + edge(s.k) - 1;
}

bool Sweep::read(const std::string& path, Sweep& out, std::vector<std::string>& errors) {
    std::string text;
    if (!gw::readTextFile(path, text, errors)) return false;
    return parse(text, path, out, errors);
}

bool Sweep::parse(const std::string& text, const std::string& path, Sweep& out, std::vector<std::string>& errors) {
    // Starts from a fresh sweep, because the reader appends players and axes and would otherwise
    // add to those of an earlier parse.
    out = Sweep{};
    out.file = path;
    out.text = text;
    json doc;
    if (!gw::parseJsonDocument(text, path, doc, errors)) return false;
    const std::size_t before = errors.size();
    // The reader gets a list of its own: it counts the games only while its list is empty, and
    // errors the caller already had must not keep it from doing so.
    std::vector<std::string> found;
    SweepReader(path, out, found).read(doc);
    errors.insert(errors.end(), found.begin(), found.end());
    return errors.size() == before;
}

std::string valueText(const nlohmann::json& value) {
    // A string goes out without the quotes dump would put around it: "fast" becomes fast, while
    // 1.5 and true read as they do in JSON.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace game

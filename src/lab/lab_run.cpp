/*
 * Plays a sweep into a result folder, continues an interrupted run, or plays one game of a
 * finished result again. New and resumed runs each work out a plan, the hashes of their inputs and
 * the rows already finished, then meet in playAndSeal. That function copies the inputs into the
 * part folder, plays the remaining games from the copy, adds their rows as they come and gives the
 * folder its final name at the end. The hashes stored with a result let later commands refuse
 * scenes or scripts that have changed.
 */
#include "lab/lab_run.hpp"

#include "lab/finished_rows.hpp"
#include "lab/game_pool.hpp"
#include "lab/lab_game.hpp"
#include "lab/lab_version.hpp"
#include "lab/memory_reserve.hpp"
#include "lab/progress_bar.hpp"
#include "lab/result_csv.hpp"
#include "lab/result_folder.hpp"
#include "lab/row_file.hpp"
#include "lab/sha256.hpp"
#include "lab/sweep_scene_check.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/file_io.hpp"
#include "platform/core/text_file.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <thread>

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t kMaxRowFileBytes = std::size_t(1) << 36; // what a resumed run reads back

// The scene files and input scripts of a run, read once: the games play these bytes.
struct Inputs {
    std::vector<std::pair<std::string, std::string>> scenes;  // file name, text
    // The number is the index into sweep.players; players that are not scripts have no entry.
    std::vector<std::pair<std::size_t, std::string>> scripts; // player, text
};

// Reading goes on after a failure, so all unreadable files are named at once. When it returns
// false, `in` may be partly filled and must not be used.
bool readInputs(const Sweep& sweep, const std::string& sceneDir, Inputs& in, std::ostream& err) {
    std::vector<std::string> errors;
    for (const auto& path : gw::scenePathsIn(sceneDir)) {
        std::string text;
        if (gw::readTextFile(path, text, errors)) in.scenes.emplace_back(fs::path(path).filename().string(), text);
    }
    for (std::size_t i = 0; i < sweep.players.size(); ++i) {
        if (sweep.players[i].kind != LabPlayer::Kind::Script) continue;
        std::string text;
        if (gw::readTextFile(sweep.players[i].script, text, errors)) in.scripts.emplace_back(i, text);
    }
    for (const auto& e : errors) err << e << '\n';
    return errors.empty();
}

// What made a result, apart from its rows.
json provenanceOf(const Sweep& sweep, const Inputs& in, std::uint64_t first, std::uint64_t last) {
    json p;
    p["version"] = labBuildVersion();
    // The path is made absolute because a resumed run gives it back to Sweep::parse to find the
    // scripts, possibly from another working directory. A relative path would also make the
    // comparison in resumeSweep fail there.
    p["sweep"] = {{"file", fs::absolute(sweep.file).lexically_normal().string()}, {"sha256", Sha256::of(sweep.text)}};
    p["scenes"] = json::object();
    for (const auto& [name, text] : in.scenes) p["scenes"][name] = Sha256::of(text);
    p["scripts"] = json::object();
    for (const auto& [player, text] : in.scripts) p["scripts"][sweep.players[player].name] = Sha256::of(text);
    // `last` is one past the end, the stored "to" is the last game itself: a plan of [300, 600) is
    // written as 300 to 599.
    p["games"] = {{"from", first}, {"to", last - 1}};
    return p;
}

// The copy of the inputs the games play, in the part folder; `played` points its scripts there.
bool writeInputs(const ResultFolder& folder, const Inputs& in, Sweep& played, std::string& problem) {
    // Called for new and resumed runs alike, before a game starts; editing the original files
    // during the run then does not affect the games still to come.
    if (!folder.makeFolder("scenes", problem) || !folder.makeFolder("scripts", problem)) return false;
    for (const auto& [name, text] : in.scenes)
        if (!folder.write("scenes/" + name, text, problem)) return false;
    for (const auto& [player, text] : in.scripts) {
        // Named by player index, since two players may use scripts of the same file name from
        // different folders.
        const std::string name = "scripts/" + std::to_string(player) + ".txt";
        if (!folder.write(name, text, problem)) return false;
        // Just the sweep used for playing is redirected. The caller's sweep keeps the original
        // script paths.
        played.players[player].script = folder.path(name);
    }
    return true;
}

// Prints the reason itself, so callers simply return their exit code. The size limit applies to
// the JSON files read here as well as to the rows.
bool readPart(const std::string& path, std::string& text, std::ostream& err) {
    std::string problem;
    if (gw::readRegularFile(path, kMaxRowFileBytes, text, problem) == gw::ReadResult::Ok) return true;
    err << path << ": " << problem << '\n';
    return false;
}

// Games are the half-open range [first, last), while seeds include both firstSeed and lastSeed.
struct Plan {
    std::uint64_t first = 0, last = 0; // the games of this result
    std::uint64_t firstSeed = 0, lastSeed = 0;
    json provenance;
};

// Plays games [rows.next, last) after the rows kept, then seals the result and renames it in place.
int playAndSeal(const Sweep& sweep, const Inputs& inputs, const Plan& plan, ResultFolder& folder, bool resumed,
                const FinishedRows* kept, const LabRunOptions& options, std::ostream& err) {
    std::string problem;
    Sweep played = sweep;
    // Returns without discarding the part folder, so what is on the disk can still be used by
    // --resume.
    const auto fail = [&](const std::string& what) {
        err << what << '\n';
        return 1;
    };
    if (!writeInputs(folder, inputs, played, problem)) return fail(problem);

    const ResultCsv csv(sweep);
    RowFile gamesFile, wavesFile;
    std::uint64_t next = plan.first;
    // There are three ways to start: reopen the files of an interrupted run, create new ones from
    // rows given by --rows-from, or create them with just a header. `kept` must not be null when
    // `resumed` is set.
    if (resumed) {
        if (!gamesFile.reopen(folder.path("games.csv"), kept->games, problem) ||
            !wavesFile.reopen(folder.path("waves.csv"), kept->waves, problem))
            return fail(problem);
        next = kept->next;
    } else {
        if (!gamesFile.create(folder.path("games.csv"), problem) ||
            !wavesFile.create(folder.path("waves.csv"), problem))
            return fail(problem);
        // Kept text takes the place of the header, so it has to bring its own header line.
        std::string games = kept ? kept->games : csv.gamesHeader(), waves = kept ? kept->waves : csv.wavesHeader();
        if (kept) next = kept->next;
        if (!wavesFile.append(waves) || !gamesFile.append(games)) return fail(folder.partDir() + ": cannot be written");
    }

    // Failures among the kept rows count too; a run continued after a failed game therefore still
    // ends with exit code 1 and names that game first.
    std::uint64_t failed = kept ? kept->failed : 0;
    std::string firstError = failed ? "game " + std::to_string(kept->firstFailed) + " (its row says why)" : "";
    // Stays false after a single failed write. In the expression below the wave rows come first
    // and && skips the game row if they fail, so a game row is not added without its waves.
    bool written = true;
    const unsigned asked = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // No more threads than games are left, but at least one even when the kept rows already cover
    // the plan. The memory limit may then lower the number further.
    const unsigned jobs = threadsThatFit(std::min<std::uint64_t>(asked, std::max<std::uint64_t>(1, plan.last - next)));
    // Compared with the games left as well, so that 16 jobs asked for with 3 games left and 3
    // threads running prints nothing; with 2 threads it does.
    if (jobs < std::min<std::uint64_t>(asked, plan.last - next))
        err << "gravewatch lab: " << jobs << " games at once, not " << asked
            << ": the memory limit (ulimit -v) leaves room for no more\n";
    ProgressBar bar(err);
    const auto start = std::chrono::steady_clock::now();
    std::string games, waves;
    const std::string sceneDir = folder.path("scenes");
    // The first callback changes the counters, the two strings and both files without a lock, and
    // a resumed run counts on rows without gaps. It must therefore be called for one game at a
    // time, in index order.
    playGames(
        played, sceneDir, next, plan.last, jobs,
        [&](GameRecord&& r) {
            // The copy's folder is this run's alone: a row names the scene file, wherever it ran.
            for (std::size_t at; (at = r.error.find(sceneDir + "/")) != std::string::npos;)
                r.error.erase(at, sceneDir.size() + 1);
            // The counter is raised for each failed game, but the message is taken from the first
            // one, unless a kept row had already failed.
            if (r.end == GameRecord::End::Error && failed++ == 0)
                firstError = "game " + std::to_string(r.index) + ": " + r.error;
            MemoryReserve::stopIfSpent(); // a game that ran out of memory is no game's row
            csv.append(r, games, waves);
            // Each game on the disk as it comes, its wave rows first (see FinishedRows).
            written = wavesFile.append(waves) && gamesFile.append(games) && written;
        },
        [&](const GamePoolProgress& p) {
            if (options.progressBar && !options.quiet) bar.update(p.done, p.total);
        });
    if (options.progressBar && !options.quiet) bar.finish();
    // Both files are closed whatever the first one answers.
    const bool gamesClosed = gamesFile.close();
    const bool wavesClosed = wavesFile.close();
    written = gamesClosed && wavesClosed && written;
    if (!written)
        return fail(folder.partDir() + ": the rows cannot be written (a full disk?); --resume " + folder.dir() +
                    " continues from the games on the disk");

    // Built after both files are closed, so the hashes cover the complete rows. recordRow later
    // reads the sweep's place, the game range and the input hashes from this file.
    json result = plan.provenance;
    result["rows"] = {{"games.csv", gamesFile.sha256()}, {"waves.csv", wavesFile.sha256()}};
    if (!folder.write("result.json", result.dump(2) + "\n", problem)) return fail(problem);
    // These serve an unfinished run: the copied inputs and the data for --resume. sweep.json
    // stays, because recordRow needs it.
    for (const char* name : {"scenes", "scripts", "run.json"}) folder.remove(name);
    if (!folder.finish(problem)) return fail(problem);

    // Counts the games played now, without the kept ones, so that games per second is not
    // inflated; the kept ones are named separately in the line.
    const std::uint64_t count = plan.last - next;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options.quiet) {
        char line[200];
        // With no game left to play, count is 0 and the line still speaks of one thread.
        const unsigned threads =
            static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(jobs, count)));
        std::snprintf(line, sizeof line, "%llu games in %.1f s (%.1f games/s) on %u thread%s",
                      static_cast<unsigned long long>(count), seconds, seconds > 0 ? double(count) / seconds : 0.0,
                      threads, threads == 1 ? "" : "s");
        err << "gravewatch lab: " << line;
        if (next != plan.first) err << " after " << (next - plan.first) << " finished before";
        err << ": " << (fs::path(folder.dir()) / "games.csv").string() << ", "
            << (fs::path(folder.dir()) / "waves.csv").string() << '\n';
    }
    // The result is already in place by now, and failed games have rows with their errors. Exit
    // code 1 tells a script that it is not complete in substance.
    if (failed) {
        err << "gravewatch lab: " << failed << " games could not be played; the first, " << firstError << '\n';
        return 1;
    }
    return 0;
}

// Turns a shard into seeds and then into game indexes. Games are numbered seed by seed, so a shard
// of whole seeds is one unbroken range.
bool planFor(const Sweep& sweep, const Shard& shard, Plan& plan, std::ostream& err) {
    sweep.seedsOf(shard, plan.firstSeed, plan.lastSeed);
    // A last seed below the first means the shard got no seed. Going on would give an empty range
    // or wrap the unsigned numbers.
    if (plan.lastSeed < plan.firstSeed) {
        err << "gravewatch lab: --shard " << shard.k << "/" << shard.n << ": more shards than the " << sweep.seedCount()
            << " seeds of " << sweep.file << "\n";
        return false;
    }
    // For a sweep from seed 1 with 12 games per seed, a shard with seeds 26 to 50 gets first = 25
    // * 12 = 300 and last = 50 * 12 = 600.
    plan.first = (plan.firstSeed - sweep.seedFrom) * sweep.gamesPerSeed();
    plan.last = (plan.lastSeed - sweep.seedFrom + 1) * sweep.gamesPerSeed();
    return true;
}

} // namespace

// Expects a sweep that has passed checkSweepScene, which it does not call itself. Inputs and given
// rows are read before the output folder is begun, so a mistake in them leaves --out alone.
int runSweep(const Sweep& sweep, const LabRunOptions& options, std::ostream& err) {
    Plan plan;
    if (!planFor(sweep, options.shard, plan, err)) return 2;
    Inputs inputs;
    if (!readInputs(sweep, options.sceneDir, inputs, err)) return 2;
    plan.provenance = provenanceOf(sweep, inputs, plan.first, plan.last);

    FinishedRows kept;
    const bool rowsGiven = !options.rowsFrom.empty();
    if (rowsGiven) {
        std::string games, waves, problem;
        const ResultCsv csv(sweep);
        if (!readPart((fs::path(options.rowsFrom) / "games.csv").string(), games, err) ||
            !readPart((fs::path(options.rowsFrom) / "waves.csv").string(), waves, err))
            return 2;
        // Checks the given rows against this sweep and this range of games; kept.next is then the
        // first game still to play.
        if (!kept.take(csv, plan.first, plan.last, games, waves, problem)) {
            err << options.rowsFrom << "/" << problem << '\n';
            return 2;
        }
    }

    ResultFolder folder(options.outDir);
    std::string problem;
    if (!folder.begin(options.replace, problem)) {
        err << "gravewatch lab: " << problem << '\n';
        return 2;
    }
    json run = plan.provenance;
    // Two numbers in braces make a JSON array, [K, N], which resumeSweep reads by position. The
    // shard is stored beside the provenance and taken out again before the two are compared.
    run["shard"] = {options.shard.k, options.shard.n};
    bool ready =
        folder.write("sweep.json", sweep.text, problem) && folder.write("run.json", run.dump(2) + "\n", problem);
    if (ready && options.shard.n > 1) {
        const json shard{
            {"shard", options.shard.k}, {"of", options.shard.n}, {"seeds", {plan.firstSeed, plan.lastSeed}}};
        ready = folder.write("shard.json", shard.dump(2) + "\n", problem);
    }
    // Without these files the run could not be resumed, so the part folder is of no use and goes.
    if (!ready) {
        folder.discard();
        err << problem << '\n';
        return 1;
    }
    // An exception drops the part folder, whereas a failure that playAndSeal returns as a code
    // leaves it for --resume.
    try {
        return playAndSeal(sweep, inputs, plan, folder, false, rowsGiven ? &kept : nullptr, options, err);
    } catch (...) {
        folder.discard(); // nothing half done stays behind: the run could not start its games
        throw;
    }
}

// Rebuilds the plan from run.json and sweep.json in the part folder. The shard comes from there
// too, not from the options, so --shard need not be repeated.
int resumeSweep(const LabRunOptions& options, std::ostream& err) {
    ResultFolder folder(options.outDir);
    std::string problem;
    if (!folder.resume(options.replace, problem)) {
        err << "gravewatch lab: " << problem << '\n';
        return 2;
    }
    std::string runText, sweepText;
    json run;
    if (!readPart(folder.path("run.json"), runText, err) || !readPart(folder.path("sweep.json"), sweepText, err))
        return 2;
    try {
        // The at() calls throw when a field is missing or of another type, which turns a foreign
        // or damaged file into a message here. An entry at position 1 also means there is one at
        // position 0.
        run = json::parse(runText);
        run.at("sweep").at("file").get<std::string>();
        run.at("shard").at(1).get<std::uint64_t>();
    } catch (const json::exception&) {
        err << folder.path("run.json") << ": is not what gravewatch lab wrote there\n";
        return 2;
    }
    Sweep sweep;
    std::vector<std::string> errors;
    // Scripts are named relative to the sweep file where it was.
    if (!Sweep::parse(sweepText, run["sweep"]["file"].get<std::string>(), sweep, errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    Shard shard;
    shard.k = run["shard"][0].get<std::uint64_t>();
    shard.n = run["shard"][1].get<std::uint64_t>();
    Plan plan;
    // K and N come from a file, so their range is checked again before seeds are derived from
    // them.
    if (shard.k < 1 || shard.k > shard.n || !planFor(sweep, shard, plan, err)) return 2;
    Inputs inputs;
    if (!readInputs(sweep, options.sceneDir, inputs, err)) return 2;
    plan.provenance = provenanceOf(sweep, inputs, plan.first, plan.last);

    json began = run;
    began.erase("shard");
    // The whole document is compared, so the rows kept and those still to play come from the same
    // build, sweep, scenes, scripts and range. The loop then names the parts that differ.
    if (began != plan.provenance) {
        err << "gravewatch lab: --resume " << folder.dir() << ": refused, the run there was begun with another";
        for (const char* key : {"version", "sweep", "scenes", "scripts", "games"})
            if (began.value(key, json()) != plan.provenance[key])
                err << " " << key << " (" << began.value(key, json()).dump() << ", now " << plan.provenance[key].dump()
                    << ")";
        err << "\n";
        return 2;
    }
    if (!checkSweepScene(sweep, options.sceneDir, errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    std::string games, waves;
    FinishedRows kept;
    if (!readPart(folder.path("games.csv"), games, err) || !readPart(folder.path("waves.csv"), waves, err)) return 2;
    // Kept rows must fit this sweep and range; play goes on from the first game they do not cover.
    if (!kept.take(ResultCsv(sweep), plan.first, plan.last, games, waves, problem)) {
        err << folder.partDir() << "/" << problem << '\n';
        return 2;
    }
    LabRunOptions resumed = options;
    resumed.shard = shard;
    return playAndSeal(sweep, inputs, plan, folder, true, &kept, resumed, err);
}

// Here options.outDir is the recording file to write, not a folder. The game is played from the
// current scenes and scripts, once their hashes match those of the result, and its row is compared
// with the stored one.
int recordRow(const LabRunOptions& options, std::uint64_t game, const std::string& result, std::ostream& err) {
    const fs::path dir(result);
    std::string resultText, sweepText, games;
    if (!readPart((dir / "result.json").string(), resultText, err) ||
        !readPart((dir / "sweep.json").string(), sweepText, err) || !readPart((dir / "games.csv").string(), games, err))
        return 2;
    json made;
    try {
        made = json::parse(resultText);
        made.at("sweep").at("file").get<std::string>();
    } catch (const json::exception&) {
        err << (dir / "result.json").string() << ": is not what gravewatch lab wrote there\n";
        return 2;
    }
    Sweep sweep;
    std::vector<std::string> errors;
    if (!Sweep::parse(sweepText, made["sweep"]["file"].get<std::string>(), sweep, errors) ||
        !checkSweepScene(sweep, options.sceneDir, errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    // A result without a game range is taken to hold game 0 alone. "to" is the last game, so both
    // ends are valid.
    const std::uint64_t first = made.value("games", json::object()).value("from", std::uint64_t(0));
    const std::uint64_t last = made.value("games", json::object()).value("to", std::uint64_t(0));
    if (game < first || game > last) {
        err << "gravewatch lab: --record-row " << game << ": " << result << " holds games " << first << " to " << last
            << '\n';
        return 2;
    }
    Inputs inputs;
    if (!readInputs(sweep, options.sceneDir, inputs, err)) return 2;
    // The range 0, 1 just fills the parameters, as hashes alone are compared. The build version is
    // not tested: another build may play the game, and the row comparison shows whether it still
    // plays the same.
    const json now = provenanceOf(sweep, inputs, 0, 1);
    for (const char* key : {"scenes", "scripts"})
        if (made.value(key, json()) != now[key]) {
            err << "gravewatch lab: --record-row: the " << key << " are not those " << result
                << " was played with, so the game would not be its row's\n";
            return 2;
        }
    const GameRecord record = playLabGame(sweep, options.sceneDir, game, options.outDir);
    if (record.end == GameRecord::End::Error) {
        err << "gravewatch lab: game " << game << " could not be played: " << record.error << '\n';
        return 1;
    }
    const ResultCsv csv(sweep);
    std::string row, waves;
    csv.append(record, row, waves);
    // The newline before the prefix ties the match to the start of a line, which works for the
    // first row too because the header stands above it. The comma ends the last field, so a value
    // ending in 1 does not match 12.
    const std::string head = "\n" + csv.prefix(game) + ",";
    const auto at = games.find(head);
    // The length counts from `at`, one before the row, and so includes the row's own newline: with
    // `at` 10 and the next newline at 30, the 20 characters 11 to 30 are taken. A row that is not
    // found gives an empty text and is reported as different.
    const std::string stored = at == std::string::npos ? "" : games.substr(at + 1, games.find('\n', at + 1) - at);
    const Sweep::Game g = sweep.game(game);
    err << options.outDir << ": game " << game << " (seed " << g.seed << ", " << sweep.players[g.player].name
        << "); watch it with: gravewatch sim --replay " << options.outDir
        << (options.sceneDir.empty() ? "" : " --scene-dir " + options.sceneDir) << '\n';
    // The recording stays and has been announced by now; exit code 1 says that it does not show
    // the game of the stored row.
    if (stored != row) {
        err << "gravewatch lab: the game played differently from its row in " << result << " (this build "
            << labBuildVersion() << ", the result's " << made.value("version", "?") << "):\n  row:   " << stored
            << "  today: " << row;
        return 1;
    }
    return 0;
}

} // namespace game

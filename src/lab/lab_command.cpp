/*
 * Binds the flags of `lab` to members and, once they are parsed, turns them into one job: continue
 * a run, record one game again, check a sweep or play it. run guards runParsed, which picks the
 * job and gives the exit code. A sweep to check or play first goes through readSweep, which merges
 * the command line into the file's JSON, and then through the scene check. The playing itself is
 * handed to runSweep, resumeSweep or recordRow; the estimate printed by --check plays its own few
 * games.
 */
#include "lab/lab_command.hpp"

#include "lab/lab_game.hpp"
#include "lab/lab_run.hpp"
#include "lab/lab_version.hpp"
#include "lab/memory_reserve.hpp"
#include "lab/sweep_scene_check.hpp"
#include "platform/app/headless/headless_runner.hpp"

#include "platform/core/text_file.hpp"
#include "platform/scenefile/json_document.hpp"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>
#include <new>
#include <system_error>

namespace game {

// CLI11 keeps references to the members bound here and fills them while it parses, so this object
// must stay at its address until then. sceneDir_ starts as the default folder and keeps it when
// --scene-dir is not given.
LabCommand::LabCommand(CLI::App& app, const std::string& executable)
    : executable_(executable), sceneDir_(gw::defaultSceneDir(executable)) {
    command_ =
        app.add_subcommand("lab", "Play every game of a sweep (players x seeds x scene values) headless, on all cores; "
                                  "results as CSV (see the README)");
    auto* sweep = command_->add_option("sweep", sweepFile_, "The sweep file (JSON)");
    auto* out = command_->add_option("--out", outDir_,
                                     "Folder for the result (games.csv, waves.csv, sweep.json, result.json): new or "
                                     "empty; written as DIR.part and renamed DIR when complete");
    auto* resume = command_->add_option("--resume", resumeDir_,
                                        "Continue the run interrupted in DIR (its DIR.part): the same files as a "
                                        "whole run; refused when this build, the scenes or the scripts differ");
    command_->add_option("--record-row", recordRow_,
                         "Play game N of the result --from names again and record it into --out FILE, for "
                         "`gravewatch sim --replay FILE`; its row is checked against the result's");
    command_->add_option("--from", from_, "The result folder whose game --record-row plays");
    command_->add_flag("--replace", replace_,
                       "Replace the lab result in --out when the new one is complete (a folder that is not a lab "
                       "result is never cleared)");
    command_->add_option("--rows-from", rowsFrom_,
                         "Take the finished games' rows from this folder's games.csv and waves.csv (rows merged "
                         "elsewhere, as tools/lab_dask.py does) and play only the rest");
    // A resumed run takes its sweep and its target from DIR. With --out ruled out beside it,
    // options() can pass either folder on as the one outDir.
    resume->excludes(sweep)->excludes(out);
    auto* check =
        command_->add_flag("--check", checkOnly_, "Check the sweep and print how many games it has; play none");
    out->excludes(check);
    resume->excludes(check);
    // The delimiter makes two players of "archer,mage". --grid has none, because its commas
    // separate the values of one axis and readSweep has to split them itself.
    command_
        ->add_option("--players", players_,
                     "Players instead of the sweep's: archer, mage, warrior, idle or an input script file")
        ->delimiter(',');
    command_->add_option("--seeds", seeds_, "Seeds instead of the sweep's: A..B (both included) or one seed");
    command_->add_option("--set", sets_,
                         "Play with a scene value: /Path/Object.Component.field=VALUE (a one-value grid axis)");
    command_->add_option("--grid", grids_, "Sweep a scene value too: /Path/Object.Component.field=V1,V2,...");
    // The range refuses 0, so jobs_ == 0 can stand for "not given" and later become one thread per
    // core.
    command_->add_option("--jobs", jobs_, "Games played at once, one thread each (default: one per core)")
        ->check(CLI::Range(1u, 4096u));
    command_->add_option("--shard", shard_, "Play only part K of N of the sweep's seeds, e.g. 2/8");
    command_->add_option("--scene-dir", sceneDir_, "Folder holding menu.json and game.json");
    command_->add_flag("--quiet", quiet_, "No progress bar, no closing line");
}

bool LabCommand::parsed() const { return command_->parsed(); }

// Without changes the file goes straight to Sweep::read. Otherwise its JSON, or an empty object
// when there is no file, is edited and then parsed again from text, so that flags and file meet
// the same checks.
bool LabCommand::readSweep(Sweep& sweep, std::vector<std::string>& errors) const {
    const bool changed = !players_.empty() || !seeds_.empty() || !sets_.empty() || !grids_.empty();
    if (!changed) return Sweep::read(sweepFile_, sweep, errors);
    nlohmann::json doc = nlohmann::json::object();
    std::string label = "command line";
    if (!sweepFile_.empty()) {
        std::string text;
        if (!gw::readTextFile(sweepFile_, text, errors) || !gw::parseJsonDocument(text, sweepFile_, doc, errors))
            return false;
        // Setting a key on an array or a number would throw, so such a document goes to
        // Sweep::parse unedited.
        if (!doc.is_object()) return Sweep::parse(text, sweepFile_, sweep, errors);
        label = sweepFile_ + " with the command line's changes"; // its folder still resolves scripts
    }
    std::vector<std::string> problems;
    if (!players_.empty()) {
        doc["players"] = nlohmann::json::array();
        for (const auto& p : players_) {
            // A slash or a dot marks a script file: "archer" stays a name, "bots/a.txt" becomes
            // {"script": "bots/a.txt"}. A script in the current folder whose name has no dot must
            // be given as "./name".
            const bool script = p.find('/') != std::string::npos || p.find('.') != std::string::npos;
            doc["players"].push_back(script ? nlohmann::json{{"script", p}} : nlohmann::json(p));
        }
    }
    if (!seeds_.empty()) {
        // "5..9" gives from 5 and to 9; "7" has no dots and gives 7 for both. "1..2..3" leaves
        // "2..3" as the upper end, which number() refuses.
        const auto dots = seeds_.find("..");
        const std::string from = seeds_.substr(0, dots),
                          to = dots == std::string::npos ? from : seeds_.substr(dots + 2);
        // At most 19 digits pass, and the largest such number is below 2^64, so std::stoull below
        // cannot throw for a value out of range.
        const auto number = [](const std::string& t) {
            return !t.empty() && t.size() < 20 && t.find_first_not_of("0123456789") == std::string::npos;
        };
        if (!number(from) || !number(to))
            problems.push_back("--seeds \"" + seeds_ + "\" must read A..B or A, e.g. 1..100");
        else doc["seeds"] = {{"from", std::stoull(from)}, {"to", std::stoull(to)}};
    }
    // Adds one grid axis to doc. A mistake goes into problems instead of ending readSweep, so one
    // call reports the mistakes of all flags together.
    const auto axis = [&](const std::string& flag, const std::string& text, bool many) {
        gw::SceneOverride o;
        std::string error;
        const auto eq = text.find('=');
        // The path is tried with the stand-by value 0 first. A bad path thus gets the message
        // about the form, and a bad value gets its own error in the loop below.
        if (eq == std::string::npos || !gw::SceneOverride::parse(text.substr(0, eq) + "=0", o, error)) {
            problems.push_back(flag + " \"" + text +
                               "\" must read /Path/Object.Component.field=" + (many ? "V1,V2,..." : "VALUE"));
            return;
        }
        nlohmann::json values = nlohmann::json::array();
        std::string rest = text.substr(eq + 1);
        // Each piece is parsed behind the full path to get its typed value: "1,2" adds two values,
        // while --set takes the whole text as one. At the last piece comma is npos, and npos -
        // from is still long enough for substr to take the rest.
        for (std::size_t from = 0;;) {
            const std::size_t comma = many ? rest.find(',', from) : std::string::npos;
            if (!gw::SceneOverride::parse(text.substr(0, eq) + "=" + rest.substr(from, comma - from), o, error)) {
                problems.push_back(flag + " \"" + text + "\": " + error);
                return;
            }
            values.push_back(o.value);
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        // Axes from the command line are added after those of the file, whereas --players and
        // --seeds replace what the file says.
        if (!doc.contains("grid") || !doc["grid"].is_array()) doc["grid"] = nlohmann::json::array();
        doc["grid"].push_back({{"set", text.substr(0, eq)}, {"values", values}});
    };
    for (const auto& s : sets_) axis("--set", s, false);
    for (const auto& g : grids_) axis("--grid", g, true);
    for (const auto& p : problems) errors.push_back("gravewatch lab: " + p);
    if (!problems.empty()) return false;
    return Sweep::parse(doc.dump(2) + "\n", label, sweep, errors);
}

// Plays a sample on several threads, divides the CPU time of the process by the number of sample
// games, and scales that to the whole sweep spread over the threads.
std::string LabCommand::estimateTime(const Sweep& sweep, const std::string& sceneDir, unsigned jobs) {
    // A few games of the first seed (each player, spread over the grid points) tell the CPU a game takes.
    const std::uint64_t sample = std::min<std::uint64_t>(sweep.gamesPerSeed(), std::max(8u, jobs));
    // std::clock adds up the CPU time of all threads, which gives the cost of a game however many
    // ran at once. The steady clock gives the time that really passed.
    const std::clock_t before = std::clock();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::uint64_t> picked;
    // With 40 games per seed and a sample of 8 this picks games 0, 5, 10 and so on to 35. The
    // indexes stay below gamesPerSeed, hence within the first seed, and are distinct because the
    // sample is no larger than that.
    for (std::uint64_t i = 0; i < sample; ++i) picked.push_back(i * sweep.gamesPerSeed() / sample);
    // A sample game stops at two CPU seconds: the estimate then says "at least".
    Sweep timed = sweep;
    timed.budget = std::min(sweep.budget, 2.0);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> cut{false};
    std::vector<std::thread> pool;
    // No more threads than games can be busy: 16 jobs for a sweep of 4 games count as 4, both here
    // and in the estimate.
    const unsigned threads = static_cast<unsigned>(std::min<std::uint64_t>(jobs, sweep.games()));
    for (unsigned t = 0; t < std::min<std::size_t>(threads, picked.size()); ++t)
        pool.emplace_back([&] {
            // The shared counter hands each picked game to one thread. The try block is the loop's
            // body, so a failed game does not stop its worker, and the exception does not leave
            // the thread, which would end the process.
            for (std::size_t i = next++; i < picked.size(); i = next++) try {
                    if (playLabGame(timed, sceneDir, picked[i]).end == GameRecord::End::Budget) cut = true;
                } catch (const std::exception&) {} // timing only: the run itself reports failures
        });
    for (auto& t : pool) t.join();
    const std::uint64_t played = picked.size();
    const double cpu = double(std::clock() - before) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perGame = cpu / double(played);
    // At 0.5 s of CPU per game, 1000 games on 8 threads come to 62.5 s, printed as 63. The
    // estimate is not allowed below the time the sample itself took.
    const double total = std::max(wall, perGame * double(sweep.games()) / std::max(1u, threads));
    char line[200];
    std::snprintf(line, sizeof line, "%s %.0f s on %u threads (%llu sample games of seed %llu: %.2f s of CPU each)",
                  cut ? "at least" : "about", std::ceil(total), threads, static_cast<unsigned long long>(played),
                  static_cast<unsigned long long>(sweep.seedFrom), perGame);
    return line;
}

int LabCommand::run(std::ostream& err) const {
    // Out of memory or threads (a --jobs beyond what a memory limit allows) is a message, not an
    // abort; the run leaves no result behind.
    try {
        // The reserve lives as long as runParsed works. It is asked about once more before the
        // exit code is passed on, so that a run short of memory does not end with the code of a
        // normal one.
        const MemoryReserve reserve(std::size_t(4) << 20);
        const int code = runParsed(err);
        MemoryReserve::stopIfSpent();
        return code;
    } catch (const std::bad_alloc&) {
        err << "gravewatch lab: out of memory; fewer --jobs or a smaller sweep may fit\n";
    } catch (const std::system_error& e) {
        err << "gravewatch lab: " << e.what() << " (a thread could not start; fewer --jobs may fit)\n";
    }
    return 2;
}

// The shard is left out because its text can be wrong; runParsed parses it and reports the
// mistake.
LabRunOptions LabCommand::options() const {
    LabRunOptions options;
    options.sceneDir = sceneDir_;
    options.outDir = resumeDir_.empty() ? outDir_ : resumeDir_;
    options.jobs = jobs_;
    options.quiet = quiet_;
    options.replace = replace_;
    options.rowsFrom = rowsFrom_;
    // The bar is for a terminal; with stderr sent to a file or a pipe it stays off.
    options.progressBar = isatty(STDERR_FILENO) != 0;
    return options;
}

// The order of the tests decides which job wins: --resume first, then --record-row, and both
// return before the sweep flags are looked at.
int LabCommand::runParsed(std::ostream& err) const {
    if (!resumeDir_.empty()) return resumeSweep(options(), err);
    // Tests whether the option was given, not its value, since game 0 is a valid row to ask for.
    if (recordRow_) {
        if (from_.empty() || outDir_.empty()) {
            err << "gravewatch lab: --record-row N needs --from RESULT and --out FILE\n";
            return 2;
        }
        return recordRow(options(), *recordRow_, from_, err);
    }
    // With no file to supply the rest, both players and seeds must come from the command line.
    if (sweepFile_.empty() && (players_.empty() || seeds_.empty())) {
        err << "gravewatch lab: give a sweep file, or --players and --seeds (or --resume DIR)\n";
        return 2;
    }
    LabRunOptions options = this->options();
    if (!Shard::parse(shard_, options.shard)) {
        err << "gravewatch lab: --shard \"" << shard_ << "\" must read K/N with 1 <= K <= N, e.g. 2/8\n";
        return 2;
    }
    if (const std::string missing = gw::missingScenesMessage(executable_, sceneDir_); !missing.empty()) {
        err << "gravewatch lab: " << missing << '\n';
        return 2;
    }
    Sweep sweep;
    std::vector<std::string> errors;
    // The scene check runs on a sweep that could be read; otherwise the reading errors are printed
    // alone.
    const bool checked = readSweep(sweep, errors) && checkSweepScene(sweep, sceneDir_, errors);
    MemoryReserve::stopIfSpent(); // a check that ran out of memory says nothing of the sweep
    if (!checked) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    if (checkOnly_) {
        std::cout << sweep.games() << " games: " << sweep.seedCount() << " seeds x " << sweep.players.size()
                  << " players x " << sweep.gridPoints() << " grid points\n"
                  << "built from " << labBuildVersion() << '\n';
        // hardware_concurrency may answer 0 when the number of cores is unknown, so at least one
        // thread is assumed.
        const unsigned jobs = jobs_ ? jobs_ : std::max(1u, std::thread::hardware_concurrency());
        std::cout << estimateTime(sweep, sceneDir_, jobs) << '\n';
        return 0;
    }
    // Asked for after the sweep has been checked, so mistakes in the sweep are reported before a
    // missing --out.
    if (outDir_.empty()) {
        err << "gravewatch lab: give --out DIR (or --check)\n";
        return 2;
    }
    return runSweep(sweep, options, err);
}

} // namespace game

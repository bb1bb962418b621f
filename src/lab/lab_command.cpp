#include "lab/lab_command.hpp"

#include "lab/lab_run.hpp"
#include "lab/lab_version.hpp"
#include "lab/sweep_scene_check.hpp"
#include "platform/app/headless/headless_runner.hpp"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>
#include <new>
#include <system_error>

namespace game {

LabCommand::LabCommand(CLI::App& app, const std::string& executable) : sceneDir_(gw::defaultSceneDir(executable)) {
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
    command_->add_flag("--replace", replace_,
                       "Replace the lab result in --out when the new one is complete (a folder that is not a lab "
                       "result is never cleared)");
    command_->add_option("--rows-from", rowsFrom_,
                         "Take the finished games' rows from this folder's games.csv and waves.csv (rows merged "
                         "elsewhere, as tools/lab_dask.py does) and play only the rest");
    resume->excludes(sweep)->excludes(out);
    auto* check =
        command_->add_flag("--check", checkOnly_, "Check the sweep and print how many games it has; play none");
    out->excludes(check);
    resume->excludes(check);
    command_->add_option("--jobs", jobs_, "Games played at once, one thread each (default: one per core)")
        ->check(CLI::Range(1u, 4096u));
    command_->add_option("--shard", shard_, "Play only part K of N of the sweep's seeds, e.g. 2/8");
    command_->add_option("--scene-dir", sceneDir_, "Folder holding menu.json and game.json");
    command_->add_flag("--quiet", quiet_, "No progress bar, no closing line");
}

bool LabCommand::parsed() const { return command_->parsed(); }

int LabCommand::run(std::ostream& err) const {
    // Out of memory or threads (a --jobs beyond what a memory limit allows) is a message, not an
    // abort; the run leaves no result behind.
    try {
        return runParsed(err);
    } catch (const std::bad_alloc&) {
        err << "gravewatch lab: out of memory; fewer --jobs or a smaller sweep may fit\n";
    } catch (const std::system_error& e) {
        err << "gravewatch lab: " << e.what() << " (a thread could not start; fewer --jobs may fit)\n";
    }
    return 2;
}

LabRunOptions LabCommand::options() const {
    LabRunOptions options;
    options.sceneDir = sceneDir_;
    options.outDir = resumeDir_.empty() ? outDir_ : resumeDir_;
    options.jobs = jobs_;
    options.quiet = quiet_;
    options.replace = replace_;
    options.rowsFrom = rowsFrom_;
    options.progressBar = isatty(STDERR_FILENO) != 0;
    return options;
}

int LabCommand::runParsed(std::ostream& err) const {
    if (!resumeDir_.empty()) return resumeSweep(options(), err);
    if (sweepFile_.empty()) {
        err << "gravewatch lab: give a sweep file (or --resume DIR)\n";
        return 2;
    }
    LabRunOptions options = this->options();
    if (!Shard::parse(shard_, options.shard)) {
        err << "gravewatch lab: --shard \"" << shard_ << "\" must read K/N with 1 <= K <= N, e.g. 2/8\n";
        return 2;
    }
    Sweep sweep;
    std::vector<std::string> errors;
    if (!Sweep::read(sweepFile_, sweep, errors) || !checkSweepScene(sweep, sceneDir_, errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    if (checkOnly_) {
        std::cout << sweep.games() << " games: " << sweep.seedCount() << " seeds x " << sweep.players.size()
                  << " players x " << sweep.gridPoints() << " grid points\n"
                  << "built from " << labBuildVersion() << '\n';
        return 0;
    }
    if (outDir_.empty()) {
        err << "gravewatch lab: give --out DIR (or --check)\n";
        return 2;
    }
    return runSweep(sweep, options, err);
}

} // namespace game

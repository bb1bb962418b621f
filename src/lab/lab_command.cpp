#include "lab/lab_command.hpp"

#include "lab/lab_run.hpp"
#include "lab/sweep_scene_check.hpp"
#include "platform/app/headless/headless_runner.hpp"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>

namespace game {

LabCommand::LabCommand(CLI::App& app, const std::string& executable)
    : executable_(executable), sceneDir_(gw::defaultSceneDir(executable)) {
    command_ =
        app.add_subcommand("lab", "Play every game of a sweep (players x seeds x scene values) headless, on all cores; "
                                  "results as CSV (see the README)");
    command_->add_option("sweep", sweepFile_, "The sweep file (JSON)")->required();
    auto* out = command_->add_option("--out", outDir_, "Folder for the results: games.csv, waves.csv, sweep.json");
    auto* check =
        command_->add_flag("--check", checkOnly_, "Check the sweep and print how many games it has; play none");
    out->excludes(check);
    command_->add_option("--jobs", jobs_, "Games played at once, one thread each (default: one per core)")
        ->check(CLI::Range(1u, 4096u));
    command_->add_option("--shard", shard_, "Play only part K of N of the sweep's seeds, e.g. 2/8");
    command_->add_option("--scene-dir", sceneDir_, "Folder holding menu.json and game.json");
    command_->add_flag("--quiet", quiet_, "No progress bar, no closing line");
}

bool LabCommand::parsed() const { return command_->parsed(); }

int LabCommand::run(std::ostream& err) const {
    LabRunOptions options;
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
    if (!Sweep::read(sweepFile_, sweep, errors) || !checkSweepScene(sweep, sceneDir_, errors)) {
        for (const auto& e : errors) err << e << '\n';
        return 2;
    }
    if (checkOnly_) {
        std::cout << sweep.games() << " games: " << sweep.seedCount() << " seeds x " << sweep.players.size()
                  << " players x " << sweep.gridPoints() << " grid points\n";
        return 0;
    }
    if (outDir_.empty()) {
        err << "gravewatch lab: give --out DIR (or --check)\n";
        return 2;
    }
    options.sceneDir = sceneDir_;
    options.outDir = outDir_;
    options.jobs = jobs_;
    options.quiet = quiet_;
    options.progressBar = isatty(STDERR_FILENO) != 0;
    return runSweep(sweep, options, err);
}

} // namespace game

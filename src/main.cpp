// gravewatch: with no arguments opens the window and plays; `gravewatch sim ...` runs headless.
// Each subcommand is a class in src/cli/ that adds its options and runs what was parsed.

#include "cli/sim_command.hpp"
#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"

#include <CLI/CLI.hpp>
#ifdef GW_HAS_LAB
#include "lab/lab_command.hpp"
#endif
#ifdef GW_HAS_BOARD
#include "cli/board_launcher.hpp"
#endif
#ifdef GW_HAS_WINDOW
#include "cli/shot_command.hpp"
#include "cli/watch_command.hpp"
#include "cli/window_command.hpp"
#endif

#include <iostream>
#include <new>
#include <system_error>

namespace {

int runCommand(int argc, char** argv) {
    gw::registerEngineTypes();
    game::registerGameTypes();

    CLI::App app{"Gravewatch: guard the tomb stone against endless waves.\n"
                 "With no command: the game in a window (the main menu)."};
    app.require_subcommand(0, 1);
    // The usage follows the message (see the catch below), so no "Run with --help" line.
    app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });

    game::SimCommand sim(app, argv[0]);
#ifdef GW_HAS_LAB
    const game::LabCommand lab(app, argv[0]);
#endif
#ifdef GW_HAS_BOARD
    game::BoardLauncher board(app, argv[0]);
#endif
#ifdef GW_HAS_WINDOW
    game::WindowCommand window(app, argv[0]);
    game::ShotCommand shot(app, argv[0]);
    game::WatchCommand watch(app, argv[0]);
#endif

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        // A wrong command line gets the usage of what it tried to run.
        if (code != 0) std::cerr << (sim.parsed() ? sim.help() : app.help());
        return code == 0 ? 0 : 2;
    }

    if (sim.parsed()) return sim.run(std::cout, std::cerr);
#ifdef GW_HAS_LAB
    if (lab.parsed()) return lab.run(std::cerr);
#endif
#ifdef GW_HAS_BOARD
    if (board.parsed()) return board.run(std::cerr);
#endif
#ifdef GW_HAS_WINDOW
    if (shot.parsed()) return shot.run(std::cerr);
    if (watch.parsed()) return watch.run(std::cerr);
    return window.run(std::cerr);
#else
    std::cerr << "gravewatch: the windowed game is not part of this build; try `gravewatch sim --help`\n";
    return 2;
#endif
}

} // namespace

// Out of memory or out of threads ends the run with a message and exit 2, never an abort.
int main(int argc, char** argv) {
    try {
        return runCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "gravewatch: out of memory (the system refused an allocation)\n";
    } catch (const std::system_error& e) {
        std::cerr << "gravewatch: the system refused a resource: " << e.what() << '\n';
    } catch (const std::exception& e) { std::cerr << "gravewatch: stopped: " << e.what() << '\n'; }
    return 2;
}

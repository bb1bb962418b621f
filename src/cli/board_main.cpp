// gravewatch-board: the leaderboard service (`gravewatch board` starts it). Its own executable, so
// that only the service loads the HTTP, TLS and database libraries.

#include "cli/board_command.hpp"
#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"

#include <CLI/CLI.hpp>

#include <iostream>
#include <new>

int main(int argc, char** argv) {
    try {
        gw::registerEngineTypes();
        game::registerGameTypes();
        CLI::App app{"The Gravewatch leaderboard service."};
        app.require_subcommand(1, 1);
        app.failure_message([](const CLI::App*, const CLI::Error& e) { return std::string(e.what()) + "\n"; });
        game::BoardCommand board(app, argv[0]);
        try {
            app.parse(argc, argv);
        } catch (const CLI::ParseError& e) { return app.exit(e) == 0 ? 0 : 2; }
        return board.run(std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "gravewatch board: out of memory (the system refused an allocation)\n";
    } catch (const std::exception& e) { std::cerr << "gravewatch board: stopped: " << e.what() << '\n'; }
    return 2;
}

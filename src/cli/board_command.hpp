#pragma once
// The `board` subcommand: the leaderboard service that replays every submitted run before it
// ranks it (see the README, "The board").

#include <iosfwd>
#include <string>

#include "board/board_service.hpp"

namespace CLI {
class App;
}

namespace game {

class BoardCommand {
public:
    BoardCommand(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// Serves until SIGINT or SIGTERM; the exit code.
    int run(std::ostream& out, std::ostream& err);

private:
    CLI::App* command_ = nullptr;
    board::BoardOptions options_;
    std::string listen_ = "127.0.0.1:8787";
    std::string db_;
    std::string dataDir_;
    int topCacheMs_ = 1000;
};

} // namespace game

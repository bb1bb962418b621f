#pragma once
// `gravewatch board ...` starts gravewatch-board, the service's own executable beside this one, with
// the same arguments: the game itself then loads no HTTP, TLS or database library.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace game {

class BoardLauncher {
public:
    BoardLauncher(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// Replaces this process with the service; returns (2, after a message) only if it could not.
    int run(std::ostream& err);

private:
    CLI::App* command_ = nullptr;
    std::string executable_;
};

} // namespace game

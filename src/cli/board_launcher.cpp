/*
 * Hands the board subcommand over to the gravewatch-board executable in this program's own folder.
 * The constructor makes CLI11 leave the subcommand's arguments unread, and run() passes them on
 * through execv.
 */
#include "cli/board_launcher.hpp"

#include "platform/core/data_dir.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace game {

BoardLauncher::BoardLauncher(CLI::App& app, const std::string& executable) : executable_(executable) {
    command_ = app.add_subcommand("board", "Serve the leaderboard (gravewatch-board; `gravewatch board --help`)");
    // Everything after `board`, --help too, is the service's to read.
    command_->prefix_command();
    command_->set_help_flag();
}

bool BoardLauncher::parsed() const { return command_->parsed(); }

int BoardLauncher::run(std::ostream& err) {
    const std::filesystem::path self = gw::executablePath(executable_);
    const std::string service = (self.parent_path() / "gravewatch-board").string();
    std::vector<std::string> args = {service, "board"};
    for (const std::string& a : command_->remaining()) args.push_back(a);
    std::vector<char*> argv;
    // argv points into the strings of args, so it is built only once args is complete: a later
    // push_back could move them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(service.c_str(), argv.data());
    // A successful execv does not return, so this line is reached only on failure, with errno
    // still set by it.
    err << "gravewatch board: " << service << ": cannot be started (" << std::strerror(errno)
        << "); it is built and installed beside gravewatch\n";
    return 2;
}

} // namespace game

// Where the game finds its scenes: beside the executable as built (a build tree anywhere) or as
// installed, or where --scene-dir or GRAVEWATCH_SCENES say; when none holds them, a message that
// says where it looked and how to name the folder, and exit code 2.
#include "../support/run_command.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

/// The game's executable at `at` (a hard link where the folder allows, so nothing is copied).
void placeExecutable(const fs::path& at) {
    fs::create_directories(at.parent_path());
    std::error_code linked;
    fs::create_hard_link(GW_BINARY, at, linked);
    if (linked) fs::copy_file(GW_BINARY, at);
}

TEST(DataDir, ScenesFoundInEachLayoutAndAMissingFolderSaysWhereItLooked) {
    const fs::path root = fs::path(::testing::TempDir()) / "data-dir";
    const fs::path scenes = fs::path(GW_SOURCE_DIR) / "scenes";
    const struct {
        const char* layout;
        const char* exe;     // where the executable is, under root
        const char* scenes;  // where a link to the scenes is, under root ("" none)
        const char* env;     // GRAVEWATCH_SCENES, under root ("" unset)
        const char* command; // what is run
        int code;
        const char* says; // a part of the message ("" none looked for)
    } cases[] = {
        {"build tree", "build/gravewatch", "build/scenes", "", "sim --scene 1 --frames 5", 0, ""},
        {"installed", "usr/bin/gravewatch", "usr/share/gravewatch/scenes", "", "sim --scene 1 --frames 5", 0, ""},
        {"named by the variable", "alone/gravewatch", "elsewhere", "elsewhere", "sim --scene 1 --frames 5", 0, ""},
        {"none", "alone/gravewatch", "", "", "sim --scene 1 --frames 5", 2,
         "no scenes folder found: looked for game.json in <root>/alone/scenes, <root>/scenes, "
         "<root>/share/gravewatch/scenes; name the folder with --scene-dir DIR or GRAVEWATCH_SCENES=DIR"},
        {"a variable naming nothing", "alone/gravewatch", "", "nowhere", "sim --scene 1 --frames 5", 2,
         "GRAVEWATCH_SCENES names <root>/nowhere, which holds no game.json; name the folder with --scene-dir"},
        {"none, the lab", "alone/gravewatch", "", "", "lab <sweep> --check", 2,
         "gravewatch lab: no scenes folder found"},
        {"none, but named on the command line", "alone/gravewatch", "", "",
         "sim --scene 1 --frames 5 --scene-dir <scenes>", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        fs::remove_all(root);
        placeExecutable(root / c.exe);
        if (*c.scenes) {
            fs::create_directories((root / c.scenes).parent_path());
            fs::create_directory_symlink(scenes, root / c.scenes);
        }
        auto expand = [&](std::string text) {
            for (const auto& [from, to] : {std::pair<std::string, std::string>{"<root>", root.string()},
                                           {"<sweep>", std::string(GW_SOURCE_DIR) + "/lab/default.json"},
                                           {"<scenes>", scenes.string()}})
                for (std::size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
            return text;
        };
        const std::string env = *c.env ? "GRAVEWATCH_SCENES=" + (root / c.env).string() : "";
        const gwtest::CommandResult r =
            gwtest::runCommand("cd " + root.string() + " && env -u GRAVEWATCH_SCENES " + env + " " +
                               (root / c.exe).string() + " " + expand(c.command) + " --quiet");
        EXPECT_EQ(r.code, c.code) << r.output;
        if (*c.says) { EXPECT_NE(r.output.find(expand(c.says)), std::string::npos) << r.output; }
    }
    fs::remove_all(root);
}

} // namespace

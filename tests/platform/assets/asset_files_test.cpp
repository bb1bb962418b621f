// The sprite and sound loaders read only regular files of a sane size: a FIFO named by mistake
// must not hang start-up, a link to /dev/zero must not fill memory.
#include "asset_test_support.hpp"

#include "platform/assets/sound_synth.hpp"
#include "platform/assets/sprite_sheet.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace gw {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

TEST(AssetFiles, WhatIsNotARegularFileOfASaneSizeIsRefusedByName) {
    // The process id keeps test runs going at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("gw-assets-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The file for huge holds 2u << 20 = 2,097,152 characters, twice the 1 MiB limit, so it is a
    // regular file refused for its size alone.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
    } cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         ": cannot be read: a FIFO, not a regular file"},
        {"zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         ": cannot be read: a device, not a regular file"},
        {"folder", [](const fs::path& p) { fs::create_directories(p); },
         ": cannot be read: a folder, not a regular file"},
        {"huge", [](const fs::path& p) { std::ofstream(p) << std::string(2u << 20, '#'); }, ": larger than 1 MiB"},
    };
    const struct {
        const char* extension;
        std::function<bool(const std::string&, std::vector<AssetError>&)> load;
    } loaders[] = {
        {".sprite",
         [](const std::string& p, std::vector<AssetError>& e) { return SpriteSheet::load(p, e).has_value(); }},
        {".sound", [](const std::string& p, std::vector<AssetError>& e) { return SoundSynth::load(p, e).has_value(); }},
    };
    for (const auto& loader : loaders) {
        for (const auto& c : cases) {
            // The extension is part of the name, so the second loader gets fresh paths: mkfifo and
            // create_symlink both fail where an entry already exists.
            const fs::path path = dir / (std::string(c.name) + loader.extension);
            c.make(path);
            std::vector<AssetError> errors;
            EXPECT_FALSE(loader.load(path.string(), errors)) << path;
            EXPECT_THAT(test::joined(errors), HasSubstr(path.string() + ":0" + c.problem)) << path;
        }
    }
    // Removing the folder deletes the link itself and leaves /dev/zero alone.
    fs::remove_all(dir);
}

} // namespace
} // namespace gw

/*
 * Checks that texts saved by one store come back from another opened on the same folder, and that
 * a damaged settings file is renamed, not lost.
 */
#include "platform/store/file_text_store.hpp"

#include "../../reliability/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A file that cannot be opened reads as an empty string, since the iterator over a failed stream
// is already at its end.
std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileTextStore, KeepsTextAcrossLaunchesAndForgetsAnEmptyValue) {
    gwtest::ScratchFolder scratch;
    const std::string folder = (scratch.path() / "data").string(); // made on the first save
    {
        // The inner scope destroys this store before the next opens, so later values can come only
        // from disk.
        gw::FileTextStore store(folder, nullptr);
        store.set("boardName", "Émile \"the\" Brave");
        store.set("boardAddress", "http://127.0.0.1:8787");
        store.set("boardAddress", "");
        // Longer than the cap: the value must come back cut to kMaxValueBytes, not refused.
        store.set("long", std::string(5000, 'x'));
    }
    gw::FileTextStore again(folder, nullptr);
    EXPECT_EQ(again.get("boardName"), "Émile \"the\" Brave");
    EXPECT_EQ(again.get("boardAddress"), "");
    EXPECT_EQ(again.get("long").size(), gw::TextStore::kMaxValueBytes);
    EXPECT_EQ(again.get("absent"), "");
}

// A file that is not an object of texts is kept aside under a name the message gives; the store
// starts empty and its next save writes a good file.
TEST(FileTextStore, ADamagedFileIsKeptAsideAndNamed) {
    const char* damaged[] = {"{\"boardName\": ", "[\"a\"]", "{\"boardName\": 3}", "{\"a\": {\"b\": \"c\"}}"};
    gwtest::ScratchFolder scratch;
    const auto file = scratch.path() / "settings.json";
    int n = 0;
    for (const char* text : damaged) {
        // Files set aside in earlier rounds stay in the folder, so round 2 expects ".damaged-2".
        ++n;
        // The temporary stream closes at the semicolon, flushing the text before the store reads
        // it.
        std::ofstream(file) << text;
        std::string said;
        gw::FileTextStore store(scratch.path().string(), [&](const std::string& m) { said += m; });
        EXPECT_EQ(store.get("boardName"), "") << text;
        const std::string aside = file.string() + ".damaged-" + std::to_string(n);
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
        EXPECT_NE(said.find(aside), std::string::npos) << said;
        EXPECT_EQ(read(aside), text);
        store.set("boardName", "Ana");
        // The first store is still alive here, so set() itself must have written the file.
        EXPECT_EQ(gw::FileTextStore(scratch.path().string(), nullptr).get("boardName"), "Ana");
        std::filesystem::remove(file);
    }
}

} // namespace

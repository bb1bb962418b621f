// The persistent store's reader on any file content: either every value is read, or the file is
// kept aside byte for byte and the store starts empty; what it then saves reads back the same.

#include "fuzz_support.hpp"

#include "platform/store/file_int_store.hpp"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Set once in LLVMFuzzerInitialize and shared by every input after it, so files one input leaves
// here are still present when the next one starts.
std::string folder;

// Binary mode and a whole-buffer copy keep each byte, zeros and line ends included, which the
// byte-for-byte comparisons rely on. A file that can't be opened reads as an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing inside the check brings out a write error here, before a store reads a file cut
    // short.
    gw::fuzz::require(static_cast<bool>(out.flush()), "the scratch file can be written");
}

// Collects the names and closes the folder before returning, so emptyFolder never unlinks entries
// while readdir is still walking them.
std::vector<std::string> entries() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

void emptyFolder() {
    for (const auto& n : entries()) ::unlink((folder + "/" + n).c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = gw::fuzz::scratchFolder("store");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A .damaged-1 left by the previous input would make a clean file look as if it had been set
    // aside.
    emptyFolder();
    const std::string content = gw::fuzz::text(data, size);
    const std::string path = folder + "/gravewatch.json";
    writeAll(path, content);

    std::vector<std::string> reports;
    gw::FileIntStore store(folder, [&](const std::string& m) { reports.push_back(m); });
    const std::string aside = path + ".damaged-1";
    const bool keptAside = ::access(aside.c_str(), F_OK) == 0;
    if (keptAside) {
        gw::fuzz::require(reports.size() == 1, "a damaged file is reported once");
        gw::fuzz::require(readAll(aside) == content, "the damaged file is kept byte for byte");
        gw::fuzz::require(::access(path.c_str(), F_OK) != 0, "the damaged file is moved, not copied");
    } else {
        gw::fuzz::require(reports.empty(), "a file that reads cleanly is not reported");
        gw::fuzz::require(readAll(path) == content, "reading never changes the file");
    }

    // A save then a fresh read gives back the new value and every value that was read.
    const std::int32_t probe = store.get("fuzzProbe") == 12345 ? 54321 : 12345;
    // The probe differs from whatever the input stored: a stored 12345 makes it 54321, so reading
    // it back proves the save took effect.
    store.set("fuzzProbe", probe);
    gw::FileIntStore again(folder, [&](const std::string& m) { reports.push_back(m); });
    gw::fuzz::require(again.get("fuzzProbe") == probe, "a saved value reads back");
    gw::fuzz::require(::access((path + ".damaged-2").c_str(), F_OK) != 0, "the store's own file is never damaged");
    if (!keptAside) {
        const auto parsed = nlohmann::json::parse(content);
        for (const auto& [key, value] : parsed.items()) {
            // The save above replaced the input's own value for this key, so only the other keys
            // can be compared.
            if (key == "fuzzProbe") continue;
            gw::fuzz::require(again.get(key) == value.get<std::int32_t>(), "every stored value survives a save");
        }
    }
    return 0;
}

/*
 * Finds the folder that holds the game's data and words the message for when there is none. The
 * executable's path yields a fixed list of candidate folders, and a folder counts as found when
 * the probe exists inside it. The search and the message build the same list from the same path,
 * so the message names the places that were tried.
 */
#include "platform/core/data_dir.hpp"

#include <climits>
#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {

namespace {
bool exists(const std::string& path) {
    // Any kind of file counts, and any stat failure, a refused permission included, reads as
    // absent.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
} // namespace

std::string executablePath(const std::string& argv0) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    char buf[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
#endif
    return argv0;
}

std::vector<std::string> dataDirCandidates(const std::string& exe, const char* name) {
    const auto slash = exe.rfind('/');
    // A bare "gravewatch" gives ".", while "build/gravewatch" gives "build".
    const std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    return {dir + "/" + name, dir + "/../" + name, dir + "/../share/gravewatch/" + name};
}

std::string findDataDir(const std::string& exe, const char* name, const char* envVar, const char* probe) {
    // The variable's folder is returned without probing; an empty variable counts as unset.
    if (const char* env = std::getenv(envVar); env && *env) return env;
    const std::vector<std::string> candidates = dataDirCandidates(exe, name);
    for (const std::string& candidate : candidates)
        if (exists(candidate + "/" + probe)) return candidate;
    return candidates.front();
}

std::string missingDataMessage(const std::string& exe, const std::string& dir, const char* name, const char* envVar,
                               const char* probe, const char* option) {
    if (exists(dir + "/" + probe)) return "";
    std::string looked;
    if (const char* env = std::getenv(envVar); env && *env) {
        looked = std::string(envVar) + " names " + env + ", which holds no " + probe + ";";
    } else {
        looked = std::string("no ") + name + " folder found: looked for " + probe + " in";
        for (const std::string& candidate : dataDirCandidates(exe, name))
            looked += " " + std::filesystem::path(candidate).lexically_normal().string() + ",";
        // Turns the last candidate's comma into the semicolon that ends the clause.
        looked.back() = ';';
    }
    return looked + " name the folder with " + option + " DIR or " + envVar + "=DIR";
}

} // namespace gw

/*
 * Locates a data folder from an environment variable or by probing places relative to the
 * executable's own path.
 */
#include "platform/core/data_dir.hpp"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace gw {

namespace {
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
} // namespace

std::string executablePath(const std::string& argv0) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating zero, so the returned length sets the string's end.
    if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
#endif
    return argv0;
}

std::string findDataDir(const std::string& exe, const char* name, const char* envVar, const char* probe) {
    // A set variable wins without being probed; an empty one counts as unset.
    if (const char* env = std::getenv(envVar); env && *env) return env;
    const auto slash = exe.rfind('/');
    // A bare "gravewatch" has no slash, so the search starts from the working directory.
    const std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    for (const std::string& candidate : {dir + "/" + name, dir + "/../" + name, dir + "/../share/gravewatch/" + name})
        if (exists(candidate + "/" + probe)) return candidate;
    return dir + "/" + name;
}

} // namespace gw

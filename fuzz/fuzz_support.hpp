#pragma once
// Shared by the libFuzzer targets: the input as text, a scratch folder, and a property check that
// stops the run (libFuzzer keeps the input that broke it).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace gw::fuzz {

/// The fuzzer's bytes as a string (they may hold NULs and invalid UTF-8).
inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Stops the run with `what` when a property does not hold: a finding, like a crash.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

/// A fresh folder for this process, in memory when /dev/shm is there (fast, no disk wear), under
/// $GW_FUZZ_TMPDIR when set (tools/run-fuzz.sh removes that one whatever way the run ends). The
/// folder and what is in it go when the process exits.
inline std::string scratchFolder(const char* name) {
    const char* given = std::getenv("GW_FUZZ_TMPDIR");
    const char* base = given && *given ? given : ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static std::vector<std::string> made;
    std::string folder = std::string(base) + "/gw-fuzz-" + name + "-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) require(false, "cannot create a scratch folder");
    if (made.empty())
        std::atexit([] {
            std::error_code ignored;
            for (const auto& f : made) std::filesystem::remove_all(f, ignored);
        });
    made.push_back(folder);
    return folder;
}

} // namespace gw::fuzz

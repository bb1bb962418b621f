#pragma once
// Shared by the libFuzzer targets: the input as text, a scratch folder, and a property check that
// stops the run (libFuzzer keeps the input that broke it).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

/// A fresh folder for this process, in memory when /dev/shm is there (fast, no disk wear).
inline std::string scratchFolder(const char* name) {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = std::string(base) + "/gw-fuzz-" + name + "-XXXXXX";
    if (::mkdtemp(templ.data()) == nullptr) require(false, "cannot create a scratch folder");
    return templ;
}

} // namespace gw::fuzz

#pragma once
// Shared by the asset parser targets: a parse succeeds exactly when it reports no problem, and
// every problem names the file and a line of it.

#include "fuzz_support.hpp"

#include "platform/assets/asset_error.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace gw::fuzz {

inline void requirePlacedErrors(const std::string& text, const std::string& file, bool parsed,
                                const std::vector<gw::AssetError>& errors) {
    require(parsed == errors.empty(), "a parse succeeds exactly when it reports no problem");
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const auto& e : errors) {
        require(e.file == file, "every problem names the file");
        require(e.line >= 1 && e.line <= lines, "every problem names a line of the file");
    }
}

} // namespace gw::fuzz

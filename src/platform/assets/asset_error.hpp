#pragma once
// One problem found in an asset file, with the place a person must look at to fix it.

#include <string>

namespace gw {

struct AssetError {
    std::string file;
    int line = 0;
    std::string message;

    /// "file:line: message", the form editors and CI logs turn into a link.
    std::string text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

} // namespace gw

#pragma once
// Reading a whole text file for the loaders (scenes, scripts), with the one message they share.

#include <string>
#include <vector>

namespace gw {

/// Reads `path` into `text`; false, with "<path>: cannot be read" added to `errors`, when it can't.
bool readTextFile(const std::string& path, std::string& text, std::vector<std::string>& errors);

} // namespace gw

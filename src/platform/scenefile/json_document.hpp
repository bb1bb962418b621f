#pragma once
// Parsing a JSON file for the loaders (scenes, sweeps), with syntax errors placed at a line and
// column a person can find.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {

/// Parses `text` into `doc`; false, with "<label>: line L, column C: what" added to `errors`,
/// when it is not JSON (or nests too deeply to parse safely).
bool parseJsonDocument(const std::string& text, const std::string& label, nlohmann::json& doc,
                       std::vector<std::string>& errors);

} // namespace gw

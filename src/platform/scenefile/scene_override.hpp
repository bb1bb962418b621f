#pragma once
// A scene field set from outside for one run (--set, the web page's ?set=), applied on every load.

#include <nlohmann/json.hpp>

#include <string>

namespace gw {

/// A value set from outside for one run: "/Path/To/Object.Component.field=value".
struct SceneOverride {
    std::string objectPath;
    std::string component;
    std::string field;
    nlohmann::json value;
    /// Parses "/Path/To/Object.Component.field=value" (value as JSON, or a bare string);
    /// false with `error` set when the text is malformed.
    static bool parse(const std::string& text, SceneOverride& out, std::string& error);
};

} // namespace gw

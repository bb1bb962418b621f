#pragma once
// Scene files: JSON with "templates" and "objects", each object
//   {"name": "...", "tag": "...", "active": true, "position": [x, y, z], "rotation": [x, y, z],
//    "components": [{"type": "TypeName", "field": value, ...}], "children": [ ... ]}
// An object reference is a path ("/HUD/WaveMenu") or a template name ("boy", "boy/Bar").
// Loading validates every type, field name, value type and reference, then the scene contract,
// and reports each problem as "file: json-path: what is wrong" before any creation hook runs;
// a scene with problems is discarded whole.

#include <functional>
#include <string>
#include <vector>

namespace gw {

class Scene;

struct SceneOverride;

class SceneLoader {
public:
    /// Checks a built scene against what the game needs of it; problems as "what is wrong".
    using ContractCheck = std::function<void(Scene& scene, std::vector<std::string>& problems)>;

    /// Builds the scene file at `path` into an empty scene (creation hooks not yet run), with the
    /// overrides of the scene's engine applied.
    /// False, with every problem in `errors` and the scene emptied, when anything is wrong.
    static bool load(const std::string& path, Scene& scene, std::vector<std::string>& errors);
    /// The same from text; `label` stands for the file name in messages.
    static bool loadText(const std::string& text, const std::string& label, Scene& scene,
                         std::vector<std::string>& errors);

    /// True when every override names an object (path or template) with its component in at least
    /// one of the scene files of a run; otherwise each one that fits none is in `errors`.
    static bool checkOverrideTargets(const std::vector<SceneOverride>& overrides,
                                     const std::vector<std::string>& scenePaths, std::vector<std::string>& errors);
    /// Registers the contract check called `name`, run on every scene load of every engine whose
    /// contract checks are on (the default). The game's registration functions call it; a name
    /// registered again replaces its check, so registration may run any number of times.
    static void registerContractCheck(const std::string& name, ContractCheck check);
};

} // namespace gw

/*
 * Turns JSON text into a scene in stages, and handles the overrides that set single fields from
 * outside. Loading parses the text, creates the objects and components, reads the component
 * fields, then applies the engine's overrides and runs the registered contract checks; overrides
 * and checks each run only while no problem has been added. The builder is also the reader handed
 * to field codecs, so they report at its current path and look up references in its scene. The
 * checks live in one process-wide list behind a reader-writer lock. Override targets can also be
 * tested against the raw documents, with no scene built.
 */
#include "platform/scenefile/scene_loader.hpp"
#include "platform/scenefile/scene_override.hpp"

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/field_codec.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/text_file.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/json_document.hpp"

#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sstream>

namespace gw {
namespace {

using nlohmann::json;

// The registered checks by name, in registration order. Registration happens before games start;
// the lock makes a late one safe while other threads load scenes.
struct ContractChecks {
    std::shared_mutex lock;
    std::vector<std::pair<std::string, SceneLoader::ContractCheck>> checks;
};

// The function-local static is created on the first call, so a registration made during static
// initialization finds it ready whatever order the source files are initialized in.
ContractChecks& contractChecks() {
    static ContractChecks c;
    return c;
}

// Bounds the recursion of makeObject. Top-level objects have depth 0, so an object at depth 64 is
// still built and its children are refused.
constexpr int kMaxDepth = 64;
// Where physics can place a body (positions) and degrees that keep their precision (rotations).
constexpr FieldBounds kPlacementBounds{-kMaxPhysicsMagnitude, kMaxPhysicsMagnitude};
// Counted over templates and objects together, children included.
constexpr std::size_t kMaxObjects = 200000;

// Collects problems as "file: json-path: what" while walking the document.
class Builder final : public FieldReader {
public:
    // Keeps references only: the label, the scene and the error list must outlive the builder.
    Builder(const std::string& label, Scene& scene, std::vector<std::string>& errors)
        : label_(label), scene_(scene), errors_(errors) {}

    // At the top (an override's value) the label names the place already.
    void error(const std::string& what) override {
        errors_.push_back(label_ + ": " + (path_.empty() ? std::string() : pathText() + ": ") + what);
    }
    // Each push needs its matching pop, early exits included, or later messages name the wrong
    // place.
    void pushPath(const std::string& segment) override { path_.push_back(segment); }
    void popPath() override { path_.pop_back(); }

    // The first character decides the lookup: "/HUD/Bar" is searched among the scene's objects,
    // "boy/Bar" among the templates. A miss is reported at the current path and gives null.
    SceneObject* resolveObject(const std::string& ref) override {
        SceneObject* o = nullptr;
        if (!ref.empty() && ref[0] == '/') {
            o = scene_.findByPath(ref);
            if (!o) error("no object at \"" + ref + "\"");
        } else {
            o = scene_.findTemplate(ref);
            if (!o) error("no template named \"" + ref + "\"");
        }
        return o;
    }

    // Two passes: the first creates objects and components and queues their fields, the second
    // reads the queue. A bad entry is reported and the walk goes on, so one load can list many
    // problems. The document must stay alive and unchanged throughout, since the queue points into
    // it.
    void build(const json& doc) {
        if (!doc.is_object()) {
            errors_.push_back(label_ + ": the scene must be a JSON object with \"templates\" and \"objects\"");
            return;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key() != "templates" && it.key() != "objects") {
                pushPath(it.key());
                error("unknown key (a scene holds \"templates\" and \"objects\")");
                popPath();
            }
        }
        if (!doc.contains("objects")) errors_.push_back(label_ + ": objects: missing");
        // A fixed order: templates are created before objects, wherever the two stand in the file.
        // A scene without "templates" is fine.
        for (const char* section : {"templates", "objects"}) {
            if (!doc.contains(section)) continue;
            const json& list = doc[section];
            pushPath(section);
            if (!list.is_array()) {
                error("expected an array of objects");
            } else {
                const bool templ = std::string(section) == "templates";
                for (std::size_t i = 0; i < list.size(); ++i) {
                    pushPath(detail::indexSegment(i));
                    makeObject(list[i], nullptr, templ, 0);
                    popPath();
                }
            }
            popPath();
        }
        // Fields last: every object and component exists, so references resolve in any order.
        for (auto& p : pending_) {
            // Puts back the path saved when the component was created, so a bad field is reported
            // at its own place, such as objects[0].components[1].speed.
            path_ = p.path;
            readFields(*p.component, *p.entry);
        }
        path_.clear();
    }

private:
    struct PendingFields {
        Component* component;
        const json* entry;
        std::vector<std::string> path;
    };

    // Puts a dot between segments except before one that starts with '[': "objects", "[2]" and
    // "name" give objects[2].name.
    std::string pathText() const {
        std::string s;
        for (const auto& seg : path_) {
            if (!s.empty() && seg[0] != '[') s += '.';
            s += seg;
        }
        return s.empty() ? "(top)" : s;
    }

    // Creates one object, then calls itself for the children with the same template flag. After a
    // bad name or value the object is still created, so the rest of its entry is checked too; the
    // recorded error makes loadText empty the scene in the end.
    void makeObject(const json& entry, SceneObject* parent, bool templ, int depth) {
        if (!entry.is_object()) {
            error("expected an object");
            return;
        }
        if (depth > kMaxDepth) {
            error("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        if (++objectCount_ > kMaxObjects) {
            // The counter keeps rising past the limit, so this equality reports the overflow once,
            // at object 200001, and the entries after it are dropped without a message.
            if (objectCount_ == kMaxObjects + 1) error("more than " + std::to_string(kMaxObjects) + " objects");
            return;
        }
        std::string name;
        if (!entry.contains("name")) {
            error("\"name\" is missing");
        } else if (!entry["name"].is_string() || entry["name"].get<std::string>().empty()) {
            pushPath("name");
            error("expected a non-empty string");
            popPath();
        } else {
            name = entry["name"].get<std::string>();
            if (name.find('/') != std::string::npos) {
                pushPath("name");
                error("a name cannot hold '/'");
                popPath();
            }
        }
        // Read first: the object's creation number depends on it.
        bool cosmetic = false;
        if (const auto c = entry.find("cosmetic"); c != entry.end()) {
            pushPath("cosmetic");
            FieldCodec<bool>::read(*c, cosmetic, *this);
            popPath();
        }
        SceneObject* o =
            templ ? scene_.createTemplate(name, parent, cosmetic) : scene_.createObject(name, parent, cosmetic);
        // nlohmann::json iterates keys in sorted order, not file order, so "children" comes before
        // "components": child objects exist before this object's own components do.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            pushPath(key);
            // Both were read above; the empty branch keeps them from being reported as unknown
            // keys.
            if (key == "name" || key == "cosmetic") {
            } else if (key == "tag") {
                if (v.is_string()) o->setTag(v.get<std::string>());
                else error("expected a string");
            } else if (key == "active") {
                bool a = true;
                if (FieldCodec<bool>::read(v, a, *this)) o->setActive(a);
            } else if (key == "position") {
                Vec3 p;
                // The bounds are tested only on a vector that could be read, and the position is
                // set only when both steps pass.
                if (FieldCodec<Vec3>::read(v, p, *this) && detail::withinBounds(p, kPlacementBounds, *this))
                    o->setLocalPosition(p);
            } else if (key == "rotation") {
                Vec3 r;
                if (FieldCodec<Vec3>::read(v, r, *this) && detail::withinBounds(r, kPlacementBounds, *this))
                    o->setRotation(r);
            } else if (key == "components") {
                if (!v.is_array()) error("expected an array of components");
                else
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        pushPath(detail::indexSegment(i));
                        makeComponent(v[i], *o);
                        popPath();
                    }
            } else if (key == "children") {
                if (!v.is_array()) error("expected an array of objects");
                else
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        pushPath(detail::indexSegment(i));
                        makeObject(v[i], o, templ, depth + 1);
                        popPath();
                    }
            } else {
                error("unknown key (an object has name, tag, active, cosmetic, position, rotation, components, "
                      "children)");
            }
            popPath();
        }
    }

    // Adds the component and leaves its fields for the second pass. An entry with a missing or
    // unknown type adds nothing, so its fields are not checked.
    void makeComponent(const json& entry, SceneObject& o) {
        if (!entry.is_object()) {
            error("expected a component object");
            return;
        }
        if (!entry.contains("type") || !entry["type"].is_string()) {
            error("\"type\" is missing");
            return;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::global().find(typeName);
        if (!type) {
            pushPath("type");
            error("unknown component type \"" + typeName + "\"");
            popPath();
            return;
        }
        Component* c = o.addComponent(*type);
        // The path is copied because path_ changes as the walk goes on; the entry is only pointed
        // to.
        pending_.push_back(PendingFields{c, &entry, path_});
    }

    // Goes by the keys in the entry, so a field the file leaves out is not touched. "type" has
    // already chosen the component and is not looked up as a field.
    void readFields(Component& c, const json& entry) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            pushPath(it.key());
            if (const FieldInfo* f = c.type().field(it.key())) f->read(it.value(), c, *this);
            else error("unknown field of " + c.type().name());
            popPath();
        }
    }

    const std::string& label_;
    Scene& scene_;
    std::vector<std::string>& errors_;
    std::vector<std::string> path_;
    std::vector<PendingFields> pending_;
    std::size_t objectCount_ = 0;
};

// Reads a value given for an override: "--set ...=value" where value is JSON, else a string.
json parseOverrideValue(const std::string& text) {
    if (jsonNestsDeeperThan(text)) return json(text); // refused by the field's type as a string
    try {
        // 5 becomes a number, true a boolean and "5" with its quotes a string; boy is not JSON, so
        // the handler below keeps it as a string.
        return json::parse(text);
    } catch (const json::exception&) { return json(text); }
}

// Runs on a scene that was built without errors. A missing object or component is skipped, but a
// field that the component's type lacks is an error.
void applyOverrides(Scene& scene, const std::string& label, std::vector<std::string>& errors) {
    for (const auto& ov : scene.engine().sceneOverrides()) {
        const std::string where = label + ": --set " + ov.objectPath + "." + ov.component + "." + ov.field;
        // A run's overrides may aim at either of its scenes (checkOverrideTargets makes sure each
        // has one), so a scene without the object or the component loads without the value.
        SceneObject* o = scene.findByPath(ov.objectPath);
        if (!o) o = scene.findTemplate(ov.objectPath);
        if (!o) continue;
        Component* target = nullptr;
        // The first component of the type is taken; a second one of that type on the same object
        // is not reached.
        for (const auto& c : o->components())
            if (c->type().name() == ov.component) {
                target = c.get();
                break;
            }
        if (!target) continue;
        const FieldInfo* f = target->type().field(ov.field);
        if (!f) {
            errors.push_back(where + ": " + ov.component + " has no field \"" + ov.field + "\"");
            continue;
        }
        std::vector<std::string> fieldErrors;
        // Used only as the reader for this one value: build is not called, so the path starts
        // empty and messages begin with the text in `where`.
        Builder reader(where, scene, fieldErrors);
        f->read(ov.value, *target, reader);
        errors.insert(errors.end(), fieldErrors.begin(), fieldErrors.end());
    }
}

// The object at "/A/B" (objects, then children by name) or the template "name" or "name/child".
const json* findInDocument(const json& doc, const std::string& path) {
    const bool isTemplate = path.empty() || path[0] != '/';
    const char* section = isTemplate ? "templates" : "objects";
    if (!doc.is_object() || !doc.contains(section)) return nullptr;
    const json* list = &doc[section];
    const json* found = nullptr;
    std::size_t start = isTemplate ? 0 : 1;
    // For "/HUD/Bar" start goes 1, 5, 9: HUD is found among the objects, then Bar among its
    // children, and 9 is past the length of 8, which ends the walk.
    while (start <= path.size()) {
        // For the last name find gives npos, which min turns into the end of the path.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        if (found) {
            if (!found->contains("children")) return nullptr;
            list = &(*found)["children"];
        }
        // Cleared before the search, or a name missing at this level would return its parent.
        found = nullptr;
        if (!list->is_array()) return nullptr;
        for (const auto& o : *list)
            if (o.is_object() && o.contains("name") && o["name"] == name) {
                found = &o;
                break;
            }
        if (!found) return nullptr;
        start = slash + 1;
    }
    return found;
}

// Tests for the object and a component of the type, not for the field; a wrong field name comes
// out in applyOverrides when the scene loads.
bool documentHolds(const json& doc, const SceneOverride& ov) {
    const json* o = findInDocument(doc, ov.objectPath);
    if (!o || !o->contains("components") || !(*o)["components"].is_array()) return false;
    for (const auto& c : (*o)["components"])
        if (c.is_object() && c.contains("type") && c["type"] == ov.component) return true;
    return false;
}

} // namespace

bool SceneLoader::checkOverrideTargets(const std::vector<SceneOverride>& overrides,
                                       const std::vector<std::string>& scenePaths, std::vector<std::string>& errors) {
    if (overrides.empty()) return true;
    std::vector<json> docs;
    std::string files;
    for (const auto& path : scenePaths) {
        std::string text;
        std::vector<std::string> ignored; // an unreadable scene is reported when it is loaded
        if (!readTextFile(path, text, ignored) || jsonNestsDeeperThan(text)) continue;
        try {
            docs.push_back(json::parse(text));
            // Only files that parsed are listed, so the message below names the scenes that were
            // searched.
            files += (files.empty() ? "" : ", ") + path;
        } catch (const json::exception&) {}
    }
    // The caller's list may already hold messages, so success means that none were added here.
    const std::size_t before = errors.size();
    for (const auto& ov : overrides) {
        bool held = false;
        for (const auto& doc : docs) held = held || documentHolds(doc, ov);
        if (!held)
            errors.push_back("--set " + ov.objectPath + "." + ov.component + "." + ov.field +
                             ": no scene of the run (" + files + ") has an object \"" + ov.objectPath + "\" with a " +
                             ov.component);
    }
    return errors.size() == before;
}

bool SceneOverride::parse(const std::string& text, SceneOverride& out, std::string& error) {
    // Scene values are JSON text: a name or a string that is not UTF-8 could never match or be
    // written again (a dump, a replay's settings).
    if (!isUtf8Text(text)) {
        error = "\"" + text + "\" is not UTF-8 text";
        return false;
    }
    // The first '=' splits, so the value may hold others: in /A.T.f=x=y it is x=y.
    const auto eq = text.find('=');
    if (eq == std::string::npos) {
        error = "\"" + text + "\" must read /Path/To/Object.Component.field=value";
        return false;
    }
    const std::string lhs = text.substr(0, eq);
    const auto fieldDot = lhs.rfind('.');
    // Taking the last two dots lets object names hold dots: /A.b/C.T.f gives the object /A.b/C.
    // The test for 0 keeps fieldDot - 1 from wrapping round to npos.
    const auto compDot =
        fieldDot == std::string::npos || fieldDot == 0 ? std::string::npos : lhs.rfind('.', fieldDot - 1);
    // Refuses empty parts: compDot at 0 leaves no object, a final dot no field, and two dots side
    // by side no component, as in /A..f with dots at 2 and 3. `out` is still untouched here.
    if (compDot == std::string::npos || compDot == 0 || fieldDot == lhs.size() - 1 || fieldDot - compDot < 2) {
        error = "\"" + text + "\" must read /Path/To/Object.Component.field=value";
        return false;
    }
    out.objectPath = lhs.substr(0, compDot);
    out.component = lhs.substr(compDot + 1, fieldDot - compDot - 1);
    out.field = lhs.substr(fieldDot + 1);
    out.value = parseOverrideValue(text.substr(eq + 1));
    return true;
}

bool SceneLoader::load(const std::string& path, Scene& scene, std::vector<std::string>& errors) {
    std::string text;
    if (!readTextFile(path, text, errors)) return false;
    return loadText(text, path, scene, errors);
}

bool SceneLoader::loadText(const std::string& text, const std::string& label, Scene& scene,
                           std::vector<std::string>& errors) {
    const std::size_t before = errors.size();
    json doc;
    // Nothing has been built yet, so the scene needs no clearing.
    if (!parseJsonDocument(text, label, doc, errors)) return false;
    Builder builder(label, scene, errors);
    builder.build(doc);
    if (errors.size() == before) applyOverrides(scene, label, errors);
    if (errors.size() == before && scene.engine().contractChecks()) {
        // The checks fill a list of their own, so that the label can be put before each problem.
        std::vector<std::string> problems;
        ContractChecks& registered = contractChecks();
        // Held while the checks run. Loads on other threads can share it, but a check must not
        // call registerContractCheck, which needs the same lock exclusively.
        std::shared_lock<std::shared_mutex> reading(registered.lock);
        for (const auto& [name, check] : registered.checks) check(scene, problems);
        for (const auto& p : problems) errors.push_back(label + ": " + p);
    }
    if (errors.size() != before) {
        scene.clear();
        return false;
    }
    return true;
}

void SceneLoader::registerContractCheck(const std::string& name, ContractCheck check) {
    ContractChecks& registered = contractChecks();
    std::unique_lock<std::shared_mutex> writing(registered.lock);
    for (auto& [n, c] : registered.checks)
        if (n == name) {
            // Replaced in place, so the check keeps its turn in the order.
            c = std::move(check);
            return;
        }
    registered.checks.emplace_back(name, std::move(check));
}

} // namespace gw

// Object templates (prefabs): an object tree built from a template file and kept out of every running
// scene. instantiate() copies a template, or a live object, into the active scene at a position and
// rotation: every component and registered field is copied and references that point inside the original
// tree are remapped to the copy. Templates are shared assets, immutable after load. A template named in a
// list field (a catalogue such as the twenty levels) is only read and built when first copied; every other
// reference builds it while its scene loads. prefetch() reads and parses the file on a worker thread ahead
// of that copy. Main thread only (the worker touches nothing but the file and its parsed text).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sky {

class Template {
public:
    // Builds the store; false with `error` (naming the file) when the file is broken.
    using Builder = std::function<bool(std::unique_ptr<Scene>& store, SceneObject*& root, std::string& error)>;

    Template(std::string name, std::unique_ptr<Scene> store, SceneObject* root)
        : name_(std::move(name)), store_(std::move(store)), root_(root) {}
    // Not built yet: `build` runs at the first ready() (or root()); `prefetch`, when given, starts the
    // part of the work that may run off the main thread.
    Template(std::string name, Builder build, std::function<void()> prefetch = {})
        : name_(std::move(name)), build_(std::move(build)), prefetch_(std::move(prefetch)) {}

    const std::string& name() const { return name_; }
    // Builds on first call; false with the reason once the file turns out broken (and every time after).
    bool ready(std::string* error = nullptr) const;
    // Starts reading the file on a worker when it is still to be built (a hint: ready() works without).
    void prefetch() const;
    bool built() const { return root_ && error_.empty(); }
    // The built tree; a broken template gives an empty object named after it (ready() says why).
    SceneObject& root() const;

private:
    std::string name_;
    mutable Builder build_;
    mutable std::function<void()> prefetch_;
    mutable std::string error_;
    mutable bool building_ = false;
    mutable std::unique_ptr<Scene> store_;  // inert: never live, never updated
    mutable SceneObject* root_ = nullptr;
};

using TemplateRef = std::shared_ptr<Template>;

// Copies into the scene of `parent`, or into the active scene's root when parent is null. The copy keeps
// the original root's active flag and runs its lifecycle at once when active.
SceneObject* instantiate(const Template& tpl, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
// Low level: a not-yet-live copy of `original` (for loaders). The caller adopts it somewhere.
std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, Scene* scene);

// Loads "templates/<name>.json" through the asset registry (the loader registered by registerTemplateAssets).
void registerTemplateAssets();

// Templates made by code instead of read from a template file: every template "<folder>/<name>" comes from
// the maker registered for `folder` (the app registers the game's; a folder without one reads files).
// `source(name)` gives the file the template is made from, relative to the assets folder
// ("levels/level07.track.json"), or "" when there is no such template. `make(name, rel, path, doc, error)`
// turns that file (`path` on disk) into the scene-file JSON a template file would hold; false with one line
// naming `rel` for a bad file. make() may run on a worker (prefetch), so it touches nothing but the file.
// The JSON then goes through the loader's own checks, as a file's does.
struct TemplateMaker {
    std::function<std::string(const std::string& name)> source;
    // Made from what the game holds in memory: `source` only names it in messages, no file need exist
    // (make() is then given an empty path).
    bool fromMemory = false;
    std::function<bool(const std::string& name, const std::string& rel, const std::string& path, nlohmann::json& doc,
                       std::string& error)>
        make;
};
// Process-wide; registering a folder again replaces its maker. Before any engine loads such a template.
void registerTemplateMaker(const std::string& folder, TemplateMaker maker);

}  // namespace sky

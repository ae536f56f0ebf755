// Object templates (prefabs): an object tree built from a template file and kept out of every running
// scene. instantiate() copies a template, or a live object, into the active scene at a position and
// rotation: every component and registered field is copied and references that point inside the original
// tree are remapped to the copy. Templates are shared assets, immutable after load.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace sky {

class Template {
public:
    Template(std::string name, std::unique_ptr<Scene> store, SceneObject* root)
        : name_(std::move(name)), store_(std::move(store)), root_(root) {}
    const std::string& name() const { return name_; }
    SceneObject& root() const { return *root_; }

private:
    std::string name_;
    std::unique_ptr<Scene> store_;  // inert: never live, never updated
    SceneObject* root_;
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

}  // namespace sky

// State shared while one scene or template file is turned into objects: the file name and JSON path for
// error messages, references to resolve once every object exists, and the asset registry. CloneContext
// maps the objects and components of a copied tree to their copies, so references inside a template
// point into the copy. Used by the loader and the cloner only.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace sky {

class AssetRegistry;

class LoadContext {
public:
    LoadContext(std::string file, AssetRegistry& assets) : file_(std::move(file)), assets_(assets) {}

    const std::string& file() const { return file_; }
    AssetRegistry& assets() { return assets_; }
    // JSON path of the value being read ("/objects/2/components/0/speed").
    std::string path() const;
    void push(const std::string& segment) { path_.push_back(segment); }
    void pop() { path_.pop_back(); }

    // A reference "/A/B" (object) or "/A/B:Class" (component); `set` runs once every object exists.
    // `set` returns an error text ("" = fine), e.g. when the object lacks the wanted component.
    void deferReference(std::string ref, std::function<std::string(SceneObject* obj, const std::string& cls)> set);
    // Called by the loader: resolves everything deferred against `roots`; the first failure is returned.
    bool resolve(const std::vector<SceneObject*>& roots, std::string& error);

    // Template files being loaded (cycle detection).
    std::vector<std::string>& templateStack() { return templateStack_; }

    // Objects built so far (a template copy counts all of its objects) and how deep the one being built
    // sits (1 for a root), checked against the limits in load_limits.h.
    size_t objectCount = 0;
    size_t objectDepth = 0;

private:
    struct Deferred {
        std::string ref;
        std::string jsonPath;
        std::function<std::string(SceneObject*, const std::string&)> set;
    };
    std::string file_;
    AssetRegistry& assets_;
    std::vector<std::string> path_;
    std::vector<Deferred> deferred_;
    std::vector<std::string> templateStack_;
};

class CloneContext {
public:
    void add(const Object* src, Object* dst) { map_[src] = dst; }
    // The copy of `src` when it lies inside the copied tree, otherwise `src` itself.
    Object* map(const Object* src) const {
        auto it = map_.find(src);
        return it == map_.end() ? const_cast<Object*>(src) : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// "/a/b/c" for the segments; a very long path keeps its first and last few segments.
std::string jsonPath(const std::vector<std::string>& segments);

// Finds "/A/B/C" among `roots` (first segment names a root).
SceneObject* findPathIn(const std::vector<SceneObject*>& roots, std::string_view path);

}  // namespace sky

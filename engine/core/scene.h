// A scene: the root objects of one loaded scene file (or the objects kept across loads), plus per-scene
// services of engine modules (the physics world, ...). Owned by the SceneManager; objects are owned by it.
// Look-ups by tag, name and path search the scene's live objects. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace sky {

// Per-scene state of an engine module (e.g. the physics world); created on first use.
struct SceneService {
    virtual ~SceneService() = default;
};

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& file() const { return file_; }
    void setFile(std::string f) { file_ = std::move(f); }

    // A new, active object (under `parent`, or at the root). Live scenes run its lifecycle as components
    // are added.
    SceneObject* create(std::string name, SceneObject* parent = nullptr);

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* findWithTag(std::string_view tag) const;          // first active object, depth first
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // "/A/B/C" from a root (inactive objects included); optional ":Class" suffix is not handled here.
    SceneObject* findByPath(std::string_view path) const;

    // Visits every object depth first (parents before children), inactive ones too.
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;

    template <class T>
    T& service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end()) it = services_.emplace(typeid(T), std::make_unique<T>(*this)).first;
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* findService() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Engine internals -------------------------------------------------------------------------
    bool live() const { return live_; }
    void setLive(bool live);  // the staging→running switch: runs awake/onEnable on active objects
    void adoptRoot(std::unique_ptr<SceneObject> obj, size_t index = SIZE_MAX);
    std::unique_ptr<SceneObject> detachRoot(SceneObject* obj);
    void destroyAll();        // onDisable/onDestroy on every object, children first
    uint64_t structureVersion = 0;

private:
    std::string name_;
    int buildIndex_;
    std::string file_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> services_;
};

}  // namespace sky

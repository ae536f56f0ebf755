// Scene objects: name, tag, layer, active flag, a transform, children by index and attached components.
// A Scene owns its root objects, an object owns its children and components (unique_ptr). Create objects
// with Scene::create or instantiate(), remove them with destroy() (deferred to the end of the frame).
// Main thread only. Structural changes during a pass are safe: new objects join the next pass.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace sky {

class Component;
class Scene;
class SceneObject;
struct ClassInfo;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return pos_; }
    Quat localRotation() const { return rot_; }
    Vec3 localScale() const { return scale_; }
    Vec3 localEulerAngles() const { return rot_.toEuler(); }
    void setLocalPosition(Vec3 p) { pos_ = p; touch(); }
    void setLocalRotation(Quat q) { rot_ = q.normalized(); touch(); }
    void setLocalScale(Vec3 s) { scale_ = s; touch(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPositionAndRotation(Vec3 world, Quat rot) { setPosition(world); setRotation(rot); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation().forward(); }
    Vec3 up() const { return rotation().up(); }
    Vec3 right() const { return rotation().right(); }

    // Turns by Euler angles (degrees) about the object's own local axes.
    void rotate(Vec3 eulerDeg) { setLocalRotation(rot_ * Quat::euler(eulerDeg)); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }

    // Increases on every change of this transform or of an ancestor's; physics uses it to notice
    // scripts moving bodies.
    uint64_t changeStamp() const;
    // This transform's own part of changeStamp (its ancestors left out).
    uint64_t localStamp() const { return stamp_; }

    // Watches, for a system that follows many transforms that rarely move (physics' still colliders):
    // addWatch counts one on this transform and each ancestor. A change of a transform holding a count,
    // or an object holding one moved under another parent, advances watchedChanges(), so while that
    // stands still none of the watched transforms has moved. A count may stay behind after its watcher
    // is gone (the ancestors of a destroyed object, an old parent); that costs a check, never a move missed.
    void addWatch() const;
    void removeWatch() const;
    static uint64_t watchedChanges();

private:
    friend class SceneObject;
    void touch();
    SceneObject& owner_;
    Vec3 pos_{};
    Quat rot_{};
    Vec3 scale_{1, 1, 1};
    uint64_t stamp_ = 0;
    mutable uint32_t watches_ = 0;  // bookkeeping of the watchers, not the pose
};

class SceneObject final : public Object {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Activation propagates parent first (awake/onEnable), deactivation children first (onDisable).
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    // Child by index; out of range logs an error naming the object and returns nullptr.
    SceneObject* child(size_t index) const;
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Child path relative to this object: "Body/Wheel FL".
    SceneObject* find(std::string_view relativePath) const;
    // "/Root/Child/Leaf" from the scene root.
    std::string path() const;
    // Moves this object under `newParent` (nullptr: to the scene root). keepWorld keeps the world pose.
    void setParent(SceneObject* newParent, bool keepWorld = true);

    // Components. addComponent runs awake/onEnable at once when the object is live and active.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && c->alive()) out.push_back(t);
        return out;
    }
    // Depth first, this object included. Inactive objects are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    // By registered class name (or a registered base class name).
    Component* getComponentByClass(std::string_view className) const;

    // Engine internals -------------------------------------------------------------------------
    bool live() const { return live_; }            // part of a running scene (not a template or staging)
    bool destroyPending() const { return destroyPending_; }
    void markDestroyed();                          // used by destroy(); children too
    void setLiveRecursive(Scene* scene, bool live);
    std::unique_ptr<SceneObject> detachChild(SceneObject* child);
    void adoptChild(std::unique_ptr<SceneObject> child, size_t index = SIZE_MAX);
    void setSceneRecursive(Scene* s);
    void setActiveSilently(bool a) { activeSelf_ = a; }  // loader/cloner only: no lifecycle calls
    std::vector<std::unique_ptr<Component>>& mutableComponents() { return components_; }
    void removeDeadComponents();
    // Runs awake/onEnable down the tree when the object is live and active (after adopting a copy).
    void activateIfLive() { if (live_ && !destroyPending_ && activeInHierarchy()) propagateActivation(true); }

private:
    friend class Scene;
    void propagateActivation(bool becameActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool live_ = false;
    bool destroyPending_ = false;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

namespace detail {
// Engine internals: the destroys queued this frame, and "/A/B/C" split into its names.
std::vector<SceneObject*>& pendingObjectDestroys();
std::vector<Component*>& pendingComponentDestroys();
std::vector<std::string_view> splitPath(std::string_view path);
}  // namespace detail

// Deferred destroy: the object (and its children) or the component reads as not alive at once and is
// removed at the end of the frame (children first, onDisable then onDestroy). Safe inside its own callbacks.
void destroy(SceneObject* object);
void destroy(Component* component);
// Keeps a root object (and its children) across scene loads.
void dontDestroyOnLoad(SceneObject* object);

inline Transform& Component::transform() const { return owner_->transform(); }

}  // namespace sky

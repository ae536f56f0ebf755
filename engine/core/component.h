// Base of every script and engine component. The engine calls the lifecycle in the order docs/design.md
// gives: awake, onEnable, start (once, before the first update), update, fixedUpdate, onTriggerEnter,
// lateUpdate, onDisable, onDestroy. Owned by its SceneObject; keep Ref<T> to components, never raw pointers
// across frames. Routines and delayed calls started here stop with the component (see scheduler.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace sky {

class SceneObject;
class Transform;
class FrameLists;
struct ClassInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    bool hasOwner() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and its object active in the hierarchy of a running scene.
    bool isActiveAndEnabled() const;

    // The registered class (nullptr for a class that was never registered).
    const ClassInfo* classInfo() const;
    std::string className() const;

    // Lifecycle hooks --------------------------------------------------------------------------
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // A collider of `other`'s rigid body began to overlap a trigger (or this object's body entered one).
    virtual void onTriggerEnter(SceneObject& other) {}
    // Called by the scene loader once fields and references are set: a non-empty text fails the load
    // with that message (e.g. "a car needs wheels (field 'wheels')").
    virtual std::string validate() const { return {}; }

    // Timed routines (C++20 coroutines). The first step runs at once; the rest after each co_await.
    RoutineId startRoutine(Routine routine);
    // Starts a routine operation registered under `name` (e.g. "FindPlayer"). False if there is none.
    bool startRoutine(std::string_view name);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Calls by registered operation name, in game time.
    void invoke(std::string_view op, float delaySeconds);
    void invokeRepeating(std::string_view op, float delaySeconds, float repeatSeconds);
    void cancelInvoke();                     // every delayed and repeating call of this component
    void cancelInvoke(std::string_view op);
    bool isInvoking(std::string_view op) const;

    // Engine internals -------------------------------------------------------------------------
    void setOwner(SceneObject* o) { owner_ = o; }
    void setClassInfo(const ClassInfo* ci) { classInfo_ = ci; }
    void markDestroyed();
    bool destroyPending() const { return destroyPending_; }
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool enabledInWorld() const { return enabledInWorld_; }
    // Lifecycle drivers used by SceneObject/Scene; each guards against double calls.
    void runActivate();     // awake if needed, then onEnable if enabled
    void runDeactivate();   // onDisable if it was enabled in the world; stops routines & repeating calls
    void runStartIfDue(uint64_t frame);  // start once, in a frame after the one it was born in
    void runStart();
    void runDestroy();      // runDeactivate + onDestroy (only if it was awoken)
    // Puts this component into the frame passes it has work in now and takes it out of the others
    // (frame_lists.h); called whenever enabled, started, destroyed, active or live changes.
    void relist();
    int routineCount = 0;   // routines of this component still pending (maintained by the scheduler)
    int invokeCount = 0;
    uint64_t bornFrame = 0; // frame in which it was attached; it starts in a later frame

private:
    friend class FrameLists;
    SceneObject* owner_ = nullptr;
    FrameLists* lists_ = nullptr;
    int32_t listSlots_[4] = {-1, -1, -1, -1};  // index in each of the lists' passes, -1 when out
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledInWorld_ = false;
    bool destroyPending_ = false;
};

// A component as T, or nullptr: dynamic_cast, except for a final class, where an exact type check gives
// the same answer at a fraction of the cost (a cast through classes with interfaces walks the class graph
// and compares type names). The interface's per-frame layout asks several times for each object.
template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
        return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}

}  // namespace sky

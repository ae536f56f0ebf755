/*
 * Moves a component through its lifecycle by flags and keeps its place in the engine's frame
 * passes matched to them. Each flag changes before the hook it belongs to runs, so a hook that
 * calls back in meets the new state. relist() works out the passes from the flags alone. A hook
 * that throws is logged by Engine::guarded and the transition still counts.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/frame_lists.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"

namespace sky {

// The lists hold raw pointers, so a listed component clears its slots before its memory goes.
Component::~Component() {
    if (lists_) lists_->setMembership(*this, 0);
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Until the owner is live only the flag is stored, and runActivate() reads it later. Disabling
    // here runs onDisable but does not stop routines, unlike runDeactivate().
    if (!owner_ || !owner_->live() || destroyPending_ || !alive()) return;
    if (e) {
        if (owner_->activeInHierarchy()) runActivate();
    } else if (enabledInWorld_) {
        enabledInWorld_ = false;
        relist();
        Engine::guarded("onDisable", [this] { onDisable(); });
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->live() && alive() && owner_->activeInHierarchy();
}

const ClassInfo* Component::classInfo() const {
    if (!classInfo_) const_cast<Component*>(this)->classInfo_ = Registry::get().find(typeid(*this));
    return classInfo_;
}

std::string Component::className() const {
    const ClassInfo* ci = classInfo();
    return ci ? ci->name : std::string(typeid(*this).name());
}

void Component::runActivate() {
    if (!owner_ || destroyPending_) return;
    if (!awoken_) {
        awoken_ = true;
        Engine::guarded("awake", [this] { awake(); });
    }
    // Tested after awake(), which may have disabled or destroyed this component, or already
    // enabled it through setEnabled().
    if (enabled_ && !enabledInWorld_ && !destroyPending_ && owner_->activeInHierarchy()) {
        enabledInWorld_ = true;
        relist();
        Engine::guarded("onEnable", [this] { onEnable(); });
    } else {
        relist();
    }
}

void Component::runDeactivate() {
    if (enabledInWorld_) {
        enabledInWorld_ = false;
        relist();
        Engine::guarded("onDisable", [this] { onDisable(); });
    }
    if (Engine* e = Engine::current()) {
        if (routineCount > 0) e->scheduler().stopAll(*this);
        // Passing true limits this to repeating calls; runDestroy() passes false to drop one-shot
        // calls as well.
        if (invokeCount > 0) e->scheduler().cancelInvoke(*this, "", true);
    }
}

void Component::runStartIfDue(uint64_t frame) {
    // Born in frame 5, it is passed over in frame 5 and can start in frame 6. relist() moves it to
    // its update passes before start() runs, so its first update can come in that same frame.
    if (started_ || bornFrame >= frame) return;
    started_ = true;
    relist();
    Engine::guarded("start", [this] { start(); });
}

void Component::runDestroy() {
    runDeactivate();
    if (Engine* e = Engine::current()) {
        if (routineCount > 0) e->scheduler().stopAll(*this);
        if (invokeCount > 0) e->scheduler().cancelInvoke(*this, "", false);
    }
    // A component that never woke gets no onDestroy, and clearing the flag first makes a second
    // call skip it.
    if (awoken_) {
        awoken_ = false;
        Engine::guarded("onDestroy", [this] { onDestroy(); });
    }
}

void Component::markDestroyed() {
    if (destroyPending_) return;
    destroyPending_ = true;
    retireHandle();
    relist();
}

void Component::relist() {
    uint8_t mask = 0;
    if (enabledInWorld_ && !destroyPending_ && owner_ && owner_->live() && !owner_->destroyPending() &&
        owner_->activeInHierarchy()) {
        // Until started it sits in the Start pass alone, so no update pass holds it before
        // start().
        if (!started_) {
            mask = FrameLists::bit(FrameLists::Start);
        } else {
            const ClassInfo* ci = classInfo();
            const uint8_t hooks = ci ? ci->hooks : 0xFF;  // unregistered classes: assume every hook
            if (hooks & HookFixedUpdate) mask |= FrameLists::bit(FrameLists::Fixed);
            if (hooks & HookUpdate) mask |= FrameLists::bit(FrameLists::Update);
            if (hooks & HookLateUpdate) mask |= FrameLists::bit(FrameLists::Late);
        }
    }
    // With an empty mask the target is null and the component leaves through lists_, the lists
    // that hold it, even when another engine or none is current.
    Engine* e = mask ? Engine::current() : nullptr;
    FrameLists* target = e ? &e->frameLists() : nullptr;
    if (lists_ && lists_ != target) lists_->setMembership(*this, 0);
    if (target) target->setMembership(*this, mask);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!routine.valid()) return 0;
    // A disabled component may still start routines as long as its object is live and active.
    if (!isActiveAndEnabled() && !(owner_ && owner_->live() && owner_->activeInHierarchy())) {
        logError("routine not started: '" + (owner_ ? owner_->path() : std::string("?")) +
                 "' is inactive; activate the object before starting routines on it");
        return 0;
    }
    return engine().scheduler().start(*this, std::move(routine));
}

bool Component::startRoutine(std::string_view name) {
    const ClassInfo* ci = classInfo();
    const OpInfo* op = ci ? ci->op(name) : nullptr;
    if (!op || !op->routine) {
        logError("no routine named '" + std::string(name) + "' on " + className());
        return false;
    }
    std::string err;
    return op->call(*this, Arg{}, err);
}

void Component::stopRoutine(RoutineId id) { engine().scheduler().stop(id); }
void Component::stopAllRoutines() { engine().scheduler().stopAll(*this); }

void Component::invoke(std::string_view op, float delay) {
    engine().scheduler().invoke(*this, std::string(op), delay, 0, false);
}
void Component::invokeRepeating(std::string_view op, float delay, float repeat) {
    engine().scheduler().invoke(*this, std::string(op), delay, repeat, true);
}
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this, "", false); }
void Component::cancelInvoke(std::string_view op) { engine().scheduler().cancelInvoke(*this, op, false); }
bool Component::isInvoking(std::string_view op) const { return engine().scheduler().isInvoking(*this, op); }

}  // namespace sky

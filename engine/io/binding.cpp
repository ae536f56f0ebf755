/*
 * Fires bindings: finds the component a binding points at, then calls the named operation on it
 * through the Registry. A failure is logged, not returned, so invokeAll goes on to the next
 * binding.
 */
#include "engine/io/binding.h"
#include "engine/io/registry.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sky {

void Binding::invoke() const {
    Component* c = target.get();
    if (!c && !lateTarget.empty()) {
        // "tag:TAG" or "tag:TAG:Class", looked up now in the active scene (then the kept objects).
        std::string rest = lateTarget.substr(4), tag = rest, cls;
        // "tag:Player:CarController" leaves "Player:CarController" after substr(4), split here
        // into tag "Player" and class "CarController"; with no second colon the class stays empty.
        if (auto colon = rest.find(':'); colon != std::string::npos) {
            tag = rest.substr(0, colon);
            cls = rest.substr(colon + 1);
        }
        Engine& e = engine();
        SceneObject* o = e.scenes().active() ? e.scenes().active()->findWithTag(tag) : nullptr;
        if (!o) o = e.scenes().persistent().findWithTag(tag);
        if (o) {
            // Without a class name, the first live component whose class has the operation is
            // taken, so component order decides between several.
            if (!cls.empty()) c = o->getComponentByClass(cls);
            else
                for (auto& comp : o->components())
                    if (comp->alive() && comp->classInfo() && comp->classInfo()->op(call)) { c = comp.get(); break; }
        }
        if (!c) {
            logError("binding '" + call + "': no live target for " + lateTarget);
            return;
        }
    }
    if (!c) {
        logError("binding '" + call + "': its target has been destroyed or was never set");
        return;
    }
    std::string err;
    if (!Registry::call(*c, call, arg, err)) logError("binding '" + call + "' failed: " + err);
}

void invokeAll(const Event& event) {
    // Copy: a call may change the event's owner (or destroy it).
    Event copy = event;
    for (auto& b : copy) b.invoke();
}

}  // namespace sky

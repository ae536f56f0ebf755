/*
 * Holds the registered component classes, looks them up by name or by C++ type, and searches their
 * fields and operations through the chain of base classes. The registry owns the class records,
 * and both maps hold plain pointers to them. Creating a component attaches its class record, which
 * a later call by name reads back to find the operation.
 */
#include "engine/io/registry.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sky {

const FieldInfo* ClassInfo::field(std::string_view n) const {
    // Goes from the class itself towards its bases, so a field declared again in a derived class
    // hides the base's field of that name.
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& o : c->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool ClassInfo::isA(std::string_view className) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c->name == className) return true;
    return false;
}

void ClassInfo::allFields(std::vector<const FieldInfo*>& out) const {
    if (base) base->allFields(out);
    for (auto& f : fields) out.push_back(&f);
}

Registry& Registry::get() {
    static Registry r;
    return r;
}

ClassInfo* Registry::findMutable(std::string_view name) {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

ClassInfo& Registry::insert(std::unique_ptr<ClassInfo> ci) {
    // The records sit behind unique_ptr, so these pointers stay valid when classes_ grows. A type
    // registered under a second name keeps its first record in byType_, as emplace does not
    // replace an entry.
    ClassInfo* raw = ci.get();
    byName_[raw->name] = raw;
    byType_.emplace(raw->type, raw);
    classes_.push_back(std::move(ci));
    return *raw;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(std::string_view name) const {
    const ClassInfo* ci = find(name);
    // Abstract classes and those without a default constructor are registered with an empty
    // create, so they give nullptr here too.
    if (!ci || !ci->create) return nullptr;
    auto c = ci->create();
    c->setClassInfo(ci);
    return c;
}

std::vector<std::string> Registry::classNames() const {
    std::vector<std::string> names;
    for (auto& c : classes_) names.push_back(c->name);
    std::sort(names.begin(), names.end());
    return names;
}

bool Registry::call(Component& target, std::string_view opName, const Arg& arg, std::string& error) {
    if (!target.alive()) {
        error = "the target component has been destroyed";
        return false;
    }
    const ClassInfo* ci = target.classInfo();
    if (!ci) {
        error = "class of the target is not registered";
        return false;
    }
    const OpInfo* op = ci->op(opName);
    if (!op) {
        error = ci->name + " has no operation '" + std::string(opName) + "'";
        return false;
    }
    // An argument given to an operation that takes none is ignored, like an unused event parameter.
    if (op->arg != ArgType::None && arg.type == ArgType::None) {
        error = ci->name + "." + op->name + " needs an argument";
        return false;
    }
    bool ok = false;
    // A std::exception thrown by the operation becomes an error text, so callers see it as an
    // ordinary failed call.
    try {
        ok = op->call(target, arg, error);
    } catch (const std::exception& e) {
        error = std::string(op->name) + " failed: " + e.what();
        return false;
    }
    return ok;
}

SceneObject* resolveObjectArg(const Arg& a, std::string& error) {
    if (a.type == ArgType::Object) {
        if (SceneObject* o = a.obj.get()) return o;
        error = "the object argument has been destroyed";
        return nullptr;
    }
    if (a.type == ArgType::String && !a.s.empty()) {
        Engine& e = engine();
        // The active scene is searched first, then the persistent one, so a path present in both
        // gives the active scene's object. With no active scene the persistent one is still
        // searched.
        SceneObject* o = e.scenes().active() ? e.scenes().active()->findByPath(a.s) : nullptr;
        if (!o) o = e.scenes().persistent().findByPath(a.s);
        if (o) return o;
        error = "no object at '" + a.s + "'";
        return nullptr;
    }
    error = "this operation takes an object";
    return nullptr;
}

}  // namespace sky

#include "engine/core/scene_switcher.h"

namespace sky {
void registerCoreComponents() { Registry::get().add<SceneSwitcher>("SceneSwitcher"); }
}  // namespace sky

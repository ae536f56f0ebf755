// The reflection registry: component class name -> factory, public fields by their code names, public
// operations by name (no argument, or one int, float, string or object argument; operations that return a
// Routine start it on the component). Scene files, template copies, bindings, delayed calls by name and
// the scenario runner's `call` all go through it. Register classes once at start-up, before loading scenes.
// A component's fields come from its field list (fields.h), its operations from `.op` calls:
//
//     void GameManager::reflect(ClassBuilder<GameManager>& b) {
//         SKY_REFLECT_FIELDS(b, GAME_MANAGER_FIELDS);
//         b.op("restartButton", &GameManager::restartButton);
//     }
//     Registry::get().add<GameManager>("GameManager");      // uses T::reflect
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/arg.h"

namespace sky {

using json = nlohmann::json;

class LoadContext;
class CloneContext;

// How one field type is read from JSON, copied between components (with reference remapping) and written
// back to JSON. Specialise FieldTraits<T> for new field types (see field_types.h).
struct FieldCodec {
    virtual ~FieldCodec() = default;
    virtual const char* typeName() const = 0;
    // Returns false with `error` set for a value of the wrong type.
    virtual bool load(void* field, const json& value, LoadContext& ctx, std::string& error) const = 0;
    virtual void copy(void* dst, const void* src, CloneContext& ctx) const = 0;
    virtual json save(const void* field) const = 0;
    // Reference fields and lists of references: the objects they point at, in order (nullptr for none or
    // a dead one). False for every other type.
    virtual bool referencedObjects(const void* field, std::vector<SceneObject*>& out) const { return false; }
};

struct FieldInfo {
    std::string name;
    const FieldCodec* codec = nullptr;
    std::function<void*(Component&)> address;
};

struct OpInfo {
    std::string name;
    ArgType arg = ArgType::None;
    bool routine = false;
    // Converts the argument as needed (int<->float, object path); returns false with `error` when it can't.
    std::function<bool(Component&, const Arg&, std::string& error)> call;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    const ClassInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Which per-frame hooks the class overrides (HookUpdate | HookFixedUpdate | HookLateUpdate); the
    // frame passes skip components that have nothing to do in them.
    uint8_t hooks = 0xFF;

    const FieldInfo* field(std::string_view n) const;   // searches base classes too
    const OpInfo* op(std::string_view n) const;
    bool isA(std::string_view className) const;
    // Every field of this class and its bases, base fields first.
    void allFields(std::vector<const FieldInfo*>& out) const;
};

// Resolves an object argument: the Ref it carries, or its text as a path in the active scene.
SceneObject* resolveObjectArg(const Arg& a, std::string& error);

template <class T>
struct FieldTraits;  // defined in field_types.h

template <class T>
const FieldCodec* codecFor();

template <class T>
class ClassBuilder {
public:
    using Class = T;
    explicit ClassBuilder(ClassInfo& ci) : ci_(ci) {}

    template <class F>
    ClassBuilder& field(const char* name, F T::*member) {
        ci_.fields.push_back({name, codecFor<F>(), [member](Component& c) -> void* {
                                  return &(static_cast<T&>(c).*member);
                              }});
        return *this;
    }

    ClassBuilder& op(const char* name, void (T::*fn)()) {
        return add(name, ArgType::None, false, [fn](Component& c, const Arg&, std::string&) {
            (static_cast<T&>(c).*fn)();
            return true;
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(int)) {
        return add(name, ArgType::Int, false, [fn](Component& c, const Arg& a, std::string& e) {
            if (!numeric(a, e) || !wholeNumber(a, e)) return false;
            (static_cast<T&>(c).*fn)(static_cast<int>(a.type == ArgType::Float ? (long long)a.f : a.i));
            return true;
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(float)) {
        return add(name, ArgType::Float, false, [fn](Component& c, const Arg& a, std::string& e) {
            if (!numeric(a, e) || !finiteFloat(a, e)) return false;
            (static_cast<T&>(c).*fn)(static_cast<float>(a.type == ArgType::Int ? double(a.i) : a.f));
            return true;
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(bool)) {
        return add(name, ArgType::Int, false, [fn](Component& c, const Arg& a, std::string& e) {
            if (!numeric(a, e)) return false;
            (static_cast<T&>(c).*fn)(a.i != 0);
            return true;
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(std::string)) {
        return add(name, ArgType::String, false, [fn](Component& c, const Arg& a, std::string&) {
            (static_cast<T&>(c).*fn)(argText(a));
            return true;
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(const std::string&)) {
        return add(name, ArgType::String, false, [fn](Component& c, const Arg& a, std::string&) {
            (static_cast<T&>(c).*fn)(argText(a));
            return true;
        });
    }
    ClassBuilder& op(const char* name, void (T::*fn)(SceneObject*)) {
        return add(name, ArgType::Object, false, [fn](Component& c, const Arg& a, std::string& e) {
            SceneObject* o = resolveObjectArg(a, e);
            if (!o) return false;
            (static_cast<T&>(c).*fn)(o);
            return true;
        });
    }
    ClassBuilder& op(const char* name, Routine (T::*fn)()) {
        return add(name, ArgType::None, true, [fn](Component& c, const Arg&, std::string&) {
            c.startRoutine((static_cast<T&>(c).*fn)());
            return true;
        });
    }
    ClassBuilder& op(const char* name, Routine (T::*fn)(std::string)) {
        return add(name, ArgType::String, true, [fn](Component& c, const Arg& a, std::string&) {
            c.startRoutine((static_cast<T&>(c).*fn)(argText(a)));
            return true;
        });
    }

private:
    ClassBuilder& add(const char* name, ArgType t, bool routine,
                      std::function<bool(Component&, const Arg&, std::string&)> f) {
        ci_.ops.push_back({name, t, routine, std::move(f)});
        return *this;
    }
    static bool numeric(const Arg& a, std::string& e) {
        if (a.type == ArgType::Int || a.type == ArgType::Float) return true;
        e = "this operation takes a number";
        return false;
    }
    // An int operation takes -2147483648..2147483647 (a float argument is cut to its whole part).
    static bool wholeNumber(const Arg& a, std::string& e) {
        double v = a.type == ArgType::Float ? std::trunc(a.f) : double(a.i);
        if (v >= -2147483648.0 && v <= 2147483647.0) return true;
        e = "this operation takes a whole number from -2147483648 to 2147483647";
        return false;
    }
    static bool finiteFloat(const Arg& a, std::string& e) {
        double v = a.type == ArgType::Int ? double(a.i) : a.f;
        if (std::fabs(v) <= 3.4028234663852886e38) return true;
        e = "this operation takes a finite number of at most 3.4e38 in size";
        return false;
    }
    static std::string argText(const Arg& a) {
        if (a.type == ArgType::Int) return std::to_string(a.i);
        if (a.type == ArgType::Float) return std::to_string(a.f);
        return a.s;
    }
    ClassInfo& ci_;
};

enum : uint8_t { HookUpdate = 1, HookFixedUpdate = 2, HookLateUpdate = 4 };

// A hook counts as overridden when T (or a base between T and Component) declares it.
template <class T>
constexpr uint8_t hookMask() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= HookLateUpdate;
    return m;
}

class Registry {
public:
    static Registry& get();

    // Registers T under `name` with base class `Base` (fields and operations of Base are inherited).
    // T::reflect(ClassBuilder<T>&) fills it when present. Registering the same name twice is a no-op.
    template <class T, class Base = Component>
    ClassInfo& add(const std::string& name) {
        if (auto* existing = findMutable(name)) return *existing;
        auto ci = std::make_unique<ClassInfo>();
        ci->name = name;
        ci->type = typeid(T);
        ci->base = std::is_same_v<Base, Component> ? nullptr : find(typeid(Base));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            ci->create = [] { return std::unique_ptr<Component>(new T()); };
        ci->hooks = hookMask<T>();
        ClassBuilder<T> b(*ci);
        if constexpr (requires { T::reflect(b); }) T::reflect(b);
        return insert(std::move(ci));
    }

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    // Creates a component of a registered class, with its ClassInfo attached; nullptr if unknown.
    std::unique_ptr<Component> create(std::string_view name) const;
    std::vector<std::string> classNames() const;

    // Calls an operation by name on a component (bindings, delayed calls, the scenario runner).
    // False with `error` set when the class has no such operation or the argument doesn't fit.
    static bool call(Component& target, std::string_view op, const Arg& arg, std::string& error);

private:
    ClassInfo* findMutable(std::string_view name);
    ClassInfo& insert(std::unique_ptr<ClassInfo> ci);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

// Registers the engine's own core component classes (SceneSwitcher).
void registerCoreComponents();

}  // namespace sky

#include "engine/io/field_types.h"

// Field types that scene files can set, and how each is read, copied and written back:
// bool, int, float, double, std::string, Vec2, Vec3 ([x, y, z]), Quat (Euler degrees [x, y, z]),
// Color ([r, g, b] or [r, g, b, a], 0..1, or "#rrggbb[aa]"), enums (as integers), Ref<SceneObject>
// ("/A/B"), Ref<SomeComponent> ("/A/B:Class" or "/A/B"), std::shared_ptr<Asset> ("asset:kind/name"),
// TemplateRef ("template:cars/car0"), Binding / Event, std::vector of any of these, and definition
// structs that list their fields (struct_builder.h). Add a FieldTraits<T> specialisation for a new type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/assets.h"
#include "engine/io/binding.h"
#include "engine/io/load_context.h"
#include "engine/io/load_limits.h"
#include "engine/io/registry.h"
#include "engine/io/template.h"

namespace sky {

// Bridges code that knows a field only as a void pointer and code that knows its type: each call
// casts the pointer back to T and passes it to FieldTraits<T>. The pointer must really point at a
// T, as nothing here can check it. A new field type needs name, load, copy and save in its traits;
// objects is optional.
template <class T>
struct FieldTraitsCodec final : FieldCodec {
    const char* typeName() const override { return FieldTraits<T>::name(); }
    bool load(void* f, const json& v, LoadContext& ctx, std::string& e) const override {
        return FieldTraits<T>::load(*static_cast<T*>(f), v, ctx, e);
    }
    void copy(void* d, const void* s, CloneContext& ctx) const override {
        FieldTraits<T>::copy(*static_cast<T*>(d), *static_cast<const T*>(s), ctx);
    }
    json save(const void* f) const override { return FieldTraits<T>::save(*static_cast<const T*>(f)); }
    bool referencedObjects(const void* f, std::vector<SceneObject*>& out) const override {
        // Tested at compile time. False tells the caller that this field type does not list
        // objects, which differs from true with nothing added, such as an empty list of
        // references.
        if constexpr (requires { FieldTraits<T>::objects(*static_cast<const T*>(f), out); }) {
            FieldTraits<T>::objects(*static_cast<const T*>(f), out);
            return true;
        } else {
            return false;
        }
    }
};

// Makes one codec per type on first use and returns the same pointer from then on. The codec holds
// no data, so all fields of type T can share it, and the caller must not delete it.
template <class T>
const FieldCodec* codecFor() {
    static const FieldTraitsCodec<T> codec;
    return &codec;
}

// Plain values copy by assignment.
template <class T>
struct PlainTraits {
    static void copy(T& d, const T& s, CloneContext&) { d = s; }
};

// Whole numbers are accepted too: 0 is false and any other is true. 1.0 is refused, as the JSON
// library counts it as a float, not an integer.
template <>
struct FieldTraits<bool> : PlainTraits<bool> {
    static const char* name() { return "bool"; }
    static bool load(bool& f, const json& v, LoadContext&, std::string& e) {
        if (v.is_boolean()) { f = v.get<bool>(); return true; }
        if (v.is_number_integer()) { f = v.get<long long>() != 0; return true; }
        e = "expected true or false";
        return false;
    }
    static json save(const bool& f) { return f; }
};

// A whole number within lo..hi (an integral float such as 3.0 counts); false with `e` naming the range.
bool readInteger(const json& v, long long lo, long long hi, long long& out, std::string& e);
// A number that is finite as a float (or a double); false with `e` naming the limit.
bool readFloat(const json& v, float& out, std::string& e);
bool readDouble(const json& v, double& out, std::string& e);

// Reads into x first, so a refused value leaves f as it was; 3.0 gives 3, while 2.5 and 3000000000
// are errors.
template <>
struct FieldTraits<int> : PlainTraits<int> {
    static const char* name() { return "int"; }
    static bool load(int& f, const json& v, LoadContext&, std::string& e) {
        long long x;
        if (!readInteger(v, INT32_MIN, INT32_MAX, x, e)) return false;
        f = int(x);
        return true;
    }
    static json save(const int& f) { return f; }
};

template <>
struct FieldTraits<float> : PlainTraits<float> {
    static const char* name() { return "float"; }
    static bool load(float& f, const json& v, LoadContext&, std::string& e) { return readFloat(v, f, e); }
    static json save(const float& f) { return f; }
};

template <>
struct FieldTraits<double> : PlainTraits<double> {
    static const char* name() { return "double"; }
    static bool load(double& f, const json& v, LoadContext&, std::string& e) { return readDouble(v, f, e); }
    static json save(const double& f) { return f; }
};

template <>
struct FieldTraits<std::string> : PlainTraits<std::string> {
    static const char* name() { return "string"; }
    static bool load(std::string& f, const json& v, LoadContext&, std::string& e) {
        if (v.is_string()) { f = v.get<std::string>(); return true; }
        e = "expected a string";
        return false;
    }
    static json save(const std::string& f) { return f; }
};

// Reads between minCount and maxCount numbers into out. Passing 3 and 4 makes the fourth optional,
// and the caller sets its default beforehand.
bool loadFloats(const json& v, float* out, size_t minCount, size_t maxCount, std::string& e);

template <>
struct FieldTraits<Vec2> : PlainTraits<Vec2> {
    static const char* name() { return "vec2"; }
    static bool load(Vec2& f, const json& v, LoadContext&, std::string& e) {
        float a[2]; if (!loadFloats(v, a, 2, 2, e)) return false; f = {a[0], a[1]}; return true;
    }
    static json save(const Vec2& f) { return json::array({f.x, f.y}); }
};

template <>
struct FieldTraits<Vec3> : PlainTraits<Vec3> {
    static const char* name() { return "vec3"; }
    static bool load(Vec3& f, const json& v, LoadContext&, std::string& e) {
        float a[3]; if (!loadFloats(v, a, 3, 3, e)) return false; f = {a[0], a[1], a[2]}; return true;
    }
    static json save(const Vec3& f) { return json::array({f.x, f.y, f.z}); }
};

// Held as a quaternion, but read and written as three angles. Several sets of angles can describe
// one rotation, so the three saved may differ from the three loaded.
template <>
struct FieldTraits<Quat> : PlainTraits<Quat> {
    static const char* name() { return "rotation"; }
    static bool load(Quat& f, const json& v, LoadContext&, std::string& e) {
        float a[3]; if (!loadFloats(v, a, 3, 3, e)) return false; f = Quat::euler({a[0], a[1], a[2]}); return true;
    }
    static json save(const Quat& f) { Vec3 d = f.toEuler(); return json::array({d.x, d.y, d.z}); }
};

// List parts are taken as given and not clamped to 0..1, while the text form can only give values
// within it.
bool parseColor(const json& v, Color& out, std::string& e);

template <>
struct FieldTraits<Color> : PlainTraits<Color> {
    static const char* name() { return "color"; }
    static bool load(Color& f, const json& v, LoadContext&, std::string& e) { return parseColor(v, f, e); }
    static json save(const Color& f) { return json::array({f.r, f.g, f.b, f.a}); }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldTraits<E> : PlainTraits<E> {
    static const char* name() { return "enum"; }
    static bool load(E& f, const json& v, LoadContext&, std::string& e) {
        long long x;
        // Stricter than int: readInteger would take 2.0 as 2, so floats are turned away before it
        // is called.
        if (!v.is_number_integer()) { e = "expected an integer"; return false; }
        if (!readInteger(v, INT32_MIN, INT32_MAX, x, e)) return false;
        f = static_cast<E>(int(x));
        return true;
    }
    static json save(const E& f) { return static_cast<int>(f); }
};

// References ---------------------------------------------------------------------------------------
std::string componentMismatch(SceneObject* obj, const std::string& cls, const char* wanted);
Component* pickComponent(SceneObject* obj, const std::string& cls);

// A reference is filled in two steps: load checks the shape of the text and leaves the reference
// empty, then the callback sets it once resolve() has found the object.
template <class T>
struct FieldTraits<Ref<T>> {
    static const char* name() { return "reference"; }
    static bool load(Ref<T>& f, const json& v, LoadContext& ctx, std::string& e) {
        f.reset();
        if (v.is_null()) return true;
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>()[0] != '/') {
            e = "expected a reference like \"/Parent/Child\" or \"/Parent/Child:Class\" (or null)";
            return false;
        }
        // The callback writes through this address later, so the field must not move or be
        // destroyed before resolve() runs.
        Ref<T>* slot = &f;
        ctx.deferReference(v.get<std::string>(), [slot](SceneObject* obj, const std::string& cls) -> std::string {
            if constexpr (std::is_same_v<T, SceneObject>) {
                if (!cls.empty()) return "a scene object reference must not name a class";
                *slot = obj;
                return "";
            } else {
                if (cls.empty()) {
                    if (auto* c = obj->getComponent<T>()) { *slot = c; return ""; }
                    return componentMismatch(obj, cls, typeid(T).name());
                }
                Component* c = pickComponent(obj, cls);
                // The cast refuses a component that exists under that name but is not a T; where T
                // is a base class, a derived component passes.
                if (auto* t = dynamic_cast<T*>(c)) { *slot = t; return ""; }
                return componentMismatch(obj, cls, typeid(T).name());
            }
        });
        return true;
    }
    // Points the copy at whatever ctx.map gives for the source's object, so the copy need not
    // share the original's target; an empty reference stays empty.
    static void copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
        T* p = s.get();
        d = p ? static_cast<T*>(static_cast<Object*>(ctx.map(p))) : nullptr;
    }
    static json save(const Ref<T>& f) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            return f.get() ? json(f->path()) : json();
        } else {
            // Only the owner's path is written, with no class; load then finds the component by
            // its type T.
            return f.get() ? json(f->object().path()) : json();
        }
    }
    // Adds one entry per reference, null when it is empty, so callers must be ready for null and
    // can match entries to list positions.
    static void objects(const Ref<T>& f, std::vector<SceneObject*>& out) {
        if constexpr (std::is_same_v<T, SceneObject>) out.push_back(f.get());
        else out.push_back(f.get() ? &f->object() : nullptr);
    }
};

// Assets and templates -----------------------------------------------------------------------------
// `whenFirstCopied`: the file only has to exist now; it is read and built at its first copy.
bool loadTemplateRef(TemplateRef& f, const json& v, LoadContext& ctx, std::string& e, bool whenFirstCopied = false);
std::shared_ptr<void> loadAssetRaw(const json& v, LoadContext& ctx, std::string& e,
                                   const std::function<std::shared_ptr<void>(const std::string&, std::string&)>& get);

template <class T>
struct FieldTraits<std::shared_ptr<T>> {
    static const char* name() { return std::is_same_v<T, Template> ? "template" : "asset"; }
    static bool load(std::shared_ptr<T>& f, const json& v, LoadContext& ctx, std::string& e) {
        if constexpr (std::is_same_v<T, Template>) {
            return loadTemplateRef(f, v, ctx, e);
        } else {
            if (v.is_null()) { f.reset(); return true; }
            // The type T is dropped here and put back below; the cast back is valid because this
            // same getter made the pointer from a T.
            auto raw = loadAssetRaw(v, ctx, e, [&ctx](const std::string& n, std::string& err) {
                return std::static_pointer_cast<void>(ctx.assets().template get<T>(n, &err));
            });
            if (!raw) return false;
            f = std::static_pointer_cast<T>(raw);
            return true;
        }
    }
    // Only the pointer is copied, so both fields share one asset and a change made through one is
    // seen through the other.
    static void copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, CloneContext&) { d = s; }
    static json save(const std::shared_ptr<T>& f) { return f ? json("asset") : json(); }
};

// Bindings -----------------------------------------------------------------------------------------
template <>
struct FieldTraits<Binding> {
    static const char* name() { return "binding"; }
    static bool load(Binding& f, const json& v, LoadContext& ctx, std::string& e);
    static void copy(Binding& d, const Binding& s, CloneContext& ctx);
    // There is no objects() here, so the codec answers false from referencedObjects for a binding,
    // even one that points at a component.
    static json save(const Binding& f);
};

// Lists --------------------------------------------------------------------------------------------
template <class T>
struct FieldTraits<std::vector<T>> {
    static const char* name() { return "list"; }
    static bool load(std::vector<T>& f, const json& v, LoadContext& ctx, std::string& e) {
        if (!v.is_array()) { e = "expected a list"; return false; }
        if (v.size() > limits::kMaxListItems) {
            e = "a list of " + std::to_string(v.size()) + " items; a list may have at most " +
                std::to_string(limits::kMaxListItems);
            return false;
        }
        // An element type can forbid empty lists by offering emptyListError() with a message;
        // types without it skip this at compile time.
        if constexpr (requires { FieldTraits<T>::emptyListError(); }) {
            if (v.empty() && !FieldTraits<T>::emptyListError().empty()) { e = FieldTraits<T>::emptyListError(); return false; }
        }
        // Emptied before the resize so that each element starts at its default and keeps nothing
        // from an earlier load.
        f.clear();
        f.resize(v.size());  // sized first: deferred references keep pointing at stable elements
        for (size_t i = 0; i < v.size(); ++i) {
            // The index becomes part of the path recorded for deferred references; each push needs
            // its pop, on the failure exit too.
            ctx.push(std::to_string(i));
            std::string err;
            T tmp{};
            bool ok;
            // std::vector<bool> packs its bits and cannot hand out a bool&, so the value goes
            // through tmp.
            if constexpr (std::is_same_v<T, bool>) {
                ok = FieldTraits<bool>::load(tmp, v[i], ctx, err);
                f[i] = tmp;
            } else if constexpr (std::is_same_v<T, TemplateRef>) {
                ok = loadTemplateRef(f[i], v[i], ctx, err, true);  // a catalogue: entries built when copied
            } else {
                ok = FieldTraits<T>::load(f[i], v[i], ctx, err);
            }
            // Nested lists stack their prefixes: 1e39 as the third number of the second Vec3 gives
            // a message starting "item 1: item 2: expected a number".
            if (!ok) { e = "item " + std::to_string(i) + ": " + err; ctx.pop(); return false; }
            ctx.pop();
        }
        return true;
    }
    // d and s must be different lists, since d is emptied before s is read.
    static void copy(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                d[i] = s[i];
            } else {
                FieldTraits<T>::copy(d[i], s[i], ctx);
            }
        }
    }
    // Exists only when the element type has objects(), so the codec's test also works for lists:
    // true for a list of references, false for a list of ints, and likewise for lists of lists.
    static void objects(const std::vector<T>& f, std::vector<SceneObject*>& out)
        requires requires(const T& t, std::vector<SceneObject*>& o) { FieldTraits<T>::objects(t, o); }
    {
        for (const T& item : f) FieldTraits<T>::objects(item, out);
    }
    static json save(const std::vector<T>& f) {
        json a = json::array();
        for (size_t i = 0; i < f.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) a.push_back(bool(f[i]));
            else a.push_back(FieldTraits<T>::save(f[i]));
        }
        return a;
    }
};

}  // namespace sky

#include "engine/io/struct_builder.h"

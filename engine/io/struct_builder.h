// Definition structs that scene files write inside a component (a tween, a clip, a wheel) are read
// through one reflected builder, the way components list their fields. A struct declares
//     static void reflect(StructBuilder<TweenDef>& b) { b.field("duration", &TweenDef::duration, check); }
// and FieldTraits<T> then loads it from a JSON object (unknown keys fail with "unknown field 'x'"),
// copies it (references inside remapped) and writes it back. Built once per type, on first use.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/io/field_types.h"

namespace sky {

// One name of an enum value in scene files; tables may list extra spellings after the main one.
template <class E>
struct EnumName {
    E value;
    const char* name;
};

bool sameNameIgnoringCase(std::string_view a, std::string_view b);

template <class E>
const char* enumName(std::span<const EnumName<E>> names, E value) {
    for (auto& n : names)
        if (n.value == value) return n.name;
    return names.empty() ? "" : names.front().name;
}

template <class E>
bool parseEnumName(std::span<const EnumName<E>> names, std::string_view text, E& out) {
    for (auto& n : names)
        if (sameNameIgnoringCase(text, n.name)) { out = n.value; return true; }
    return false;
}

template <class E>
std::string enumNameList(std::span<const EnumName<E>> names) {
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

template <class T>
struct StructInfo {
    struct Field {
        std::string name;
        std::string required;  // the error when the key is absent ("" = optional)
        std::function<bool(T&, const json&, LoadContext&, std::string&)> load;
        std::function<void(T&, const T&, CloneContext&)> copy;
        std::function<json(const T&)> save;
    };
    std::string typeName = "struct";  // what messages call one ("tween", "wheel")
    std::string notAnObject = "expected an object";
    std::string emptyList;  // the error for an empty list of these ("" = an empty list is fine)
    std::vector<Field> fields;
};

template <class T>
class StructBuilder {
public:
    explicit StructBuilder(StructInfo<T>& info) : info_(info) {}

    // What messages call one of these, and the error for a value that is not an object (best with an
    // example of the form).
    StructBuilder& describe(std::string typeName, std::string expected) {
        info_.typeName = std::move(typeName);
        info_.notAnObject = std::move(expected);
        return *this;
    }
    // A list of these must not be empty; `text` says what to write instead.
    StructBuilder& nonEmptyList(std::string text) { info_.emptyList = std::move(text); return *this; }
    // The field added last must be present.
    StructBuilder& required(std::string text) { info_.fields.back().required = std::move(text); return *this; }

    template <class F>
    StructBuilder& field(const char* name, F T::*member) {
        return field(name, member, [](F&) { return ""; });
    }

    // `check(value)` runs after a successful read and returns the problem ("" = fine); it may also
    // settle the value (a loop count of 0 meaning 1).
    template <class F, class Check>
    StructBuilder& field(const char* name, F T::*member, Check check) {
        typename StructInfo<T>::Field f;
        f.name = name;
        f.load = [member, check](T& t, const json& v, LoadContext& ctx, std::string& e) {
            F& x = t.*member;
            bool ok;
            if constexpr (std::is_same_v<F, Event>) {
                // A single binding may be written without the surrounding list.
                ok = FieldTraits<F>::load(x, v.is_object() ? json::array({v}) : v, ctx, e);
            } else {
                ok = FieldTraits<F>::load(x, v, ctx, e);
            }
            if (!ok) return false;
            std::string problem = check(x);
            if (problem.empty()) return true;
            e = std::move(problem);
            return false;
        };
        f.copy = [member](T& d, const T& s, CloneContext& ctx) { FieldTraits<F>::copy(d.*member, s.*member, ctx); };
        f.save = [member](const T& t) { return FieldTraits<F>::save(t.*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An enum written by name (case-insensitive); an unknown name lists the known ones.
    template <class E, size_t N>
    StructBuilder& named(const char* name, E T::*member, const EnumName<E> (&names)[N]) {
        std::span<const EnumName<E>> table(names);
        typename StructInfo<T>::Field f;
        f.name = name;
        f.load = [member, table, key = std::string(name)](T& t, const json& v, LoadContext&, std::string& e) {
            if (v.is_string() && parseEnumName(table, v.template get<std::string>(), t.*member)) return true;
            e = "unknown " + key + "; use one of " + enumNameList(table);
            return false;
        };
        f.copy = [member](T& d, const T& s, CloneContext&) { d.*member = s.*member; };
        f.save = [member, table](const T& t) { return json(enumName(table, t.*member)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    StructInfo<T>& info_;
};

template <class T>
concept ReflectedStruct = requires(StructBuilder<T>& b) { T::reflect(b); };

template <ReflectedStruct T>
const StructInfo<T>& structInfo() {
    static const StructInfo<T> info = [] {
        StructInfo<T> i;
        StructBuilder<T> b(i);
        T::reflect(b);
        return i;
    }();
    return info;
}

template <ReflectedStruct T>
struct FieldTraits<T> {
    static const char* name() { return structInfo<T>().typeName.c_str(); }
    static bool load(T& f, const json& v, LoadContext& ctx, std::string& e) {
        const StructInfo<T>& info = structInfo<T>();
        if (!v.is_object()) { e = info.notAnObject; return false; }
        f = T{};
        std::vector<bool> seen(info.fields.size(), false);
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            size_t i = 0;
            while (i < info.fields.size() && info.fields[i].name != k) ++i;
            if (i == info.fields.size()) { e = "unknown field '" + k + "'"; return false; }
            seen[i] = true;
            std::string err;
            ctx.push(k);
            bool ok = info.fields[i].load(f, *it, ctx, err);
            ctx.pop();
            if (!ok) { e = k + ": " + err; return false; }
        }
        for (size_t i = 0; i < info.fields.size(); ++i)
            if (!seen[i] && !info.fields[i].required.empty()) { e = info.fields[i].required; return false; }
        return true;
    }
    static void copy(T& d, const T& s, CloneContext& ctx) {
        d = s;
        for (auto& field : structInfo<T>().fields) field.copy(d, s, ctx);
    }
    static json save(const T& f) {
        json j = json::object();
        for (auto& field : structInfo<T>().fields) j[field.name] = field.save(f);
        return j;
    }
    static const std::string& emptyListError() { return structInfo<T>().emptyList; }
};

}  // namespace sky

/*
 * Reads JSON values into typed fields and reports what was wrong through an error text. The number
 * readers check range and finiteness, and the list and colour readers build on them. Object paths
 * are not looked up while a value is being read: binding targets and object arguments go to
 * LoadContext as callbacks that fill the field when resolve() runs. The field must therefore stay
 * at the same address until then. Templates and assets, by contrast, are fetched at once by name.
 */
#include "engine/io/field_types.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/engine.h"

namespace sky {

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// The unsigned test comes first because the JSON library also counts unsigned values as integers,
// and one above the long long range would wrap if read as signed. hi must not be negative, since
// it is compared as unsigned. A signed value out of range is still written to out, so use out only
// after true.
bool readInteger(const json& v, long long lo, long long hi, long long& out, std::string& e) {
    auto range = [&] { return " from " + std::to_string(lo) + " to " + std::to_string(hi); };
    bool fits = false;
    if (v.is_number_unsigned()) {
        fits = v.get<uint64_t>() <= uint64_t(hi);
        if (fits) out = static_cast<long long>(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        out = v.get<long long>();
        fits = out >= lo && out <= hi;
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // NaN never equals itself and is refused here along with 2.5; an infinity passes and is
        // caught by the range test below.
        if (!(std::trunc(d) == d)) { e = "expected an integer" + range() + " (got " + v.dump() + ")"; return false; }
        fits = d >= double(lo) && d <= double(hi);
        if (fits) out = static_cast<long long>(d);
    } else {
        e = "expected an integer";
        return false;
    }
    if (!fits) e = "expected an integer" + range() + " (got " + v.dump() + ")";
    return fits;
}

bool readDouble(const json& v, double& out, std::string& e) {
    if (!v.is_number()) { e = "expected a number"; return false; }
    out = v.get<double>();
    if (std::isfinite(out)) return true;
    e = "expected a finite number";
    return false;
}

bool readFloat(const json& v, float& out, std::string& e) {
    double d;
    if (!readDouble(v, d, e)) return false;
    // Checked before the cast, because converting a double outside the float range is undefined;
    // 1e39 stops here.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
        e = "expected a number of at most 3.4e38 in size (got " + v.dump() + ")";
        return false;
    }
    out = float(d);
    return true;
}

// Items are written as they are read, so out may be partly filled on failure, and places past
// v.size() keep what the caller put there. out needs room for maxCount floats.
bool loadFloats(const json& v, float* out, size_t minCount, size_t maxCount, std::string& e) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        e = "expected a list of " + std::to_string(minCount) + " numbers";
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) { e = "expected numbers in the list"; return false; }
        std::string why;
        if (!readFloat(v[i], out[i], why)) { e = "item " + std::to_string(i) + ": " + why; return false; }
    }
    return true;
}

bool parseColor(const json& v, Color& out, std::string& e) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = s.size() == 7 || s.size() == 9;
        ok = ok && s[0] == '#';
        // sscanf's %2x would also take blanks and signs, so each character must be a hex digit
        // before it runs.
        for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i]));
        if (ok) {
            std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
            if (s.size() == 9) std::sscanf(s.c_str() + 7, "%2x", &a);
            // "#ff8800" gives 255, 136 and 0, so about 1, 0.533 and 0, with alpha 1 from the
            // starting 255.
            out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return true;
        }
        e = "expected a colour like \"#ff8800\" or [r, g, b, a]";
        return false;
    }
    // A three-number list leaves c[3] alone, so the colour is opaque.
    float c[4] = {1, 1, 1, 1};
    if (!v.is_array() || v.size() < 3 || v.size() > 4) {
        e = "expected a colour like [r, g, b] or [r, g, b, a] (0..1) or \"#rrggbb\"";
        return false;
    }
    if (!loadFloats(v, c, 3, 4, e)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

std::string componentMismatch(SceneObject* obj, const std::string& cls, const char* wanted) {
    if (!cls.empty()) return "object '" + obj->path() + "' has no component of class " + cls + " of the kind this field needs";
    return "object '" + obj->path() + "' has no component of the kind this field needs; name the class after a colon";
}

Component* pickComponent(SceneObject* obj, const std::string& cls) {
    return obj->getComponentByClass(cls);
}

bool loadTemplateRef(TemplateRef& f, const json& v, LoadContext& ctx, std::string& e, bool whenFirstCopied) {
    f.reset();
    if (v.is_null()) return true;
    if (!v.is_string() || v.get<std::string>().rfind("template:", 0) != 0) {
        e = "expected a template like \"template:cars/car0\"";
        return false;
    }
    std::string name = v.get<std::string>().substr(9);
    // A name already on the stack means that loading has come back to it: with [a, b] on the
    // stack, a reference to a is a cycle.
    for (auto& s : ctx.templateStack())
        if (s == name) {
            e = "template cycle: \"" + name + "\" contains itself";
            return false;
        }
    // The name stays on the stack through both the fetch and ready(), and comes off before the
    // failure check, so either way out leaves the stack as it was.
    ctx.templateStack().push_back(name);
    std::string err;
    f = ctx.assets().get<Template>(name, &err);
    if (f && !whenFirstCopied && !f->ready(&err)) f.reset();
    ctx.templateStack().pop_back();
    if (!f) {
        e = "template \"" + name + "\" could not be loaded: " + err;
        return false;
    }
    return true;
}

// The getter knows the asset's type and this function does not, so one body serves all asset
// types. "asset:materials/red" asks it for "materials/red".
std::shared_ptr<void> loadAssetRaw(const json& v, LoadContext& ctx, std::string& e,
                                   const std::function<std::shared_ptr<void>(const std::string&, std::string&)>& get) {
    if (!v.is_string() || v.get<std::string>().rfind("asset:", 0) != 0) {
        e = "expected an asset like \"asset:materials/red\"";
        return nullptr;
    }
    std::string name = v.get<std::string>().substr(6);
    std::string err;
    auto p = get(name, err);
    if (!p) e = "asset \"" + name + "\" could not be loaded: " + err;
    return p;
}

// Bindings ------------------------------------------------------------------------------------------

bool FieldTraits<Binding>::load(Binding& f, const json& v, LoadContext& ctx, std::string& e) {
    f = Binding{};
    if (!v.is_object()) {
        e = "expected a binding {\"target\": \"/Obj:Class\", \"call\": \"operation\", \"arg\": ...}";
        return false;
    }
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg") {
            e = "unknown field '" + it.key() + "' in a binding";
            return false;
        }
    if (!v.contains("target") || !v["target"].is_string() || !v.contains("call") || !v["call"].is_string()) {
        e = "a binding needs \"target\" and \"call\" texts";
        return false;
    }
    f.call = v["call"].get<std::string>();
    if (v.contains("arg")) {
        const json& a = v["arg"];
        long long i = 0;
        double d = 0;
        std::string why;
        // Integers are tested first because they are numbers too: 3 becomes an Int argument and
        // must fit 32 bits, 3.0 becomes a Float.
        if (a.is_number_integer()) {
            if (!readInteger(a, INT32_MIN, INT32_MAX, i, why)) { e = "binding argument: " + why; return false; }
            f.arg = Arg::ofInt(i);
        } else if (a.is_number()) {
            if (!readDouble(a, d, why)) { e = "binding argument: " + why; return false; }
            f.arg = Arg::ofFloat(d);
        }
        else if (a.is_boolean()) f.arg = Arg::ofInt(a.get<bool>() ? 1 : 0);
        else if (a.is_string()) {
            std::string s = a.get<std::string>();
            // Kept as text for now; if it starts with '/', the callback below turns it into an
            // object argument, and an unknown path makes resolve() fail.
            f.arg = Arg::ofString(s);
            if (!s.empty() && s[0] == '/') {
                // An object path inside this file becomes an object argument (remapped in copies).
                Binding* slot = &f;
                ctx.deferReference(s, [slot, s](SceneObject* obj, const std::string&) -> std::string {
                    slot->arg.type = ArgType::Object;
                    slot->arg.obj = obj;
                    return "";
                });
            }
        } else if (!a.is_null()) {
            e = "a binding argument must be a number, a text or an object path";
            return false;
        }
    }
    std::string target = v["target"].get<std::string>();
    // A tag target has no object yet, so its class and operation are not checked until invoke().
    if (target.rfind("tag:", 0) == 0) {
        f.lateTarget = target;
        return true;
    }
    if (target.empty() || target[0] != '/') {
        e = "a binding target is \"/Object:Class\" or \"tag:TAG:Class\"";
        return false;
    }
    Binding* slot = &f;
    std::string call = f.call;
    // Runs from resolve(). The operation is checked here as well as at call time, so a wrong name
    // stops the load instead of showing up at the first click.
    ctx.deferReference(target, [slot, call](SceneObject* obj, const std::string& cls) -> std::string {
        Component* c = cls.empty() ? nullptr : obj->getComponentByClass(cls);
        if (cls.empty()) {
            // No class named: the first component that has the operation.
            for (auto& comp : obj->components())
                if (comp->classInfo() && comp->classInfo()->op(call)) { c = comp.get(); break; }
        }
        if (!c) return "object '" + obj->path() + "' has no component " + (cls.empty() ? "with operation '" + call + "'" : cls);
        if (!c->classInfo() || !c->classInfo()->op(call))
            return c->className() + " has no operation '" + call + "'";
        slot->target = c;
        return "";
    });
    return true;
}

void FieldTraits<Binding>::copy(Binding& d, const Binding& s, CloneContext& ctx) {
    // Copies everything first, then replaces the live pointers with what ctx.map gives for them;
    // lateTarget stays as text, so the copy does its own lookup.
    d = s;
    if (Component* c = s.target.get()) d.target = static_cast<Component*>(ctx.map(c));
    if (s.arg.type == ArgType::Object)
        if (SceneObject* o = s.arg.obj.get()) d.arg.obj = static_cast<SceneObject*>(ctx.map(o));
}

json FieldTraits<Binding>::save(const Binding& f) {
    json j;
    // The class is written out so that loading names the same kind of component again; without a
    // live target the tag text is written.
    if (Component* c = f.target.get()) j["target"] = c->object().path() + ":" + c->className();
    else j["target"] = f.lateTarget;
    j["call"] = f.call;
    switch (f.arg.type) {
        case ArgType::Int: j["arg"] = f.arg.i; break;
        case ArgType::Float: j["arg"] = f.arg.f; break;
        case ArgType::String: j["arg"] = f.arg.s; break;
        case ArgType::Object: j["arg"] = f.arg.obj.get() ? f.arg.obj->path() : ""; break;
        default: break;
    }
    return j;
}

}  // namespace sky

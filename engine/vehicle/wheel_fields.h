// How scene files write a car's wheels: a list of objects {"position": [x, y, z], "front": true,
// "powered": true, "radius": 0.38, "visual": "/Car/WheelFL"}; an empty list fails the load ("a car needs
// wheels"). Included by the vehicle package's .cpp files that register fields.
#pragma once

#include <string>
#include <vector>

#include "engine/io/field_types.h"
#include "engine/vehicle/car_controller.h"

namespace sky {

// Loading is strict: it stops at the first unknown key, bad value or missing position, and `e`
// then says which field was at fault. A failed load leaves `f` partly filled, so its contents
// count only when true comes back.
template <>
struct FieldTraits<WheelSpec> {
    static const char* name() { return "wheel"; }
    static bool load(WheelSpec& f, const json& v, LoadContext& ctx, std::string& e) {
        if (!v.is_object()) {
            e = "expected a wheel like {\"position\": [x, y, z], \"front\": true, \"radius\": 0.38}";
            return false;
        }
        // Starts from the defaults, so a key left out of the file gets WheelSpec's own value and
        // not whatever `f` held before.
        f = WheelSpec{};
        bool hasPosition = false;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            std::string err;
            bool ok;
            // Each push needs its pop, so the failure of a field is only acted on after the pop
            // below.
            ctx.push(k);
            // Also notes that a position was read, for the check after the loop.
            if (k == "position") ok = hasPosition = FieldTraits<Vec3>::load(f.position, *it, ctx, err);
            else if (k == "front") ok = FieldTraits<bool>::load(f.front, *it, ctx, err);
            else if (k == "powered") ok = FieldTraits<bool>::load(f.powered, *it, ctx, err);
            else if (k == "radius") {
                ok = FieldTraits<float>::load(f.radius, *it, ctx, err);
                // Written as a negated test so that NaN is refused along with zero and negative
                // radii.
                if (ok && !(f.radius > 0)) { ok = false; err = "must be positive"; }
            } else if (k == "visual") ok = FieldTraits<Ref<SceneObject>>::load(f.visual, *it, ctx, err);
            else { ok = false; err = "unknown field '" + k + "'"; }
            ctx.pop();
            if (!ok) {
                // An unknown key is already named in its message; other messages get the key in
                // front, so a radius of 0 gives "field 'radius': must be positive".
                e = err.rfind("unknown field", 0) == 0 ? err : "field '" + k + "': " + err;
                return false;
            }
        }
        if (!hasPosition) { e = "a wheel needs a 'position' (its centre, local to the car)"; return false; }
        return true;
    }
    // The visual goes through its own copy with the clone context, unlike the plain values. A
    // field added to WheelSpec needs a line here, or clones lose it.
    static void copy(WheelSpec& d, const WheelSpec& s, CloneContext& ctx) {
        d.position = s.position;
        d.front = s.front;
        d.powered = s.powered;
        d.radius = s.radius;
        FieldTraits<Ref<SceneObject>>::copy(d.visual, s.visual, ctx);
    }
    // Writes each field even at its default. The keys must stay ones that load() knows, since it
    // refuses others.
    static json save(const WheelSpec& f) {
        return json{{"position", FieldTraits<Vec3>::save(f.position)}, {"front", f.front}, {"powered", f.powered},
                    {"radius", f.radius}, {"visual", FieldTraits<Ref<SceneObject>>::save(f.visual)}};
    }
};

template <>
struct FieldTraits<std::vector<WheelSpec>> {
    static const char* name() { return "wheels"; }
    static bool load(std::vector<WheelSpec>& f, const json& v, LoadContext& ctx, std::string& e) {
        if (!v.is_array()) { e = "expected a list of wheels"; return false; }
        if (v.empty()) { e = "a car needs wheels: list four, each with position, front, powered and radius"; return false; }
        f.clear();
        f.resize(v.size());  // sized first: the wheels' visual references point at stable elements
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.push(std::to_string(i));
            std::string err;
            bool ok = FieldTraits<WheelSpec>::load(f[i], v[i], ctx, err);
            ctx.pop();
            // Indexes count from 0, so a bad radius on the third wheel reads "wheel 2: field
            // 'radius': must be positive".
            if (!ok) { e = "wheel " + std::to_string(i) + ": " + err; return false; }
        }
        return true;
    }
    static void copy(std::vector<WheelSpec>& d, const std::vector<WheelSpec>& s, CloneContext& ctx) {
        d.clear();
        // Sized before the loop, as in load(), so no wheel moves once its visual has been copied.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<WheelSpec>::copy(d[i], s[i], ctx);
    }
    static json save(const std::vector<WheelSpec>& f) {
        json a = json::array();
        for (auto& w : f) a.push_back(FieldTraits<WheelSpec>::save(w));
        return a;
    }
};

}  // namespace sky

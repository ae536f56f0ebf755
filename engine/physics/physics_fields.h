// How scene files set the physics module's own field types: lengths and sizes that may not be negative.
// Included by the physics .cpp files that register fields; not part of the public interface.
#pragma once

#include <string>

#include "engine/io/field_types.h"
#include "engine/physics/colliders.h"

namespace sky {

template <>
struct FieldTraits<Extent> : PlainTraits<Extent> {
    static const char* name() { return "length"; }
    static bool load(Extent& f, const json& v, LoadContext&, std::string& e) {
        float x;
        if (!readFloat(v, x, e)) return false;
        if (x < 0) { e = "must not be negative (got " + v.dump() + ")"; return false; }
        f = x;
        return true;
    }
    static json save(const Extent& f) { return f.value; }
};

template <>
struct FieldTraits<Extent3> : PlainTraits<Extent3> {
    static const char* name() { return "size"; }
    static bool load(Extent3& f, const json& v, LoadContext&, std::string& e) {
        float a[3];
        if (!loadFloats(v, a, 3, 3, e)) return false;
        if (a[0] < 0 || a[1] < 0 || a[2] < 0) { e = "must not be negative (got " + v.dump() + ")"; return false; }
        f = Extent3(a[0], a[1], a[2]);
        return true;
    }
    static json save(const Extent3& f) { return json::array({f.x, f.y, f.z}); }
};

}  // namespace sky

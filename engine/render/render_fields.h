// Scene-file field types of the render components: mesh shapes by name ("box", "wedge", ...) and the
// camera's per-layer culling distances (a list of up to 32 numbers, or {"10": 80} by layer). Included by
// the render components' reflect functions; safe to include anywhere.
#pragma once

#include <array>
#include <string>

#include "engine/io/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

// Defined in mesh_renderer.cpp and material.cpp beside their name tables; declared here so that
// the field traits and the material parser can use them.
const char* meshShapeName(MeshShape s);
bool meshShapeFromName(std::string_view name, MeshShape& out);
const char* patternName(TexturePattern p);
bool patternFromName(std::string_view name, TexturePattern& out);

template <>
struct FieldTraits<MeshShape> : PlainTraits<MeshShape> {
    static const char* name() { return "mesh shape"; }
    static bool load(MeshShape& f, const json& v, LoadContext&, std::string& e) {
        // An unknown string falls through to the error below, since the number test wants an
        // integer.
        if (v.is_string() && meshShapeFromName(v.get<std::string>(), f)) return true;
        long long n = 0;
        std::string range;
        // The enum's number is accepted as well, 0 for box up to 7 for slab. The text readInteger
        // leaves in range is dropped in favour of the message below.
        if (v.is_number_integer() && readInteger(v, 0, int(MeshShape::Slab), n, range)) {
            f = MeshShape(int(n));
            return true;
        }
        e = "expected a mesh shape: \"box\", \"wedge\", \"cylinder\", \"sphere\", \"plane\", \"capsule\" or \"water\"";
        return false;
    }
    // Saved by name even when loaded as a number, so a saved file does not depend on the enum's
    // order.
    static json save(const MeshShape& f) { return meshShapeName(f); }
};

template <>
struct FieldTraits<std::array<float, 32>> : PlainTraits<std::array<float, 32>> {
    static const char* name() { return "layer distances"; }
    static bool load(std::array<float, 32>& f, const json& v, LoadContext&, std::string& e) {
        // Filled on the side and copied to f at the end, so a failed load leaves the old distances
        // whole. Layers the file does not mention become 0.
        std::array<float, 32> out{};
        if (v.is_array()) {
            if (v.size() > 32) { e = "at most 32 layer distances"; return false; }
            for (size_t i = 0; i < v.size(); ++i) {
                if (!readFloat(v[i], out[i], e)) { e = "layer distance " + std::to_string(i) + ": " + e; return false; }
            }
        } else if (v.is_object()) {
            for (auto& [k, d] : v.items()) {
                char* end = nullptr;
                long layer = std::strtol(k.c_str(), &end, 10);
                // *end is non-zero when text follows the digits, so "10x" is refused while "10"
                // sets entry 10. The range test keeps the index inside the array.
                if (k.empty() || *end || layer < 0 || layer > 31) { e = "layer '" + k + "' must be 0..31"; return false; }
                if (!readFloat(d, out[size_t(layer)], e)) { e = "distance of layer " + k + ": " + e; return false; }
            }
        } else {
            e = "expected a list of distances or {\"layer\": distance}";
            return false;
        }
        f = out;
        return true;
    }
    static json save(const std::array<float, 32>& f) { return json(f); }
};

}  // namespace sky

// Render materials: a colour, an optional procedural texture with an offset and scale, and named float
// properties (the sky's "_Rotation"). Shared assets ("asset:materials/red", loaded from
// assets/materials/<name>.json); scripts may change them at run time (all users see the change).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace sky {

enum class TexturePattern { None, Checker, Stripes, Gradient, Noise };

class Material {
public:
    std::string name;
    Color color{1, 1, 1, 1};
    Color secondColor{0.8f, 0.8f, 0.8f, 1};  // the pattern's other colour
    TexturePattern pattern = TexturePattern::None;
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    float shininess = 0.2f;
    float emission = 0.0f;
    bool unlit = false;
    bool transparent = false;
    bool isSky = false;                        // a sky material: gradient dome
    Color skyTop{0.25f, 0.5f, 0.95f, 1};
    Color skyHorizon{0.8f, 0.9f, 1.0f, 1};
    Color skyBottom{0.6f, 0.7f, 0.8f, 1};
    std::map<std::string, float, std::less<>> floats;  // named float properties

    float getFloat(std::string_view prop) const;
    void setFloat(std::string_view prop, float v) { floats[std::string(prop)] = v; }
};

using MaterialRef = std::shared_ptr<Material>;

// Loader for "asset:materials/<name>" from assets/materials/<name>.json; call once at start-up.
void registerMaterialAssets();

}  // namespace sky

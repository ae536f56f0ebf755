// An image on an interface object: a colour fill, a rounded rectangle or a texture with an offset
// (scrolled by the parallax script). Buttons tint it when pressed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace sky {

template <class T> class ClassBuilder;

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    float cornerRadius = 0.0f;  // reference pixels; 0 = sharp corners
    MaterialRef material;       // optional: patterned texture; its textureOffset scrolls
    std::string icon;           // optional built-in icon name ("pause", "gear", "arrow-left", "star", ...)

    static void reflect(ClassBuilder<Image>& b);
};

}  // namespace sky

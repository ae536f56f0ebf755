// An image on an interface object: a colour fill, a rounded rectangle, a procedural pattern from a
// material (its textureOffset scrolls, as the parallax script does) or one of the built-in vector icons
// (iconNames()). A Button on the same object tints it while pressed and greys it when not interactable.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/render/material.h"
#include "engine/ui/ui_graphic.h"

namespace sky {

template <class T> class ClassBuilder;

class Image : public Component, public UiGraphic {
public:
    #define IMAGE_FIELDS(F)                                                                                 \
        F(Color, color, {1, 1, 1, 1})                                                                       \
        F(float, cornerRadius, 0.0f) /* reference pixels; 0 = sharp corners */                              \
        F(MaterialRef, material) /* optional: patterned texture; its textureOffset scrolls */               \
        F(std::string, icon) /* optional built-in icon name ("pause", "gear", "arrow-left", "star", ...) */ \
        F(float, outline, 0.0f) /* border thickness in reference pixels (0 = none), in outlineColor */      \
        F(Color, outlineColor, {0, 0, 0, 0.5f})                                                             \
        F(bool, raycastTarget, true)
    SKY_FIELDS(IMAGE_FIELDS)

    // The colour actually drawn: `color` with the tint of a Button on the same object.
    Color effectiveColor() const;

    void draw(UiPainter& painter, const UiNode& node) override;
    bool blocksPointer() const override { return raycastTarget; }

    static const std::vector<std::string>& iconNames();

    static void reflect(ClassBuilder<Image>& b);
};

}  // namespace sky

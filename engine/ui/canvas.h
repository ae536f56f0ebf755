// The root of an interface tree: lays its objects out in a reference resolution (1280x720) scaled to the
// screen, blending width and height matching like common engines (match 0 = follow width, 1 = height).
// Canvases with a higher sortingOrder draw on top and get pointer events first. A canvas nested under
// another is drawn and hit-tested as its own layer with its own sortingOrder.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

// Screen pixels per reference pixel: width and height matching blended in log space (match 0 = width).
float canvasScale(Vec2 referenceResolution, float match, Vec2 screenPixels);
// The scale of a canvas with the default reference (1280x720, match 0.5): what the game's canvases use,
// for things drawn outside the interface that should grow and shrink with it (adverts).
inline float defaultCanvasScale(Vec2 screenPixels) { return canvasScale({1280, 720}, 0.5f, screenPixels); }

class Canvas final : public Component {
public:
    #define CANVAS_FIELDS(F)                      \
        F(Vec2, referenceResolution, {1280, 720}) \
        F(float, match, 0.5f)                     \
        F(int, sortingOrder, 0)
    SKY_FIELDS(CANVAS_FIELDS)

    // Screen pixels per reference pixel for a screen of the given size.
    float scaleFor(Vec2 screenPixels) const;

    void onEnable() override;
    void onDisable() override;

    // Every enabled canvas of live scenes, in the order they were enabled (the layout filters dead ones).
    static const std::vector<Ref<Canvas>>& enabledCanvases();

    static void reflect(ClassBuilder<Canvas>& b);
};

}  // namespace sky

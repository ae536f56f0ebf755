// A scroll view: its rect is the viewport that clips its descendants; `content` (a descendant with a
// UiRect, usually larger than the viewport) is moved by the normalised position, as in common engines:
// horizontal 0 = left edge shown, 1 = right edge; vertical 1 = top edge shown, 0 = bottom edge. Dragging
// and the mouse wheel scroll it. The layout pass applies the position every frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/binding.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"

namespace sky {

template <class T> class ClassBuilder;

class ScrollView final : public Component, public PointerTarget {
public:
    #define SCROLL_VIEW_FIELDS(F)                                                \
        F(Ref<SceneObject>, content)                                             \
        F(bool, horizontal, false)                                               \
        F(bool, vertical, true)                                                  \
        F(Vec2, normalizedPosition, {0, 1})                                      \
        F(float, scrollSensitivity, 40.0f) /* reference pixels per wheel step */ \
        F(Event, onValueChanged)
    SKY_FIELDS(SCROLL_VIEW_FIELDS)

    void setNormalizedPosition(Vec2 p);
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition.y}); }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition.x, y}); }
    void setContent(SceneObject* c) { content = c; }

    // Layout pass: where the content's rect goes inside the viewport (both in canvas units, unscaled).
    // Remembers the scrollable range for dragging.
    Vec2 contentOffset(Vec2 viewMin, Vec2 viewSize, Vec2 contentMin, Vec2 contentSize);
    Vec2 scrollRange() const { return range_; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onScroll(float amount) override;
    bool usesScroll() const override { return true; }

    static void reflect(ClassBuilder<ScrollView>& b);

private:
    Vec2 range_;        // content size minus viewport size, per axis (0 when it fits)
    Vec2 dragStartPos_;
    Vec2 dragStartNorm_;
};

}  // namespace sky

// Rectangle layout of one interface object, like the rect transforms of common engines: anchors are
// fractions of the parent's rect (0,0 = top-left, 1,1 = bottom-right), the pivot is a fraction of this rect,
// anchoredPosition moves the pivot from the anchor point and sizeDelta adds to the anchored size, both in
// reference pixels (y down). The layout pass writes the computed rect each frame; read it after a frame.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/ui/ui_box.h"

namespace sky {

template <class T> class ClassBuilder;

class UiRect final : public Component {
public:
    #define UI_RECT_FIELDS(F)             \
        F(Vec2, anchorMin, {0.5f, 0.5f})  \
        F(Vec2, anchorMax, {0.5f, 0.5f})  \
        F(Vec2, pivot, {0.5f, 0.5f})      \
        F(Vec2, anchoredPosition, {0, 0}) \
        F(Vec2, sizeDelta, {100, 100})
    SKY_FIELDS(UI_RECT_FIELDS)

    // Anchors both corners at one point of the parent (a fixed-size rect) or stretches over the parent.
    void setAnchors(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    void stretch() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; anchoredPosition = {0, 0}; }

    // The rect inside a parent rect (both in canvas units), before object scale and rotation.
    UiBox layoutIn(const UiBox& parent) const;

    // Results of the last layout pass: the rect in canvas units and in screen pixels.
    const UiBox& rect() const { return rect_; }
    UiBox screenRect() const { return {rect_.min * screenScale_, rect_.max * screenScale_}; }
    float screenScale() const { return screenScale_; }
    void setLayoutResult(const UiBox& r, float screenScale) { rect_ = r; screenScale_ = screenScale; }

    static void reflect(ClassBuilder<UiRect>& b);

private:
    UiBox rect_;
    float screenScale_ = 1.0f;
};

}  // namespace sky

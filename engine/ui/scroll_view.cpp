/*
 * Converts between a normalised scroll position and canvas distances. contentOffset() stores the
 * range by which the content exceeds the viewport, and dragging and the wheel divide by it, so an
 * axis whose content fits is left alone. Both then go through setNormalizedPosition().
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>

#include "engine/io/field_types.h"

namespace sky {

void ScrollView::setNormalizedPosition(Vec2 p) {
    p = {clamp(p.x, 0, 1), clamp(p.y, 0, 1)};
    // Compared after clamping, so dragging on past an end raises no further events.
    if (p == normalizedPosition) return;
    normalizedPosition = p;
    invokeAll(onValueChanged);
}

Vec2 ScrollView::contentOffset(Vec2 viewMin, Vec2 viewSize, Vec2 contentMin, Vec2 contentSize) {
    range_ = {std::max(0.0f, contentSize.x - viewSize.x), std::max(0.0f, contentSize.y - viewSize.y)};
    Vec2 d{0, 0};
    // Content that fits on an axis keeps the place its own layout gives it.
    if (horizontal && range_.x > 0) d.x = viewMin.x - clamp(normalizedPosition.x, 0, 1) * range_.x - contentMin.x;
    // Flipped because 1 means top while y grows downwards: with a range of 700, position 0 puts
    // the content's top 700 above the viewport's.
    if (vertical && range_.y > 0) d.y = viewMin.y - (1 - clamp(normalizedPosition.y, 0, 1)) * range_.y - contentMin.y;
    return d;
}

void ScrollView::onPointerDown(const PointerEvent& e) {
    dragStartPos_ = e.canvasPos;
    dragStartNorm_ = normalizedPosition;
}

void ScrollView::onPointerDrag(const PointerEvent& e) {
    Vec2 d = e.canvasPos - dragStartPos_;
    Vec2 p = normalizedPosition;
    // The content follows the finger: dragging left shows more of the right side, dragging down the top.
    if (horizontal && range_.x > 0) p.x = dragStartNorm_.x - d.x / range_.x;
    // Measured from the press, not the last event: 70 down over a range of 700 adds 0.1.
    if (vertical && range_.y > 0) p.y = dragStartNorm_.y + d.y / range_.y;
    setNormalizedPosition(p);
}

void ScrollView::onScroll(float amount) {
    Vec2 p = normalizedPosition;
    if (vertical && range_.y > 0) p.y += amount * scrollSensitivity / range_.y;
    else if (horizontal && range_.x > 0) p.x -= amount * scrollSensitivity / range_.x;
    setNormalizedPosition(p);
}

void ScrollView::reflect(ClassBuilder<ScrollView>& b) {
    SKY_REFLECT_FIELDS(b, SCROLL_VIEW_FIELDS);
    b.op("setHorizontalNormalizedPosition", &ScrollView::setHorizontalNormalizedPosition)
        .op("setVerticalNormalizedPosition", &ScrollView::setVerticalNormalizedPosition)
        .op("setContent", &ScrollView::setContent);
}

}  // namespace sky

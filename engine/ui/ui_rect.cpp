#include "engine/ui/ui_rect.h"

#include "engine/io/registry.h"

namespace sky {

UiBox UiRect::layoutIn(const UiBox& parent) const {
    Vec2 ps = parent.size();
    Vec2 aMin{parent.min.x + ps.x * anchorMin.x, parent.min.y + ps.y * anchorMin.y};
    Vec2 aMax{parent.min.x + ps.x * anchorMax.x, parent.min.y + ps.y * anchorMax.y};
    Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    // The pivot sits at the anchor point picked by the pivot fractions, moved by anchoredPosition.
    Vec2 pivotPos{lerp(aMin.x, aMax.x, pivot.x) + anchoredPosition.x, lerp(aMin.y, aMax.y, pivot.y) + anchoredPosition.y};
    Vec2 min{pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y};
    return {min, {min.x + size.x, min.y + size.y}};
}

void UiRect::reflect(ClassBuilder<UiRect>& b) {
    SKY_REFLECT_FIELDS(b, UI_RECT_FIELDS);
}

}  // namespace sky

// An axis-aligned rectangle in canvas units (reference pixels of the 1280x720 layout, origin top-left,
// y down). Plain value type used by the layout, the router and the widgets.
#pragma once

#include <algorithm>

#include "engine/core/math.h"

namespace sky {

struct UiBox {
    Vec2 min, max;

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return {width(), height()}; }
    Vec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    UiBox intersect(const UiBox& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
    // The sub-rectangle at fractions (u0, v0)..(u1, v1) of this one.
    UiBox sub(float u0, float v0, float u1, float v1) const {
        return {{min.x + width() * u0, min.y + height() * v0}, {min.x + width() * u1, min.y + height() * v1}};
    }
    UiBox inset(float d) const { return {{min.x + d, min.y + d}, {max.x - d, max.y - d}}; }
};

}  // namespace sky

// Pointer events delivered by the interface router to components on the object under a pointer (mouse,
// finger or a scenario click). Buttons, sliders, scroll views and the touch driving controls implement it.
// Positions are in canvas reference pixels (1280x720 space); `local` is relative to the rect's centre.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace sky {

struct PointerEvent {
    int64_t pointerId = 0;
    Vec2 canvasPos;    // reference pixels, origin top-left
    Vec2 local;        // relative to the target rect's centre, y down
    Vec2 rectSize;     // size of the target rect in reference pixels
    bool inside = true;  // for drag/up: whether the pointer is still over the rect
};

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    virtual void onPointerDown(const PointerEvent& e) {}
    virtual void onPointerDrag(const PointerEvent& e) {}
    virtual void onPointerUp(const PointerEvent& e) {}
    virtual void onScroll(float amount) {}
};

}  // namespace sky

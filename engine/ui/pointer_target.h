// Pointer events delivered by the interface router to components on the object under a pointer (mouse,
// finger or a scenario click). Buttons, sliders, scroll views and the touch driving controls implement it.
// Positions are in canvas reference pixels (1280x720 space); `local` is relative to the rect's centre.
// A pointer that went down on a target keeps sending drag/up to it until it is released (capture).
#pragma once

#include <cstdint>
#include <string>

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

    // A target that does not use drags (a button) hands a pointer that starts dragging to the nearest
    // enclosing target that does (a scroll view), so lists of buttons still scroll.
    virtual bool usesDrag() const { return true; }
    // Wheel events go to the nearest target under the mouse that uses them.
    virtual bool usesScroll() const { return false; }
};

// Keys a focused text target receives besides typed text.
enum class TextKey { Backspace, Return };

// A component that takes typed text while it has keyboard focus (input fields, the colour picker's hex
// field). The router gives focus to the target that reports hasFocus() after a pointer down on it, feeds it
// text and keys each frame, and calls onFocusLost when a pointer goes down anywhere else.
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual bool hasFocus() const = 0;
    virtual void onTextInput(const std::string& utf8) = 0;
    virtual void onTextKey(TextKey key) = 0;
    virtual void onFocusLost() = 0;
};

}  // namespace sky

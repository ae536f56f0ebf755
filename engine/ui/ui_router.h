// The interface router: turns the frame's pointers (mouse id 0, touch fingers, several at once), the mouse
// wheel and typed text into events for the PointerTarget / TextInputTarget components of the laid-out
// interface. A pointer that went down on a target keeps sending drag/up to it (capture). The scenario
// runner's `click` goes through click(), which presses and releases at the button's centre on this same
// path. Owned by the interface module; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace sky {

class Component;
class Input;
class SceneObject;
class UiLayout;

class UiRouter {
public:
    // Pointer id used for scenario clicks (never a real mouse or finger).
    static constexpr int64_t kClickPointer = -1000;

    // One frame of input against the layout built for this frame.
    void process(const Input& input, const UiLayout& layout);

    // Presses and releases at the centre of the button's rect. False with `error` when the object is
    // hidden, has no Button, is not interactable, or another rect (or what `blocked` reports, such as
    // a full-screen advert) covers its centre.
    bool click(SceneObject& button, const UiLayout& layout, std::string& error,
               const std::function<bool(Vec2 screenPos)>& blocked = {});

    // The low-level path every source uses; positions in screen pixels.
    void pointerDown(int64_t id, Vec2 screenPos, const UiLayout& layout);
    void pointerMove(int64_t id, Vec2 screenPos, const UiLayout& layout);
    void pointerUp(int64_t id, Vec2 screenPos, const UiLayout& layout);
    void scroll(Vec2 screenPos, float amount, const UiLayout& layout);

    // The component holding keyboard focus (an input field being edited), if any.
    Component* focused() const { return focus_.get(); }
    SceneObject* captureOf(int64_t pointerId) const;
    // Forgets captures and focus (scene unloading).
    void reset();

private:
    struct Capture {
        Ref<SceneObject> target;
        Vec2 downPos;   // screen pixels
        Vec2 lastPos;
        bool handedOver = false;
    };
    void setFocus(Component* c);
    void deliverUp(int64_t id, const Capture& cap, Vec2 screenPos, const UiLayout& layout);
    std::map<int64_t, Capture> captures_;
    Ref<Component> focus_;
    bool textInputOn_ = false;
    Vec2 mousePos_;
};

}  // namespace sky

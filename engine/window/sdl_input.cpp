/*
 * Translates SDL events one at a time into calls on Input and owns the opened game controllers.
 * handle is the entry point; its device events add to and remove from pads_, which rumble and the
 * destructor then walk. Axis and button events are not told apart by controller: they all write to
 * one gamepad state, so the latest event wins.
 */
#include "engine/window/sdl_input.h"

#include <algorithm>

namespace sky {

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// SDL announces a new controller by device index but its removal by instance id, so the map is
// keyed by the instance id read after opening.
void SdlInput::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // Opening a controller twice raises SDL's reference count; this close balances it, leaving one
    // reference per map entry.
    if (pads_.count(id)) { SDL_GameControllerClose(pad); return; }
    pads_[id] = pad;
}

void SdlInput::closeController(SDL_JoystickID id, Input& in) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // Cleared only when the last controller goes, so a stick or button held at that moment does
    // not stay held.
    if (pads_.empty()) in.mutableGamepad() = GamepadState{};
}

void SdlInput::rumble(const Input::Rumble& r) {
    // Clamping comes first because a value above 1 would not fit the 16-bit motor strength; 0.5
    // becomes 32767.
    auto motor = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    // Durations are held to 0 to 10 seconds: 0.25 becomes 250 ms, and a negative one becomes 0.
    const Uint32 ms = static_cast<Uint32>(std::clamp(r.seconds, 0.0f, 10.0f) * 1000.0f);
    for (auto& [id, pad] : pads_)
        if (SDL_GameControllerHasRumble(pad)) SDL_GameControllerRumble(pad, motor(r.low), motor(r.high), ms);
}

void SdlInput::handle(const SDL_Event& e, Input& in, float pixelScale, int drawableW, int drawableH) {
    // SDL gives the mouse in window coordinates: at scale 2, (100, 50) becomes (200, 100).
    auto mousePos = [&](int x, int y) { return Vec2{float(x) * pixelScale, float(y) * pixelScale}; };
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a held key is one press until its release.
            if (!e.key.repeat) in.pressKey(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            in.releaseKey(SDL_GetKeyName(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            in.addText(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                in.pointerDown(0, mousePos(e.button.x, e.button.y), false);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                in.pointerUp(0, mousePos(e.button.x, e.button.y), false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) in.pointerMove(0, mousePos(e.motion.x, e.motion.y), false);
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports the opposite sign; negating it gives the game one direction
            // whatever the system's scrolling setting.
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                in.addWheel(float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids are only unique per touch device; keep them clear of the mouse's id 0.
            int64_t id = int64_t(e.tfinger.fingerId) + 1 + int64_t(e.tfinger.touchId) * 1000;
            // Finger positions run from 0 to 1 across the window, so 0.5 on a 1920-pixel width is
            // 960; pixelScale plays no part.
            Vec2 p{e.tfinger.x * float(drawableW), e.tfinger.y * float(drawableH)};
            if (e.type == SDL_FINGERDOWN) in.pointerDown(id, p, true);
            else if (e.type == SDL_FINGERMOTION) in.pointerMove(id, p, true);
            else in.pointerUp(id, p, true);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            openController(e.cdevice.which);
            // Read from the map because opening can fail, in which case a lone controller does not
            // count as connected.
            in.mutableGamepad().connected = !pads_.empty();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closeController(e.cdevice.which, in);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            auto& pad = in.mutableGamepad();
            int axis = e.caxis.axis;
            if (axis < 0 || axis >= int(pad.axes.size())) break;
            // SDL axes reach -32768, which divides to slightly below -1; the clamp brings it back
            // in range. Triggers are kept to 0 to 1.
            float v = float(e.caxis.value) / 32767.0f;
            bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            pad.axes[size_t(axis)] = trigger ? std::clamp(v, 0.0f, 1.0f) : std::clamp(v, -1.0f, 1.0f);
            pad.connected = true;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto& pad = in.mutableGamepad();
            int b = e.cbutton.button;
            if (b >= 0 && b < int(pad.buttons.size())) pad.buttons[size_t(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
            pad.connected = true;
            break;
        }
        default:
            break;
    }
}

}  // namespace sky

// Input state for one frame: keys (down this frame / held / up this frame), pointers (mouse and touch
// fingers, each with an id), game controllers, and the player's named driving controls that any of the
// player's sources may feed (keyboard, touch buttons, gamepad, the scenario runner's `hold`); the
// driving-input module hands them to the live car. The platform layer writes it at step 1 of the frame;
// scripts read it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace sky {

struct Pointer {
    int64_t id = 0;          // 0 = mouse; touch fingers have their own ids
    Vec2 position;           // window pixels, origin top-left
    bool held = false;
    bool pressed = false;    // went down this frame
    bool released = false;   // went up this frame
    bool touch = false;
};

struct GamepadState {
    bool connected = false;
    // SDL game controller layout: leftx, lefty, rightx, righty, lefttrigger, righttrigger in -1..1 / 0..1.
    std::array<float, 6> axes{};
    std::array<bool, 21> buttons{};
};

class Input {
public:
    // Reads, by key name as SDL names them ("H", "E", "Escape", "Space", "Left Shift", "Up", "W", ...).
    bool keyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool key(std::string_view key) const { return !held_.empty() && held_.count(std::string(key)) > 0; }
    bool keyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }

    // The back action of this frame: Escape on desktop, the Back key on Android (SDL's "AC Back").
    // The first handler that acts on it takes it, so one press does one thing: a full-screen advert
    // first, then the topmost interface panel, then the game (pause).
    bool backPressed() const { return !backTaken_ && (keyDown("Escape") || keyDown("AC Back")); }
    void takeBack() { backTaken_ = true; }

    const std::vector<Pointer>& pointers() const { return pointers_; }
    const GamepadState& gamepad() const { return pad_; }
    // The gamepad as it stood at the end of the last frame: a button held now and not then went down.
    const GamepadState& previousGamepad() const { return padBefore_; }
    // Every key that went down this frame (the controls page takes the next key pressed).
    const std::unordered_set<std::string>& keysDown() const { return down_; }
    float mouseWheel() const { return wheel_; }
    const std::string& textTyped() const { return text_; }  // UTF-8 text entered this frame

    // Named driving controls in 0..1 ("gas", "brake", "left", "right", "handbrake", "nitro"); the
    // strongest source wins. Sources write with feedControl every frame; values fade at beginFrame.
    float control(std::string_view name) const;
    void feedControl(std::string_view name, float value);
    // Holds a control for the given unscaled seconds (scenario runner `hold`).
    void holdControl(std::string_view name, float seconds);

    // Window focus: false while the window is in the background (another window has the focus, it is
    // minimised, or the phone switched to another app). focusLost() is true in the frame it went.
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }

    // Gamepad rumble: a request of this frame in 0..1 strength for `seconds`; the window hands it to
    // every open controller that can rumble (and to none that cannot). The last requests stay readable,
    // so tests see what was asked without a device.
    struct Rumble {
        float low = 0, high = 0;  // the low- and high-frequency motors
        float seconds = 0;
    };
    void rumble(float low, float high, float seconds);
    const std::vector<Rumble>& rumbleRequests() const { return rumbleLog_; }  // oldest first, at most 64
    std::vector<Rumble> takePendingRumble();  // the window's: requests not yet handed to a device
    // The key table: true when `key` is a key's name as SDL writes it ("Escape", "Left Shift", "F3",
    // "Keypad Enter"); case and spelling count. `keyNames` lists them all.
    static bool isKeyName(std::string_view key);
    static const std::string_view* keyNames(size_t& count);
    // The table's name closest to `key` (a letter or two off, case aside), "" when none is close.
    static std::string_view nearestKeyName(std::string_view key);

    // Writers (platform layer and scenario runner) ---------------------------------------------
    void beginFrame(double unscaledTime);  // clears per-frame state; applies queued scenario keys
    void pressKey(std::string_view key);   // down now (and held until releaseKey)
    void releaseKey(std::string_view key);
    void queueKeyTap(std::string_view key);  // goes down in the next frame and up the frame after
    void holdKey(std::string_view key, float seconds);  // down in the next frame, up after the unscaled seconds
    void setFocused(bool focused);                  // the window's focus events
    void queueFocus(bool focused);                  // applied at the next beginFrame (scenario runner)
    void pointerDown(int64_t id, Vec2 pos, bool touch);
    void pointerMove(int64_t id, Vec2 pos, bool touch);
    void pointerUp(int64_t id, Vec2 pos, bool touch);
    void addWheel(float w) { wheel_ += w; }
    void addText(std::string_view t) { text_ += t; }
    GamepadState& mutableGamepad() { return pad_; }

    // Something drawn over the interface (a full-screen advert) claims the pointers that land on it;
    // the interface router leaves pointers for which this returns true alone.
    std::function<bool(Vec2 windowPos)> pointerBlocker;
    bool pointerBlocked(Vec2 windowPos) const { return pointerBlocker && pointerBlocker(windowPos); }

private:
    std::unordered_set<std::string> down_, held_, up_;
    std::vector<std::string> queuedTaps_, releaseNext_;
    std::vector<Pointer> pointers_;
    GamepadState pad_, padBefore_;
    std::vector<Rumble> rumbleLog_, rumblePending_;
    std::map<std::string, double, std::less<>> keyHeldUntil_;
    std::vector<std::pair<std::string, float>> queuedHolds_;
    std::vector<bool> queuedFocus_;
    bool focused_ = true, focusLost_ = false, focusGained_ = false;
    float wheel_ = 0;
    std::string text_;
    std::map<std::string, float, std::less<>> controls_;
    std::map<std::string, double, std::less<>> heldUntil_;
    double now_ = 0;
    bool backTaken_ = false;
};

}  // namespace sky

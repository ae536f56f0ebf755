// The player's controls: which keys and which gamepad button do each action of the game (gas, brake,
// left, right, handbrake, nitro, reset, pause, camera). Each action has two key slots and one gamepad
// slot; a slot may be empty. The defaults are the table in input_bindings.cpp; the player changes them on
// the controls page, and the game keeps them in the store (game/common/controls.h). One set per engine
// (`bindings()`, an engine state); the driving-input module, the pause and the reset prompt read it.
//
// Keys are named as SDL names them ("W", "Up", "Left Shift"); only the keys of the key table can be
// bound, each by its stable code (what the store keeps). Escape, the Back key, F3 and F11 keep their own
// jobs and are never bound. Gamepad buttons are SDL's game controller buttons plus the two triggers as
// buttons (a trigger bound to an analogue action stays analogue). One key or button does one action: a
// binding that would give another action's key or button is refused, naming that action.
// Main thread only.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace sky {

class Engine;
class Input;

enum class Action { Gas, Brake, Left, Right, Handbrake, Nitro, Reset, Pause, Camera };
inline constexpr int kActionCount = 9;
inline constexpr int kKeySlots = 2;

// The action's code name ("gas", "handbrake", ...) and its caption on the controls page ("Gas", ...).
std::string_view actionName(Action a);
std::string_view actionCaption(Action a);
// The action of that code name; false for an unknown name.
bool actionByName(std::string_view name, Action& out);

// The key table: every key that can be bound, by SDL's name and a stable code (1 and up; 0 is none).
struct BindableKey {
    int code;
    const char* name;
};
std::span<const BindableKey> keyTable();
int keyCode(std::string_view name);         // 0 for a key that cannot be bound
std::string_view keyName(int code);         // "" for a code that is not in the table
bool reservedKey(std::string_view name);    // Escape, AC Back, F3, F11: never bound

// Gamepad buttons: SDL's game controller buttons 0..20 by their index, then the two triggers.
inline constexpr int kPadButtons = 21;
inline constexpr int kPadLeftTrigger = kPadButtons;
inline constexpr int kPadRightTrigger = kPadButtons + 1;
inline constexpr int kPadInputs = kPadButtons + 2;
std::string_view padButtonName(int button);  // "A", "Start", "LT", ...; "" for none or out of range

class InputBindings {
public:
    static constexpr int kNone = -1;  // an empty slot

    InputBindings() { resetToDefaults(); }

    // The key in a slot ("" when empty) and the gamepad input (kNone when empty).
    const std::string& key(Action a, int slot) const;
    int pad(Action a) const { return pads_[index(a)]; }

    // Rebinds one slot; `key` must be in the key table and not reserved. A key or button that another
    // action (or the other slot of this action) has is refused: false, with `refusal` saying why in the
    // words the controls page shows ("Space is already Handbrake's"). Binding a slot to what it already
    // holds succeeds and changes nothing.
    bool bindKey(Action a, int slot, std::string_view key, std::string& refusal);
    bool bindPad(Action a, int button, std::string& refusal);
    void clearKey(Action a, int slot);
    void clearPad(Action a) { pads_[index(a)] = kNone; }
    void resetToDefaults();
    // The defaults of one slot.
    static std::string_view defaultKey(Action a, int slot);
    static int defaultPad(Action a);

    // Reads of this frame's input: the action's keys or button held (0..1: an analogue trigger bound to
    // it gives its travel), or gone down this frame.
    float value(const Input& in, Action a) const;
    bool held(const Input& in, Action a) const { return value(in, a) > 0.5f; }
    bool pressed(const Input& in, Action a) const;

    // What a prompt names for the action: its first bound key, else its gamepad button, else "".
    std::string prompt(Action a) const;

private:
    static size_t index(Action a) { return static_cast<size_t>(a); }
    // The action and slot that already have `key` (slot kKeySlots for none found).
    bool keyTaken(std::string_view key, Action& owner) const;
    std::array<std::array<std::string, kKeySlots>, kActionCount> keys_;
    std::array<int, kActionCount> pads_{};
};

// The engine's bindings (made with the defaults on first use).
InputBindings& bindings(Engine& e);

}  // namespace sky

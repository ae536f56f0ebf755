/*
 * Maps each action to its keys and gamepad input, and answers reads by looking those up in the
 * Input it is given. The value of an Action is the index into kActions, keys_ and pads_ alike, so
 * the three must stay in step. kActions supplies the defaults and captions, and is also what the
 * searches walk. bindKey and bindPad make all their checks before they write, so a refused binding
 * leaves the old one in place.
 */
#include "engine/core/input_bindings.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace sky {

namespace {

// `pad` is a button index 0..20 or one of the two trigger numbers. An empty key slot must be ""
// and not null, since std::string is built from it.
struct ActionRow {
    Action action;
    const char* name;
    const char* caption;
    std::array<const char*, kKeySlots> keys;  // the defaults; "" for an empty slot
    int pad;
};

// SDL's game controller buttons (SDL_GameControllerButton) by index.
constexpr int kA = 0, kB = 1, kY = 3, kBack = 4, kStart = 6, kDpadLeft = 13, kDpadRight = 14;

// Rows must stand in the order of the Action enum, because row() indexes by value: with the first
// two swapped, Gas would take Brake's caption and defaults. The defaults are copied without
// bindKey's checks, so a key or button must not be listed twice here.
constexpr std::array<ActionRow, kActionCount> kActions{{
    {Action::Gas, "gas", "Gas", {"Up", "W"}, kPadRightTrigger},
    {Action::Brake, "brake", "Brake", {"Down", "S"}, kPadLeftTrigger},
    {Action::Left, "left", "Left", {"Left", "A"}, kDpadLeft},
    {Action::Right, "right", "Right", {"Right", "D"}, kDpadRight},
    {Action::Handbrake, "handbrake", "Handbrake", {"Space", ""}, kA},
    {Action::Nitro, "nitro", "Nitro", {"Left Shift", "Right Shift"}, kB},
    {Action::Reset, "reset", "Reset", {"R", ""}, kBack},
    {Action::Pause, "pause", "Pause", {"P", ""}, kStart},
    {Action::Camera, "camera", "Camera", {"C", ""}, kY},
}};

// There is no range check; `a` must be one of the enumerators.
const ActionRow& row(Action a) { return kActions[static_cast<size_t>(a)]; }

// Stable codes: the store keeps them, so a key keeps its code for good and new keys go at the end.
constexpr BindableKey kKeys[] = {
    {1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "E"}, {6, "F"}, {7, "G"}, {8, "H"}, {9, "I"}, {10, "J"},
    {11, "K"}, {12, "L"}, {13, "M"}, {14, "N"}, {15, "O"}, {16, "P"}, {17, "Q"}, {18, "R"}, {19, "S"},
    {20, "T"}, {21, "U"}, {22, "V"}, {23, "W"}, {24, "X"}, {25, "Y"}, {26, "Z"},
    {27, "0"}, {28, "1"}, {29, "2"}, {30, "3"}, {31, "4"}, {32, "5"}, {33, "6"}, {34, "7"}, {35, "8"}, {36, "9"},
    {37, "Up"}, {38, "Down"}, {39, "Left"}, {40, "Right"}, {41, "Space"},
    {42, "Left Shift"}, {43, "Right Shift"}, {44, "Left Ctrl"}, {45, "Right Ctrl"}, {46, "Left Alt"},
    {47, "Right Alt"}, {48, "Return"}, {49, "Tab"}, {50, "Backspace"},
    {51, "Insert"}, {52, "Delete"}, {53, "Home"}, {54, "End"}, {55, "PageUp"}, {56, "PageDown"},
    {57, "Keypad 0"}, {58, "Keypad 1"}, {59, "Keypad 2"}, {60, "Keypad 3"}, {61, "Keypad 4"},
    {62, "Keypad 5"}, {63, "Keypad 6"}, {64, "Keypad 7"}, {65, "Keypad 8"}, {66, "Keypad 9"},
    {67, "Keypad Enter"}, {68, "Keypad +"}, {69, "Keypad -"}, {70, "Keypad *"}, {71, "Keypad /"},
    {72, ","}, {73, "."}, {74, "/"}, {75, ";"}, {76, "'"}, {77, "["}, {78, "]"}, {79, "-"}, {80, "="},
    {81, "`"}, {82, "\\"},
    {83, "F1"}, {84, "F2"}, {85, "F4"}, {86, "F5"}, {87, "F6"}, {88, "F7"}, {89, "F8"}, {90, "F9"},
    {91, "F10"}, {92, "F12"},
};

// Indexed by gamepad input: 0..20 are the buttons, then LT at 21 and RT at 22, matching
// kPadLeftTrigger and kPadRightTrigger.
constexpr const char* kPadNames[kPadInputs] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "Left stick", "Right stick", "LB", "RB",
    "D-pad up", "D-pad down", "D-pad left", "D-pad right", "Misc", "Paddle 1", "Paddle 2", "Paddle 3",
    "Paddle 4", "Touchpad", "LT", "RT",
};

// GamepadState's axes: lefttrigger 4, righttrigger 5.
constexpr int kAxisTriggerLeft = 4, kAxisTriggerRight = 5;
// The travel at which a trigger counts as gone down. Plain buttons read 0 or 1, so it makes a
// difference only to triggers.
constexpr float kTriggerPressed = 0.5f;

// An empty slot (-1) or a disconnected pad reads 0. The triggers are handled before the button
// array, which has only 21 entries and no place for 21 or 22.
float padValue(const GamepadState& pad, int button) {
    if (!pad.connected || button < 0) return 0.0f;
    if (button == kPadLeftTrigger) return pad.axes[kAxisTriggerLeft];
    if (button == kPadRightTrigger) return pad.axes[kAxisTriggerRight];
    return button < kPadButtons && pad.buttons[static_cast<size_t>(button)] ? 1.0f : 0.0f;
}

}  // namespace

std::string_view actionName(Action a) { return row(a).name; }
std::string_view actionCaption(Action a) { return row(a).caption; }

bool actionByName(std::string_view name, Action& out) {
    for (const ActionRow& r : kActions)
        if (name == r.name) {
            // `out` is written only on a match; for an unknown name the caller's value stays as it
            // was.
            out = r.action;
            return true;
        }
    return false;
}

std::span<const BindableKey> keyTable() { return kKeys; }

// The reserved keys are not in the table, so they give 0 as well.
int keyCode(std::string_view name) {
    for (const BindableKey& k : kKeys)
        if (name == k.name) return k.code;
    return 0;
}

std::string_view keyName(int code) {
    for (const BindableKey& k : kKeys)
        if (k.code == code) return k.name;
    return {};
}

// bindKey would refuse these anyway for having no code; asking here lets it give the more fitting
// reason.
bool reservedKey(std::string_view name) {
    return name == "Escape" || name == "AC Back" || name == "F3" || name == "F11";
}

std::string_view padButtonName(int button) {
    return button >= 0 && button < kPadInputs ? std::string_view(kPadNames[button]) : std::string_view{};
}

const std::string& InputBindings::key(Action a, int slot) const {
    // Gives an out-of-range slot something to refer to that outlives the call.
    static const std::string none;
    return slot >= 0 && slot < kKeySlots ? keys_[index(a)][static_cast<size_t>(slot)] : none;
}

std::string_view InputBindings::defaultKey(Action a, int slot) {
    return slot >= 0 && slot < kKeySlots ? std::string_view(row(a).keys[static_cast<size_t>(slot)]) : std::string_view{};
}

int InputBindings::defaultPad(Action a) { return row(a).pad; }

// Overwrites every slot, empty ones included, so nothing the player bound remains. The constructor
// relies on it to fill pads_ with real defaults.
void InputBindings::resetToDefaults() {
    for (const ActionRow& r : kActions) {
        for (int s = 0; s < kKeySlots; ++s) keys_[index(r.action)][static_cast<size_t>(s)] = r.keys[static_cast<size_t>(s)];
        pads_[index(r.action)] = r.pad;
    }
}

// Looks through both slots of every action, the asking one included. An empty `key` would match
// any empty slot; bindKey turns it away before calling this.
bool InputBindings::keyTaken(std::string_view key, Action& owner) const {
    for (const ActionRow& r : kActions)
        for (const std::string& k : keys_[index(r.action)])
            if (k == key) {
                owner = r.action;
                return true;
            }
    return false;
}

// With the defaults, giving Brake "W" is refused because Gas has it, while "T" (code 20, no owner)
// replaces "Down". An empty name has no code, so a filled slot is emptied through clearKey
// instead.
bool InputBindings::bindKey(Action a, int slot, std::string_view key, std::string& refusal) {
    if (slot < 0 || slot >= kKeySlots) {
        refusal = "There is no key slot " + std::to_string(slot);
        return false;
    }
    std::string& here = keys_[index(a)][static_cast<size_t>(slot)];
    // Must come before the keyTaken check, which would find this very slot and refuse the key it
    // already holds.
    if (here == key) return true;
    if (reservedKey(key) || keyCode(key) == 0) {
        refusal = std::string(key) + (reservedKey(key) ? " has a job of its own" : " can't be bound");
        return false;
    }
    if (Action owner; keyTaken(key, owner)) {
        refusal = std::string(key) + " is already " + std::string(actionCaption(owner)) + "'s key";
        return false;
    }
    here = std::string(key);
    return true;
}

// Follows the same order as bindKey. kNone fails the range check, so clearPad is the way to empty
// the slot. With the defaults, input 0 is refused to Nitro as Handbrake's, while 9 (LB) is free.
bool InputBindings::bindPad(Action a, int button, std::string& refusal) {
    if (button < 0 || button >= kPadInputs) {
        refusal = "That button can't be bound";
        return false;
    }
    if (pads_[index(a)] == button) return true;
    for (const ActionRow& r : kActions)
        if (pads_[index(r.action)] == button) {
            refusal = std::string(padButtonName(button)) + " is already " + r.caption + "'s button";
            return false;
        }
    pads_[index(a)] = button;
    return true;
}

void InputBindings::clearKey(Action a, int slot) {
    if (slot >= 0 && slot < kKeySlots) keys_[index(a)][static_cast<size_t>(slot)].clear();
}

// A held key wins outright with 1; the gamepad is read only when neither key is held. With "W"
// down and the right trigger at 0.3, Gas reads 1, and 0.3 once the key is up.
float InputBindings::value(const Input& in, Action a) const {
    for (const std::string& k : keys_[index(a)])
        if (!k.empty() && in.key(k)) return 1.0f;
    return padValue(in.gamepad(), pads_[index(a)]);
}

// Keys bring their own edge, while the gamepad's is found by comparing two frames: a trigger going
// from 0.4 to 0.6 counts, one staying at 0.6 doesn't. This relies on Input::beginFrame having
// saved the earlier pad state. A pad that connects with the button already down counts as a press,
// as it read 0 before.
bool InputBindings::pressed(const Input& in, Action a) const {
    for (const std::string& k : keys_[index(a)])
        if (!k.empty() && in.keyDown(k)) return true;
    const int b = pads_[index(a)];
    return padValue(in.gamepad(), b) >= kTriggerPressed && padValue(in.previousGamepad(), b) < kTriggerPressed;
}

// Nitro gives "Left Shift" by default, "Right Shift" once the first slot is cleared, and "B" when
// both are.
std::string InputBindings::prompt(Action a) const {
    for (const std::string& k : keys_[index(a)])
        if (!k.empty()) return k;
    return std::string(padButtonName(pads_[index(a)]));
}

InputBindings& bindings(Engine& e) { return e.state<InputBindings>(); }

}  // namespace sky

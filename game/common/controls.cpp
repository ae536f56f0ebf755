/*
 * Moves key and gamepad bindings between the preference store and the engine's live bindings, and
 * runs the page that edits them. Loading rebuilds the live bindings from stored integers, and
 * saving writes one action's slots back. On the page, a listen call records the waiting slot in
 * `listening_`, `update` watches for a matching press, and `take` or `takePad` tries to bind it,
 * saves on success and redraws the buttons. That one integer holds both kinds of slot, with
 * gamepad slots starting at `kPadSlot`, so a key and a gamepad slot never wait together.
 */
#include "game/common/controls.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/common/scene_helpers.h"
#include "game/state/keys.h"

namespace game {

namespace {

// The position here is the action index used by the listen operations and by both button lists, so
// reordering entries would make the page's buttons edit other actions. `actionAt` reads it without
// a range check.
constexpr sky::Action kAll[] = {sky::Action::Gas,       sky::Action::Brake, sky::Action::Left,
                                sky::Action::Right,     sky::Action::Handbrake, sky::Action::Nitro,
                                sky::Action::Reset,     sky::Action::Pause, sky::Action::Camera};
constexpr int kEmptied = -1;  // a slot the player emptied; 0 (absent) is the default

sky::InputBindings& current() { return sky::bindings(sky::engine()); }

// Besides being shown to the player, the caption goes into the store key of each slot, so changing
// one can leave bindings saved earlier unread.
std::string caption(sky::Action a) { return std::string(sky::actionCaption(a)); }

sky::Action actionAt(int i) { return kAll[i]; }

std::string shown(const std::string& what) { return what.empty() ? "-" : what; }

}  // namespace

void loadBindings() {
    sky::InputBindings& b = current();
    // Slots whose stored value is 0 are not touched again below, so this reset is what gives them
    // their defaults.
    b.resetToDefaults();
    // Stored slots are emptied first, so a key moved from one action to another finds its old slot free.
    for (sky::Action a : kAll) {
        for (int s = 0; s < sky::kKeySlots; ++s)
            if (prefs().getInt(keys::bindingKeyKey(caption(a), s + 1)) != 0) b.clearKey(a, s);
        if (prefs().getInt(keys::bindingPadKey(caption(a))) != 0) b.clearPad(a);
    }
    std::string refusal;
    for (sky::Action a : kAll) {
        for (int s = 0; s < sky::kKeySlots; ++s) {
            const int code = prefs().getInt(keys::bindingKeyKey(caption(a), s + 1));
            // 0 keeps the default set above, and -1 was already emptied by the first pass, so
            // neither has anything to bind.
            if (code <= 0) continue;
            const std::string_view name = sky::keyName(code);
            if (name.empty() || !b.bindKey(a, s, name, refusal))
                sky::logWarn("Controls: the stored key " + std::to_string(code) + " of " + caption(a) +
                             " is left out (" + (name.empty() ? "no such key" : refusal) + ")");
        }
        // Gamepad buttons are stored one higher than their index, because button 0 would otherwise
        // look like an absent value: a stored 1 binds button 0.
        const int pad = prefs().getInt(keys::bindingPadKey(caption(a)));
        if (pad > 0 && !b.bindPad(a, pad - 1, refusal))
            sky::logWarn("Controls: the stored gamepad button of " + caption(a) + " is left out (" + refusal + ")");
    }
}

void saveBindings(sky::Action a) {
    const sky::InputBindings& b = current();
    for (int s = 0; s < sky::kKeySlots; ++s) {
        const std::string& k = b.key(a, s);
        // The default is compared first, so a slot that is empty by default is stored as 0 and not
        // as -1. Storing 0 instead of the default's own code also lets the slot follow a later
        // change of the defaults.
        const int value = k == sky::InputBindings::defaultKey(a, s) ? 0 : k.empty() ? kEmptied : sky::keyCode(k);
        prefs().setInt(keys::bindingKeyKey(caption(a), s + 1), value);
    }
    const int pad = b.pad(a);
    prefs().setInt(keys::bindingPadKey(caption(a)),
                   pad == sky::InputBindings::defaultPad(a) ? 0 : pad < 0 ? kEmptied : pad + 1);
}

void resetBindings() {
    current().resetToDefaults();
    // Each slot now equals its default, so this writes 0 over whatever was stored, including the
    // -1 of emptied slots.
    for (sky::Action a : kAll) saveBindings(a);
}

// The page ---------------------------------------------------------------------------------------

void ControlsPanel::say(const std::string& text) { setLabel(message, text); }

void ControlsPanel::refresh() {
    const sky::InputBindings& b = current();
    auto setButton = [](const ObjectRef& button, const std::string& text) {
        if (auto* o = button.get())
            if (auto* t = findOn<sky::Text>(*o)) t->setText(text);
    };
    for (int i = 0; i < sky::kActionCount; ++i) {
        const sky::Action a = actionAt(i);
        for (int s = 0; s < sky::kKeySlots; ++s) {
            // With two key slots per action, Left (index 2) and its second slot (1) give 2 * 2 + 1
            // = 5. `take` reverses this by division and remainder.
            const size_t at = static_cast<size_t>(i * sky::kKeySlots + s);
            if (at < keyButtons.size())
                setButton(keyButtons[at], listening_ == int(at) ? "Press a key" : shown(b.key(a, s)));
        }
        if (static_cast<size_t>(i) < padButtons.size())
            setButton(padButtons[static_cast<size_t>(i)],
                      listening_ == kPadSlot + i ? "Press a button" : shown(std::string(sky::padButtonName(b.pad(a)))));
    }
}

void ControlsPanel::listenKey(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= sky::kActionCount * sky::kKeySlots) {
        sky::logError("ControlsPanel.listenKey: no key slot " + std::to_string(slotIndex));
        return;
    }
    // Pressing another slot while one is waiting simply moves the wait. The redraw then gives the
    // earlier button its binding text back.
    listening_ = slotIndex;
    say(caption(actionAt(slotIndex / sky::kKeySlots)) + ": press the key to use");
    refresh();
}

void ControlsPanel::listenPad(int action) {
    if (action < 0 || action >= sky::kActionCount) {
        sky::logError("ControlsPanel.listenPad: no action " + std::to_string(action));
        return;
    }
    listening_ = kPadSlot + action;
    say(caption(actionAt(action)) + ": press the gamepad button to use");
    refresh();
}

void ControlsPanel::take(const std::string& key) {
    const int i = listening_;
    const sky::Action a = actionAt(i / sky::kKeySlots);
    // The wait ends whether or not the key is accepted, so after a refusal the player has to press
    // the slot again. The index is copied first because the slot number is still needed below.
    listening_ = -1;
    std::string refusal;
    if (current().bindKey(a, i % sky::kKeySlots, key, refusal)) {
        saveBindings(a);
        say(caption(a) + ": " + key);
        sky::logInfo("Controls: " + caption(a) + " key " + std::to_string(i % sky::kKeySlots + 1) + " is " + key);
    } else {
        say(refusal);
        sky::logInfo("Controls: refused, " + refusal);
    }
    refresh();
}

void ControlsPanel::takePad(int button) {
    // The action must be worked out before `listening_` is cleared on the next line: a waiting
    // value of 103 gives action 3, Right.
    const sky::Action a = actionAt(listening_ - kPadSlot);
    listening_ = -1;
    std::string refusal;
    const std::string name(sky::padButtonName(button));
    if (current().bindPad(a, button, refusal)) {
        saveBindings(a);
        say(caption(a) + ": " + name);
        sky::logInfo("Controls: " + caption(a) + " button is " + name);
    } else {
        say(refusal);
        sky::logInfo("Controls: refused, " + refusal);
    }
    refresh();
}

void ControlsPanel::update() {
    if (listening_ < 0) return;
    const sky::Input& in = sky::engine().input();
    if (listening_ < kPadSlot) {
        // Keys in the table's order, so two keys down in one frame always give the same one.
        for (const sky::BindableKey& k : sky::keyTable())
            if (in.keysDown().count(k.name)) return take(k.name);
        // Reached when no key in the bindable table is down. A reserved key is passed over and the
        // slot goes on waiting, while any other key ends the wait with a message.
        for (const std::string& k : in.keysDown())
            if (!sky::reservedKey(k)) {
                listening_ = -1;
                say(k + " can't be bound");
                refresh();
                return;
            }
        return;
    }
    const sky::GamepadState& now = in.gamepad();
    const sky::GamepadState& before = in.previousGamepad();
    // Only a button that was up in the previous frame counts, so one already held when the slot
    // starts waiting is not taken. If several go down together, the lowest index wins.
    for (int b = 0; b < sky::kPadButtons; ++b)
        if (now.buttons[static_cast<size_t>(b)] && !before.buttons[static_cast<size_t>(b)]) return takePad(b);
    // Triggers are analog axes, so a press is the frame in which the value crosses 0.5: 0.4 to 0.6
    // counts, 0.6 to 0.8 does not. Buttons were checked first and win over a trigger in the same
    // frame.
    constexpr size_t kLeftTrigger = 4, kRightTrigger = 5;
    if (now.axes[kLeftTrigger] >= 0.5f && before.axes[kLeftTrigger] < 0.5f) return takePad(sky::kPadLeftTrigger);
    if (now.axes[kRightTrigger] >= 0.5f && before.axes[kRightTrigger] < 0.5f) return takePad(sky::kPadRightTrigger);
}

void ControlsPanel::resetToDefaults() {
    listening_ = -1;
    resetBindings();
    say("Every control is back to its default");
    sky::logInfo("Controls: back to the defaults");
    refresh();
}

void ControlsPanel::onEnable() {
    listening_ = -1;
    say("Press a slot, then the key or button to put there");
    refresh();
}

void ControlsPanel::onDisable() { listening_ = -1; }

std::string ControlsPanel::validate() const {
    // `refresh` skips buttons missing from a short list without a word, so a wrong count is
    // reported here. An empty result means both lists fit.
    if (keyButtons.size() != static_cast<size_t>(sky::kActionCount * sky::kKeySlots) ||
        padButtons.size() != static_cast<size_t>(sky::kActionCount))
        return "ControlsPanel: give " + std::to_string(sky::kActionCount * sky::kKeySlots) + " key buttons and " +
               std::to_string(sky::kActionCount) + " gamepad buttons (" + std::to_string(keyButtons.size()) +
               " and " + std::to_string(padButtons.size()) + " given)";
    return {};
}

void ControlsPanel::reflect(sky::ClassBuilder<ControlsPanel>& b) {
    SKY_REFLECT_FIELDS(b, CONTROLS_PANEL_FIELDS);
    b.op("listenKey", &ControlsPanel::listenKey)
        .op("listenPad", &ControlsPanel::listenPad)
        .op("resetToDefaults", &ControlsPanel::resetToDefaults)
        .op("refresh", &ControlsPanel::refresh);
}

}  // namespace game

// The player's controls kept in the store, and the controls page that changes them.
//
// The bindings themselves (which keys and gamepad button do each action) are the engine's
// (engine/core/input_bindings.h); the game keeps them under keys of its own, one int per slot
// (game/state/keys.h: "BindGasKey1", "BindGasKey2", "BindGasPad", ...; absent is the slot's default).
// `loadBindings` runs at every scene start (with the settings), so a rebinding survives a restart.
//
// ControlsPanel: the controls page of the settings panels (the menu's and the level's). One row per
// action: its two key buttons and its gamepad button, each showing what it holds. Pressing one makes
// it wait for the next key (or gamepad button) pressed, which becomes the slot's, unless another action
// has it: then nothing changes and `message` says whose it is. "Reset to defaults" puts every slot back.
// Escape and the Back key close the page as every panel's back action. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/input_bindings.h"
#include "engine/io/fields.h"
#include "game/common/object_list.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

// The stored bindings into the engine's (the defaults where nothing is stored). A stored key that
// cannot be bound, or that another slot already has, leaves its slot empty (logged).
void loadBindings();
// Stores the action's three slots as the engine's bindings have them now.
void saveBindings(sky::Action action);
// Every slot back to its default, stored.
void resetBindings();

class ControlsPanel : public sky::Component {
public:
    #define CONTROLS_PANEL_FIELDS(F)                                                                   \
        F(ObjectList, keyButtons) /* per action (gas .. camera) its two key slots: action * 2 + slot */ \
        F(ObjectList, padButtons) /* per action its gamepad slot */                                    \
        F(sky::Ref<sky::Text>, message) /* what the last press did, or why it was refused */
    SKY_FIELDS(CONTROLS_PANEL_FIELDS)

    void listenKey(int slotIndex);  // action * 2 + slot: the next key pressed goes there
    void listenPad(int action);     // the next gamepad button goes there
    void resetToDefaults();
    void refresh();                 // every button shows its slot

    // The slot waiting for a press: -1 none; key slots 0..17, gamepad slots 100 + action.
    int listening() const { return listening_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;
    std::string validate() const override;
    static void reflect(sky::ClassBuilder<ControlsPanel>& b);

private:
    static constexpr int kPadSlot = 100;
    void say(const std::string& text);
    void take(const std::string& key);
    void takePad(int button);
    int listening_ = -1;
};

}  // namespace game

// The player's controls: the bindings refuse a key or button another action has, the controls page takes
// the next key pressed after a slot (and says why it refused one), and what the player bound is read back
// from a real store file by the next run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/common/controls.h"
#include "game/state/keys.h"
#include "sim_world.h"

namespace {

using sky::Action;

// One bind request and its expected outcome. Each row runs against untouched default bindings, so
// slot and key are read relative to those.
struct BindCase {
    const char* what;
    Action action;
    int slot;
    const char* key;
    bool taken;
    // Compared exactly. It is empty for an accepted key, so bindKey must leave the caller's text
    // empty on success.
    const char* refusal;
};

TEST(InputBindings, RefusesKeysOtherSlotsHaveAndKeysWithJobsOfTheirOwn) {
    const BindCase cases[] = {
        {"a free key", Action::Gas, 0, "G", true, ""},
        {"the slot's own key", Action::Gas, 1, "W", true, ""},
        {"another action's key", Action::Brake, 1, "Space", false, "Space is already Handbrake's key"},
        {"the action's other slot", Action::Gas, 0, "W", false, "W is already Gas's key"},
        {"the back key", Action::Pause, 0, "Escape", false, "Escape has a job of its own"},
        {"the overlay key", Action::Camera, 1, "F3", false, "F3 has a job of its own"},
        {"a key not in the table", Action::Nitro, 0, "Volume Up", false, "Volume Up can't be bound"},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // New bindings for each row, so a key accepted in one row can't cause a refusal in a later
        // one.
        sky::InputBindings b;
        // Taken before the call, to show that a refused bind leaves the slot as it was.
        const std::string before = b.key(c.action, c.slot);
        std::string refusal;
        EXPECT_EQ(b.bindKey(c.action, c.slot, c.key, refusal), c.taken);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(b.key(c.action, c.slot), c.taken ? std::string(c.key) : before);
    }
    sky::InputBindings b;
    std::string refusal;
    // Pad buttons go by number, 0 for A and 2 for X, and an action has one button, so there is no
    // slot argument.
    EXPECT_FALSE(b.bindPad(Action::Camera, 0, refusal));  // A is the handbrake's
    EXPECT_EQ(refusal, "A is already Handbrake's button");
    EXPECT_TRUE(b.bindPad(Action::Camera, 2, refusal));  // X is free
    EXPECT_EQ(b.prompt(Action::Reset), "R");
}

TEST(InputBindings, EveryDefaultIsBindableAndNoKeyOrButtonDoesTwoActions) {
    sky::InputBindings b;
    std::set<std::string> keys;
    std::set<int> pads;
    for (int a = 0; a < sky::kActionCount; ++a) {
        for (int s = 0; s < sky::kKeySlots; ++s) {
            const std::string& k = b.key(Action(a), s);
            // A slot may have no key. Skipping it keeps two empty slots from counting as a
            // duplicate below.
            if (k.empty()) continue;
            EXPECT_NE(sky::keyCode(k), 0) << k;
            // insert reports false in second when the name is already in the set, that is, when
            // another slot has the same key.
            EXPECT_TRUE(keys.insert(k).second) << k;
        }
        EXPECT_TRUE(pads.insert(b.pad(Action(a))).second) << sky::actionName(Action(a));
    }
    // Codes must be unique for the name lookup to work: if two names shared a code, keyName could
    // give back only one of them.
    std::set<int> codes;
    for (const sky::BindableKey& k : sky::keyTable()) {
        EXPECT_TRUE(codes.insert(k.code).second) << k.name;
        EXPECT_EQ(sky::keyName(k.code), k.name);
    }
}

struct Page : simtest::World {
    sky::SceneObject* panelObject = nullptr;
    game::ControlsPanel* panel = nullptr;
    sky::Text* message = nullptr;

    Page() {
        engine->setPrefs(sky::PrefStore::openMemory());
        panelObject = scene->create("ControlsPanel");
        // Inactive until the button lists and the message are filled, so the panel goes live with
        // its references in place.
        panelObject->setActive(false);
        panel = panelObject->addComponent<game::ControlsPanel>();
        // Key buttons lie in one flat list, at action * kKeySlots + slot. The panel's listenKey
        // takes the same index.
        for (int i = 0; i < sky::kActionCount * sky::kKeySlots; ++i)
            panel->keyButtons.push_back(labelled("Key" + std::to_string(i)));
        for (int i = 0; i < sky::kActionCount; ++i) panel->padButtons.push_back(labelled("Pad" + std::to_string(i)));
        auto* m = scene->create("Message", panelObject);
        message = m->addComponent<sky::Text>();
        panel->message = message;
        panelObject->setActive(true);
        frames(1);
    }
    sky::SceneObject* labelled(const std::string& name) {
        auto* button = scene->create(name, panelObject);
        // The text sits on a child, where shown() looks for it.
        scene->create("Label", button)->addComponent<sky::Text>();
        return button;
    }
    std::string shown(int keySlot) const {
        return panel->keyButtons[size_t(keySlot)]->getComponentInChildren<sky::Text>()->text;
    }
    void press(const char* key) {
        engine->input().queueKeyTap(key);
        frames(2);
    }
};

TEST(ControlsPanel, TakesTheNextKeyRefusesATakenOneAndResetsToTheDefaults) {
    Page p;
    EXPECT_EQ(p.shown(0), "Up");
    p.panel->listenKey(0);  // gas, first key
    EXPECT_EQ(p.shown(0), "Press a key");
    p.press("G");
    EXPECT_EQ(p.shown(0), "G");
    EXPECT_EQ(p.message->text, "Gas: G");
    // Saved keys number their slots from 1, so slot 0 of Gas is stored under 1. The value is the
    // key's code.
    EXPECT_EQ(p.engine->prefs().getInt(game::keys::bindingKeyKey("Gas", 1)), sky::keyCode("G"));
    // The tap that chose G must not also count as gas once G is bound.
    EXPECT_FLOAT_EQ(sky::bindings(*p.engine).value(p.engine->input(), Action::Gas), 0.0f);

    p.panel->listenKey(int(Action::Brake) * sky::kKeySlots + 1);
    p.press("Space");
    EXPECT_EQ(p.message->text, "Space is already Handbrake's key");
    EXPECT_EQ(p.shown(int(Action::Brake) * sky::kKeySlots + 1), "S");
    // Reads 0, which no default key has as its code: a refused key leaves nothing in the store.
    EXPECT_EQ(p.engine->prefs().getInt(game::keys::bindingKeyKey("Brake", 2)), 0);
    // A refusal also ends the wait, and -1 means no slot is listening.
    EXPECT_EQ(p.panel->listening(), -1);

    p.panel->resetToDefaults();
    EXPECT_EQ(p.shown(0), "Up");
    // The reset leaves no code behind for the slot, rather than saving the default key's own.
    EXPECT_EQ(p.engine->prefs().getInt(game::keys::bindingKeyKey("Gas", 1)), 0);
}

TEST(ControlsPanel, RebindingSurvivesARestartThroughTheStoreFile) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's store.
    const fs::path dir = fs::temp_directory_path() / ("sky_controls_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    {
        Page p;
        // Replaces the in-memory store from the constructor before anything is bound, so the
        // bindings below reach the file.
        p.engine->setPrefs(sky::PrefStore::openFile(file));
        // The order matters: while W is still Gas's second key, Brake would be refused it.
        p.panel->listenKey(int(Action::Gas) * sky::kKeySlots + 1);  // W off the gas...
        p.press("G");
        p.panel->listenKey(int(Action::Brake) * sky::kKeySlots + 1);  // ... so the brake can have it
        p.press("W");
        p.panel->listenPad(int(Action::Camera));
        p.engine->pollInput = [](sky::Input& in) {  // as the window's events arrive, after the frame began
            in.mutableGamepad().connected = true;
            in.mutableGamepad().buttons[2] = true;  // X
        };
        p.frames(1);
        EXPECT_EQ(p.message->text, "Camera: X");
    }
    // A world without a controls panel, so the bindings can come only from the defaults and the
    // store.
    simtest::World next;
    next.engine->setPrefs(sky::PrefStore::openFile(file));
    // Must follow setPrefs, since the bindings are read from the store in place at this moment.
    game::loadBindings();
    const sky::InputBindings& b = sky::bindings(*next.engine);
    EXPECT_EQ(b.key(Action::Gas, 1), "G");
    EXPECT_EQ(b.key(Action::Brake, 1), "W");
    // This slot was never rebound, so loading must leave its default alone.
    EXPECT_EQ(b.key(Action::Gas, 0), "Up");
    EXPECT_EQ(b.pad(Action::Camera), 2);
    // W was a gas key by default, so this shows that it moved to the brake and doesn't drive both.
    next.engine->input().pressKey("W");
    EXPECT_TRUE(b.held(next.engine->input(), Action::Brake));
    EXPECT_FALSE(b.held(next.engine->input(), Action::Gas));
    fs::remove_all(dir);
}

}  // namespace

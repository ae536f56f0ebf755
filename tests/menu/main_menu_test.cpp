// The main menu: first-start values and the settings indicators, the setters, the sound check, the
// exit panel's promotion slots.
#include "menu_fixture.h"

#include "game/menu/main_menu_manager.h"

using namespace menutest;

namespace {

// The panel is created inactive and switched on only after every reference is filled in, so the
// manager starts with its label, indicators and tile lists in place. A test can therefore read the
// results of a full first start as soon as the constructor returns.
struct MainMenu {
    World w;
    game::mainMenuManager* mm = nullptr;
    sky::SceneObject* panel = nullptr;
    sky::Text* coins = nullptr;

    explicit MainMenu(const std::function<void(sky::PrefStore&)>& prefs = {}) {
        // Stored values go in before the manager exists, because its first start already reads
        // them. An empty function leaves the store fresh.
        if (prefs) prefs(w.prefs());
        panel = w.make("MainMenu", nullptr, false);
        mm = w.add<game::mainMenuManager>(panel, "mainMenuManager");
        coins = w.labelOn(panel, "Coins");
        mm->totalCoinsText = coins;
        // The panel's switches hold the indicator buttons, as the scene tools write them.
        using Field = sky::Ref<sky::SceneObject> game::mainMenuManager::*;
        // One row describes an on/off pair. The member pointers let a single loop fill both pairs
        // of manager fields.
        struct Row {
            std::string_view key;
            int onValue;
            Field on, off;
        };
        // The two settings count in opposite directions: Sound is on at 1, Music is on at 0. With
        // nothing stored for Music, the menu shows musicOn.
        for (const Row& row : {Row{keys::Sound, 1, &game::mainMenuManager::soundOn, &game::mainMenuManager::soundOff},
                               Row{keys::Music, 0, &game::mainMenuManager::musicOn, &game::mainMenuManager::musicOff}}) {
            auto* s = w.add<game::SettingSwitch>(w.make("Row" + std::string(row.key), panel), "SettingSwitch");
            s->key = std::string(row.key);
            // values and buttons are matched by index, so their order must agree. Music gets {0,
            // 1} beside {musicOn, musicOff}, so a stored 1 selects musicOff.
            s->values = {row.onValue, 1 - row.onValue};
            mm->*row.on = w.make(s->key + "On", panel);
            mm->*row.off = w.make(s->key + "Off", panel);
            s->buttons = {mm->*row.on, mm->*row.off};
        }
        // These tiles start active, unlike the exit tiles below, so a later count of one shows
        // that the menu hid the other two.
        for (int i = 0; i < 3; ++i) mm->mainMenuAds.push_back(w.make("Tile" + std::to_string(i), panel));
        for (int i = 0; i < 2; ++i) {
            mm->exitLeftAds.push_back(w.make("Left" + std::to_string(i), panel, false));
            mm->exitRightAds.push_back(w.make("Right" + std::to_string(i), panel, false));
            mm->exitMiddleAds.push_back(w.make("Middle" + std::to_string(i), panel, false));
        }
        panel->setActive(true);
        w.frames(1);
    }
    bool shown(const sky::Ref<sky::SceneObject>& o) { return o->activeSelf(); }
    int shownCount(const std::vector<sky::Ref<sky::SceneObject>>& list) {
        int n = 0;
        for (auto& o : list) n += o->activeSelf() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(MainMenu, FirstStartWritesSoundWithTheVolumeAndLaterStartsKeepThePlayersChoice) {
    // prefs prepares the store. The fields after it are what must hold once the menu has started.
    struct Case {
        const char* name;
        std::function<void(sky::PrefStore&)> prefs;
        const char* line;
        int sound;
        float volume;
        bool soundOnShown;
    };
    const Case cases[] = {
        {"fresh store", {}, "start", 1, 1.0f, true},
        {"player turned sound off", [](sky::PrefStore& p) {
             p.setInt(keys::Start, 1);
             p.setInt(keys::Sound, 0);
             p.setFloat(keys::Volume, 0.0f);
         }, "start else", 0, 0.0f, false},
        {"sound on", [](sky::PrefStore& p) {
             p.setInt(keys::Start, 1);
             p.setInt(keys::Sound, 1);
             p.setFloat(keys::Volume, 1.0f);
         }, "start else", 1, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row builds its own world and store, so nothing written by one start can turn the
        // next into a later start.
        MainMenu m(c.prefs);
        EXPECT_EQ(m.w.logCount(c.line), 1u);
        EXPECT_EQ(m.w.prefs().getInt(keys::Start), 1);
        EXPECT_EQ(m.w.prefs().getInt(keys::Sound), c.sound);
        EXPECT_FLOAT_EQ(m.w.prefs().getFloat(keys::Volume), c.volume);
        // The fixture sets the volume to 0.5 beforehand, so both 0 and 1 can only come from the
        // menu's start.
        EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), c.volume);
        EXPECT_EQ(m.shown(m.mm->soundOn), c.soundOnShown);
        EXPECT_EQ(m.shown(m.mm->soundOff), !c.soundOnShown);
        EXPECT_EQ(m.shownCount(m.mm->mainMenuAds), 1);
    }
}

TEST(MainMenu, SettersStoreAndTheSoundCheckFollowsTheStoredSetting) {
    MainMenu m;
    // This setter acts at once as well as storing: the volume drops to 0 without a separate sound
    // check.
    m.mm->setSoundPreference(0);
    EXPECT_EQ(m.w.prefs().getInt(keys::Sound), 0);
    EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), 0.0f);
    m.mm->setMusicPreference(1);
    m.mm->setControlPreference(1);
    m.mm->setSteeringPositionPreference(1);
    EXPECT_EQ(m.w.prefs().getInt(keys::Music), 1);
    EXPECT_EQ(m.w.prefs().getInt(keys::Control), 1);
    EXPECT_EQ(m.w.prefs().getInt(keys::SteeringPosition), 1);
    EXPECT_TRUE(m.shown(m.mm->musicOn));  // indicators change only when refreshed
    // The refresh reads the stored values, Music 1 and Sound 0, and both now select the off
    // button.
    m.mm->checkAllSettingsPreferenceAtStart();
    EXPECT_TRUE(m.shown(m.mm->musicOff));
    EXPECT_TRUE(m.shown(m.mm->soundOff));

    // 1 is audible everywhere; any other value leaves the volume alone.
    for (auto [stored, before, after] : {std::tuple{1, 0.0f, 1.0f}, {0, 1.0f, 0.0f}, {2, 0.3f, 0.3f}}) {
        // Writing to the store directly bypasses the setter, so any change of volume comes from
        // checkSoundPreference. A stored 0 takes it from 1 to 0, while 2 leaves 0.3 as it was.
        m.w.prefs().setInt(keys::Sound, stored);
        sky::AudioListener::setGlobalVolume(before);
        m.mm->checkSoundPreference();
        EXPECT_FLOAT_EQ(sky::AudioListener::globalVolume(), after) << stored;
    }
}

TEST(MainMenu, ComingBackRefreshesCoinsAndTileAndTheExitPanelDrawsOneTilePerSlot) {
    MainMenu m;
    // The panel is already active here, so the label can pick up this amount only when the panel
    // is switched on again.
    m.w.prefs().setInt(keys::Coins, 1234);
    auto* container = m.w.make("Container");
    container->setTag("iContainer");
    // The Ref can be asked whether its object still exists. The raw pointer must not be used after
    // the panel is switched off.
    sky::Ref<sky::SceneObject> kept = container;
    m.panel->setActive(false);
    EXPECT_FALSE(kept.alive());  // leaving the main menu removes every "iContainer" object
    m.panel->setActive(true);
    EXPECT_EQ(m.coins->text, "1234");  // the menu writes the plain decimal number
    // Still one tile after a second activation: the earlier pick doesn't stay visible beside a new
    // one.
    EXPECT_EQ(m.shownCount(m.mm->mainMenuAds), 1);

    m.mm->onExitButtonClick();
    EXPECT_EQ(m.shownCount(m.mm->exitLeftAds), 1);
    EXPECT_EQ(m.shownCount(m.mm->exitRightAds), 1);
    EXPECT_EQ(m.shownCount(m.mm->exitMiddleAds), 1);
    // The stored random number is the index of the left tile on show, so it must stay within
    // exitLeftAds.
    EXPECT_TRUE(m.mm->exitLeftAds[static_cast<size_t>(m.mm->randomNumberLeftAd)]->activeSelf());
    m.mm->onExitNoButtonClick();
    EXPECT_EQ(m.shownCount(m.mm->exitLeftAds) + m.shownCount(m.mm->exitRightAds) +
                  m.shownCount(m.mm->exitMiddleAds), 0);
    m.mm->exitButton();
    // The test platform counts quit requests, so the exit button can be pressed without ending the
    // test process.
    EXPECT_EQ(m.w.platform().quitRequests, 1);
}

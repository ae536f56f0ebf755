// The HUD's run-coin counter and the scene music that follows the stored "Music" setting.
#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_register.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/music_player.h"
#include "game/gameplay/register_gameplay.h"
#include "game/gameplay/run_coins_label.h"
#include "game/state/keys.h"

namespace {

// A lighter setup than the level fixture: no physics, vehicle or scene file. Component types are
// registered before the empty scene is made, and the null audio backend needs no sound device.
struct World {
    sky::Engine eng{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    World() {
        sky::AudioOptions audio;
        audio.backend = sky::AudioOptions::Backend::Null;
        sky::installAudio(eng, audio);
        sky::registerAudioComponents();
        sky::registerUiComponents();
        game::registerCommonComponents();
        game::registerGameplayComponents();
        eng.scenes().setActive(std::make_unique<sky::Scene>("hud", 1));
    }
    sky::Scene& scene() { return *eng.scenes().active(); }
};

// The setting is inverted: 0 means music on and 1 means off. The test never starts the source or
// notifies the player, so MusicPlayer has to read the preference itself and follow a change within
// one frame.
TEST(MusicPlayer, PlaysWhileMusicIsZeroAndStopsAtOne) {
    World w;
    auto* o = w.scene().create("Music");
    auto* src = o->addComponent<sky::AudioSource>();
    src->clip = std::make_shared<sky::AudioClip>();
    // Silent but not empty, and longer than the test's four frames at usual audio rates, so the
    // clip running out cannot pass for the setting stopping it.
    src->clip->samples.assign(44100, 0);
    o->addComponent<game::MusicPlayer>();
    w.eng.frame(1.0f / 60);
    w.eng.frame(1.0f / 60);
    EXPECT_TRUE(src->isPlaying());  // absent key reads 0: music on
    w.eng.prefs().setInt(game::keys::Music, 1);
    w.eng.frame(1.0f / 60);
    EXPECT_FALSE(src->isPlaying());
    w.eng.prefs().setInt(game::keys::Music, 0);
    w.eng.frame(1.0f / 60);
    EXPECT_TRUE(src->isPlaying());
}

TEST(RunCoinsLabel, ShowsTheRunCoinsOfTheLiveController) {
    World w;
    auto* gm = w.scene().create("GameManager")->addComponent<game::GameManager>();
    auto* labelObj = w.scene().create("Coins");
    auto* text = labelObj->addComponent<sky::Text>();
    // The label is given no reference to the controller, so it has to find the live one itself.
    auto* counter = labelObj->addComponent<game::RunCoinsLabel>();
    counter->label = text;
    counter->prefix = "Coins ";
    w.eng.frame(1.0f / 60);  // the controller's start-up zeroes the run's coins
    gm->gamePlayCoins = 12;
    w.eng.frame(1.0f / 60);
    // The space comes from the prefix; the label puts no separator of its own before the number.
    EXPECT_EQ(text->text, "Coins 12");
}

}  // namespace

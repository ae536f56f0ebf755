// One level run at a time, on the real gameplay scene with every module the game installs: nothing under
// a game panel acts, restart / next level / menu end what the old run had going, the back action
// (Escape, Android Back) closes the top panel or pauses, and no panel's button sits under an advert.
#include <regex>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/adnet/ad_networks.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_rect.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/car_animation_player.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/gameplay/game_manager.h"
#include "engine/ui/text.h"
#include "game/gameplay/run_records.h"
#include "game/gameplay/timer.h"
#include "game/state/keys.h"

namespace {

namespace keys = game::keys;
using sky::Vec2;
using sky::Vec3;

const Vec3 kSpawn{0, 10.6f, 0};

void forEachDescendant(sky::SceneObject& o, const std::function<void(sky::SceneObject&)>& fn) {
    for (auto& c : o.children()) {
        fn(*c);
        forEachDescendant(*c, fn);
    }
}

// The gameplay scene as the game runs it headless, on a screen of the given size.
struct Game : sky::HeadlessGame {
    sky::Engine* eng;
    std::vector<std::function<void(sky::Input&)>> queued;

    Game(int level, int width = 1280, int height = 720, std::function<void(sky::PrefStore&)> prefs = {})
        : eng(engine.get()) {
        EXPECT_TRUE(error.empty()) << error;
        std::string err;
        eng->platform().setScreen({width, height, 1.0f});
        eng->pollInput = [this](sky::Input& in) {
            auto q = std::move(queued);
            queued.clear();
            for (auto& f : q) f(in);
        };
        auto& p = eng->prefs();
        p.setFloat(keys::Volume, 1.0f);
        p.setInt(keys::Sound, 1);
        p.setInt(keys::LevelToPlay, level);
        p.setInt(keys::DayLevelsCompleted, level);
        if (prefs) prefs(p);
        EXPECT_TRUE(eng->scenes().loadSceneNow(eng->scenes().buildIndexOf("gameplay"), err)) << err;
        seconds(0.5f);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) eng->frame(1.0f / 60);
    }
    void seconds(float s) { frames(int(std::lround(s * 60))); }
    sky::SceneObject* at(const std::string& path) { return eng->scenes().active()->findByPath(path); }
    bool shown(const std::string& path) {
        auto* o = at(path);
        return o && o->activeInHierarchy();
    }
    game::GameManager& gm() { return *game::GameManager::instance.get(); }
    sky::SceneObject* car() { return gm().carClone.get(); }
    sky::adnet::AdNetworks& ads() { return *sky::adnet::AdNetworks::current(); }
    sky::UiModule& ui() { return *eng->module<sky::UiModule>(); }
    int counter() { return eng->prefs().getInt(keys::DayLevelsCompleted); }

    // As a player clicks: through the interface router, failing the test when it is covered.
    void click(const std::string& path) {
        auto* o = at(path);
        ASSERT_NE(o, nullptr) << path;
        // A button shown by the previous press takes presses a moment later, as a player's next tap.
        for (auto* b = o->getComponent<sky::Button>(); b && b->settling();) frames();
        std::string err;
        ASSERT_TRUE(eng->scenarioHooks().click(*o, err)) << err;
        frames();
    }
    void closeAdvert() {
        ads().closeOverlay();
        frames();
    }
    void key(const std::string& name) {
        queued.push_back([name](sky::Input& in) { in.queueKeyTap(name); });
        frames(2);
    }
    // A real finger pressed at an object's centre for a few frames, then released.
    void press(sky::SceneObject& o, int heldFrames = 10) {
        ui().relayout();
        Vec2 c = o.getComponent<sky::UiRect>()->screenRect().centre();
        queued.push_back([c](sky::Input& in) { in.pointerDown(5, c, true); });
        frames(heldFrames);
        queued.push_back([c](sky::Input& in) { in.pointerUp(5, c, true); });
        frames();
    }
    // Open the panel the way the game opens it.
    void openPanel(const std::string& name) {
        if (name == "PausePanel") {
            click("/Canvas/HUD/PauseButton");
            closeAdvert();
        } else if (name == "SettingsPanel") {
            click("/Canvas/HUD/SettingsButton");
        } else if (name == "LevelCompletePanel") {
            gm().levelCompleteFunction();
            seconds(7);
            closeAdvert();
        } else if (name == "LevelFailedPanel") {
            gm().GameOver();
            seconds(5);
            closeAdvert();
        }
        ASSERT_TRUE(shown("/Canvas/" + name)) << name;
    }
    // Puts the car into the level's first stunt gate, as driving into it does, and runs into the stunt.
    void startStunt(float intoStunt) {
        game::carAnimationPlayer* gate = nullptr;
        forEachDescendant(*gm().levelClone, [&](sky::SceneObject& o) {
            if (!gate) gate = o.getComponent<game::carAnimationPlayer>();
        });
        ASSERT_NE(gate, nullptr) << "the level has no stunt gate";
        car()->getComponent<game::CarCollisionController>()->onTriggerEnter(gate->object());
        gate->onTriggerEnter(*car());
        seconds(intoStunt);
        ASSERT_TRUE(car()->getComponent<sky::TweenComponent>()->isPlaying());
        ASSERT_TRUE(car()->getComponent<game::CarCollisionController>()->startRotation);
    }
};

float apart(Vec3 a, Vec3 b) { return (a - b).length(); }

// Nothing under a game panel acts: the HUD buttons and the driving controls, pressed with a finger
// where they are drawn, change nothing.
TEST(OneRun, NothingUnderAGamePanelActs) {
    const char* panels[] = {"PausePanel", "SettingsPanel", "LevelCompletePanel", "LevelFailedPanel"};
    const char* under[] = {"/Canvas/HUD/PauseButton", "/Canvas/HUD/SettingsButton", "/Canvas/HUD/ResetButton",
                           "/Canvas/RigControls/ArrowsLeft/Gas", "/Canvas/RigControls/ArrowsLeft/Left",
                           "/Canvas/RigControls/NitroButton"};
    for (const char* panel : panels) {
        SCOPED_TRACE(panel);
        Game g(1);
        g.openPanel(panel);
        for (const char* path : under) {
            SCOPED_TRACE(path);
            sky::SceneObject* o = g.at(path);
            ASSERT_NE(o, nullptr);
            if (!o->activeInHierarchy()) continue;  // hidden by the panel's sequence: nothing to press
            const Vec3 before = g.car()->transform().position();
            const bool pauseUp = g.shown("/Canvas/PausePanel"), settingsUp = g.shown("/Canvas/SettingsPanel");
            g.press(*o);
            EXPECT_EQ(g.eng->input().control("gas") + g.eng->input().control("left") + g.eng->input().control("nitro"),
                      0.0f);
            g.seconds(0.5f);
            EXPECT_LT(apart(g.car()->transform().position(), before), 0.01f);
            EXPECT_EQ(g.shown("/Canvas/PausePanel"), pauseUp);
            EXPECT_EQ(g.shown("/Canvas/SettingsPanel"), settingsUp);
            EXPECT_TRUE(g.shown(std::string("/Canvas/") + panel));
        }
    }
}

// Restart, next level and menu while the old run still has something going: its completion or
// failure sequence, or the car's stunt. Afterwards the car stands at the spawn, drivable, no old
// panel shows up and the progress counter is as the old run left it (the finish had not yet counted).
TEST(OneRun, RestartNextLevelAndMenuEndTheOldRun) {
    enum class When { Completing, Failing, MidStunt };
    enum class Action { Restart, NextLevel, Menu };
    struct Case {
        const char* name;
        When when;
        Action action;
    };
    const Case cases[] = {
        {"restart while completing", When::Completing, Action::Restart},
        {"next level while completing", When::Completing, Action::NextLevel},
        {"menu while completing", When::Completing, Action::Menu},
        {"restart while failing", When::Failing, Action::Restart},
        {"next level while failing", When::Failing, Action::NextLevel},
        {"menu while failing", When::Failing, Action::Menu},
        {"restart mid-stunt", When::MidStunt, Action::Restart},
        {"next level mid-stunt", When::MidStunt, Action::NextLevel},
        {"menu mid-stunt", When::MidStunt, Action::Menu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g(4);  // its track has the stunt jump
        const int counterBefore = g.counter();
        switch (c.when) {
            case When::Completing: g.gm().levelCompleteFunction(); g.seconds(2); break;
            case When::Failing: g.gm().GameOver(); g.seconds(1); break;
            case When::MidStunt: g.startStunt(0.6f); break;
        }
        if (c.action == Action::NextLevel) {
            g.gm().onNextLevelClick();  // as the level-complete panel's button calls it
            g.frames();
        } else {
            g.click("/Canvas/HUD/PauseButton");
            g.closeAdvert();
            g.click(c.action == Action::Restart ? "/Canvas/PausePanel/RestartButton" : "/Canvas/PausePanel/HomeButton");
        }
        g.seconds(8);
        EXPECT_EQ(g.counter(), counterBefore);
        if (c.action == Action::Menu) {
            EXPECT_EQ(g.eng->scenes().active()->name(), "menu");
            for (const auto& b : g.ads().visibleBanners())  // the level's large advert stays behind
                EXPECT_NE(b.size, sky::adnet::AdSize::MediumRectangle) << b.unitId;
            continue;
        }
        EXPECT_EQ(g.eng->prefs().getInt(keys::LevelToPlay), c.action == Action::NextLevel ? 5 : 4);
        for (const char* p : {"/Canvas/LevelCompletePanel", "/Canvas/LevelFailedPanel", "/Canvas/PausePanel",
                              "/Canvas/AdsLoadingScreen"})
            EXPECT_FALSE(g.shown(p)) << p;
        EXPECT_TRUE(g.shown("/RigCamera"));
        EXPECT_TRUE(g.shown("/Canvas/RigControls"));
        EXPECT_FALSE(g.shown("/LevelCompleteView/LevelCompleteCamera"));
        sky::SceneObject* car = g.car();
        EXPECT_LT(apart(car->transform().position(), kSpawn), 0.5f);
        EXPECT_FALSE(car->getComponent<sky::RigidBody>()->kinematic());
        EXPECT_TRUE(car->getComponent<sky::CarController>()->enabled());
        EXPECT_FALSE(car->getComponent<sky::TweenComponent>()->isPlaying());
        EXPECT_FALSE(car->getComponent<game::CarCollisionController>()->startRotation);
        EXPECT_FALSE(car->child(0)->child(1)->activeSelf()) << "the stunt effect";
        // Drivable: gas moves it off the spawn.
        g.eng->input().holdControl("gas", 1.5f);
        g.seconds(1.5f);
        EXPECT_GT(apart(car->transform().position(), kSpawn), 2.0f);
    }
}

// Pause holds a stunt where it is: the car's tweens and spin wait behind the pause panel and go on after.
TEST(OneRun, PauseHoldsTheCarsStunt) {
    Game g(4);
    g.startStunt(0.3f);
    g.click("/Canvas/HUD/PauseButton");
    g.closeAdvert();
    const Vec3 held = g.car()->transform().position();
    const sky::Quat turned = g.car()->transform().rotation();
    g.seconds(3);
    EXPECT_LT(apart(g.car()->transform().position(), held), 1e-3f);
    EXPECT_NEAR(std::fabs(g.car()->transform().rotation().w), std::fabs(turned.w), 1e-4f);
    g.click("/Canvas/PausePanel/ResumeButton");
    EXPECT_TRUE(g.car()->getComponent<sky::TweenComponent>()->isPlaying());
    EXPECT_TRUE(g.car()->getComponent<sky::RigidBody>()->kinematic()) << "the stunt still carries the car";
    g.seconds(4);
    EXPECT_FALSE(g.car()->getComponent<sky::TweenComponent>()->isPlaying());
    EXPECT_GT(g.car()->transform().position().z, held.z + 10) << "the stunt went on to its end";
    EXPECT_TRUE(g.car()->getComponent<sky::CarController>()->enabled());
}

// The back action: in play it pauses; on a panel it closes that panel (the topmost only); on a
// full-screen advert it does nothing until the close button is live, then closes the advert alone.
TEST(OneRun, EscapeAndBack) {
    Game g(1);
    g.key("Escape");
    EXPECT_TRUE(g.shown("/Canvas/PausePanel"));
    ASSERT_TRUE(g.ads().overlayShowing()) << "the pause advert";
    g.key("Escape");  // before the close delay: nothing happens, nothing underneath either
    EXPECT_TRUE(g.ads().overlayShowing());
    EXPECT_TRUE(g.shown("/Canvas/PausePanel"));
    g.seconds(g.ads().overlay()->closeDelay + 0.1f);
    g.key("AC Back");
    EXPECT_FALSE(g.ads().overlayShowing());
    EXPECT_TRUE(g.shown("/Canvas/PausePanel")) << "one press closes one thing";
    g.key("Escape");
    EXPECT_FALSE(g.shown("/Canvas/PausePanel"));
    EXPECT_FALSE(g.car()->getComponent<sky::RigidBody>()->kinematic());

    g.click("/Canvas/HUD/SettingsButton");
    g.click("/Canvas/SettingsPanel/CustomizeButton");
    EXPECT_FLOAT_EQ(g.eng->time().timeScale, 0.0f);
    g.key("Escape");
    EXPECT_FALSE(g.shown("/Canvas/CustomizePanel"));
    EXPECT_TRUE(g.shown("/Canvas/SettingsPanel"));
    EXPECT_FLOAT_EQ(g.eng->time().timeScale, 1.0f);
    g.key("Escape");
    EXPECT_FALSE(g.shown("/Canvas/SettingsPanel"));
    EXPECT_FALSE(g.shown("/Canvas/PausePanel"));
    EXPECT_FALSE(g.car()->getComponent<sky::RigidBody>()->kinematic());
}

// At small windows every button of every game panel is clear of the adverts it shows with, and is the
// first thing a press at its centre reaches.
TEST(OneRun, NoPanelButtonIsUnderAnAdvert) {
    struct Size {
        int w, h;
    };
    struct Step {
        const char* panel;  // checked once it is up
        std::function<void(Game&)> open;
    };
    const Step steps[] = {
        {"PausePanel", [](Game& g) { g.openPanel("PausePanel"); }},
        {"SettingsPanel", [](Game& g) { g.click("/Canvas/PausePanel/ResumeButton"); g.openPanel("SettingsPanel"); }},
        {"CustomizePanel", [](Game& g) { g.click("/Canvas/SettingsPanel/CustomizeButton"); }},
        {"LevelFailedPanel",
         [](Game& g) {
             g.click("/Canvas/CustomizePanel/CloseButton");
             g.click("/Canvas/SettingsPanel/BackButton");
             g.openPanel("LevelFailedPanel");
         }},
        {"RateUsPanel",  // over the level-complete panel: level index 4 asks for a rating
         [](Game& g) {
             g.click("/Canvas/LevelFailedPanel/RestartButton");
             g.openPanel("LevelCompletePanel");
         }},
        {"LevelCompletePanel", [](Game& g) { g.click("/Canvas/RateUsPanel/NoButton"); }},
        {"LevelCompletePanel/DoubleRewardPanel", [](Game& g) { g.gm().doubleCoinsOnRewardedAd(); g.frames(); }},
    };
    for (Size s : {Size{568, 320}, Size{800, 400}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Game g(4, s.w, s.h);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.panel);
            step.open(g);
            sky::SceneObject* panel = g.at(std::string("/Canvas/") + step.panel);
            ASSERT_TRUE(panel && panel->activeInHierarchy());
            ASSERT_FALSE(g.ads().overlayShowing());
            ASSERT_FALSE(g.ads().visibleBanners().empty()) << "the panel shows with its banners";
            g.ui().relayout();
            int buttons = 0;
            forEachDescendant(*panel, [&](sky::SceneObject& o) {
                auto* b = o.getComponent<sky::Button>();
                if (!b || !o.activeInHierarchy()) return;
                ++buttons;
                Vec2 c = o.getComponent<sky::UiRect>()->screenRect().centre();
                EXPECT_FALSE(g.ads().coversPoint(c.x, c.y)) << o.path();
                EXPECT_EQ(g.ui().layout().hitTest(c).target, &o) << o.path();
            });
            EXPECT_GT(buttons, 0);
        }
    }
}

}  // namespace

// One clock on screen during a run: the level's Timer keeps counting (time since the level loaded) into
// a label that is not drawn; the run clock is the only time the HUD shows, and it keeps clear of the
// level title, at the phone's size and the desktop's.
TEST(OneRun, OneClockOnScreen) {
    for (auto [w, h] : {std::pair{844, 390}, std::pair{1280, 720}}) {
        SCOPED_TRACE(w);
        Game g(2, w, h);
        g.seconds(1.5f);
        auto* timer = g.at("/Canvas/HUD/TimerLabel")->getComponent<game::Timer>();
        ASSERT_NE(timer, nullptr);
        EXPECT_NEAR(timer->timecount, 2.0, 0.05);  // counting since the level loaded
        EXPECT_FALSE(timer->timerLabel->enabled());
        auto* clock = game::RunRecords::instance->clockLabel.get();
        ASSERT_NE(clock, nullptr);
        int clocks = 0;  // labels drawn in the HUD that show a time
        std::vector<sky::Text*> texts;
        g.at("/Canvas/HUD")->getComponentsInChildren(texts, false);
        for (auto* t : texts)
            if (t->enabled() && std::regex_search(t->text, std::regex("[0-9] ?: ?[0-9][0-9]"))) ++clocks;
        EXPECT_EQ(clocks, 1);
        EXPECT_TRUE(clock->enabled());
        g.ui().relayout();
        const sky::UiBox c = clock->object().getComponent<sky::UiRect>()->screenRect();
        const sky::UiBox t = g.at("/Canvas/HUD/LevelTitle")->getComponent<sky::UiRect>()->screenRect();
        EXPECT_TRUE(c.max.x <= t.min.x || t.max.x <= c.min.x || c.max.y <= t.min.y || t.max.y <= c.min.y);
    }
}

// Autumn mode has its own look: its sky, a warm sun and other roadside colours on every renderer of the
// level, again after a restart (a new copy of the level); Day keeps the scene's.
TEST(OneRun, AutumnLooksLikeAutumnNotDay) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Game g(2, 1280, 720, [mode](sky::PrefStore& p) { p.setInt(keys::ModeToPlay, mode); });
        auto& assets = g.eng->assets();
        auto count = [&](const char* name) {
            const sky::MaterialRef wanted = assets.get<sky::Material>(std::string("materials/") + name);
            int n = 0;
            g.eng->scenes().active()->forEachObject([&](sky::SceneObject& o) {
                for (auto* mr : o.getComponents<sky::MeshRenderer>()) n += mr->material == wanted ? 1 : 0;
            });
            return n;
        };
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            const bool autumn = mode == 1;
            EXPECT_EQ(count("track_stripes") > 0, !autumn);
            EXPECT_EQ(count("autumn_stripes") > 0, autumn);
            EXPECT_EQ(count("green") > 0, !autumn);
            EXPECT_EQ(sky::SkySettings::skyMaterial() == assets.get<sky::Material>("materials/sky_autumn"), autumn);
            g.gm().restartButton("Pause");
            g.frames(2);
        }
    }
}

// On a short phone screen every panel of the level keeps its top clear of the 50-pixel top banner and
// its bottom on screen.
TEST(OneRun, PanelsClearTheTopBannerOnAShortScreen) {
    Game g(2, 844, 390);
    const float banner = 50.0f * sky::defaultCanvasScale({844, 390});
    for (const char* name : {"SettingsPanel", "CustomizePanel", "PausePanel", "LevelCompletePanel",
                             "LevelFailedPanel", "RateUsPanel"}) {
        SCOPED_TRACE(name);
        sky::SceneObject* panel = g.at(std::string("/Canvas/") + name);
        ASSERT_NE(panel, nullptr);
        panel->setActive(true);
        g.ui().relayout();
        const sky::UiBox r = panel->getComponent<sky::UiRect>()->screenRect();
        EXPECT_GE(r.min.y, banner + 4.0f);
        EXPECT_LE(r.max.y, 390.0f);
        panel->setActive(false);
    }
}

// The level's GamepadRumble on the real scene: the car dropped from high up shakes the gamepad when it
// lands, harder from higher up; the drive before it does not; the switch off keeps it still.
TEST(OneRun, AHardLandingRumblesTheGamepadAsHardAsItHit) {
    struct Case {
        int rumbleOff;
        float drop;     // metres above the track
    };
    float lastStrength = 0;
    for (const Case& c : {Case{0, 4}, Case{0, 14}, Case{1, 14}}) {
        SCOPED_TRACE(testing::Message() << "off " << c.rumbleOff << ", drop " << c.drop);
        Game g(1, 1280, 720, [&](sky::PrefStore& p) { p.setInt(keys::RumbleOff, c.rumbleOff); });
        g.eng->input().holdControl("gas", 1.5f);
        g.seconds(2);
        const size_t before = g.eng->input().rumbleRequests().size();
        EXPECT_EQ(before, 0u);  // driving along the deck is no impact
        auto* body = g.car()->getComponent<sky::RigidBody>();
        g.car()->transform().setPosition(g.car()->transform().position() + Vec3{0, c.drop, 0});
        body->setVelocity({0, 0, 0});
        g.seconds(3);
        const auto& requests = g.eng->input().rumbleRequests();
        if (c.rumbleOff == 1) {
            EXPECT_EQ(requests.size(), before);
            continue;
        }
        ASSERT_GT(requests.size(), before);
        const float strength = requests[before].low;
        EXPECT_GT(strength, lastStrength);  // from higher up, harder
        lastStrength = strength;
    }
}

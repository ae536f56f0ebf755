// The template pause menu (fade-in, pause, resume, retry, exit) with its input component, and the menu
// camera that switches itself off in garage scenes.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/io/registry.h"
#include "engine/ui/text.h"
#include "game/template_menu/input_system.h"
#include "game/template_menu/menu_camera.h"
#include "game/template_menu/pause_men.h"
#include "template_world.h"

namespace {

using templatetest::World;

// A "Day_Car" world with the pause menu wired to its panel, controls, fade and loading text. Tests
// can choose the control type or leave the input component out to see how the menu copes without
// it.
struct Level {
    World w;
    sky::SceneObject* canvas;
    game::PauseMen* pause = nullptr;
    sky::SceneObject *panel, *controls, *fade, *loadingObject;
    sky::Text* loadingText;
    sky::AudioListener* listener;

    explicit Level(game::InputSystem::ControlType type = game::InputSystem::Keyboard, bool withInput = true)
        : w("Day_Car") {
        listener = w.make("Camera")->addComponent<sky::AudioListener>();
        canvas = w.make("Canvas");
        canvas->setActive(false);  // filled first, then activated: the pause menu's creation sees every field
        panel = w.make("PausePanel", canvas);
        panel->setActive(false);
        controls = w.make("MobileControls", canvas);
        fade = w.make("StartFade", canvas);
        fade->setActive(false);
        loadingObject = w.make("Loading", canvas);
        loadingObject->setActive(false);
        loadingText = loadingObject->addComponent<sky::Text>();
        // The input component goes on before the pause menu and on the same canvas, so it is in
        // place when activation runs the menu's creation.
        if (withInput) canvas->addComponent<game::InputSystem>()->controllType = type;
        pause = canvas->addComponent<game::PauseMen>();
        pause->PauseMenu = panel;
        pause->mobileControlls = controls;
        pause->startFade = fade;
        pause->LoadingText = loadingText;
        canvas->setActive(true);
    }
    float timeScale() { return w.eng.time().timeScale; }
};

TEST(PauseMen, FadesInAndRefusesToPauseUntilFadeTimeHasPassed) {
    Level l;
    EXPECT_TRUE(l.fade->activeSelf());
    EXPECT_FALSE(l.controls->activeSelf());  // keyboard: no on-screen controls
    // Neither 0 nor 1, so the 1 read after the frame must have been written by the fade routine.
    l.w.eng.time().timeScale = 0.5f;
    l.w.frames(1);  // start: the fade routine sets time scale 1
    EXPECT_EQ(l.timeScale(), 1.0f);
    l.w.seconds(1.0f);
    l.w.press("Escape");
    EXPECT_FALSE(l.panel->activeSelf());
    EXPECT_EQ(l.timeScale(), 1.0f);
    EXPECT_FALSE(l.pause->started);
    // 1 + 60 + 1 + 126 frames make 188, about 3.13 s since creation, against 62 frames or 1.03 s
    // at the refused press; the fade ends in between.
    l.w.seconds(2.1f);
    EXPECT_TRUE(l.pause->started);
    EXPECT_FALSE(l.fade->activeSelf());
    l.w.press("Escape");
    EXPECT_TRUE(l.panel->activeSelf());
    EXPECT_EQ(l.timeScale(), 0.0f);
    EXPECT_FALSE(l.listener->enabled());
}

TEST(PauseMen, TimeScaleOnPauseResumeRetryAndExit) {
    struct Case { const char* op; float timeScale; const char* scene; bool panel; bool listener; bool loadingShown; };
    // The state after Pause followed by the named call. Exit leaves the panel open and the
    // listener off, yet the time scale is back at 1, since the scene it loads would otherwise
    // start frozen.
    const Case cases[] = {
        {"Pause", 0.0f, "Day_Car", true, false, false},
        {"Resume", 1.0f, "Day_Car", false, true, false},
        {"Retry", 1.0f, "Day_Car", false, true, false},
        {"Exit", 1.0f, "Garage", true, false, true},
    };
    for (const auto& c : cases) {
        Level l;
        l.w.seconds(3.2f);
        l.pause->Pause();
        std::string err;
        // Called by name through the registry, which also proves that each operation is registered
        // under it.
        ASSERT_TRUE(sky::Registry::call(*l.pause, c.op, {}, err)) << err;
        EXPECT_EQ(l.timeScale(), c.timeScale) << c.op;
        EXPECT_EQ(l.panel->activeSelf(), c.panel) << c.op;
        EXPECT_EQ(l.listener->enabled(), c.listener) << c.op;
        EXPECT_EQ(l.loadingObject->activeSelf(), c.loadingShown) << c.op;
        const bool leaves = std::string(c.op) == "Retry" || std::string(c.op) == "Exit";
        EXPECT_EQ(l.loadingText->text, leaves ? "Please Wait..." : "") << c.op;
        // The checks on panel, listener and loading text come before this frame, because Retry and
        // Exit replace the scene that owns those objects.
        l.w.frames(1);
        EXPECT_EQ(l.w.sceneName(), c.scene) << c.op;
        // Retry ends in a scene of the same name, so the name can't show a reload. The world's
        // starting scene is built empty, and the Marker comes only with a scene read from its
        // file.
        EXPECT_EQ(l.w.scene().findByPath("/Marker") != nullptr, leaves) << c.op << ": scene file loaded";
    }
}

TEST(PauseMen, ResumeShowsTheMobileControlsOnlyForTheMobileControlType) {
    for (auto type : {game::InputSystem::Keyboard, game::InputSystem::Mobile}) {
        Level l(type);
        EXPECT_EQ(l.controls->activeSelf(), type == game::InputSystem::Mobile);
        // Hidden by hand first, so that for Mobile it is Resume that has to show them again.
        l.controls->setActive(false);
        l.pause->Resume();
        EXPECT_EQ(l.controls->activeSelf(), type == game::InputSystem::Mobile);
    }
}

TEST(PauseMen, WithoutAnInputComponentLogsOneLinePerStepAndGoesOn) {
    Level l(game::InputSystem::Keyboard, false);
    EXPECT_EQ(l.w.linesStartingWith("PauseMen: no InputSystem"), 1u);  // creation
    EXPECT_TRUE(l.controls->activeSelf());
    EXPECT_TRUE(l.fade->activeSelf());
    l.w.seconds(3.2f);
    l.pause->Pause();
    l.pause->Resume();
    // One line from creation plus one for Pause and Resume together.
    EXPECT_EQ(l.w.linesStartingWith("PauseMen: no InputSystem"), 2u);
    EXPECT_EQ(l.timeScale(), 1.0f);
    EXPECT_FALSE(l.panel->activeSelf());
}

TEST(PauseMen, AnExitToAnUnknownSceneLogsOneLineAndStaysPaused) {
    Level l;
    l.pause->garageName = "Workshop";
    l.w.seconds(3.2f);
    l.pause->Pause();
    // Taken after Pause, so the one extra line can only come from Exit or the frame after it.
    const size_t before = l.w.logLines();
    l.pause->Exit();
    l.w.frames(1);
    EXPECT_EQ(l.w.logLines(), before + 1);
    EXPECT_EQ(l.timeScale(), 0.0f);
    EXPECT_FALSE(l.loadingObject->activeSelf());
    EXPECT_EQ(l.w.sceneName(), "Day_Car");
}

TEST(MenuCamera, SwitchesItselfOffInScenesNamedLikeAGarage) {
    struct Case { const char* scene; bool active; };
    // "Night Garage 2" shows that the word may stand inside a longer name, "garage" that its case
    // counts.
    for (const Case c : {Case{"Garage", false}, Case{"Night Garage 2", false}, Case{"Day_Car", true},
                         Case{"garage", true}}) {
        World w(c.scene);
        auto* cam = w.make("MenuCamera");
        cam->addComponent<game::MenuCamera>();
        w.frames(2);
        EXPECT_EQ(cam->activeSelf(), c.active) << c.scene;
    }
}

}  // namespace

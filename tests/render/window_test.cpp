// The window layer: a window that can't open says why and what to do; SDL events become input.
#include "render_fixture.h"

#include <cstdlib>

namespace sky::test {
namespace {

// Restores an environment variable when the test ends.
struct EnvGuard {
    std::string name, value;
    bool had;
    explicit EnvGuard(const char* n) : name(n), had(std::getenv(n) != nullptr) {
        if (had) value = std::getenv(n);
        unsetenv(n);
    }
    ~EnvGuard() {
        if (had) setenv(name.c_str(), value.c_str(), 1);
    }
};

TEST(WindowCreate, FailureSaysWhatFailedAndOffersHeadless) {
    struct Case {
        const char* driver;
        const char* what;
    };
    // An unknown driver, and no display at all (SDL would quietly fall back to drawing offscreen).
    const Case cases[] = {{"no-such-video-driver", "no video driver could start"}, {"", "no display was found"}};
    EnvGuard display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    for (const Case& c : cases) {
        WindowDef def;
        def.videoDriver = c.driver;
        std::string err;
        auto w = Window::create(def, err);
        EXPECT_EQ(w, nullptr) << c.what;
        EXPECT_NE(err.find("Could not open the game window: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.what), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_NE(err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << err;
    }
}

TEST_F(RenderTest, SdlEventsBecomeInput) {
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_h;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;  // synthesised from a touch: must not become a click
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    e = {};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = -32768;
    push(e);
    e = {};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = 32767;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;  // fullscreen toggle, remembered
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F3;  // frame-time overlay
    push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    std::vector<bool> focus;
    window->onFocusChanged = [&](bool f) { focus.push_back(f); };
    eng->frame(1.0f / 60);

    const Input& in = eng->input();
    EXPECT_TRUE(in.keyDown("H"));
    ASSERT_EQ(in.pointers().size(), 1u);
    EXPECT_TRUE(in.pointers()[0].touch);
    EXPECT_NE(in.pointers()[0].id, 0);
    EXPECT_FLOAT_EQ(in.pointers()[0].position.x, kW * 0.5f);
    EXPECT_FLOAT_EQ(in.pointers()[0].position.y, kH * 0.25f);
    EXPECT_FLOAT_EQ(in.gamepad().axes[SDL_CONTROLLER_AXIS_LEFTX], -1.0f);
    EXPECT_FLOAT_EQ(in.gamepad().axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], 1.0f);
    EXPECT_EQ(eng->prefs().getInt("WindowFullscreen"), 1);
    EXPECT_TRUE(renderer->overlayVisible());
    EXPECT_EQ(focus, std::vector<bool>{false});
}

TEST_F(RenderTest, OverlayFramesPerSecondComeFromTheWallClock) {
    // Each frame steps the game by 1/60 s but takes at least 40 ms of wall time.
    for (int i = 0; i < 4; ++i) {
        eng->frame(1.0f / 60);
        SDL_Delay(40);
    }
    EXPECT_GT(renderer->framesPerSecond(), 0.0f);
    EXPECT_LT(renderer->framesPerSecond(), 26.0f);
}

TEST_F(RenderTest, DrawableSizeReachesThePlatform) {
    EXPECT_EQ(eng->platform().screen().width, window->drawableWidth());
    EXPECT_EQ(eng->platform().screen().height, window->drawableHeight());
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

TEST_F(RenderTest, ResizingChangesTheDrawableAndTheScreen) {
    window->setSize(200, 100);
    EXPECT_EQ(window->drawableWidth(), 200);
    EXPECT_EQ(window->drawableHeight(), 100);
    EXPECT_EQ(eng->platform().screen().width, 200);
    ASSERT_TRUE(grab());
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
}

}  // namespace
}  // namespace sky::test

#ifdef SKY_TEST_UI
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_rect.h"

namespace sky::test {
namespace {

// A full-width bar across the top of the interface, the way the game's HUD has one.
UiRect* topBar(Scene& scene, Color colour) {
    SceneObject* canvas = scene.create("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* bar = scene.create("TopBar", canvas);
    auto* rect = bar->addComponent<UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0};
    rect->pivot = {0.5f, 0};
    rect->sizeDelta = {0, 64};
    bar->addComponent<Image>()->color = colour;
    return rect;
}

TEST_F(RenderTest, AfterTheFullscreenKeyTheInterfaceFollowsTheNewDrawableSize) {
    installUi(*eng);
    const Color kBar{0.9f, 0.2f, 0.1f, 1};
    UiRect* bar = topBar(scene(), kBar);
    // A window smaller than the offscreen surface (which can't grow past the size it was made with).
    window->setSize(240, 135);
    eng->frame(1.0f / 60);
    struct Case {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
        int width, height;  // what the window becomes (a window manager answering the request)
    };
    const Case cases[] = {{"F11 to full screen", SDLK_F11, KMOD_NONE, kW, kH},
                          {"Alt+Enter back to a window", SDLK_RETURN, KMOD_LALT, 284, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool before = window->fullscreen();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.key;
        e.key.keysym.mod = c.mod;
        SDL_PushEvent(&e);
        eng->frame(1.0f / 60);
        EXPECT_NE(window->fullscreen(), before);
        EXPECT_EQ(eng->prefs().getInt("WindowFullscreen"), window->fullscreen() ? 1 : 0);
        window->setSize(c.width, c.height);
        eng->frame(1.0f / 60);
        EXPECT_EQ(eng->platform().screen().width, c.width);
        EXPECT_EQ(eng->module<UiModule>()->layout().screenPixels().x, float(c.width));
        UiBox r = bar->screenRect();
        EXPECT_NEAR(r.min.y, 0, 0.5f);
        EXPECT_NEAR(r.max.x - r.min.x, float(c.width), 0.5f);  // the whole bar, nothing cut off
        ASSERT_TRUE(grab());
        ASSERT_EQ(width, c.width);
        EXPECT_TRUE(near(at(c.width / 2, 2), rgb(kBar), 12)) << at(c.width / 2, 2);
        EXPECT_TRUE(near(at(c.width - 2, 2), rgb(kBar), 12)) << at(c.width - 2, 2);
    }
}

TEST(WindowFullscreen, TheChoiceIsAppliedAgainWhenTheGameStarts) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    eng.prefs().setInt("WindowFullscreen", 1);  // chosen in the last run
    WindowDef def;
    def.offscreen = true;
    std::string err;
    auto window = Window::create(def, err);
    if (!window) GTEST_SKIP() << "no GL context: " << err;
    installRenderer(eng, *window);
    window->attach(eng);
    EXPECT_TRUE(window->fullscreen());
}

// The input's key table is what the window feeds: every key of a standard keyboard, by SDL's name, is in
// it (scenarios are checked against it), and a name SDL does not know is not.
TEST(KeyTable, HoldsEveryNameTheWindowGivesKeys) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    WindowDef def;
    def.offscreen = true;
    std::string err;
    auto window = Window::create(def, err);  // SDL's key names need its video part running
    if (!window) GTEST_SKIP() << "no window: " << err;
    int named = 0;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        const SDL_Keycode key = SDL_GetKeyFromScancode(SDL_Scancode(s));
        const char* name = key ? SDL_GetKeyName(key) : "";
        if (!*name) continue;
        ++named;
        EXPECT_TRUE(Input::isKeyName(name)) << "scancode " << s << ": \"" << name << "\"";
    }
    EXPECT_GT(named, 100);
    size_t count = 0;
    const std::string_view* names = Input::keyNames(count);
    for (size_t i = 0; i < count; ++i)
        EXPECT_NE(SDL_GetKeyFromName(std::string(names[i]).c_str()), SDLK_UNKNOWN) << names[i];
    EXPECT_FALSE(Input::isKeyName("Escpae"));
    EXPECT_FALSE(Input::isKeyName("escape"));
}

}  // namespace
}  // namespace sky::test
#endif

// Start-up: the scene a run starts in; one ad placement service for the whole run, made before the
// first scene whatever scene the run starts in, requesting every placement the game shows or hides.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_app.h"
#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/window/desktop_platform.h"
#include "game/ads/ads_script.h"
#include "game/state/cross_scene_flags.h"

namespace sky::test {
namespace {

struct App : HeadlessGame {
    explicit App(std::unique_ptr<Platform> platform = nullptr)
        : HeadlessGame(HeadlessGameDef{.platform = std::move(platform)}) {
        EXPECT_TRUE(error.empty()) << error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host->step(1.0f / 60);
    }
    // Switches the way a button binding does: requested now, carried out at the end of the frame.
    void switchTo(const char* scene) {
        ASSERT_TRUE(engine->scenes().loadScene(std::string_view(scene)));
        frames(3);
        ASSERT_EQ(engine->scenes().active()->name(), scene);
    }
    template <class T>
    std::vector<T*> alive() const {
        std::vector<T*> all;
        auto collect = [&](SceneObject& o) {
            if (o.destroyPending()) return;
            for (auto* s : o.getComponents<T>()) all.push_back(s);
        };
        if (Scene* s = engine->scenes().active()) s->forEachObject(collect);
        engine->scenes().persistent().forEachObject(collect);
        return all;
    }
    std::vector<game::AdsScript*> services() const { return alive<game::AdsScript>(); }
};

TEST(RunWideObjects, OneAdServiceForTheWholeRunWhateverSceneComesFirst) {
    for (const char* first : {"menu", "gameplay"}) {
        App app;
        // Made before any scene, kept across loads.
        ASSERT_EQ(app.services().size(), 1u) << first;
        game::AdsScript* service = app.services()[0];
        EXPECT_EQ(game::AdsScript::instance.get(), service);
        app.switchTo(first);
        for (int trip = 0; trip < 3; ++trip) {
            app.switchTo("gameplay");
            app.switchTo("menu");
        }
        auto after = app.services();
        ASSERT_EQ(after.size(), 1u) << first;
        EXPECT_EQ(after[0], service) << first;
        EXPECT_EQ(game::AdsScript::instance.get(), service);
        EXPECT_FALSE(service->retired());
        EXPECT_FALSE(app.engine->log().contains("was replaced by the newer service"));
        // The menu brings a flag holder each time; the first one stays and later copies remove themselves.
        auto holders = app.alive<game::dontDestroyOnLoad>();
        ASSERT_EQ(holders.size(), 1u) << first;
        EXPECT_EQ(game::dontDestroyOnLoad::instance.get(), holders[0]);
    }
}

TEST(RunWideObjects, TheServiceRequestsEveryPlacementTheGameShowsOrHides) {
    App app;
    ASSERT_EQ(app.services().size(), 1u);
    game::AdsScript& s = *app.services()[0];
    // Shown or hidden by the level, the menu, the hub and the loading screen.
    EXPECT_TRUE(s.TopCenterBanner);
    EXPECT_TRUE(s.TopRightBanner);
    EXPECT_TRUE(s.BottomRightBanner);
    EXPECT_TRUE(s.BottomLeftLargeBanner);
    EXPECT_TRUE(s.BottomRightLargeBanner);
    EXPECT_TRUE(s.rewardedAd);
    EXPECT_TRUE(s.Interstitial);
    // Nobody shows these.
    EXPECT_FALSE(s.SmartBanner);
    EXPECT_FALSE(s.TopLeftBanner);
    EXPECT_FALSE(s.BottomLeftBanner);
    EXPECT_FALSE(s.BottomCenterBanner);
    EXPECT_FALSE(s.TopLeftLargeBanner);
    EXPECT_FALSE(s.TopRightLargeBanner);
}

TEST(StartScene, ABareRunOpensTheMenuAndSceneStillOpensAnyScene) {
    App app;
    struct Case {
        const char* wanted;
        int index;  // -1: refused with a message
        const char* error;
    };
    int gameplay = app.engine->scenes().buildIndexOf("gameplay");
    const Case cases[] = {{"", 0, ""},          {"menu", 0, ""},         {"gameplay", gameplay, ""},
                          {"1", 1, ""},         {"nowhere", -1, "no scene named 'nowhere' in the build list"},
                          {"99", -1, "no scene at build index 99"}, {"-1", -1, "no scene at build index -1"}};
    EXPECT_EQ(app.engine->scenes().buildList()[0].name, "menu");
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(startSceneIndex(*app.engine, c.wanted, err), c.index) << c.wanted;
        EXPECT_EQ(err, c.error) << c.wanted;
    }
}

TEST(HeadlessGl, NoContextUntilTheFirstScreenshot) {
    App app;
    app.frames(3);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(app.engine->platform().screen().width, 1280);
    auto png = std::filesystem::temp_directory_path() / "sky_headless_first_shot.png";
    std::string err;
    ASSERT_TRUE(app.engine->scenarioHooks().screenshot);
    if (!app.engine->scenarioHooks().screenshot(png.string(), err)) GTEST_SKIP() << err;
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove(png);
}

TEST(WindowSize, ADesktopWindowTakesTheRequestedSize) {
    App app(std::make_unique<DesktopPlatform>());
    if (app.engine->log().contains("no offscreen GL context")) GTEST_SKIP() << "no offscreen window";
    app.engine->platform().requestResolution(640, 360);
    app.frames(1);
    EXPECT_EQ(app.engine->platform().screen().width, 640);
    EXPECT_EQ(app.engine->platform().screen().height, 360);
    app.engine->platform().requestResolution(0, 360);  // refused with a line, the size stays
    app.frames(1);
    EXPECT_EQ(app.engine->platform().screen().width, 640);
    EXPECT_TRUE(app.engine->log().contains("requestResolution(0, 360) ignored: a window needs a positive width and height"));
}

}  // namespace
}  // namespace sky::test

// The loading screen: its timeline in game time, the bar driven by the real asynchronous load, one load
// at a time, and a failed load that leaves the menu usable.
#include "menu_fixture.h"

#include "engine/ui/slider.h"
#include "game/menu/loading.h"

using namespace menutest;

namespace {

// Starts from scene 0 of the build list, named "start", and adds a loading screen to it. The
// loading component sits on an active object of its own, apart from the panel it switches, because
// that panel begins inactive. Tests call load_screen, let frames pass and watch the active scene's
// name.
struct Loader {
    World w;
    game::loading* ld = nullptr;
    sky::SceneObject* panel = nullptr;
    sky::Slider* bar = nullptr;

    Loader() {
        std::string err;
        EXPECT_TRUE(w.eng.scenes().loadSceneNow(0, err)) << err;
        // The load replaced the scene World had built, so the pointer is renewed; make() would
        // otherwise create the panel in the old one.
        w.scene = w.eng.scenes().active();
        panel = w.make("LoadingPanel", nullptr, false);
        bar = w.make("Bar", panel)->addComponent<sky::Slider>();
        ld = w.add<game::loading>(w.make("LoadingScreen"), "loading");
        ld->load = panel;
        ld->slider = bar;
        w.frames(1);
    }
    std::string sceneName() { return w.eng.scenes().active()->name(); }
};

}  // namespace

TEST(Loading, ShowsThePanelWaitsOneAndAHalfSecondsOfGameTimeThenLoadsWithTheBarEndingAtOne) {
    Loader l;
    l.ld->load_screen(1);
    EXPECT_TRUE(l.panel->activeSelf());
    // 87 frames, three short of the 90 that make 1.5 s.
    l.w.seconds(1.45f);
    EXPECT_EQ(l.ld->asyn, nullptr);  // no load before 1.5 s
    std::vector<float> bars;
    // Stops after 600 frames, ten seconds, so a load that never ends fails the test and does not
    // hang it.
    for (int i = 0; i < 600 && l.sceneName() == "start"; ++i) {
        l.w.frames(1);
        // The bar belongs to the start scene and goes with it, so the name is checked again after
        // the frame before the bar is read.
        if (l.sceneName() == "start") bars.push_back(l.bar->value);
    }
    EXPECT_EQ(l.sceneName(), "target");
    ASSERT_FALSE(bars.empty());
    EXPECT_FLOAT_EQ(bars.back(), 1.0f);
    for (size_t i = 1; i < bars.size(); ++i) EXPECT_GE(bars[i], bars[i - 1]);
    EXPECT_NE(l.w.eng.scenes().active()->findByPath("/Target"), nullptr);
}

TEST(Loading, StandsStillWhileGameTimeDoes) {
    Loader l;
    l.w.eng.time().timeScale = 0.0f;
    l.ld->load_screen(1);
    l.w.seconds(5.0f);
    EXPECT_TRUE(l.panel->activeSelf());
    EXPECT_EQ(l.ld->asyn, nullptr);
    EXPECT_EQ(l.sceneName(), "start");
    // Game time moves again: the whole 1.5 s still lie ahead.
    l.w.eng.time().timeScale = 1.0f;
    l.w.seconds(1.45f);
    EXPECT_EQ(l.ld->asyn, nullptr);
    l.w.seconds(3.0f);
    EXPECT_EQ(l.sceneName(), "target");
}

TEST(Loading, ASecondCallWhileLoadingIsIgnored) {
    Loader l;
    l.ld->load_screen(1);
    // Still inside the 1.5 s wait, so the second call must be refused before any load has begun.
    l.w.seconds(0.7f);
    l.ld->load_screen(2);
    EXPECT_EQ(l.w.logCount("loading: a scene is already loading; this call is ignored"), 1u);
    l.w.seconds(3.0f);
    EXPECT_EQ(l.sceneName(), "target");
}

TEST(Loading, AFailedLoadLogsOneLineTakesThePanelDownAndTheMenuCanTryAgain) {
    for (int bad : {7, -1, 2}) {  // no such index, and a scene file that fails to load
        SCOPED_TRACE(bad);
        Loader l;
        // Lines logged while the fixture was built are left out; only errors from this load are
        // counted.
        const size_t before = l.w.eng.log().lines().size();
        l.ld->load_screen(bad);
        l.w.seconds(2.5f);
        EXPECT_EQ(l.sceneName(), "start");
        EXPECT_FALSE(l.panel->activeSelf());
        size_t errors = 0;
        for (size_t i = before; i < l.w.eng.log().lines().size(); ++i)
            errors += l.w.eng.log().lines()[i].level == sky::LogLevel::Error ? 1 : 0;
        EXPECT_EQ(errors, 1u);
        // If this stayed set, the next load_screen would be ignored like a second call.
        EXPECT_FALSE(l.ld->busy());
        l.ld->load_screen(1);
        l.w.seconds(3.0f);
        EXPECT_EQ(l.sceneName(), "target");
    }
}

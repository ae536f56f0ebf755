// Layout: the canvas scales the reference layout to the screen and anchored objects keep their place.
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "ui_world.h"

using namespace uitest;
using sky::Vec2;

namespace {

// A canvas with a button anchored to the top-right corner (20 px in from both edges, 160 x 80), a
// stretched background, and a label inside the button.
const char* kCornerScene = R"([
  {"name": "Probe", "components": [{"class": "ClickProbe"}]},
  {"name": "Canvas", "components": [{"class": "Canvas", "referenceResolution": [1280, 720], "match": 0.5}],
   "children": [
     {"name": "Background", "components": [
        {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"class": "Image", "color": [0.2, 0.3, 0.4, 1]}]},
     {"name": "Pause", "components": [
        {"class": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
         "anchoredPosition": [-20, 20], "sizeDelta": [160, 80]},
        {"class": "Image", "color": "#ff8800", "cornerRadius": 12},
        {"class": "Button", "onClick": [{"target": "/Probe:ClickProbe", "call": "hitWith", "arg": "pause"}]}],
      "children": [
        {"name": "Label", "components": [
           {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"class": "Text", "text": "Pause", "fontSize": 30, "align": "center", "bold": true}]}]}
   ]}
])";

struct ScreenCase {
    int w, h;
};

class CanvasLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasLayout, CornerButtonStaysInItsCornerAndScalesAndTakesClicksThere) {
    ScreenCase c = GetParam();
    UiWorld w(c.w, c.h);
    w.load(kCornerScene);
    w.frames();

    // Width and height blended half and half, in log space.
    float expected = std::exp2(0.5f * std::log2(c.w / 1280.0f) + 0.5f * std::log2(c.h / 720.0f));
    sky::UiRect* pause = w.at("/Canvas/Pause")->getComponent<sky::UiRect>();
    EXPECT_NEAR(pause->screenScale(), expected, 1e-4f);
    sky::UiBox r = pause->screenRect();
    EXPECT_NEAR(r.max.x, c.w - 20 * expected, 0.01f);
    EXPECT_NEAR(r.min.y, 20 * expected, 0.01f);
    EXPECT_NEAR(r.width(), 160 * expected, 0.01f);
    EXPECT_NEAR(r.height(), 80 * expected, 0.01f);

    sky::UiBox bg = w.at("/Canvas/Background")->getComponent<sky::UiRect>()->screenRect();
    EXPECT_NEAR(bg.min.x, 0, 0.01f);
    EXPECT_NEAR(bg.min.y, 0, 0.01f);
    EXPECT_NEAR(bg.max.x, c.w, 0.01f);
    EXPECT_NEAR(bg.max.y, c.h, 0.01f);
    // A child stretched over the button shares its rect.
    sky::UiBox label = w.at("/Canvas/Pause/Label")->getComponent<sky::UiRect>()->screenRect();
    EXPECT_NEAR(label.min.x, r.min.x, 0.01f);
    EXPECT_NEAR(label.max.y, r.max.y, 0.01f);

    // A click on the label reaches the button under it; one just outside the button hits the background.
    auto* probe = w.at("/Probe")->getComponent<ClickProbe>();
    w.tap(r.centre());
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastArg, "pause");
    w.tap({r.min.x - 3, r.centre().y});
    EXPECT_EQ(probe->clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasLayout,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1920, 1080}, ScreenCase{800, 600},
                                           ScreenCase{2400, 1080}));

TEST(CanvasLayout, FollowsAResizeAndObjectScale) {
    UiWorld w(1280, 720);
    w.load(kCornerScene);
    w.frames();
    w.setScreen(640, 360);
    w.frames();
    sky::UiBox r = w.at("/Canvas/Pause")->getComponent<sky::UiRect>()->screenRect();
    EXPECT_NEAR(r.max.x, 640 - 10, 0.01f);
    EXPECT_NEAR(r.width(), 80, 0.01f);
    // Scaling the object (a pulse tween) grows it about its pivot, the top-right corner.
    w.at("/Canvas/Pause")->transform().setLocalScale({2, 2, 1});
    w.frames();
    r = w.at("/Canvas/Pause")->getComponent<sky::UiRect>()->screenRect();
    EXPECT_NEAR(r.max.x, 630, 0.01f);
    EXPECT_NEAR(r.min.y, 10, 0.01f);
    EXPECT_NEAR(r.width(), 160, 0.01f);
    sky::UiBox label = w.at("/Canvas/Pause/Label")->getComponent<sky::UiRect>()->screenRect();
    EXPECT_NEAR(label.width(), 160, 0.01f);
}

}  // namespace

// Routing: pointers and scenario clicks reach the topmost target; hidden, disabled or covered buttons
// are not clicked; a pointer keeps its target while held; scroll views move and clip their content.
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui_world.h"

using namespace uitest;
using sky::Vec2;

namespace {

sky::SceneObject* rectObject(UiWorld& w, const char* name, sky::SceneObject* parent, Vec2 pos, Vec2 size) {
    sky::SceneObject* o = w.scene().create(name, parent);
    auto* r = o->addComponent<sky::UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

sky::Button* buttonAt(UiWorld& w, const char* name, sky::SceneObject* parent, Vec2 pos, ClickProbe* probe) {
    sky::SceneObject* o = rectObject(w, name, parent, pos, {200, 100});
    o->addComponent<sky::Image>();
    auto* b = o->addComponent<sky::Button>();
    sky::Binding bind;
    bind.target = probe;
    bind.call = "hit";
    b->onClick.push_back(bind);
    return b;
}

struct ClickCase {
    const char* name;
    std::function<void(UiWorld&, sky::Button&)> arrange;
    int clicks;           // expected clicks from a real tap and from the scenario hook together
    const char* error;    // part of the hook's error ("" = accepted)
};

class ClickRouting : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickRouting, TapAndScenarioClickAgree) {
    const ClickCase& c = GetParam();
    UiWorld w;
    auto* probe = w.scene().create("Probe")->addComponent<ClickProbe>();
    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    sky::Button* b = buttonAt(w, "Play", canvas, {100, 100}, probe);
    c.arrange(w, *b);
    w.frames();

    w.tap({200, 150});  // the button's centre at 1280x720
    std::string error;
    bool ok = w.engine.scenarioHooks().click(b->object(), error);
    EXPECT_EQ(probe->clicks, c.clicks);
    EXPECT_EQ(ok, std::string(c.error).empty()) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickRouting,
    ::testing::Values(
        ClickCase{"Visible", [](UiWorld&, sky::Button&) {}, 2, ""},
        ClickCase{"NotInteractable", [](UiWorld&, sky::Button& b) { b.interactable = false; }, 0, "not interactable"},
        ClickCase{"Hidden", [](UiWorld&, sky::Button& b) { b.object().setActive(false); }, 0, "hidden"},
        ClickCase{"ParentHidden", [](UiWorld&, sky::Button& b) { b.object().parent()->setActive(false); }, 0, "hidden"},
        ClickCase{"CoveredByPanel",
                  [](UiWorld& w, sky::Button& b) {
                      rectObject(w, "Panel", b.object().parent(), {0, 0}, {400, 400})->addComponent<sky::Image>();
                  },
                  0, "covered"},
        ClickCase{"CoveredByHigherCanvas",
                  [](UiWorld& w, sky::Button&) {
                      sky::SceneObject* top = w.scene().create("Popup");
                      top->addComponent<sky::Canvas>()->sortingOrder = 5;
                      rectObject(w, "Shade", top, {0, 0}, {1280, 720})->addComponent<sky::Image>();
                  },
                  0, "covered"},
        ClickCase{"CoveredByNestedCanvas",
                  [](UiWorld& w, sky::Button& b) {
                      // Drawn before the button in tree order, but its own canvas layer sorts above.
                      sky::SceneObject* nested = w.scene().create("Nested", b.object().parent());
                      b.object().setParent(b.object().parent(), false);  // the button last in tree order
                      nested->addComponent<sky::Canvas>()->sortingOrder = 3;
                      rectObject(w, "Shade", nested, {0, 0}, {1280, 720})->addComponent<sky::Image>();
                  },
                  0, "covered"},
        ClickCase{"CoveredByAFullScreenAdvert",
                  [](UiWorld& w, sky::Button&) { w.engine.input().pointerBlocker = [](Vec2) { return true; }; },
                  0, "advert"},
        ClickCase{"UnderAModalPanelThatDoesNotOverlapIt",
                  [](UiWorld& w, sky::Button& b) {
                      auto* panel = rectObject(w, "Panel", b.object().parent(), {800, 400}, {200, 200});
                      panel->addComponent<sky::Image>();
                      panel->addComponent<sky::ModalPanel>();
                  },
                  0, "covered at its centre by '/Canvas/Panel'"},
        ClickCase{"UnderAModalPanelOfALowerCanvas",
                  [](UiWorld& w, sky::Button&) {
                      sky::SceneObject* back = w.scene().create("Back");
                      back->addComponent<sky::Canvas>()->sortingOrder = -1;
                      rectObject(w, "Panel", back, {800, 400}, {10, 10})->addComponent<sky::ModalPanel>();
                  },
                  2, ""},
        ClickCase{"OnAModalPanel",
                  [](UiWorld& w, sky::Button& b) {
                      auto* panel = rectObject(w, "Panel", b.object().parent(), {0, 0}, {600, 600});
                      panel->addComponent<sky::Image>();
                      panel->addComponent<sky::ModalPanel>();
                      b.object().setParent(panel, false);
                  },
                  2, ""},
        ClickCase{"LowerCanvasDoesNotCover",
                  [](UiWorld& w, sky::Button&) {
                      sky::SceneObject* back = w.scene().create("Back");
                      back->addComponent<sky::Canvas>()->sortingOrder = -1;
                      rectObject(w, "Shade", back, {0, 0}, {1280, 720})->addComponent<sky::Image>();
                  },
                  2, ""},
        ClickCase{"LabelOnTopIsNoCover",
                  [](UiWorld& w, sky::Button& b) {
                      rectObject(w, "Label", &b.object(), {0, 0}, {200, 100})->addComponent<sky::Text>()->text = "Go";
                  },
                  2, ""},
        ClickCase{"ScrolledOutOfItsView",
                  [](UiWorld& w, sky::Button& b) {
                      sky::SceneObject* view = rectObject(w, "View", b.object().parent(), {600, 100}, {300, 300});
                      view->addComponent<sky::ScrollView>();
                      b.object().setParent(view, false);
                      // Below the 300 x 300 view: laid out, but clipped away.
                      b.object().getComponent<sky::UiRect>()->anchoredPosition = {100, 400};
                  },
                  0, "outside the visible area"}),
    [](const ::testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

TEST(PointerRouting, ReleaseOutsideDoesNotClickAndFingersKeepTheirTargets) {
    UiWorld w;
    auto* probe = w.scene().create("Probe")->addComponent<ClickProbe>();
    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    buttonAt(w, "Play", canvas, {100, 100}, probe);
    auto* gas = rectObject(w, "Gas", canvas, {900, 400}, {200, 200})->addComponent<PointerProbe>();
    auto* wheel = rectObject(w, "Wheel", canvas, {100, 400}, {200, 200})->addComponent<PointerProbe>();
    w.frames();

    // Pressed on the button, dragged away and released outside: no click.
    w.down(0, {200, 150});
    w.frames();
    EXPECT_TRUE(w.at("/Canvas/Play")->getComponent<sky::Button>()->pressed());
    w.move(0, {600, 150});
    w.frames();
    EXPECT_FALSE(w.at("/Canvas/Play")->getComponent<sky::Button>()->pressed());
    w.up(0, {600, 150});
    w.frames();
    EXPECT_EQ(probe->clicks, 0);

    // Two fingers at once; finger 7 slides over the gas pedal but stays with the wheel it pressed.
    w.down(7, {200, 500});
    w.down(8, {1000, 500});
    w.frames();
    w.move(7, {1000, 450});
    w.frames();
    w.up(8, {1000, 500});
    w.up(7, {1000, 450});
    w.frames();
    EXPECT_EQ(wheel->events, (std::vector<std::string>{"down7", "drag7", "upOutside7"}));
    EXPECT_EQ(gas->events, (std::vector<std::string>{"down8", "up8"}));
}

TEST(ScrollViewRouting, PositionMovesContentAndDragScrollsAListOfButtons) {
    UiWorld w;
    auto* probe = w.scene().create("Probe")->addComponent<ClickProbe>();
    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    sky::SceneObject* view = rectObject(w, "View", canvas, {100, 100}, {300, 300});
    view->addComponent<sky::Image>();
    auto* sv = view->addComponent<sky::ScrollView>();
    sky::SceneObject* content = rectObject(w, "Content", view, {0, 0}, {300, 1000});
    sv->content = content;
    buttonAt(w, "Level", content, {50, 850}, probe);  // near the bottom of the list
    w.frames();

    auto rectOf = [&](const char* path) { return w.at(path)->getComponent<sky::UiRect>()->rect(); };
    EXPECT_NEAR(rectOf("/Canvas/View/Content").min.y, 100, 0.01f);  // 1 = top edge shown
    std::string error;
    EXPECT_FALSE(w.engine.scenarioHooks().click(*w.at("/Canvas/View/Content/Level"), error));

    sv->setVerticalNormalizedPosition(0);
    w.frames();
    EXPECT_NEAR(rectOf("/Canvas/View/Content").max.y, 400, 0.01f);  // 0 = bottom edge shown
    EXPECT_TRUE(w.engine.scenarioHooks().click(*w.at("/Canvas/View/Content/Level"), error)) << error;
    EXPECT_EQ(probe->clicks, 1);

    // A drag that starts on the button scrolls the view (up by 140 px) and does not click it.
    Vec2 start = w.centreOf("/Canvas/View/Content/Level");
    w.down(0, start);
    w.frames();
    w.move(0, start + Vec2{0, 70});
    w.frames();
    w.move(0, start + Vec2{0, 140});
    w.frames();
    w.up(0, start + Vec2{0, 140});
    w.frames();
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_NEAR(sv->normalizedPosition.y, 140.0f / 700.0f, 1e-3f);

    // The wheel scrolls the view under the mouse.
    w.queued.push_back([](sky::Input& in) { in.pointerMove(0, {250, 250}, false); in.addWheel(-1); });
    w.frames();
    EXPECT_NEAR(sv->normalizedPosition.y, (140.0f - sv->scrollSensitivity) / 700.0f, 1e-3f);
}

}  // namespace

// A modal panel shown while a finger holds a control lets the control go; the back action presses the
// topmost modal panel's first usable back button, a modal panel without one swallows it, and with no
// modal panel up nobody in the interface takes it.
TEST(ModalRouting, ModalPanelLetsGoOfHeldControlsAndTakesTheBackAction) {
    UiWorld w;
    auto* probe = w.scene().create("Probe")->addComponent<ClickProbe>();
    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    auto* gas = rectObject(w, "Gas", canvas, {900, 400}, {200, 200})->addComponent<PointerProbe>();
    sky::SceneObject* lower = rectObject(w, "Lower", canvas, {100, 100}, {400, 400});
    auto* lowerModal = lower->addComponent<sky::ModalPanel>();
    sky::Button* close = buttonAt(w, "Close", lower, {0, 0}, probe);
    sky::Button* hiddenBack = buttonAt(w, "Hidden", lower, {0, 200}, probe);
    hiddenBack->object().setActive(false);
    lowerModal->backButtons = {hiddenBack, close};
    sky::SceneObject* cover = rectObject(w, "Cover", canvas, {0, 0}, {1280, 720});
    cover->addComponent<sky::ModalPanel>();
    lower->setActive(false);
    cover->setActive(false);
    w.frames();

    w.down(3, {1000, 500});
    w.frames();
    lower->setActive(true);
    w.frames();
    EXPECT_EQ(gas->events, (std::vector<std::string>{"down3", "upOutside3"}));
    w.up(3, {1000, 500});
    w.frames();
    EXPECT_EQ(gas->events.size(), 2u);

    struct Step {
        bool coverUp;     // a modal cover without back buttons on top of the lower panel
        int clicksAfter;  // Close pressed only while the lower panel is the topmost
    };
    for (const Step& s : {Step{false, 1}, Step{true, 1}}) {
        cover->setActive(s.coverUp);
        w.frames();
        w.key("Escape");
        w.frames();
        EXPECT_EQ(probe->clicks, s.clicksAfter) << s.coverUp;
        EXPECT_FALSE(w.engine.input().backPressed()) << "taken by the interface";
        EXPECT_TRUE(w.engine.input().keyDown("Escape"));
    }
    // Nothing modal up: the key is left for the game.
    cover->setActive(false);
    lower->setActive(false);
    w.frames();
    w.key("AC Back");
    w.frames();
    EXPECT_TRUE(w.engine.input().backPressed());
    EXPECT_EQ(probe->clicks, 1);
}

// A double click: the first press replaced its button by another at the same place (Buy by Customize);
// the second press, a few frames later, must not land on the new button. A moment later it takes presses,
// and a button shown with no press just before takes them at once.
TEST(ButtonSettle, AButtonShownByAPressIgnoresTheNextPressForAMoment) {
    UiWorld w;
    auto* bought = w.scene().create("Bought")->addComponent<ClickProbe>();
    auto* customized = w.scene().create("Customized")->addComponent<ClickProbe>();
    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    sky::Button* buy = buttonAt(w, "Buy", canvas, {100, 100}, bought);
    sky::Button* customize = buttonAt(w, "Customize", canvas, {100, 100}, customized);
    customize->object().setActive(false);
    w.frames(30);

    const Vec2 centre{200, 150};
    w.tap(centre);
    ASSERT_EQ(bought->clicks, 1);
    buy->object().setActive(false);  // what the purchase does on its click
    customize->object().setActive(true);
    EXPECT_TRUE(customize->settling());
    w.tap(centre);  // the second half of the double click
    EXPECT_EQ(customized->clicks, 0);
    std::string error;
    EXPECT_FALSE(w.engine.scenarioHooks().click(customize->object(), error));
    EXPECT_NE(error.find("has just appeared after a press"), std::string::npos) << error;

    w.frames(int(sky::Button::kSettleSeconds * 60) + 1);
    EXPECT_FALSE(customize->settling());
    w.tap(centre);
    EXPECT_EQ(customized->clicks, 1);

    // Shown long after any press: no wait.
    w.frames(60);
    customize->object().setActive(false);
    customize->object().setActive(true);
    EXPECT_FALSE(customize->settling());
    w.tap(centre);
    EXPECT_EQ(customized->clicks, 2);
}

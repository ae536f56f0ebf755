// Widgets driven through the router: a text field edits text, the colour picker's select action hands
// the picked colour to its binding, a slider follows a drag. The scene comes from a scene file, so the
// registered fields are exercised too.
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "ui_world.h"

using namespace uitest;
using sky::Vec2;

namespace {

const char* kWidgets = R"([
  {"name": "Probe", "components": [{"class": "ClickProbe", "picker": "/Canvas/Palette:ColorPickerWidget"}]},
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Name", "components": [
       {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 40], "sizeDelta": [300, 60]},
       {"class": "Image", "color": [1, 1, 1, 1], "cornerRadius": 8},
       {"class": "InputField", "placeholder": "Your name", "characterLimit": 8,
        "onEndEdit": [{"target": "/Probe:ClickProbe", "call": "hit"}]}]},
    {"name": "Angle", "components": [
       {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 120], "sizeDelta": [300, 60]},
       {"class": "InputField", "contentType": "integer"}]},
    {"name": "Volume", "components": [
       {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [40, 220], "sizeDelta": [400, 40]},
       {"class": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 5,
        "onValueChanged": [{"target": "/Probe:ClickProbe", "call": "hitWith", "arg": "volume"}]}]},
    {"name": "Palette", "components": [
       {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [600, 40], "sizeDelta": [400, 420]},
       {"class": "ColorPickerWidget", "color": [1, 1, 1, 1],
        "onSelect": [{"target": "/Probe:ClickProbe", "call": "readPicker"}]}]},
    {"name": "Apply", "components": [
       {"class": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [600, 500], "sizeDelta": [200, 80]},
       {"class": "Image", "color": "#33aa33"},
       {"class": "Button", "onClick": [{"target": "/Canvas/Palette:ColorPickerWidget", "call": "select"}]}]}
  ]}
])";

TEST(InputFieldEditing, FocusTypeBackspaceAndEnter) {
    UiWorld w;
    w.load(kWidgets);
    w.frames();
    auto* field = w.at("/Canvas/Name")->getComponent<sky::InputField>();
    auto* probe = w.at("/Probe")->getComponent<ClickProbe>();

    w.type("ignored");  // nothing has focus yet
    w.frames();
    w.tap(w.centreOf("/Canvas/Name"));
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(w.ui().router().focused(), field);
    w.type("Hello");
    w.frames();
    w.type("World!");  // cut at the limit of 8 characters
    w.frames();
    EXPECT_EQ(field->text, "HelloWor");
    w.key("Backspace");
    w.frames();
    EXPECT_EQ(field->text, "HelloWo");
    w.key("Return");
    w.frames();
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(w.ui().router().focused(), nullptr);
    EXPECT_EQ(probe->clicks, 1);
    w.type("more");  // no longer focused
    w.frames();
    EXPECT_EQ(field->text, "HelloWo");

    // A press on another field ends this edit too (onEndEdit once more) and moves the focus.
    w.tap(w.centreOf("/Canvas/Name"));
    w.tap(w.centreOf("/Canvas/Angle"));
    EXPECT_EQ(probe->clicks, 2);
    auto* angle = w.at("/Canvas/Angle")->getComponent<sky::InputField>();
    EXPECT_TRUE(angle->focused());
    w.type("a1-2.5");  // integers only: a leading minus, digits
    w.frames();
    EXPECT_EQ(angle->text, "125");
}

TEST(ColorPickerSelect, PickedHueAndShadeReachTheSelectBinding) {
    UiWorld w;
    w.load(kWidgets);
    w.frames();
    auto* picker = w.at("/Canvas/Palette")->getComponent<sky::ColorPickerWidget>();
    auto* probe = w.at("/Probe")->getComponent<ClickProbe>();
    // At 1280x720 canvas units are screen pixels.
    sky::ColorPickerWidget::Layout l = picker->layoutIn(w.at("/Canvas/Palette")->getComponent<sky::UiRect>()->rect());

    w.tap({l.hue.centre().x, l.hue.min.y + l.hue.height() / 3});  // green
    w.tap({l.sv.max.x - 1, l.sv.min.y + 1});                      // full saturation and brightness
    w.tap(w.centreOf("/Canvas/Apply"));
    EXPECT_NEAR(probe->seen.r, 0, 0.02f);
    EXPECT_NEAR(probe->seen.g, 1, 0.02f);
    EXPECT_NEAR(probe->seen.b, 0, 0.02f);

    // Half way down the square halves the brightness; the red channel slider then adds red.
    w.tap({l.sv.max.x - 1, l.sv.centre().y});
    EXPECT_NEAR(picker->color.g, 0.5f, 0.02f);
    w.tap({l.channel[0].max.x - 1, l.channel[0].centre().y});
    EXPECT_NEAR(picker->color.r, 1.0f, 0.01f);

    // The hex field: focus, type, enter.
    w.tap(l.hex.centre());
    w.type("3366cc");
    w.frames();
    w.key("Return");
    w.frames();
    EXPECT_EQ(sky::toHex(picker->color), "#3366CC");
    std::string error;
    ASSERT_TRUE(w.engine.scenarioHooks().click(*w.at("/Canvas/Apply"), error)) << error;
    EXPECT_EQ(sky::toHex(probe->seen), "#3366CC");
}

TEST(SliderDrag, ValueFollowsThePointerInItsRange) {
    UiWorld w;
    w.load(kWidgets);
    w.frames();
    auto* slider = w.at("/Canvas/Volume")->getComponent<sky::Slider>();
    auto* probe = w.at("/Probe")->getComponent<ClickProbe>();
    sky::UiBox r = w.at("/Canvas/Volume")->getComponent<sky::UiRect>()->screenRect();
    w.down(0, {r.min.x, r.centre().y});
    w.frames();
    EXPECT_EQ(slider->value, 0);
    w.move(0, {r.max.x + 50, r.centre().y});  // past the end: clamped
    w.frames();
    w.up(0, {r.max.x + 50, r.centre().y});
    w.frames();
    EXPECT_EQ(slider->value, 10);
    EXPECT_EQ(probe->clicks, 2);
    EXPECT_EQ(probe->lastArg, "volume");
}

}  // namespace

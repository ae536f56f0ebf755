// Tweens on a live engine: values over time (ease, delay, relative, loops), identifiers, play next,
// play all by id across objects and scenes, rewind, start/complete events, time scale 0, and the scene
// file form (good and bad specs, template copies remapping event targets).
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/template.h"
#include "engine/ui/image.h"
#include "sim_world.h"

using namespace simtest;
using sky::TweenComponent;
using sky::TweenProperty;
using sky::TweenDef;
using sky::Vec3;

namespace {

// Builds a tween with linear ease, so expected values can be worked out by hand: start + (to -
// start) * elapsed / duration.
TweenDef tweenDef(const char* id, TweenProperty p, Vec3 to, float duration = 1.0f) {
    TweenDef s;
    s.id = id;
    s.property = p;
    s.to = to;
    s.duration = duration;
    s.ease = sky::Ease::Linear;
    return s;
}

// Registers the tween components on top of the base world, which scene files need in order to name
// TweenComponent. The tweens are handed over after the component is added and before any frame
// runs, so the first frame already sees them.
struct TweenWorld : World {
    TweenWorld() { sky::registerTweenComponents(); }
    TweenComponent* tweened(const char* name, std::vector<TweenDef> specs, sky::SceneObject* parent = nullptr) {
        auto* o = scene->create(name, parent);
        auto* t = o->addComponent<TweenComponent>();
        t->tweens = std::move(specs);
        return t;
    }
};

// One tween from x = 2, read after a number of 1/60 s frames.
struct TimingCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    TweenDef tween;
    int frames;
    float expectX;
    bool expectPlaying;
};

// Takes the tween by value and returns the changed copy, so the shared base tween stays as it is
// for the other cases.
TweenDef with(TweenDef s, std::function<void(TweenDef&)> f) {
    f(s);
    return s;
}

// From the start at x = 2 this covers 10 units in one second, so x = 2 + 10 * t while it runs.
const TweenDef kBase = tweenDef("t", TweenProperty::LocalPosition, {12, 0, 0});

class TweenTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TweenTiming, ValueAfterFrames) {
    const TimingCase& c = GetParam();
    TweenWorld w;
    auto* t = w.tweened("Mover", {c.tween});
    // Set before play, because the tween starts from the value the object has then, not from a
    // value in its definition.
    t->transform().setLocalPosition({2, 0, 0});
    t->play();
    w.frames(c.frames);
    EXPECT_NEAR(t->transform().localPosition().x, c.expectX, 1e-3f);
    EXPECT_EQ(t->isPlaying(), c.expectPlaying);
}

// At 60 frames a second, 30 frames are 0.5 s: 2 + 10 * 0.5 = 7. A delay of 0.5 s moves that to
// frame 60. Relative adds the target to the start, 2 + 12 * 0.5 = 8, and the quadratic ease gives
// 2 + 10 * 0.25 = 4.5. At 90 frames a yoyo is halfway back and a restart loop halfway through its
// second run, both at 7; 630 frames are 10.5 loops, again 7. Cases that must finish get a frame or
// more to spare, so rounding in the summed frame times cannot leave them playing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenTiming,
    ::testing::Values(
        TimingCase{"LinearHalfway", kBase, 30, 7.0f, true},
        TimingCase{"LinearDone", kBase, 61, 12.0f, false},
        TimingCase{"DelayHolds", with(kBase, [](TweenDef& s) { s.delay = 0.5f; }), 30, 2.0f, true},
        TimingCase{"DelayThenHalfway", with(kBase, [](TweenDef& s) { s.delay = 0.5f; }), 60, 7.0f, true},
        TimingCase{"Relative", with(kBase, [](TweenDef& s) { s.relative = true; }), 30, 8.0f, true},
        TimingCase{"EaseInQuad", with(kBase, [](TweenDef& s) { s.ease = sky::Ease::InQuad; }), 30, 4.5f, true},
        TimingCase{"YoyoComingBack", with(kBase, [](TweenDef& s) { s.loops = 2; s.loopType = sky::LoopType::Yoyo; }), 90, 7.0f, true},
        TimingCase{"YoyoEndsAtStart", with(kBase, [](TweenDef& s) { s.loops = 2; s.loopType = sky::LoopType::Yoyo; }), 125, 2.0f, false},
        TimingCase{"RestartLoops", with(kBase, [](TweenDef& s) { s.loops = 3; }), 90, 7.0f, true},
        TimingCase{"InfiniteNeverEnds", with(kBase, [](TweenDef& s) { s.loops = -1; }), 630, 7.0f, true},
        TimingCase{"ZeroDuration", with(kBase, [](TweenDef& s) { s.duration = 0; }), 1, 12.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Loops that a frame holds by the million (a tiny duration or a huge frame) end the frame at once:
// finite loops complete at their end value, endless ones go on.
struct ManyLoopsCase {
    const char* name;
    float duration;
    int loops;
    sky::LoopType type;
    // Length in seconds of the single frame that is run; it may be infinite.
    float dt;
    float expectX;  // NaN: any point of the loop
    bool expectPlaying;
};

class TweenManyLoops : public ::testing::TestWithParam<ManyLoopsCase> {};

TEST_P(TweenManyLoops, OneFrameEnds) {
    const ManyLoopsCase& c = GetParam();
    TweenWorld w;
    // Capturing by reference is fine here, as the function runs before the call to with returns.
    TweenDef s = with(kBase, [&](TweenDef& t) { t.duration = c.duration; t.loops = c.loops; t.loopType = c.type; });
    auto* t = w.tweened("Mover", {s});
    t->transform().setLocalPosition({2, 0, 0});
    t->play();
    w.frames(1, c.dt);
    float x = t->transform().localPosition().x;
    // With so many loops in one frame the exact phase is lost to rounding, so only the range is
    // checked. A position that had itself become NaN fails too, since both comparisons would be
    // false.
    if (std::isnan(c.expectX)) EXPECT_TRUE(x >= 2 && x <= 12) << x;
    else EXPECT_NEAR(x, c.expectX, 1e-3f);
    EXPECT_EQ(t->isPlaying(), c.expectPlaying);
}

// A 1/60 s frame holds about 167 million loops of 1e-10 s, so stepping through them one by one
// would stall the frame. Finite yoyos end by parity: 1000 loops finish back at 2, 3 loops finish
// at 12. In the last case 3.5 s completes three loops and half of the fourth, which runs backwards
// from 12, giving 7 with the fifth still to come.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenManyLoops,
    ::testing::Values(
        ManyLoopsCase{"TinyDurationForever", 1e-10f, -1, sky::LoopType::Restart, 1.0f / 60, NAN, true},
        ManyLoopsCase{"TinyDurationYoyoForever", 1e-12f, -1, sky::LoopType::Yoyo, 1.0f / 60, NAN, true},
        ManyLoopsCase{"HugeFrameForever", 1.0f, -1, sky::LoopType::Restart, 1e30f, NAN, true},
        ManyLoopsCase{"InfiniteFrameForever", 1.0f, -1, sky::LoopType::Yoyo, INFINITY, NAN, true},
        ManyLoopsCase{"HugeFrameEndsYoyoAtStart", 1.0f, 1000, sky::LoopType::Yoyo, 1e30f, 2.0f, false},
        ManyLoopsCase{"HugeFrameEndsOddYoyoAtEnd", 1.0f, 3, sky::LoopType::Yoyo, 1e30f, 12.0f, false},
        ManyLoopsCase{"TinyDurationEndsRestartAtEnd", 1e-10f, 5, sky::LoopType::Restart, 1.0f / 60, 12.0f, false},
        ManyLoopsCase{"ThreeAndAHalfYoyoLoops", 1.0f, 5, sky::LoopType::Yoyo, 3.5f, 7.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, OtherPropertiesReachTheirEndValues) {
    TweenWorld w;
    sky::SceneObject* parent = w.scene->create("Parent");
    // Moves the parent away so that world and local positions differ: the world target x = 1 needs
    // a local x of -99.
    parent->transform().setPosition({100, 0, 0});
    auto* t = w.tweened("Thing", {tweenDef("p", TweenProperty::Position, {1, 2, 3}),
                                  tweenDef("r", TweenProperty::LocalRotation, {0, 90, 0}),
                                  tweenDef("s", TweenProperty::Scale, {2, 2, 2})},
                        parent);
    auto* img = t->object().addComponent<sky::Image>();
    img->color = {0, 0, 0, 1};
    TweenDef c = tweenDef("c", TweenProperty::ImageColor, {});
    c.toColor = {1, 0.5f, 0, 0};
    // The colour tween joins the list after the component was created but before play, which
    // starts all four.
    t->tweens.push_back(c);
    t->play();
    w.frames(30);
    // Halfway through one second, green has gone from 0 to half of its target 0.5.
    EXPECT_NEAR(img->color.g, 0.25f, 1e-3f);
    w.frames(40);
    sky::Transform& tr = t->transform();
    EXPECT_NEAR(distance(tr.position(), Vec3{1, 2, 3}), 0.0f, 1e-3f);  // world position under a moved parent
    // A yaw of 90 degrees turns forward from +z to +x.
    EXPECT_NEAR(distance(tr.forward(), Vec3{1, 0, 0}), 0.0f, 1e-3f);
    // Scale and colour are compared exactly: a finished tween has to land on its end value without
    // rounding left over.
    EXPECT_EQ(tr.localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(img->color, (sky::Color{1, 0.5f, 0, 0}));
}

TEST(Tween, RelativeRotationMakesAFullTurn) {
    TweenWorld w;
    // A full turn ends in the pose it began with, so the end alone could not tell it from no turn
    // at all; the check at a quarter of the way, 90 degrees, proves the rotation.
    TweenDef s = tweenDef("spin", TweenProperty::LocalRotation, {0, 360, 0});
    s.relative = true;
    auto* t = w.tweened("Spinner", {s});
    t->play();
    w.frames(15);  // a quarter of the way: facing +x
    EXPECT_NEAR(distance(t->transform().forward(), Vec3{1, 0, 0}), 0.0f, 1e-3f);
    w.frames(46);
    EXPECT_NEAR(distance(t->transform().forward(), Vec3{0, 0, 1}), 0.0f, 1e-3f);
}

TEST(Tween, PlayByIdAndPlayAllByIdReachEveryMatchingTween) {
    TweenWorld w;
    // Index 0 is "lift" and index 1 is "slide", which the isPlaying calls below rely on.
    auto* a = w.tweened("A", {tweenDef("lift", TweenProperty::LocalPosition, {0, 1, 0}), tweenDef("slide", TweenProperty::Scale, {2, 2, 2})});
    auto* b = w.tweened("B", {tweenDef("lift", TweenProperty::LocalPosition, {0, 1, 0})});
    auto* other = w.tweened("Other", {tweenDef("drop", TweenProperty::LocalPosition, {0, -1, 0})});
    auto* hidden = w.tweened("Hidden", {tweenDef("lift", TweenProperty::LocalPosition, {0, 1, 0})});
    hidden->object().setActive(false);
    // The persistent scene is separate from the active one, so this tween is reached only if
    // playing by id looks beyond the active scene.
    sky::SceneObject* kept = w.engine->scenes().persistent().create("Kept");
    auto* keptTween = kept->addComponent<TweenComponent>();
    keptTween->tweens = {tweenDef("lift", TweenProperty::LocalPosition, {0, 1, 0})};

    b->playById("slide");  // B has no such tween
    EXPECT_FALSE(b->isPlaying());
    a->playById("slide");
    EXPECT_FALSE(a->isPlaying(0));
    EXPECT_TRUE(a->isPlaying(1));

    TweenComponent::playAllById("lift");
    EXPECT_TRUE(a->isPlaying(0));
    EXPECT_TRUE(b->isPlaying(0));
    EXPECT_TRUE(hidden->isPlaying(0));  // inactive objects get theirs played too
    EXPECT_TRUE(keptTween->isPlaying(0));
    EXPECT_FALSE(other->isPlaying());
}

TEST(Tween, PlayNextSkipsPlayingAndCompleteAndKeepsItsPlace) {
    TweenWorld w;
    auto* t = w.tweened("Seq", {tweenDef("a", TweenProperty::LocalPosition, {1, 0, 0}, 0.5f),
                                tweenDef("b", TweenProperty::LocalPosition, {2, 0, 0}, 0.5f),
                                tweenDef("c", TweenProperty::LocalPosition, {3, 0, 0}, 0.5f)});
    // Starts the middle tween first, so playNext has to begin at index 0 and later step over index
    // 1.
    t->playById("b");
    t->playNext();
    EXPECT_TRUE(t->isPlaying(0));
    t->playNext();  // b is playing: c is next
    EXPECT_TRUE(t->isPlaying(2));
    // 40 frames are about 0.67 s, enough for all three 0.5 s tweens to finish.
    w.frames(40);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(t->isComplete(i));
    t->playNext();  // every tween complete: nothing to play
    EXPECT_FALSE(t->isPlaying());

    // Clears the complete marks, without which playNext would again find nothing to play.
    t->rewind();
    t->playNext();
    EXPECT_TRUE(t->isPlaying(0));
    w.frames(40);
    // The first tween is complete by now, so exactly one step forward is expected: the second
    // plays and the third waits.
    t->playNext();
    EXPECT_TRUE(t->isPlaying(1));
    EXPECT_FALSE(t->isPlaying(2));
}

TEST(Tween, RewindRestoresStartValuesStoppedAndNotComplete) {
    TweenWorld w;
    auto* t = w.tweened("Panel", {tweenDef("in", TweenProperty::LocalPosition, {0, 5, 0}),
                                  tweenDef("grow", TweenProperty::Scale, {3, 3, 3})});
    t->transform().setLocalPosition({1, 1, 1});
    t->play();
    w.frames(90);
    EXPECT_TRUE(t->isComplete(0));
    t->rewind();
    // Compared exactly, so rewind must put back the very values held before play, for every tween
    // of the component.
    EXPECT_EQ(t->transform().localPosition(), (Vec3{1, 1, 1}));
    EXPECT_EQ(t->transform().localScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(t->isPlaying());
    EXPECT_FALSE(t->isComplete(0));
    t->play();  // plays again from the rewound pose
    w.frames(30);
    // Halfway from the restored y = 1 to 5 is 3; a start left at the old end value would give 5.
    EXPECT_NEAR(t->transform().localPosition().y, 3.0f, 1e-3f);
}

TEST(Tween, StartAndCompleteEventsFireOncePerPlay) {
    TweenWorld w;
    auto* started = w.scene->create("Started")->addComponent<Counter>();
    auto* completed = w.scene->create("Completed")->addComponent<Counter>();
    TweenDef s = tweenDef("t", TweenProperty::LocalPosition, {1, 0, 0}, 0.25f);
    // The whole run takes 0.5 s of delay plus three loops of 0.25 s, 1.25 s or 75 frames. The
    // checks fall at frame 20 in the delay, frame 40 in the first loop and frame 100 after the
    // end. So the start event waits for the delay, and the complete event fires once per run, not
    // once per loop.
    s.delay = 0.5f;
    s.loops = 3;
    s.onStart = {bindingTo(started, "bump")};
    s.onComplete = {bindingTo(completed, "bump")};
    auto* t = w.tweened("T", {s});
    t->play();
    w.frames(20);
    EXPECT_EQ(started->count, 0);  // still in the delay
    w.frames(20);
    EXPECT_EQ(started->count, 1);
    EXPECT_EQ(completed->count, 0);
    w.frames(60);  // three loops of 0.25 s are over
    EXPECT_EQ(started->count, 1);
    EXPECT_EQ(completed->count, 1);
    t->play();
    t->play();  // already playing: goes on, no second run
    // Two seconds cover one run of 1.25 s. A second run queued behind it would have fired its
    // start event at 1.75 s and raised the count to 3.
    w.frames(120);
    EXPECT_EQ(started->count, 2);
    EXPECT_EQ(completed->count, 2);
}

TEST(Tween, TimeScaleZeroFreezesUnlessTheComponentIgnoresIt) {
    TweenWorld w;
    auto* game = w.tweened("Game", {tweenDef("t", TweenProperty::LocalPosition, {10, 0, 0})});
    auto* menu = w.tweened("Menu", {tweenDef("t", TweenProperty::LocalPosition, {10, 0, 0})});
    // Set on the component, so it holds for all its tweens; the other component keeps following
    // the time scale.
    menu->ignoreTimeScale = true;
    game->play();
    menu->play();
    w.frames(15);
    // A quarter of a second in, x is about 2.5, so the tween is frozen midway and not at either
    // end.
    float before = game->transform().localPosition().x;
    w.engine->time().timeScale = 0;
    w.frames(30);
    EXPECT_FLOAT_EQ(game->transform().localPosition().x, before);
    // This one has run 15 + 30 frames, 0.75 s, and is at 7.5 of 10.
    EXPECT_NEAR(menu->transform().localPosition().x, 7.5f, 1e-3f);
    w.engine->time().timeScale = 1;
    w.frames(15);
    // The frozen frames do not count and are not caught up: 15 + 15 frames make 0.5 s, so x is 5.
    EXPECT_NEAR(game->transform().localPosition().x, 5.0f, 1e-3f);
}

TEST(Tween, SetEndColorChangesTheTarget) {
    TweenWorld w;
    auto* t = w.tweened("Swatch", {tweenDef("c", TweenProperty::ImageColor, {})});
    auto* img = t->object().addComponent<sky::Image>();
    // Called before play, so the tween heads for the new colour from its first frame.
    t->setEndColor(0, {0, 1, 0, 1});
    t->setEndColor(5, {0, 1, 0, 1});  // checked: logs, changes nothing
    t->play();
    w.frames(61);
    EXPECT_EQ(img->color, (sky::Color{0, 1, 0, 1}));
    EXPECT_TRUE(w.logged("tweens"));
}

TEST(TweenFile, LoadsSpecsWithNamesAndBindings) {
    TweenWorld w;
    // The event target is written as object path, colon, component class. The ease names come in
    // two spellings, "linear" and "OutBounce", and both must load.
    std::string err = w.loadScene(R"({"objects": [
        {"name": "Counter", "components": [{"class": "Counter"}]},
        {"name": "Platform", "position": [0, 0, 0], "components": [{"class": "TweenComponent", "playOnStart": true,
          "tweens": [
            {"id": "up", "property": "localPosition", "to": [0, 4, 0], "duration": 1, "ease": "linear",
             "onComplete": {"target": "/Counter:Counter", "call": "bump"}},
            {"id": "tint", "property": "scale", "to": [2, 2, 2], "duration": 0.5, "delay": 0.25, "ease": "OutBounce",
             "loops": -1, "loopType": "yoyo", "relative": false}
          ]}]}
    ]})");
    ASSERT_EQ(err, "");
    // Looked up after the load, since loading replaces the active scene and nothing from the
    // earlier one may be used.
    auto* t = w.find("/Platform")->getComponent<TweenComponent>();
    ASSERT_EQ(t->tweens.size(), 2u);
    EXPECT_EQ(t->tweens[1].ease, sky::Ease::OutBounce);
    EXPECT_EQ(t->tweens[1].loops, -1);
    EXPECT_EQ(t->tweens[1].loopType, sky::LoopType::Yoyo);
    w.frames(30);  // started by playOnStart in the first frame, which also advances it
    // Halfway to 4 after exactly 30 frames; if the first frame only started the tween, y would lag
    // by a frame's worth, about 0.07, and miss the tolerance.
    EXPECT_NEAR(t->transform().localPosition().y, 2.0f, 1e-3f);
    w.frames(40);
    // Only "up" carries an event, and it ends at frame 60. The endless "tint" beside it goes on
    // without affecting the count.
    EXPECT_EQ(w.find("/Counter")->getComponent<Counter>()->count, 1);
}

struct BadTween {
    const char* name;
    // JSON text of one tween object, pasted into the tweens list of an otherwise valid scene.
    const char* tween;
    // Part of the error text that the load has to return.
    const char* problem;
};

class TweenFileErrors : public ::testing::TestWithParam<BadTween> {};

TEST_P(TweenFileErrors, FailTheLoadNamingTheProblem) {
    TweenWorld w;
    std::string err = w.loadScene(std::string(R"({"objects": [{"name": "P", "components": [{"class": "TweenComponent", "tweens": [)") +
                                  GetParam().tween + "]}]}]}");
    EXPECT_NE(err.find(GetParam().problem), std::string::npos) << err;
    // The message must also name the field that holds the bad tween, so an author can find it in
    // the scene file.
    EXPECT_NE(err.find("tweens"), std::string::npos) << err;
}

// The limits sit close to valid values: a duration of 0 and a loop count of -1 are both accepted
// by other tests here, while -1 and -3 in these places are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenFileErrors,
    ::testing::Values(BadTween{"UnknownKey", R"({"id": "a", "speed": 3})", "unknown field 'speed'"},
                      BadTween{"NegativeDuration", R"({"id": "a", "duration": -1})", "duration must be zero or more"},
                      BadTween{"UnknownEase", R"({"ease": "wobbly"})", "unknown ease"},
                      BadTween{"UnknownProperty", R"({"property": "size"})", "unknown property"},
                      BadTween{"BadLoops", R"({"loops": -3})", "loops must be"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TweenFile, ImageColorWithoutImageFailsTheLoadNamingTheObject) {
    TweenWorld w;
    std::string err = w.loadScene(R"({"objects": [{"name": "Label", "components": [{"class": "TweenComponent",
        "tweens": [{"id": "fade", "property": "imageColor", "toColor": [1, 1, 1, 0]}]}]}]})");
    // The load itself fails, before anything is played, and the text gives object path, component
    // class and tween id.
    EXPECT_NE(err.find("at object '/Label' (TweenComponent): tween 'fade' animates imageColor but the object has no Image"),
              std::string::npos) << err;
}

TEST(TweenFile, CopiesRemapEventTargetsIntoTheCopy) {
    TweenWorld w;
    sky::SceneObject* original = w.scene->create("Original");
    auto* counter = original->addComponent<Counter>();
    auto* t = original->addComponent<TweenComponent>();
    sky::TweenDef s = tweenDef("x", TweenProperty::LocalPosition, {1, 0, 0}, 0.1f);
    // Points at the counter on the same object as the tween; such a target inside the copied
    // object must lead to the copy's own counter afterwards.
    s.onComplete = {bindingTo(counter, "bump")};
    t->tweens = {s};
    sky::SceneObject* copy = sky::instantiate(*original, {0, 0, 0}, {});
    // Only the copy is played, so a target that was not remapped would show up as a count on the
    // original.
    copy->getComponent<TweenComponent>()->play();
    w.frames(10);
    EXPECT_EQ(copy->getComponent<Counter>()->count, 1);
    EXPECT_EQ(counter->count, 0);
}

TEST(TweenOps, RegisteredForBindings) {
    TweenWorld w;
    auto* t = w.tweened("T", {tweenDef("go", TweenProperty::LocalPosition, {1, 0, 0})});
    w.frames(1);
    std::string err;
    ASSERT_TRUE(sky::Registry::call(*t, "playById", sky::Arg::ofString("go"), err)) << err;
    EXPECT_TRUE(t->isPlaying());
    // The order matters: rewind comes last and stops what play and playNext started, which the
    // next check relies on.
    for (const char* op : {"play", "playNext", "rewind"}) EXPECT_TRUE(sky::Registry::call(*t, op, {}, err)) << op << err;
    EXPECT_FALSE(t->isPlaying());
    // Called through one component although it acts on every match; the rewound tween counts as
    // not complete and so plays again.
    ASSERT_TRUE(sky::Registry::call(*t, "playAllById", sky::Arg::ofString("go"), err)) << err;
    EXPECT_TRUE(t->isPlaying());
}

}  // namespace

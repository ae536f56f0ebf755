// Particles, the animator and the clip player on a live engine: emission while playing and none after
// stop, bursts, cone direction, non-looping cycles, palettes; a boolean parameter switching a motion on
// and off; clip wrap modes, several clips at once and the end-of-clip event.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "../tween/sim_world.h"

using namespace simtest;
using sky::Animator;
using sky::ClipPlayer;
using sky::ParticleSystem;
using sky::Vec3;

namespace {

// The anim components are registered after the base World is built and before any test loads a
// scene that names them.
struct AnimWorld : World {
    AnimWorld() { sky::registerAnimComponents(); }
    ParticleSystem* particles(const char* name = "Fx") {
        auto* ps = scene->create(name)->addComponent<ParticleSystem>();
        // At 60 particles a second and 60 frames a second about one is born per frame, and a
        // lifetime of 0.5 s keeps about 30 alive. Zero randomness makes speeds and ages
        // predictable enough to compare with formulas.
        ps->emissionRate = 60;
        ps->lifetime = 0.5f;
        ps->randomness = 0;
        return ps;
    }
};

TEST(Particles, EmitWhilePlayingAndNotAfterStop) {
    AnimWorld w;
    auto* ps = w.particles();
    w.frames(30);
    EXPECT_EQ(ps->emittedCount(), 0);  // not playing yet
    ps->play();
    w.frames(60);
    EXPECT_NEAR(ps->emittedCount(), 60, 1);
    // About 30 should be alive after a second, so 20 leaves a margin while still showing that
    // particles build up.
    EXPECT_GT(ps->particles().size(), 20u);
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    int emitted = ps->emittedCount();
    // Forty frames are about 0.67 s, longer than the 0.5 s lifetime, so even a particle born just
    // before the stop has died.
    w.frames(40);  // live ones fade out within their lifetime; no new ones
    EXPECT_EQ(ps->emittedCount(), emitted);
    EXPECT_TRUE(ps->particles().empty());
}

TEST(Particles, BurstOnPlayAndAPlayingSystemGoesOn) {
    AnimWorld w;
    auto* ps = w.particles();
    // With no steady emission the burst is the only source. No frame is run either, so the 25
    // particles must come from play() itself.
    ps->emissionRate = 0;
    ps->burst = 25;
    ps->play();
    EXPECT_EQ(ps->particles().size(), 25u);
    ps->play();  // already playing: no second burst
    EXPECT_EQ(ps->emittedCount(), 25);
    ps->clear();
    EXPECT_TRUE(ps->particles().empty());
}

TEST(Particles, FlyAlongTheObjectsForwardAndFadeToTheEndColour) {
    AnimWorld w;
    auto* ps = w.particles();
    ps->spread = 0;
    ps->speed = 4;
    ps->startColor = {1, 1, 1, 1};
    ps->endColor = {1, 0, 0, 0};
    // The object is off the origin and turned, so the test fails if either its position or its
    // rotation is left out.
    ps->transform().setPosition({0, 2, 0});
    ps->transform().setEulerAngles({0, 90, 0});  // local +z now points along world +x
    ps->play();
    // Fifteen frames are 0.25 s, half the lifetime, so the first particle is still alive and
    // partly faded.
    w.frames(15);
    ASSERT_FALSE(ps->particles().empty());
    // New particles are added at the back, so the front one is the oldest.
    const sky::Particle& oldest = ps->particles().front();
    EXPECT_NEAR(oldest.position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(oldest.position.z, 0.0f, 1e-4f);
    // The expected distance uses the particle's own age and not the elapsed time, so it holds
    // whichever moment within a frame the particle was born.
    EXPECT_NEAR(oldest.position.x, 4.0f * oldest.age, 1e-3f);
    EXPECT_LT(oldest.color.g, 1.0f);  // on its way to red, transparent
    EXPECT_LT(oldest.color.a, 1.0f);
    EXPECT_LT(oldest.size, ps->size);
}

TEST(Particles, NonLoopingSystemStopsAfterItsDurationAndPaletteColoursAreUsed) {
    AnimWorld w;
    auto* ps = w.particles();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->palette = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    ps->play();
    // Runs for a second although the cycle lasts half of one. The count stays near 60 * 0.5 = 30,
    // so emission ends with the cycle.
    w.frames(60);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_NEAR(ps->emittedCount(), 30, 1);
    // A finished system can be started again; this gives the colour check below live particles to
    // look at.
    ps->play();
    w.frames(5);
    for (auto& p : ps->particles()) EXPECT_TRUE(p.startColor == (sky::Color{1, 0, 0, 1}) || p.startColor == (sky::Color{0, 0, 1, 1}));
}

TEST(Particles, DeactivatingTheObjectStopsAndClears) {
    AnimWorld w;
    auto* ps = w.particles();
    // The flag is set after the component was added to an active object, so the object is switched
    // off and on to make it take effect.
    ps->playOnAwake = true;
    ps->object().setActive(false);
    ps->object().setActive(true);  // playOnAwake plays when it becomes enabled
    w.frames(10);
    EXPECT_TRUE(ps->isPlaying());
    ps->object().setActive(false);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->particles().empty());
}

// No parameter name is set here, so the test also depends on the Animator's default one responding
// to "happy".
TEST(Animator, BoolParameterSwitchesTheMotionOnAndOff) {
    AnimWorld w;
    auto* o = w.scene->create("Fan");
    o->transform().setLocalPosition({3, 1, 0});
    auto* a = o->addComponent<Animator>();
    a->motion = "jump";
    a->amplitude = 0.5f;
    a->speed = 1;  // one hop a second
    // Without blending the motion starts and stops at full strength, so the positions can be
    // compared exactly.
    a->blendTime = 0;
    w.frames(30);
    EXPECT_EQ(o->transform().localPosition(), (Vec3{3, 1, 0}));
    a->setBool("happy", true);
    EXPECT_TRUE(a->getBool("happy"));
    w.frames(30);  // half a hop: at the top
    // The hop is added to the resting height: 1 + 0.5 = 1.5.
    EXPECT_NEAR(o->transform().localPosition().y, 1.5f, 1e-3f);
    a->setBool("happy", false);
    w.frames(2);
    EXPECT_NEAR(distance(o->transform().localPosition(), Vec3{3, 1, 0}), 0.0f, 1e-5f);  // back on the ground
    EXPECT_FALSE(a->moving());
}

TEST(Animator, MotionsMoveOnTopOfOtherMovers) {
    AnimWorld w;
    auto* o = w.scene->create("Crowd");
    auto* a = o->addComponent<Animator>();
    a->motion = "spin";
    a->parameter = "cheer";
    a->speed = 0.25f;  // a quarter turn a second
    a->blendTime = 0;
    std::string err;
    ASSERT_TRUE(sky::Registry::call(*a, "setTrue", sky::Arg::ofString("cheer"), err)) << err;
    w.frames(60);
    // A quarter turn about the vertical axis carries forward from +z to +x.
    EXPECT_NEAR(distance(o->transform().forward(), Vec3{1, 0, 0}), 0.0f, 1e-3f);
    o->transform().setLocalPosition({5, 0, 0});  // a script moves it meanwhile
    ASSERT_TRUE(sky::Registry::call(*a, "setFalse", sky::Arg::ofString("cheer"), err)) << err;
    w.frames(1);
    EXPECT_NEAR(distance(o->transform().forward(), Vec3{0, 0, 1}), 0.0f, 1e-3f);
    // Ending the spin takes back only the animator's own rotation. Restoring a whole saved
    // transform would undo the script's move to x = 5.
    EXPECT_EQ(o->transform().localPosition(), (Vec3{5, 0, 0}));
}

// A clip that moves 4 m along +x over one second, read at 1.25 s (or after one long frame).
struct WrapCase {
    const char* name;
    sky::WrapMode mode;
    float expectX;
    bool stillPlaying;
    int endEvents;
    // The default is 75 frames of 1/60 s, which is 1.25 s. Rows that need one long frame override
    // both values.
    int frames = 75;
    float dt = 1.0f / 60;
};

class ClipWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ClipWrap, PositionAfterOneAndAQuarterCycles) {
    AnimWorld w;
    auto* o = w.scene->create("Stake");
    auto* counter = o->addComponent<Counter>();
    auto* cp = o->addComponent<ClipPlayer>();
    sky::ClipDef c;
    c.name = "slide";
    c.motion = sky::ClipMotion::Move;
    c.amplitude = 4;
    c.axis = {1, 0, 0};
    c.duration = 1;
    // The counter goes up by one for each end-of-clip event, which lets the test count events as
    // well as check the position.
    c.onEnd = {bindingTo(counter, "bump")};
    cp->clips = {c};
    cp->wrapMode = GetParam().mode;
    cp->play("slide");
    w.frames(GetParam().frames, GetParam().dt);
    EXPECT_NEAR(o->transform().localPosition().x, GetParam().expectX, 1e-3f);
    EXPECT_EQ(cp->isPlaying("slide"), GetParam().stillPlaying);
    EXPECT_EQ(counter->count, GetParam().endEvents);
}

// At 1.25 s Once holds its end at 4 m, Loop is a quarter into its second pass at 0.25 * 4 = 1 m,
// and PingPong is a quarter of the way back at 0.75 * 4 = 3 m. A single frame of 3.25 s ends at
// the same PingPong point but passes three clip ends, so three events must fire.
INSTANTIATE_TEST_SUITE_P(Cases, ClipWrap,
                         ::testing::Values(WrapCase{"Once", sky::WrapMode::Once, 4.0f, false, 1},
                                           WrapCase{"Loop", sky::WrapMode::Loop, 1.0f, true, 1},
                                           WrapCase{"PingPong", sky::WrapMode::PingPong, 3.0f, true, 1},
                                           WrapCase{"PingPongLongFrame", sky::WrapMode::PingPong, 3.0f, true, 3, 1, 3.25f},
                                           // A frame of 1e30 s: the cycles are counted at once, the events bounded.
                                           WrapCase{"LoopHugeFrame", sky::WrapMode::Loop, 0.0f, true, 100, 1, 1e30f}),
                         [](const auto& info) { return std::string(info.param.name); });

// One clip moves the object and the other turns it, so both results can be read separately from
// one transform.
TEST(ClipPlayer, SeveralClipsPlayTogetherFromASceneFile) {
    AnimWorld w;
    std::string err = w.loadScene(R"({"objects": [{"name": "Stake", "position": [0, 1, 0], "components": [
        {"class": "ClipPlayer", "wrapMode": "loop", "clips": [
            {"name": "stake1a", "motion": "bob", "duration": 1, "amplitude": 0.5, "axis": [0, 1, 0]},
            {"name": "stake1b", "motion": "swing", "duration": 2, "amplitude": 30, "axis": [0, 0, 1]}]}]}]})");
    ASSERT_EQ(err, "");
    auto* cp = w.find("/Stake")->getComponent<ClipPlayer>();
    EXPECT_EQ(cp->wrapMode, sky::WrapMode::Loop);
    cp->play("stake1a");
    cp->play("stake1b");
    // An unknown name is only logged; the two clips already playing go on.
    cp->play("missing");
    EXPECT_TRUE(w.logged("ClipPlayer on '/Stake' has no clip 'missing'"));
    w.frames(15);  // a quarter of a bob (top), an eighth of a swing
    sky::Transform& t = cp->transform();
    EXPECT_NEAR(t.localPosition().y, 1.5f, 1e-3f);
    // The swing takes 2 s, so 0.25 s is an eighth of it and the angle is 30 * sin(45 degrees),
    // about 21.2 degrees.
    EXPECT_NEAR(t.localEulerAngles().z, 30.0f * std::sin(sky::kPi / 4), 1e-2f);
    EXPECT_TRUE(cp->isPlaying("stake1a") && cp->isPlaying("stake1b"));
    cp->stop();
    EXPECT_FALSE(cp->isPlaying());
}

// A misspelt field or an unknown mode must stop the load with a message naming the problem, not be
// skipped silently.
TEST(ClipPlayer, BadClipDefsFailTheLoad) {
    AnimWorld w;
    std::string err = w.loadScene(R"({"objects": [{"name": "S", "components": [
        {"class": "ClipPlayer", "clips": [{"name": "a", "wobble": 1}]}]}]})");
    EXPECT_NE(err.find("unknown field 'wobble'"), std::string::npos) << err;
    err = w.loadScene(R"({"objects": [{"name": "S", "components": [{"class": "ClipPlayer", "wrapMode": "bounce"}]}]})");
    EXPECT_NE(err.find("wrap mode"), std::string::npos) << err;
}

}  // namespace

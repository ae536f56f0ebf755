// Scripted track animations: the one-shot animation trigger, the stunt trigger's timed spin, the
// animated car model's tweens and drag.
#include "level_fixture.h"

#include "engine/anim/particle_system.h"
#include "engine/physics/colliders.h"
#include "game/gameplay/animation_player.h"
#include "game/gameplay/car_animation_player.h"
#include "game/gameplay/car_rigid_body.h"

using namespace gameplaytest;

namespace {

// The tween is relative, so the object moves by 5 along y from wherever it stands, not to a fixed
// height. The id is what lets a test play one tween and leave the others still.
sky::TweenDef moveBy(const std::string& id, float seconds) {
    sky::TweenDef t;
    t.id = id;
    t.property = sky::TweenProperty::LocalPosition;
    t.relative = true;
    t.to = {0, 5, 0};
    t.duration = seconds;
    return t;
}

// A track part with every kind of thing the trigger starts.
sky::SceneObject* trackPart(Level& level, const std::string& name, bool active) {
    auto* o = level.scene().create(name);
    o->addComponent<sky::TweenComponent>()->tweens = {moveBy("a", 1), moveBy("b", 1)};
    auto* path = o->addComponent<sky::WaypointPath>();
    path->points = {{0, 0, 0}, {0, 0, 10}};
    auto* follower = o->addComponent<sky::PathFollower>();
    follower->path = path;
    // The follower starts disabled, so finding it enabled later proves that the trigger switched
    // it on.
    follower->setEnabled(false);
    o->addComponent<sky::AudioSource>()->clip = std::make_shared<sky::AudioClip>(
        sky::AudioClip{"hum", 8000, std::vector<int16_t>(8000, 0)});
    o->addComponent<sky::ParticleSystem>();
    o->setActive(active);
    return o;
}

// This builds both sides of a contact: the volume that senses an entry, and a solid object to put
// inside it.
sky::SceneObject* box(Level& level, const std::string& name, sky::Vec3 at, bool trigger) {
    auto* o = level.scene().create(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<sky::BoxCollider>();
    c->isTrigger = trigger;
    c->size = sky::Extent3{2, 2, 2};
    return o;
}

}  // namespace

// The two parts differ only in their active state, so every difference in the checks comes from
// that. Tweens play on both, while the follower, the sound and the particles start on the active
// one only.
TEST(AnimationPlayer, FiresOnceForThePlayersCarAndStartsOnlyActiveParts) {
    Level level(onLevel(1));
    auto* active = trackPart(level, "Hammer", true);
    auto* inactive = trackPart(level, "Barrel", false);
    auto* trigger = box(level, "AnimTrigger", {40, 1, 0}, true);
    trigger->addComponent<game::animationPlayer>()->objectsToPlay = {active, inactive};

    // Something that is not the player passes through: the trigger stays armed.
    auto* crate = box(level, "Crate", {40, 1, 0}, false);
    auto* crateBody = crate->addComponent<sky::RigidBody>();
    // Without gravity the crate stays at the trigger's position for all three frames instead of
    // falling out of it.
    crateBody->useGravity = false;
    level.frames(3);
    EXPECT_TRUE(trigger->activeSelf());
    EXPECT_FALSE(level.logHas("Triggered with Animation Player"));
    // The crate is solid and stands exactly where the car goes next, so it has to be removed first
    // or the two would overlap.
    sky::destroy(crate);

    level.car()->transform().setPosition({40, 1, 0});
    level.frames(3);
    // The trigger switches its own object off when it fires, which is what limits it to one use.
    EXPECT_FALSE(trigger->activeSelf());
    EXPECT_EQ(level.logCount("Triggered with Animation Player"), 2u);  // both parts have tweens
    EXPECT_TRUE(active->getComponent<sky::TweenComponent>()->isPlaying());
    EXPECT_TRUE(active->getComponent<sky::PathFollower>()->enabled());
    EXPECT_TRUE(active->getComponent<sky::AudioSource>()->isPlaying());
    EXPECT_TRUE(active->getComponent<sky::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(inactive->getComponent<sky::TweenComponent>()->isPlaying());
    EXPECT_FALSE(inactive->getComponent<sky::PathFollower>()->enabled());
    EXPECT_FALSE(inactive->getComponent<sky::AudioSource>()->isPlaying());
    EXPECT_FALSE(inactive->getComponent<sky::ParticleSystem>()->isPlaying());

    // The car leaves and comes back so that this is a new entry, not a continued stay. A second
    // firing would raise the count from 2 to 4.
    level.car()->transform().setPosition({0, 1, 0});
    level.frames(3);
    level.car()->transform().setPosition({40, 1, 0});
    level.frames(3);
    EXPECT_EQ(level.logCount("Triggered with Animation Player"), 2u);  // never again in this level copy
}

// The entry method is called directly, which fixes the moment of entry exactly. The call itself
// changes nothing visible; the spin, the effect and the tween start in the next frame.
TEST(CarAnimationPlayer, SpinsForOnePointEightSecondsFromTheFrameAfterEntry) {
    Level level(onLevel(1));
    level.at("/AnimatedCar")->getComponent<sky::TweenComponent>()->tweens = {moveBy("loop", 4)};
    auto* trigger = level.scene().create("StuntTrigger");
    trigger->setTag("Car Animation Player");
    auto* stunt = trigger->addComponent<game::carAnimationPlayer>();
    stunt->id = "loop";
    auto& spin = level.handler();
    // The effect is found by position, as the second child of the car's first child, so reordering
    // the car model's children would make this point at another object.
    sky::SceneObject* effect = level.car()->child(0)->child(1);

    stunt->onTriggerEnter(*level.at("/FakeCar"));  // not the player: nothing
    level.frames(2);
    EXPECT_FALSE(spin.startRotation);

    stunt->onTriggerEnter(*level.car());
    EXPECT_FALSE(spin.startRotation);
    EXPECT_FALSE(effect->activeSelf());
    level.frames(1);
    EXPECT_TRUE(spin.startRotation);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(level.at("/AnimatedCar")->getComponent<sky::TweenComponent>()->isPlaying());
    // The clock is read right after the frame that started the spin, so the 1.8 seconds are
    // measured from there and not from the entry.
    const double began = level.eng.time().time;

    level.seconds(1.0f);
    // The second entry comes about 1.0 s into the first run, so its own 1.8 s would last until
    // about 2.8 s. It must not extend the spin.
    stunt->onTriggerEnter(*level.car());  // a second entry while the first runs
    double ended = 0;
    // Watching for 3.5 s goes past the end of the second run near 2.8 s. The variable keeps only
    // the first frame with the spin off, and 0 means not seen yet.
    while (level.eng.time().time - began < 3.5) {
        level.frames(1);
        if (!spin.startRotation && ended == 0) ended = level.eng.time().time;
    }
    // The tolerance is 0.025 s, a frame and a half at 60 frames a second. An end at 2.8 s would
    // miss it by far.
    EXPECT_NEAR(ended - began, 1.8, 1.5 / 60);  // the first run to end stops the spin
    EXPECT_FALSE(spin.startRotation);
    EXPECT_FALSE(effect->activeSelf());
}

TEST(CarAnimationPlayer, ModelTweensAndDragUseTheFirstModelWithoutStoredBusToPlay) {
    Level level(onLevel(1));
    auto* model = level.at("/AnimatedCar");
    // Two tweens with different ids show that the player picks by id: index 0 must play and index
    // 1 must stay still.
    model->getComponent<sky::TweenComponent>()->tweens = {moveBy("jump", 2), moveBy("other", 2)};
    auto* o = level.scene().create("Stunt");
    auto* player = o->addComponent<game::carAnimationPlayer>();
    player->id = "jump";
    auto* drag = o->addComponent<game::carRigidBody>();

    // The routine waits before doing anything, so the model is still idle right after the start
    // and moves only after one frame.
    player->startRoutine(player->playCarAnimation());
    EXPECT_FALSE(model->getComponent<sky::TweenComponent>()->isPlaying());
    level.frames(1);
    EXPECT_TRUE(model->getComponent<sky::TweenComponent>()->isPlaying(0));
    EXPECT_FALSE(model->getComponent<sky::TweenComponent>()->isPlaying(1));

    // The drag component sits on the "Stunt" object but changes the rigid body of the animated
    // model. Each call sets a fixed value, first 0.05 and then 0.3.
    drag->reduceDrag();
    EXPECT_FLOAT_EQ(model->getComponent<sky::RigidBody>()->drag, 0.05f);
    drag->IncreaseDrag();
    EXPECT_FLOAT_EQ(model->getComponent<sky::RigidBody>()->drag, 0.3f);
}

TEST(CarAnimationPlayer, HandlersPlayCarAnimationFreezesTheCarThenPlaysTheTweens) {
    Level level(onLevel(1));
    auto* model = level.at("/AnimatedCar");
    model->getComponent<sky::TweenComponent>()->tweens = {moveBy("jump", 2)};
    level.handler().startRoutine(level.handler().playCarAnimation("jump"));
    EXPECT_TRUE(level.car()->activeSelf());  // waits for the next frame
    level.frames(1);
    EXPECT_FALSE(level.car()->activeSelf());
    EXPECT_TRUE(level.shown("/FakeCar"));
    // The freeze stops the handler's own routines, but the step it is in still plays the tweens.
    EXPECT_TRUE(model->getComponent<sky::TweenComponent>()->isPlaying());
}

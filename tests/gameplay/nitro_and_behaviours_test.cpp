// The nitro camera effect and the small scene behaviours (timer label, per-layer drawing distance).
#include "level_fixture.h"

#include "engine/anim/particle_system.h"
#include "engine/render/camera.h"
#include "engine/vehicle/vehicle_camera.h"
#include "game/gameplay/different_camera_far.h"
#include "game/gameplay/nos_camera_effect.h"
#include "game/gameplay/timer.h"

using namespace gameplaytest;

namespace {

// A scene built in code: the camera rig, the player's car and the nitro effect with its flame.
struct NitroScene {
    sky::Engine eng{testConfig(), std::make_unique<sky::TestPlatform>()};
    sky::VehicleCamera* camera = nullptr;
    game::NOSCameraEffect* effect = nullptr;
    sky::ParticleSystem* flame = nullptr;
    sky::AudioSource* sound = nullptr;

    // Build index 1 stands for a level and 0 for the menu, where the effect skips its search for
    // the camera. The order matters: the rig must exist and carry its tag before the effect is
    // added, because the camera is looked up by the time this constructor returns.
    explicit NitroScene(int buildIndex = 1) {
        installModules(eng);
        eng.scenes().setActive(std::make_unique<sky::Scene>("nitro", buildIndex));
        sky::Scene& s = *eng.scenes().active();
        auto* rig = s.create("Rig");
        rig->setTag("RigCamera");
        camera = rig->addComponent<sky::VehicleCamera>();
        auto* car = s.create("Car");
        car->setTag("Player");
        car->addComponent<sky::RigidBody>()->useGravity = false;
        car->addComponent<sky::CarController>();
        auto* holder = s.create("NOS", car);
        holder->setTag("NOSEffect");
        sound = holder->addComponent<sky::AudioSource>();
        effect = holder->addComponent<game::NOSCameraEffect>();
        effect->targetDistance = 80;
        effect->nosSound = sound;
        // 80000 samples at a rate of 8000 last ten seconds, so the clip does not run out during a
        // test.
        effect->nosSoundEffect = std::make_shared<sky::AudioClip>(
            sky::AudioClip{"whoosh", 8000, std::vector<int16_t>(80000, 0)});
        sound->clip = effect->nosSoundEffect;
        auto* flameObject = s.create("Flame", holder);
        // Switched on after both components are in place. NOSInitial then hands the particle
        // system to the effect on the holder, which therefore has to exist already.
        flameObject->setActive(false);
        flame = flameObject->addComponent<sky::ParticleSystem>();
        flameObject->addComponent<game::NOSInitial>();
        flameObject->setActive(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.frame(1.0f / 60.0f);
    }
};

}  // namespace

// The camera and the flame are known before any frame, but the player is found during the first
// one, and activeNOS is set then. Until that point a burst must leave the view, flame, sound and
// log untouched.
TEST(Nitro, DoesNothingUntilTheEndOfItsFirstFrame) {
    NitroScene s;
    EXPECT_TRUE(s.eng.log().contains("<b>Got The Camera </b>"));
    EXPECT_EQ(s.effect->nosParticles.get(), s.flame);  // handed over by NOSInitial
    s.effect->ActivatedTPSNOS();
    EXPECT_FLOAT_EQ(s.camera->tpsMinimumFOV, 50.0f);
    EXPECT_FALSE(s.flame->isPlaying());
    EXPECT_EQ(s.sound->oneShotCount(), 0);
    EXPECT_FALSE(s.eng.log().contains("running"));
    s.frames(1);
    EXPECT_TRUE(s.eng.log().contains("<b>Got The Player </b>"));
    EXPECT_TRUE(s.effect->activeNOS);
    EXPECT_TRUE(s.effect->rig.alive());
}

// The nitro methods are called once per step while the button is held or released, so the test
// calls them repeatedly with no frames between. Every held step logs "running", but the sound
// belongs to the burst and is played at its first step.
TEST(Nitro, ALongBurstPlaysTheSoundOnceAndReleaseRestoresFiftyEveryStep) {
    NitroScene s;
    s.frames(1);
    s.camera->tpsMinimumFOV = 65;
    s.effect->DeactivatedTPSNOS();  // before the first burst: nothing
    EXPECT_FLOAT_EQ(s.camera->tpsMinimumFOV, 65.0f);

    for (int step = 0; step < 12; ++step) s.effect->ActivatedTPSNOS();
    EXPECT_EQ(s.eng.log().count("running"), 12u);
    EXPECT_EQ(s.sound->oneShotCount(), 1);
    EXPECT_FLOAT_EQ(s.camera->tpsMinimumFOV, 80.0f);
    EXPECT_TRUE(s.flame->isPlaying());

    // Every release step forces the view back to 50, not to the 65 it had before the burst, and
    // stops flame and sound again even if something restarted them.
    for (int step = 0; step < 3; ++step) {
        s.camera->tpsMinimumFOV = 70;   // something else widened it meanwhile
        s.sound->play();                // or started the sound
        s.effect->DeactivatedTPSNOS();
        EXPECT_FLOAT_EQ(s.camera->tpsMinimumFOV, 50.0f);
        EXPECT_FALSE(s.flame->isPlaying());
        EXPECT_FALSE(s.sound->isPlaying());
    }
    // A release arms the sound again. The plain play() calls above do not count as one-shots, so
    // the count goes from 1 to 2.
    s.effect->ActivatedTPSNOS();  // the next burst plays the sound again
    EXPECT_EQ(s.sound->oneShotCount(), 2);
}

// The rig and the car are present and tagged, so it is the build index that keeps them from being
// found. A burst must then still run without a camera.
TEST(Nitro, InTheMenuSceneFindsNoCameraButBecomesReady) {
    NitroScene s(0);
    EXPECT_FALSE(s.eng.log().contains("<b>Got The Camera </b>"));
    s.frames(1);
    EXPECT_FALSE(s.eng.log().contains("<b>Got The Player </b>"));
    EXPECT_TRUE(s.effect->activeNOS);
    s.effect->ActivatedTPSNOS();
    EXPECT_EQ(s.eng.log().count("running"), 1u);
}

TEST(Timer, LabelTruncatesEveryPart) {
    struct Case {
        float seconds;
        const char* label;
    };
    // Rounding would turn 59.999 into a full minute; truncation keeps 59 and 99. The float 3.07
    // lies slightly below 3.07, so cutting its fraction alone would give 06, while scaling the
    // whole time by 100 in float rounds to 307 and gives 07. Minutes may pass 99: 6005.25 is 100
    // minutes, 5 seconds and 25 hundredths.
    const Case cases[] = {{75.5f, "01 : 15 : 50"}, {59.999f, "00 : 59 : 99"}, {0.0f, "00 : 00 : 00"},
                          {3.07f, "00 : 03 : 07"}, {6005.25f, "100 : 05 : 25"}};
    game::Timer timer;
    for (const Case& c : cases) {
        timer.timecount = c.seconds;
        EXPECT_EQ(timer.refresh(), c.label) << c.seconds;
    }
}

TEST(Timer, CountsGameTimeFromItsFirstFrame) {
    sky::Engine eng(testConfig(), std::make_unique<sky::TestPlatform>());
    installModules(eng);
    eng.scenes().setActive(std::make_unique<sky::Scene>("timer", 1));
    auto* o = eng.scenes().active()->create("Timer");
    auto* label = o->addComponent<sky::Text>();
    o->addComponent<game::Timer>()->timerLabel = label;
    // 151 steps of 0.5 make exactly 75.5, with no rounding error since 0.5 is exact in binary.
    // Missing the first frame would show 01 : 15 : 00.
    for (int i = 0; i < 151; ++i) eng.frame(0.5f);
    EXPECT_EQ(label->text, "01 : 15 : 50");
}

TEST(DifferentCameraFar, SetsOnlyLayerTen) {
    for (float far : {120.0f, 0.0f}) {
        sky::Engine eng(testConfig(), std::make_unique<sky::TestPlatform>());
        installModules(eng);
        eng.scenes().setActive(std::make_unique<sky::Scene>("camera", 1));
        auto* o = eng.scenes().active()->create("Camera");
        auto* camera = o->addComponent<sky::Camera>();
        // Filled with a nonzero value to show that the component writes all 32 layers: the others
        // must come back as 0, not stay at 5.
        camera->layerCullDistances.fill(5.0f);
        o->addComponent<game::differentCameraFar>()->fireFar = far;
        eng.frame(1.0f / 60);
        for (int layer = 0; layer < 32; ++layer)
            EXPECT_FLOAT_EQ(camera->layerCullDistances[layer], layer == 10 ? far : 0.0f) << layer;
        EXPECT_EQ(camera->layerVisibleAt(10, 500.0f), far == 0.0f);  // 0: the far plane
    }
}

// Run-wide state (the listener volume and listeners, the phones' control type, the sky material, the
// particle streams) belongs to one engine: a second engine in the process, beside the first or after it,
// starts from the defaults and leaves the first one's values alone.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicle/vehicle_settings.h"

namespace sky::test {
namespace {

struct OneEngine {
    Engine engine{EngineConfig{}, std::make_unique<TestPlatform>()};
    Scene* scene = nullptr;
    OneEngine() {
        registerAnimComponents();
        registerAudioComponents();
        engine.scenes().setActive(std::make_unique<Scene>("run", 1));
        scene = engine.scenes().active();
    }
    // The first particle of a new system: where this engine's particle streams have got to.
    Vec3 nextParticleVelocity() {
        auto* sparks = scene->create("Sparks")->addComponent<ParticleSystem>();
        sparks->burst = 1;
        sparks->play();
        return sparks->particles().at(0).velocity;
    }
    void change(float volume) {
        AudioListener::setGlobalVolume(volume);
        VehicleSettings::get().mobileControlType = MobileControlType::SteeringWheel;
        SkySettings::skyMaterial() = std::make_shared<Material>();
        scene->create("Ears")->addComponent<AudioListener>();
    }
};

void expectDefaults() {
    EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 1.0f);
    EXPECT_TRUE(AudioListener::all().empty());
    EXPECT_EQ(VehicleSettings::get().mobileControlType, MobileControlType::TouchButtons);
    EXPECT_EQ(SkySettings::skyMaterial(), nullptr);
}

TEST(EngineState, EachEngineKeepsItsOwnRunWideState) {
    Vec3 firstStream;
    {
        OneEngine a;
        expectDefaults();
        firstStream = a.nextParticleVelocity();
        a.change(0.25f);
        {
            OneEngine beside;  // current until it ends
            expectDefaults();
            EXPECT_EQ(beside.nextParticleVelocity(), firstStream);
            beside.change(0.75f);
        }
        EXPECT_FLOAT_EQ(AudioListener::globalVolume(), 0.25f);
        EXPECT_EQ(AudioListener::all().size(), 1u);
        EXPECT_EQ(VehicleSettings::get().mobileControlType, MobileControlType::SteeringWheel);
        EXPECT_NE(SkySettings::skyMaterial(), nullptr);
        EXPECT_NE(a.nextParticleVelocity(), firstStream);  // its own streams went on
    }
    OneEngine after;
    expectDefaults();
    EXPECT_EQ(after.nextParticleVelocity(), firstStream);
}

}  // namespace
}  // namespace sky::test

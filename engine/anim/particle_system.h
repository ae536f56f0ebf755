// A particle system: emits camera-facing particles from its object while playing (flames, confetti,
// splashes). Simulated on frame updates in game time, independent of the renderer, which draws
// `particles()` (world-space positions unless worldSpace is off). Owns its particles; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
    Color color;
    Color startColor;  // colour at birth (a palette pick for confetti); `color` fades from it to endColor
    float spin = 0;    // degrees, for renderers that turn their quads
    float sizeFactor = 1;  // this particle's random scale of the size curve
};

class ParticleSystem;

// Told when a particle system is enabled on an active object and when that ends (disabled, deactivated
// or destroyed), so a drawing module keeps its list without walking the scene. An engine module that
// is also a watcher hears of every system; it calls forget() on those it still knows when it goes.
class ParticleSystemWatcher {
public:
    virtual void particleSystemAdded(ParticleSystem& system) = 0;
    virtual void particleSystemRemoved(ParticleSystem& system) = 0;

protected:
    ~ParticleSystemWatcher() = default;
};

class ParticleSystem : public Component {
public:
    ~ParticleSystem() override;
    // A watcher that came after this system was enabled: it is told now. forget() undoes it silently.
    void watchBy(ParticleSystemWatcher& w);
    void forget(const ParticleSystemWatcher& w) { if (watcher_ == &w) watcher_ = nullptr; }
    #define PARTICLE_SYSTEM_FIELDS(F)                                                                   \
        F(bool, playOnAwake, false)                                                                     \
        F(bool, looping, true)                                                                          \
        F(float, duration, 1.0f) /* seconds of emission per cycle when not looping */                   \
        F(float, emissionRate, 30.0f) /* particles per second */                                        \
        F(int, burst, 0) /* particles emitted at once on play */                                        \
        F(float, lifetime, 1.0f)                                                                        \
        F(float, speed, 3.0f)                                                                           \
        F(float, spread, 25.0f) /* cone half-angle in degrees around the object's forward (local +z) */ \
        F(float, size, 0.25f)                                                                           \
        F(float, endSize, 0.05f)                                                                        \
        F(Color, startColor, {1, 0.8f, 0.3f, 1})                                                        \
        F(Color, endColor, {1, 0.2f, 0.05f, 0})                                                         \
        F(float, gravity, 0.0f) /* multiplier of world gravity */                                       \
        F(bool, worldSpace, true)                                                                       \
        F(int, maxParticles, 500)                                                                       \
        F(std::vector<Color>, palette) /* optional: random start colours (confetti) */                  \
        F(float, radius, 0.0f) /* particles are born anywhere within this sphere around the object */   \
        F(float, randomness, 0.25f) /* 0..1 spread of speed, lifetime and size around their values */   \
        F(float, drag, 0.0f) /* per second, slows particles (smoke, splashes) */
    SKY_FIELDS(PARTICLE_SYSTEM_FIELDS)

    // Starts emitting (with the burst); a system already playing goes on.
    void play();
    void stop();                  // stops emitting; live particles fade out
    void clear();
    bool isPlaying() const { return playing_; }
    const std::vector<Particle>& particles() const { return particles_; }
    int emittedCount() const { return emitted_; }  // since creation

    // Live particles a system may hold, and particles per second it may emit: each one is simulated and
    // drawn every frame.
    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxEmissionRate = 100000.0f;

    std::string validate() const override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(ClassBuilder<ParticleSystem>& b);

private:
    void emit(int count);
    ParticleSystemWatcher* watcher_ = nullptr;
    float rand01();
    bool playing_ = false;
    float emitAcc_ = 0;
    float elapsed_ = 0;
    int emitted_ = 0;
    uint32_t rng_ = 0;  // own generator: particles must not shift the game's seeded random draws
    std::vector<Particle> particles_;
};

}  // namespace sky

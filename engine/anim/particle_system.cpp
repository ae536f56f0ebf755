/*
 * Simulates particles frame by frame: update() ages, moves and recolours the live ones, packs the
 * survivors together, then turns elapsed time into a whole number of births for emit(). stop()
 * ends emission but leaves live particles to age out, while onDisable() also drops them. Random
 * draws come from a stream of the system's own, seeded on the first draw from a counter in engine
 * state. At most one watcher at a time knows of the system, told by onEnable() or watchBy().
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"

namespace sky {

namespace {
constexpr float kGravity = 9.81f;
// Where the next system's stream starts; each engine counts from the same start, so runs repeat.
struct ParticleSeed {
    uint32_t next = 0x9E3779B9u;
};
}  // namespace

float ParticleSystem::rand01() {
    if (rng_ == 0) {
        // Each system gets its own deterministic stream.
        uint32_t& seed = engine().state<ParticleSeed>().next;
        seed = seed * 1664525u + 1013904223u;
        // The low bit is forced on because xorshift can never leave a zero state, and zero also
        // marks a stream not yet seeded.
        rng_ = seed | 1u;
    }
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to 16777215/16777216 and
    // never reaches 1.
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

std::string ParticleSystem::validate() const {
    const std::string most = std::to_string(kMaxParticles);
    if (burst < 0 || burst > kMaxParticles) return "field 'burst' is " + std::to_string(burst) + "; a burst may be 0 to " + most + " particles";
    if (maxParticles < 0 || maxParticles > kMaxParticles)
        return "field 'maxParticles' is " + std::to_string(maxParticles) + "; a system may hold 0 to " + most + " particles";
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(emissionRate >= 0 && emissionRate <= kMaxEmissionRate))
        return "field 'emissionRate' is " + std::to_string(emissionRate) + "; a system may emit 0 to " +
               std::to_string(int(kMaxEmissionRate)) + " particles per second";
    return {};
}

void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    elapsed_ = 0;
    emitAcc_ = 0;
    if (burst > 0) emit(burst);
}

void ParticleSystem::stop() {
    playing_ = false;
    emitAcc_ = 0;
}

void ParticleSystem::clear() { particles_.clear(); }

ParticleSystem::~ParticleSystem() {
    // Reached with a watcher only if onDisable() has not already reported the removal.
    if (watcher_) watcher_->particleSystemRemoved(*this);
}

void ParticleSystem::watchBy(ParticleSystemWatcher& w) {
    if (watcher_ || !enabledInWorld()) return;
    watcher_ = &w;
    w.particleSystemAdded(*this);
}

void ParticleSystem::onEnable() {
    // Playing comes first, so a burst is already in particles() when the watcher is told of the
    // system.
    if (playOnAwake) play();
    if (!watcher_)
        if (Engine* e = Engine::current())
            for (auto& m : e->modules())
                if (auto* w = dynamic_cast<ParticleSystemWatcher*>(m.get())) {
                    watcher_ = w;
                    w->particleSystemAdded(*this);
                    break;
                }
}

void ParticleSystem::onDisable() {
    stop();
    clear();
    if (watcher_) {
        ParticleSystemWatcher* w = watcher_;
        // Cleared so the destructor won't report the same removal again, and the next onEnable()
        // looks for a watcher afresh.
        watcher_ = nullptr;
        w->particleSystemRemoved(*this);
    }
}

void ParticleSystem::emit(int count) {
    if (!hasOwner()) return;
    Transform& tr = transform();
    // With worldSpace off, particles are born at the local origin with no turn, and their
    // positions stay relative to the object.
    Vec3 origin = worldSpace ? tr.position() : Vec3{};
    Quat rot = worldSpace ? tr.rotation() : Quat{};
    float cosSpread = std::cos(clamp(spread, 0.0f, 180.0f) * kDeg2Rad);
    float jitter = clamp(randomness, 0.0f, 1.0f);
    // Births beyond maxParticles are dropped, not postponed: update() has already taken them off
    // its accumulator.
    for (int k = 0; k < count && (int)particles_.size() < maxParticles; ++k) {
        // Uniform direction inside the cone around local +z.
        float cosT = 1.0f - rand01() * (1.0f - cosSpread);
        // Rounding can push the difference slightly below zero, which would make the root NaN.
        float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        float phi = rand01() * 2.0f * kPi;
        Vec3 dir = rot * Vec3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
        Particle p;
        p.position = origin;
        if (radius > 0) {
            Vec3 off{rand01() * 2 - 1, rand01() * 2 - 1, rand01() * 2 - 1};
            p.position += off * radius;
        }
        // Each call draws anew: with randomness 0.25, a speed of 3 becomes 2.25 to 3.75. Adding or
        // reordering draws changes every later particle of the system.
        auto vary = [&](float v) { return v * (1.0f + jitter * (rand01() * 2.0f - 1.0f)); };
        p.velocity = dir * vary(speed);
        // The floor keeps the lifetime above zero, since update() divides the age by it.
        p.lifetime = std::max(0.01f, vary(lifetime));
        p.sizeFactor = std::max(0.0f, vary(1.0f));
        p.size = size * p.sizeFactor;
        p.startColor = palette.empty() ? startColor : palette[std::min(palette.size() - 1, size_t(rand01() * palette.size()))];
        p.color = p.startColor;
        p.spin = rand01() * 360.0f;
        particles_.push_back(p);
        ++emitted_;
    }
}

void ParticleSystem::update() {
    float dt = engine().time().deltaTime;
    if (dt <= 0) return;

    // Age and move the live ones first, so particles born this frame start at the emitter.
    Vec3 g{0, -kGravity * gravity, 0};
    // Exponential damping doesn't depend on the frame rate: two half steps slow a particle as much
    // as one full step.
    float damp = drag > 0 ? std::exp(-drag * dt) : 1.0f;
    // Survivors are copied down over the dead in their old order. If 1 and 3 of five die, 0, 2 and
    // 4 end up in slots 0 to 2 and the list shrinks to 3.
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + g * dt) * damp;
        p.position += p.velocity * dt;
        float u = p.age / p.lifetime;
        p.size = lerp(size, endSize, u) * p.sizeFactor;
        // A palette colour keeps its hue and fades to the end colour's alpha; otherwise blend the colours.
        if (!palette.empty()) {
            p.color = p.startColor;
            p.color.a = lerp(p.startColor.a, endColor.a, u);
        } else {
            p.color = lerp(p.startColor, endColor, u);
        }
        p.spin += 90.0f * dt;
        particles_[out++] = p;
    }
    particles_.resize(out);

    if (!playing_) return;
    elapsed_ += dt;
    if (!looping && elapsed_ >= duration) {
        // The last part of the cycle, then no more emission.
        float part = std::max(0.0f, dt - (elapsed_ - duration));
        emitAcc_ += emissionRate * part;
        int n = int(emitAcc_);
        emitAcc_ -= float(n);
        emit(n);
        playing_ = false;
        return;
    }
    emitAcc_ += emissionRate * dt;
    // The fraction is carried over: 30 per second at a dt of 1/60 adds 0.5 a frame, so one
    // particle is born every second frame instead of none.
    int n = int(emitAcc_);
    emitAcc_ -= float(n);
    emit(n);
}

void ParticleSystem::reflect(ClassBuilder<ParticleSystem>& b) {
    SKY_REFLECT_FIELDS(b, PARTICLE_SYSTEM_FIELDS);
    b.op("play", &ParticleSystem::play)
        .op("stop", &ParticleSystem::stop)
        .op("clear", &ParticleSystem::clear);
}

}  // namespace sky

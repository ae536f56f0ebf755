/*
 * Turns sudden changes in the car's velocity into controller shakes. Each update compares the
 * velocity with the one kept from the frame before, sorts a loss of speed into a landing or a rail
 * hit, and hands it to rumbleImpact, which checks the player's switch and passes the strengths
 * from rumbleFor to the input state. The comparison needs two frames in a row with the car in
 * play, so a frame without it discards the kept sample.
 */
#include "game/gameplay/gamepad_rumble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/io/registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "game/common/scene_helpers.h"
#include "game/gameplay/game_manager.h"
#include "game/state/keys.h"

namespace game {

namespace {
constexpr float kFullLanding = 18.0f;  // m/s of fall stopped: full strength
constexpr float kFullRail = 22.0f;     // m/s lost along the ground
constexpr float kFullDeathPlane = 30.0f;
constexpr float kTeleport = 4.0f;      // metres in one frame: the car was put somewhere, not driven
}  // namespace

RumbleKick rumbleFor(Impact kind, float speed) {
    auto scale = [&](float from, float full) { return std::clamp((speed - from) / (full - from), 0.0f, 1.0f); };
    switch (kind) {
        case Impact::Landing: {
            if (speed < GamepadRumble::kLandingFrom) return {};
            // The 0.25 floor lets a hit right at the threshold be felt. At 11.5 m/s, halfway from
            // 5 to 18, s is 0.625 and the shake lasts 0.275 s.
            const float s = 0.25f + 0.75f * scale(GamepadRumble::kLandingFrom, kFullLanding);
            return {s, s * 0.5f, 0.15f + 0.2f * s};
        }
        case Impact::Rail: {
            if (speed < GamepadRumble::kRailFrom) return {};
            const float s = 0.25f + 0.75f * scale(GamepadRumble::kRailFrom, kFullRail);
            return {s * 0.6f, s, 0.12f + 0.2f * s};
        }
        case Impact::DeathPlane: {
            // Always felt: the run is lost. Faster falls shake harder.
            const float s = 0.5f + 0.5f * scale(0.0f, kFullDeathPlane);
            return {s, s, 0.5f};
        }
    }
    return {};
}

bool rumbleImpact(Impact kind, float speed) {
    if (prefs().getInt(keys::RumbleOff) == 1) return false;
    const RumbleKick k = rumbleFor(kind, speed);
    if (k.seconds <= 0) return false;
    sky::engine().input().rumble(k.low, k.high, k.seconds);
    return true;
}

void GamepadRumble::update() {
    GameManager* gm = object().getComponent<GameManager>();
    if (!gm) gm = GameManager::instance.get();
    sky::RigidBody* body = gm ? gm->carBody() : nullptr;
    sky::SceneObject* car = gm ? gm->carClone.get() : nullptr;
    if (!body || !car || !car->activeInHierarchy() || body->kinematic() || gm->menuUp() ||
        sky::engine().time().deltaTime <= 0) {
        // The next frame with the car in play then only records, so a velocity change made during
        // the gap is not taken for a crash.
        seen_ = false;
        return;
    }
    const sky::Vec3 v = body->velocity();
    const sky::Vec3 at = car->transform().position();
    if (seen_ && (at - position_).length() < kTeleport) {
        // A fall stopped: downward speed gone. Speed lost along the ground: a rail or a wall.
        const float fallStopped = std::max(0.0f, std::min(-velocity_.y, v.y - velocity_.y));
        const float before = std::hypot(velocity_.x, velocity_.z), now = std::hypot(v.x, v.z);
        const float lost = before - now;
        // A landing wins over a rail, so one frame asks for at most one rumble. Falling at 12 and
        // then at 2 counts as 10; bouncing up at 3 counts as 12, not 15, because the rebound is
        // capped by the fall.
        if (fallStopped >= kLandingFrom) rumbleImpact(Impact::Landing, fallStopped);
        else if (lost >= kRailFrom) rumbleImpact(Impact::Rail, lost);
    }
    seen_ = true;
    velocity_ = v;
    position_ = at;
}

void GamepadRumble::reflect(sky::ClassBuilder<GamepadRumble>&) {}

}  // namespace game

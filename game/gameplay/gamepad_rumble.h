// Gamepad rumble: the controller shakes when the car hits something hard, as strongly as it hit.
//
// GamepadRumble, on the level controller's object beside GameManager, watches the live car's velocity
// from frame to frame: a fall stopped by the ground (a hard landing) or speed lost along the ground at
// once (a crash into a rail) is an impact of that many metres per second; the car's trigger handler
// reports a death plane with the car's speed. Each impact past its threshold asks the input state for a
// rumble scaled by it (`rumbleFor`); the window hands it to every controller that can rumble and to none
// that cannot. Nothing rumbles while "RumbleOff" is 1, nor while the run does not have the car (no car,
// held, a reset putting it back). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

enum class Impact { Landing, Rail, DeathPlane };

struct RumbleKick {
    float low = 0, high = 0;  // motor strengths 0..1
    float seconds = 0;        // 0: no rumble
};

// The rumble an impact of `speed` m/s gives: none below the impact's threshold, growing with the speed
// up to full strength.
RumbleKick rumbleFor(Impact kind, float speed);
// Asks for that rumble unless the player switched rumble off; true when one was asked for.
bool rumbleImpact(Impact kind, float speed);

class GamepadRumble : public sky::Component {
public:
    void update() override;
    static void reflect(sky::ClassBuilder<GamepadRumble>& b);

    // Speeds below these are no impact (m/s).
    static constexpr float kLandingFrom = 5.0f;
    static constexpr float kRailFrom = 6.0f;

private:
    bool seen_ = false;  // velocity_ and position_ hold last frame's
    sky::Vec3 velocity_{};
    sky::Vec3 position_{};
};

}  // namespace game

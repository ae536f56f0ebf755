// Gamepad rumble without a device: the requests an impact makes are recorded by the input state, so the
// scaling and the player's switch are checked here; the window hands the same requests to a controller.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/platform.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/gamepad_rumble.h"
#include "game/state/keys.h"

namespace {

using game::Impact;

TEST(GamepadRumble, NothingBelowTheThresholdThenStrongerWithTheImpactUpToFull) {
    struct Case {
        Impact kind;
        float quiet;  // a speed that gives nothing
        float full;   // a speed that gives full strength
    };
    const Case cases[] = {
        {Impact::Landing, game::GamepadRumble::kLandingFrom - 0.5f, 40.0f},
        {Impact::Rail, game::GamepadRumble::kRailFrom - 0.5f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(game::rumbleFor(c.kind, c.quiet).seconds, 0.0f);
        float last = 0;
        for (float speed = c.quiet + 1.0f; speed <= c.full; speed += 2.0f) {
            const game::RumbleKick k = game::rumbleFor(c.kind, speed);
            const float strength = std::max(k.low, k.high);
            EXPECT_GT(k.seconds, 0.0f);
            EXPECT_GE(strength, last) << speed;
            last = strength;
        }
        EXPECT_FLOAT_EQ(last, 1.0f);
    }
    // A death plane is always felt, harder the faster the car fell into it.
    EXPECT_GT(game::rumbleFor(Impact::DeathPlane, 0).low, 0.0f);
    EXPECT_LT(game::rumbleFor(Impact::DeathPlane, 5).low, game::rumbleFor(Impact::DeathPlane, 25).low);
}

TEST(GamepadRumble, TheSwitchKeepsTheControllerStill) {
    sky::EngineConfig config;
    config.headless = true;
    sky::Engine e(config, std::make_unique<sky::TestPlatform>());
    e.log().setEcho(false);
    e.setPrefs(sky::PrefStore::openMemory());
    for (int off : {1, 0}) {
        SCOPED_TRACE(off);
        e.prefs().setInt(game::keys::RumbleOff, off);
        const size_t before = e.input().rumbleRequests().size();
        EXPECT_EQ(game::rumbleImpact(Impact::Rail, 14.0f), off == 0);
        EXPECT_FALSE(game::rumbleImpact(Impact::Landing, 1.0f));  // too soft either way
        ASSERT_EQ(e.input().rumbleRequests().size(), before + (off == 0 ? 1 : 0));
        if (off == 0) {
            const game::RumbleKick k = game::rumbleFor(Impact::Rail, 14.0f);
            const sky::Input::Rumble& r = e.input().rumbleRequests().back();
            EXPECT_FLOAT_EQ(r.low, k.low);
            EXPECT_FLOAT_EQ(r.high, k.high);
            EXPECT_FLOAT_EQ(r.seconds, k.seconds);
        }
    }
}

}  // namespace

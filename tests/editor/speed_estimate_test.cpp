// The speed model against the car: the Coupe's tuning on real Bullet, gas and nitro held on a long
// straight, is never faster than the model says and not much slower; a gap the car can't reach the speed
// for is flagged on its piece (and only then), and no built-in level has such a gap.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "game/editor/piece_palette.h"
#include "game/editor/speed_estimate.h"
#include "game/editor/track_edit.h"
#include "game/track/custom_track.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace {

using game::editor::json;
using namespace game::editor;

json track(std::vector<json> pieces) {
    json list = json::array({{{"type", "start"}}});
    for (auto& p : pieces) list.push_back(p);
    list.push_back({{"type", "finish"}});
    return {{"title", "Test"}, {"pieces", list}};
}
json piece(const char* type, json extra = json::object()) {
    json p = newPiece(type);
    for (auto& [k, v] : extra.items()) p[k] = v;
    return p;
}

// The Coupe as its template builds it (assets/templates/cars/car0.json): body, wheels and tuning.
sky::CarController* coupe(skytest::VehicleScene& s) {
    sky::SceneObject* o = s.scene->create("Car0");
    o->setActive(false);
    o->setTag("Player");
    o->transform().setPosition({0, 0.5f, 0});
    auto* rb = o->addComponent<sky::RigidBody>();
    rb->mass = 1150;
    rb->drag = 0.02f;
    rb->angularDrag = 0.4f;
    rb->continuousCollision = true;
    rb->centerOfMass = {0, -0.25f, 0.05f};
    auto* body = o->addComponent<sky::BoxCollider>();
    body->center = {0, 0.3f, 0};
    body->size = {1.86f, 0.5f, 4.3f};
    auto* cabin = o->addComponent<sky::BoxCollider>();
    cabin->center = {0, 0.78f, -0.25f};
    cabin->size = {1.6f, 0.46f, 2.0f};
    auto* c = o->addComponent<sky::CarController>();
    for (float z : {1.38f, -1.32f})
        for (float x : {-0.86f, 0.86f}) c->wheels.push_back({{x, 0.0f, z}, z > 0, true, 0.36f, {}});
    c->nitroDrain = 30;
    c->engineTorque = 8600;
    c->maxSpeed = 175;
    c->brakeForce = 2600;
    c->suspensionRest = 0.42f;
    c->suspensionStiffness = 30;
    c->suspensionDamping = 3.2f;
    c->frictionSlip = 2.4f;
    c->downforce = 4.5f;
    c->nitroForce = 9500;
    o->setActive(true);
    return c;
}

// The calibration run: full gas and nitro from a standstill; the model's speed after each distance is at
// least the car's and at most a fifth above it (it errs high, so only gaps truly out of reach are flagged).
TEST(SpeedEstimate, TheModelBoundsTheCoupeOnAStraightFromAbove) {
    skytest::VehicleScene s;
    s.road(1400);
    sky::CarController* car = coupe(s);
    s.seconds(1);  // settle on the suspension
    const float z0 = car->transform().position().z;
    s.engine.input().holdControl("gas", 60);
    s.engine.input().holdControl("nitro", 60);
    const double marks[] = {8, 16, 30, 60, 100, 160, 250, 400, 700, 1000};
    size_t next = 0;
    std::string table;
    s.runUntil(60, [&] {
        const double d = car->transform().position().z - z0;
        while (next < std::size(marks) && d >= marks[next]) {
            const double real = car->forwardSpeed(), model = straightLineSpeed(marks[next]);
            char line[96];
            std::snprintf(line, sizeof line, "%6.0f m  car %5.1f m/s  model %5.1f m/s  %+5.1f %%\n", marks[next], real,
                          model, 100 * (model / real - 1));
            table += line;
            EXPECT_GE(model, real * 0.98) << "at " << marks[next] << " m";
            EXPECT_LE(model, real * 1.2) << "at " << marks[next] << " m";
            ++next;
        }
        return next == std::size(marks);
    });
    EXPECT_EQ(next, std::size(marks));
    std::printf("%s", table.c_str());
}

struct GapCase {
    const char* name;
    std::vector<json> runUp;  // the pieces between the start and the gap
    json gap;
    bool flagged;
};

class GapSpeed : public testing::TestWithParam<GapCase> {};

TEST_P(GapSpeed, IsFlaggedOnlyWhenTheRunUpCantGiveItsSpeed) {
    const GapCase& c = GetParam();
    std::vector<json> pieces = c.runUp;
    pieces.push_back(c.gap);
    pieces.push_back(piece("straight", {{"length", 40}}));
    const int gapAt = int(pieces.size()) - 1;  // counting the start
    const TrackCheck check = checkTrack(track(pieces), false);
    std::string all;
    const Problem* found = nullptr;
    for (const Problem& p : check.problems) {
        all += std::to_string(p.piece) + ": " + p.text + "\n";
        if (p.text.rfind("The car reaches only", 0) == 0) found = &p;
    }
    {
        const json doc = track(pieces);
        game::track::Layout l("track", doc, game::track::kCustomTrackIndex);
        l.run();
        for (const auto& lip : estimateSpeeds(l).lips)
            all += "lip " + std::to_string(lip.speed) + " need " + std::to_string(lip.need) + "\n";
    }
    EXPECT_TRUE(check.playable) << all;  // a warning: the proving run decides
    ASSERT_EQ(found != nullptr, c.flagged) << all;
    if (found) {
        EXPECT_EQ(found->piece, gapAt);
        EXPECT_TRUE(found->warning);
        EXPECT_NE(found->text.find("km/h to clear this gap: give it a longer run-up, a kicker, or a shorter gap"),
                  std::string::npos);
    }
}

json kicker() { return piece("kicker", {{"length", 8}, {"angle", 8}}); }
json longGap() { return piece("gap", {{"length", 24}, {"drop", 0}}); }  // over an 8-degree kicker: 103 km/h
json flatGap() { return piece("gap", {{"length", 9}, {"drop", 0}}); }   // off level road: 146 km/h

INSTANTIATE_TEST_SUITE_P(
    Cases, GapSpeed,
    testing::Values(
        GapCase{"RightAfterTheStart", {kicker()}, longGap(), true},
        GapCase{"AfterALongStraight", {piece("straight", {{"length", 80}}), kicker()}, longGap(), false},
        GapCase{"AfterATightCurve",
                {piece("straight", {{"length", 80}}), piece("curve", {{"angle", 90}, {"radius", 15}, {"bank", 0}}),
                 kicker()},
                longGap(), true},
        GapCase{"AfterALevelRunUp", {piece("straight", {{"length", 40}})}, flatGap(), true},
        GapCase{"AfterADownhillRunUp", {piece("ramp", {{"length", 40}, {"rise", -10}})}, flatGap(), false}),
    [](const testing::TestParamInfo<GapCase>& i) { return std::string(i.param.name); });

// Every built-in level is proven by the autopilot: the model must not call any of its gaps out of reach.
TEST(SpeedEstimate, NoBuiltInLevelHasAGapFlagged) {
    int levels = 0;
    for (int n = 0; n <= 99; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/levels/level%02d.track.json", SKY_ASSETS_DIR, n);
        std::ifstream in(name);
        if (!in) continue;
        ++levels;
        const json doc = json::parse(in);
        for (const Problem& p : checkTrack(doc, false).problems)
            EXPECT_TRUE(p.text.rfind("The car reaches only", 0) != 0) << name << ": piece " << p.piece << ": " << p.text;
    }
    EXPECT_GE(levels, 20);
}

}  // namespace

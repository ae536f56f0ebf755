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

// The Coupe with its template's body, wheels and tuning (assets/templates/cars/car0.json, the car every
// player owns), so a retuned car that the model no longer follows fails the calibration below.
sky::CarController* coupe(skytest::VehicleScene& s) {
    std::ifstream in(std::string(SKY_ASSETS_DIR) + "/templates/cars/car0.json");
    const json car = json::parse(in);
    auto vec = [](const json& v) { return sky::Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; };
    sky::SceneObject* o = s.scene->create("Car0");
    o->setActive(false);
    o->setTag("Player");
    o->transform().setPosition({0, 0.5f, 0});
    for (const json& c : car["components"]) {
        if (c["class"] == "RigidBody") {
            auto* rb = o->addComponent<sky::RigidBody>();
            rb->mass = c["mass"];
            rb->drag = c["drag"];
            rb->angularDrag = c["angularDrag"];
            rb->continuousCollision = c["continuousCollision"];
            rb->centerOfMass = vec(c["centerOfMass"]);
        }
    }
    for (const json& child : car["children"])
        if (child["name"] == "Colliders")
            for (const json& c : child["components"]) {
                auto* box = o->addComponent<sky::BoxCollider>();
                box->center = vec(c["center"]);
                box->size = vec(c["size"]);
            }
    auto* cc = o->addComponent<sky::CarController>();
    for (const json& c : car["components"]) {
        if (c["class"] != "CarController") continue;
        for (const json& w : c["wheels"])
            cc->wheels.push_back({vec(w["position"]), w["front"], w["powered"], w["radius"], {}});
        const std::pair<const char*, float sky::CarController::*> fields[] = {
            {"engineTorque", &sky::CarController::engineTorque}, {"maxSpeed", &sky::CarController::maxSpeed},
            {"brakeForce", &sky::CarController::brakeForce}, {"maxSteerAngle", &sky::CarController::maxSteerAngle},
            {"suspensionRest", &sky::CarController::suspensionRest},
            {"suspensionStiffness", &sky::CarController::suspensionStiffness},
            {"suspensionDamping", &sky::CarController::suspensionDamping},
            {"frictionSlip", &sky::CarController::frictionSlip}, {"downforce", &sky::CarController::downforce},
            {"airLeveling", &sky::CarController::airLeveling}, {"nitroCapacity", &sky::CarController::nitroCapacity},
            {"nitroDrain", &sky::CarController::nitroDrain}, {"nitroRefill", &sky::CarController::nitroRefill},
            {"nitroForce", &sky::CarController::nitroForce}};
        for (const auto& [key, field] : fields) {
            EXPECT_TRUE(c.contains(key)) << key;
            if (c.contains(key)) cc->*field = c[key].get<float>();
        }
    }
    o->setActive(true);
    return cc;
}

// The calibration run: full gas and nitro from a standstill; the model's speed after each distance is at
// least the car's (within a percent) and at most 5 % above it (it errs high: only gaps truly out of reach are
// flagged).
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
            EXPECT_GE(model, real * 0.99) << "at " << marks[next] << " m";
            EXPECT_LE(model, real * 1.05) << "at " << marks[next] << " m";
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
// Off an 8-degree kicker: the car needs 105 km/h (the builder's point in flight 123 km/h).
json theGap() { return piece("gap", {{"length", 34}, {"drop", 0}}); }
json straight(double m) { return piece("straight", {{"length", m}}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, GapSpeed,
    testing::Values(
        GapCase{"RightAfterTheStart", {kicker()}, theGap(), true},
        GapCase{"AfterALongStraight", {straight(80), straight(80), kicker()}, theGap(), false},
        GapCase{"AfterATightCurve",
                {straight(80), piece("curve", {{"angle", 90}, {"radius", 12}, {"bank", 0}}), kicker()}, theGap(), true},
        // 10 m more run-up is not enough on the level, and is downhill, 2.5 m down.
        GapCase{"AfterALevelRunUp", {straight(10), kicker()}, theGap(), true},
        GapCase{"AfterADownhillRunUp", {piece("ramp", {{"length", 10}, {"rise", -2.5}}), kicker()}, theGap(), false}),
    [](const testing::TestParamInfo<GapCase>& i) { return std::string(i.param.name); });

// Jumps the Coupe made in the game, gas and nitro held from the start (docs/editor.md, "The speed model"):
// the model must not say it needs more than it had at the lip.
TEST(SpeedEstimate, JumpsTheCarMadeInTheGameNeedNoMoreThanItHad) {
    const struct {
        json runUp, gap;
    } made[] = {
        {piece("kicker", {{"length", 8}, {"angle", 8}}), piece("gap", {{"length", 18}, {"drop", 0}})},
        {piece("kicker", {{"length", 8}, {"angle", 16}}), piece("gap", {{"length", 30}, {"drop", 0}})},
        {straight(10), piece("gap", {{"length", 7}, {"drop", 0}})},
        {straight(10), piece("gap", {{"length", 16}, {"drop", 2}})},
        {straight(10), piece("gap", {{"length", 26}, {"drop", 5}})},
    };
    for (const auto& m : made) {
        const json doc = track({m.runUp, m.gap, straight(40)});
        SCOPED_TRACE(doc.dump());
        game::track::Layout l("track", doc, game::track::kCustomTrackIndex);
        l.run();
        const auto lips = estimateSpeeds(l).lips;
        ASSERT_EQ(lips.size(), 1u);
        EXPECT_LE(lips[0].need, lips[0].speed);
        EXPECT_LT(lips[0].need, lips[0].builderNeed);
    }
}

// Every built-in level is proven by the autopilot: the model must not call any of its gaps out of reach.
TEST(SpeedEstimate, NoBuiltInLevelHasAGapFlagged) {
    int levels = 0, gaps = 0;
    double tightest = 1e9;
    for (int n = 0; n <= 99; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/levels/level%02d.track.json", SKY_ASSETS_DIR, n);
        std::ifstream in(name);
        if (!in) continue;
        ++levels;
        const json doc = json::parse(in);
        for (const Problem& p : checkTrack(doc, false).problems)
            EXPECT_TRUE(p.text.rfind("The car reaches only", 0) != 0)
                << name << ": piece " << p.piece << ": " << p.text;
        game::track::Layout l(name, doc, n);
        l.run();
        for (const auto& lip : estimateSpeeds(l).lips) {
            ++gaps;
            tightest = std::min(tightest, lip.speed / lip.need);
        }
    }
    EXPECT_GE(levels, 20);
    EXPECT_GT(gaps, 0);  // the levels' gaps were all looked at
    std::printf("%d gaps in %d levels; the tightest reaches %.2f times the speed it needs\n", gaps, levels, tightest);
}

}  // namespace

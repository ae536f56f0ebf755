// Waypoint paths and followers: arc-length sampling of open and closed paths in the path object's space,
// a follower that waits disabled until a script enables it, runs once to the end and stops, or loops,
// and the error for a path with fewer than two points.
#include "engine/path/path_follower.h"

#include <gtest/gtest.h>

#include "../tween/sim_world.h"

using namespace simtest;
using sky::PathFollower;
using sky::Vec3;
using sky::WaypointPath;

namespace {

struct PathWorld : World {
    PathWorld() { sky::registerPathComponents(); }
    WaypointPath* path(std::vector<Vec3> pts, bool closed, Vec3 at = {}) {
        auto* o = scene->create("Path");
        o->transform().setPosition(at);
        auto* p = o->addComponent<WaypointPath>();
        p->points = std::move(pts);
        p->closed = closed;
        return p;
    }
};

struct SampleCase {
    const char* name;
    bool closed;
    float s;
    Vec3 expect;
};

class PathSampling : public ::testing::TestWithParam<SampleCase> {};

// An L of 10 + 10 m, placed at (100, 0, 0): points are local to the path object.
TEST_P(PathSampling, PointAtDistance) {
    PathWorld w;
    auto* p = w.path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, GetParam().closed, {100, 0, 0});
    EXPECT_NEAR(distance(p->sample(GetParam().s), GetParam().expect), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathSampling,
                         ::testing::Values(SampleCase{"Start", false, 0, {100, 0, 0}},
                                           SampleCase{"FirstLeg", false, 4, {104, 0, 0}},
                                           SampleCase{"Corner", false, 10, {110, 0, 0}},
                                           SampleCase{"SecondLeg", false, 15, {110, 0, 5}},
                                           SampleCase{"OpenClampsPastTheEnd", false, 50, {110, 0, 10}},
                                           SampleCase{"OpenClampsBeforeTheStart", false, -3, {100, 0, 0}},
                                           SampleCase{"ClosedHasTheWayBack", true, 20 + 7.0710678f, {105, 0, 5}},
                                           SampleCase{"ClosedWraps", true, 20 + 14.142136f + 4, {104, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Path, LengthFollowsTheObjectsScaleAndPoints) {
    PathWorld w;
    auto* p = w.path({{0, 0, 0}, {3, 4, 0}}, false);
    EXPECT_FLOAT_EQ(p->length(), 5.0f);
    p->transform().setLocalScale({2, 2, 2});
    EXPECT_FLOAT_EQ(p->length(), 10.0f);
    p->points.push_back({3, 4, 6});
    EXPECT_FLOAT_EQ(p->length(), 22.0f);
}

// A follower placed disabled, as scene files do, on a 10 m straight path at 5 m/s.
struct FollowerWorld : PathWorld {
    PathFollower* f = nullptr;
    explicit FollowerWorld(bool loop, bool closed = false) {
        auto* p = path({{0, 0, 0}, {10, 0, 0}}, closed);
        auto* o = scene->create("Platform");
        o->transform().setPosition({0, 7, 0});
        f = o->addComponent<PathFollower>();
        f->setEnabled(false);
        f->path = p;
        f->speed = 5;
        f->loop = loop;
    }
    Vec3 pos() const { return f->transform().position(); }
};

TEST(PathFollower, WaitsDisabledThenStartsWhenEnabled) {
    FollowerWorld w(false);
    w.frames(30);
    EXPECT_EQ(w.pos(), (Vec3{0, 7, 0}));
    w.f->setEnabled(true);
    EXPECT_EQ(w.pos(), (Vec3{0, 0, 0}));  // put on the first point at once
    w.frames(60);
    EXPECT_NEAR(w.pos().x, 5.0f, 1e-3f);
    EXPECT_NEAR(distance(w.f->transform().forward(), Vec3{1, 0, 0}), 0.0f, 1e-4f);  // faces along the path
    w.f->setEnabled(false);  // disabled: stops where it is
    w.frames(30);
    EXPECT_NEAR(w.pos().x, 5.0f, 1e-3f);
    w.f->setEnabled(true);  // and goes on from there
    w.frames(30);
    EXPECT_NEAR(w.pos().x, 7.5f, 1e-3f);
}

TEST(PathFollower, OnceStopsAtTheEnd) {
    FollowerWorld w(false);
    w.f->setEnabled(true);
    w.frames(150);
    EXPECT_TRUE(w.f->finished());
    EXPECT_EQ(w.pos(), (Vec3{10, 0, 0}));
    EXPECT_FLOAT_EQ(w.f->travelled(), 10.0f);
    w.f->setEnabled(false);
    w.f->setEnabled(true);  // finished followers start over when enabled again
    EXPECT_FALSE(w.f->finished());
    EXPECT_EQ(w.pos(), (Vec3{0, 0, 0}));
}

TEST(PathFollower, LoopsAroundAClosedPath) {
    FollowerWorld w(true, true);  // 10 m out and 10 m back: 20 m a lap
    w.f->setEnabled(true);
    w.frames(180);  // 15 m: on the way back
    EXPECT_FALSE(w.f->finished());
    EXPECT_NEAR(w.pos().x, 5.0f, 1e-3f);
    EXPECT_NEAR(distance(w.f->transform().forward(), Vec3{-1, 0, 0}), 0.0f, 1e-4f);
    w.frames(120);  // 25 m: second lap
    EXPECT_NEAR(w.pos().x, 5.0f, 1e-3f);
    EXPECT_NEAR(w.f->travelled(), 5.0f, 1e-3f);
}

TEST(PathFollower, EnabledFromASceneFile) {
    PathWorld w;
    std::string err = w.loadScene(R"({"objects": [
        {"name": "Track", "position": [0, 0, 50], "components": [{"class": "WaypointPath", "points": [[0, 0, 0], [0, 0, 20]]}]},
        {"name": "Lift", "components": [{"class": "PathFollower", "enabled": false, "path": "/Track:WaypointPath", "speed": 10, "loop": true}]}
    ]})");
    ASSERT_EQ(err, "");
    auto* f = w.find("/Lift")->getComponent<PathFollower>();
    w.frames(10);
    EXPECT_EQ(f->transform().position(), (Vec3{}));
    std::string callErr;
    f->setEnabled(true);
    w.frames(60);
    EXPECT_NEAR(distance(f->transform().position(), Vec3{0, 0, 60}), 0.0f, 1e-3f);
    EXPECT_TRUE(sky::Registry::call(*f, "restart", {}, callErr)) << callErr;
    EXPECT_EQ(f->transform().position(), (Vec3{0, 0, 50}));
}

TEST(PathFollower, APathWithFewerThanTwoPointsFailsTheLoadNamingTheObjectAndField) {
    PathWorld w;
    std::string err = w.loadScene(R"({"objects": [
        {"name": "Stub", "components": [{"class": "WaypointPath", "points": [[1, 2, 3]]}]},
        {"name": "Rider", "components": [{"class": "PathFollower", "path": "/Stub:WaypointPath"}]}
    ]})");
    EXPECT_NE(err.find("at object '/Stub' (WaypointPath): a path needs at least two points (field 'points')"),
              std::string::npos) << err;
}

}  // namespace

/*
 * Checks the physics world through ordinary scene objects: bodies, colliders, triggers and rays.
 * Each test builds its own scene, changes components or transforms, advances time in steps of 0.01
 * s, and then reads poses, velocities, trigger counts or the world's totals. Membership in the
 * world is read after at least one step, because activation, deactivation and destruction are
 * checked that way. Two of the tests cast rays with no step at all, so a ray must also find
 * colliders that were only just made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "engine/io/assets.h"
#include "engine/io/scene_file.h"
#include "physics_world_fixture.h"

using namespace skytest;
using sky::RigidBody;
using sky::SceneObject;
using sky::Vec3;

namespace {

// Counts entries, not steps spent inside, so one lasting overlap must leave the count at 1. It can
// sit on either side of a contact.
class TriggerCounter : public sky::Component {
public:
    int count = 0;
    sky::Ref<SceneObject> last;
    void onTriggerEnter(SceneObject& other) override {
        ++count;
        last = &other;
    }
};

// The unit box puts the centre 0.5 above whatever the body rests on, which the resting heights
// below rely on.
RigidBody* makeBody(PhysicsScene& p, Vec3 pos, bool gravity = true) {
    auto* rb = p.box("Body", pos, {1, 1, 1})->addComponent<RigidBody>();
    rb->useGravity = gravity;
    return rb;
}

void expectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Physics, BodyFallsAndRestsOnAStaticBox) {
    PhysicsScene p;
    p.ground();
    RigidBody* rb = makeBody(p, {0, 3, 0});
    p.seconds(2);
    // The ground's top is at 0, so the centre rests at 0.5. The 2.5 m drop takes about 0.7 s,
    // which leaves more than a second to settle.
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(rb->velocity().length(), 0.05f);
    EXPECT_EQ(p.world().bodyCount(), 1u);
    EXPECT_EQ(p.world().staticCount(), 1u);
}

// The flags choose when a script sets a velocity around the release. expected is the velocity
// right after it, before gravity acts.
struct ReleaseCase {
    const char* name;
    bool setDuringHold, setAfterRelease;
    Vec3 expected;
};

TEST(Physics, KinematicHoldKeepsPoseAndReleaseStartsStillUnlessAScriptSetsAVelocity) {
    const ReleaseCase cases[] = {
        {"plain release", false, false, {0, 0, 0}},
        {"velocity set while held", true, false, {0, 0, 2}},
        {"velocity set after release", false, true, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene p;
        p.ground();
        RigidBody* rb = makeBody(p, {0, 10, 0});
        // With this push and half a second of falling, the body has speed on two axes when the
        // hold begins, so anything carried through the hold would show after release.
        rb->setVelocity({3, 0, 0});
        p.seconds(0.5f);
        Vec3 heldAt = rb->transform().position();
        rb->setKinematic(true);
        // Going kinematic clears the reported velocity immediately, without waiting for a step.
        EXPECT_EQ(rb->velocity(), (Vec3{0, 0, 0}));
        p.seconds(0.5f);
        expectNear(rb->transform().position(), heldAt, 1e-4f);
        // A script puts it back while held (a checkpoint reset): it stays there.
        rb->transform().setPosition({5, 4, 0});
        p.steps(5);
        expectNear(rb->transform().position(), {5, 4, 0}, 1e-4f);
        // A velocity given during the hold is kept for the release and doesn't move the body yet.
        if (c.setDuringHold) rb->setVelocity({0, 0, 2});
        rb->setKinematic(false);
        if (c.setAfterRelease) rb->setVelocity({1, 0, 0});
        // Read before any step, so this is the pure release velocity. The step after it may add
        // only gravity, 9.81 * 0.01 = 0.098 m/s downward.
        expectNear(rb->velocity(), c.expected, 1e-5f);
        p.steps(1);
        Vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
        EXPECT_NEAR(v.y, -9.81f * 0.01f, 1e-3f);  // one step of falling, nothing kept from before the hold
    }
}

TEST(Physics, BodySettingsActAtRunTime) {
    PhysicsScene p;
    RigidBody* frozen = makeBody(p, {0, 0, 0}, false);
    frozen->constraints = sky::FreezePositionX;
    RigidBody* dragged = makeBody(p, {0, 0, 5}, false);
    RigidBody* floating = makeBody(p, {0, 0, 10}, false);
    p.steps(1);
    frozen->setVelocity({5, 0, 0});
    dragged->setVelocity({10, 0, 0});
    dragged->setDrag(5);
    floating->addImpulse({0, 2, 0});  // 2 m/s up, no gravity
    p.seconds(1);
    // Without the constraint, 5 m/s would have carried it about 5 m along x in this second.
    EXPECT_NEAR(frozen->transform().position().x, 0, 1e-4f);
    // The bound asks only that drag took the speed from 10 to below 1 m/s. It doesn't fix the
    // exact decay.
    EXPECT_LT(dragged->velocity().length(), 1.0f);
    EXPECT_NEAR(floating->transform().position().y, 2.0f, 0.05f);
    floating->useGravity = true;  // fields are re-read every step
    p.seconds(0.5f);
    // Half a second of gravity takes the 2 m/s upward to about 2 - 4.9 = -2.9 m/s, well past the
    // bound.
    EXPECT_LT(floating->velocity().y, -2.0f);
}

TEST(Physics, CollidersOnChildrenFormOneCompoundThatEntersATriggerOnce) {
    PhysicsScene p;
    SceneObject* car = p.box("Car", {0, 1, -10}, {1.8f, 0.6f, 4});
    auto* rb = car->addComponent<RigidBody>();
    rb->mass = 1200;
    rb->useGravity = false;
    // The four wheel spheres are child colliders without bodies of their own, so together with the
    // car's box they make five shapes on one body.
    for (Vec3 w : {Vec3{-0.8f, -0.3f, 1.4f}, Vec3{0.8f, -0.3f, 1.4f}, Vec3{-0.8f, -0.3f, -1.4f}, Vec3{0.8f, -0.3f, -1.4f}}) {
        SceneObject* wheel = p.scene->create("Wheel", car);
        wheel->transform().setLocalPosition(w);
        wheel->addComponent<sky::SphereCollider>()->radius = 0.35f;
    }
    auto* carSeen = car->addComponent<TriggerCounter>();
    SceneObject* gate = p.box("Gate", {0, 1, 0}, {6, 4, 1}, nullptr, true);
    auto* gateSeen = gate->addComponent<TriggerCounter>();
    // At 10 m/s for 2 s the car goes from z -10 to about 10, right through the gate at z 0.
    rb->setVelocity({0, 0, 10});
    p.seconds(2);
    // Five shapes pass through the gate, yet each side gets one entry. The gate is told of the car
    // that owns the body, not of a wheel.
    EXPECT_EQ(gateSeen->count, 1);
    EXPECT_EQ(carSeen->count, 1);
    EXPECT_EQ(gateSeen->last.get(), car);
    EXPECT_EQ(carSeen->last.get(), gate);
    EXPECT_GT(car->transform().position().z, 5.0f);  // a trigger doesn't push
    EXPECT_EQ(p.world().bodyCount(), 1u);
    // The wheels must not be counted as static colliders, and the gate is counted only as a
    // trigger.
    EXPECT_EQ(p.world().staticCount(), 0u);
    EXPECT_EQ(p.world().triggerCount(), 1u);
}

TEST(Physics, DeactivatedTriggerNeverFiresAndFiresAgainOnceBack) {
    PhysicsScene p;
    SceneObject* coin = p.box("Coin", {0, 0, 0}, {1, 1, 1}, nullptr, true);
    auto* seen = coin->addComponent<TriggerCounter>();
    // Switched off before the first step, so the body is moved onto a trigger that the world has
    // not yet taken in.
    coin->setActive(false);
    RigidBody* rb = makeBody(p, {0, 0, -5}, false);
    p.steps(1);
    rb->teleport({0, 0, 0}, {});
    p.steps(5);
    EXPECT_EQ(seen->count, 0);
    EXPECT_EQ(p.world().triggerCount(), 0u);
    coin->setActive(true);
    p.steps(5);
    EXPECT_EQ(seen->count, 1);  // the overlap begins when it comes back, and is reported once
    // The steps between the two teleports matter: the world needs to see the pair apart before a
    // second entry can be reported.
    rb->teleport({0, 0, -5}, {});
    p.steps(2);
    rb->teleport({0, 0, 0}, {});
    p.steps(2);
    EXPECT_EQ(seen->count, 2);  // separated, then met again
}

TEST(Physics, HeldBodiesMeetTriggersAndStaticCollidersDoNot) {
    PhysicsScene p;
    RigidBody* held = makeBody(p, {0, 0, 0});
    // Gravity is still on for this body. Being kinematic is what keeps it at the origin, where the
    // zone is moved to.
    held->setKinematic(true);
    SceneObject* wall = p.box("Wall", {5, 0, 0}, {1, 1, 1});
    SceneObject* zone = p.box("Zone", {0, 0, 10}, {2, 2, 2}, nullptr, true);
    auto* seen = zone->addComponent<TriggerCounter>();
    // Everything first enters the world apart, so the entry counted later comes from moving the
    // trigger and not from creating it there.
    p.steps(2);
    zone->transform().setPosition({0, 0, 0});   // moved onto the held body
    wall->transform().setPosition({5, 0, 10});  // a static collider through the trigger's old place
    p.steps(5);                                 // still pieces are checked in turn, within four steps
    EXPECT_EQ(seen->count, 1);
    EXPECT_EQ(seen->last.get(), &held->object());
}

TEST(Physics, BodiesAndCollidersLeaveTheWorldWhenDeactivatedAndComeBack) {
    PhysicsScene p;
    p.ground();
    RigidBody* rb = makeBody(p, {0, 0.5f, 0});
    p.steps(1);
    EXPECT_EQ(p.world().bodyCount(), 1u);
    rb->object().setActive(false);
    p.steps(1);
    EXPECT_EQ(p.world().bodyCount(), 0u);
    rb->object().setActive(true);
    p.steps(1);
    EXPECT_EQ(p.world().bodyCount(), 1u);
    // Coming back must also give the component a native body again, not just restore the count.
    EXPECT_NE(rb->nativeBody, nullptr);
    // Destroying the object has to remove its body too, while the ground stays as the one static.
    sky::destroy(&rb->object());
    p.steps(2);
    EXPECT_EQ(p.world().bodyCount(), 0u);
    EXPECT_EQ(p.world().staticCount(), 1u);
}

TEST(Physics, RaycastFindsTheNearestSolidColliderOnTheGivenLayers) {
    PhysicsScene p;
    p.ground();
    // The cloud's top is at 5.5, so a ray from y 10 would meet it before the roof if triggers
    // counted.
    p.box("Cloud", {0, 5, 0}, {4, 1, 4}, nullptr, true);  // triggers are not hit
    SceneObject* roof = p.box("Roof", {0, 2, 0}, {4, 1, 4});
    roof->setLayer(3);
    sky::RaycastHit hit;
    ASSERT_TRUE(sky::raycast(*p.scene, {0, 10, 0}, {0, -1, 0}, 50, hit));
    EXPECT_EQ(hit.object.get(), roof);
    // The roof's top is 2 + 0.5 = 2.5, and the ray has covered 10 - 2.5 = 7.5 to get there.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The mask has every bit set except the roof's layer 3, so the ray passes on to the ground at
    // 0.
    ASSERT_TRUE(sky::raycast(*p.scene, {0, 10, 0}, {0, -1, 0}, 50, hit, ~(1 << 3)));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    sky::RayQuery q;
    q.from = {0, 10, 0};
    // The direction has length 2, so callers of the query form may pass a vector that isn't
    // normalised.
    q.direction = {0, -2, 0};
    q.maxDistance = 50;
    q.ignore = roof;
    ASSERT_TRUE(sky::raycast(*p.scene, q, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // Everything lies below the start at y 10, so an upward ray has to report a miss.
    EXPECT_FALSE(sky::raycast(*p.scene, {0, 10, 0}, {0, 1, 0}, 50, hit));
}

TEST(Physics, PrimitiveMeshShapesHaveTheirSurfaceWhereExpected) {
    struct Case {
        const char* shape;
        float z;        // where the ray comes down, in a 2 x 1 x 2 piece centred on the origin
        float surface;  // expected height
    };
    // The wedge's surface rises with z, at half of z: 0.5 gives 0.25 and -0.5 gives -0.25. The
    // plane lies at the top of its size, 0.5, not at the middle.
    const Case cases[] = {{"box", 0.5f, 0.5f}, {"plane", -0.5f, 0.5f}, {"wedge", 0.5f, 0.25f}, {"wedge", -0.5f, -0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape) + " at z " + std::to_string(c.z));
        PhysicsScene p;
        auto* m = p.scene->create("Piece")->addComponent<sky::MeshCollider>();
        m->shape = c.shape;
        m->size = {2, 1, 2};
        sky::RaycastHit hit;
        ASSERT_TRUE(sky::raycast(*p.scene, {0.3f, 5, c.z}, {0, -1, 0}, 20, hit));
        EXPECT_NEAR(hit.point.y, c.surface, 1e-3f);
    }
}

TEST(Physics, BadColliderSettingsFailTheSceneFileNamingTheField) {
    // The scene file names its components by class, so the classes must be registered before the
    // file is built.
    sky::registerPhysicsComponents();
    struct Case {
        const char* component;
        const char* field;
    };
    const Case cases[] = {
        {R"({"class": "BoxCollider", "size": [1, -2, 1]})", "size"},
        {R"({"class": "SphereCollider", "radius": -0.5})", "radius"},
        {R"({"class": "CapsuleCollider", "height": -1})", "height"},
        {R"({"class": "MeshCollider", "shape": "wedge", "size": [-1, 1, 1]})", "size"},
    };
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    fs::path dir = fs::temp_directory_path() / ("sky_phys_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    PhysicsScene p;
    sky::AssetRegistry assets(dir.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before it is read. Each case overwrites the same file.
        std::ofstream(dir / "scenes/bad.json")
            << R"({"objects": [{"name": "Piece", "components": [)" << c.component << "]}]}";
        std::string err;
        auto scene = sky::SceneBuilder::buildNow("scenes/bad.json", 1, assets, err);
        EXPECT_EQ(scene, nullptr);
        // The slash before the field name ties the message to the field's place in the file, not
        // just to a mention of the word.
        EXPECT_NE(err.find(std::string("/") + c.field), std::string::npos) << err;
        EXPECT_NE(err.find("must not be negative"), std::string::npos) << err;
    }
    fs::remove_all(dir);
}

TEST(Physics, ACollidersProblemSetFromCodeIsLoggedAndItStaysOut) {
    PhysicsScene p;
    SceneObject* o = p.scene->create("Hull");
    o->addComponent<sky::ConvexHullCollider>();  // no points
    // A hull made in code has no points when it is added, so its problem is looked for after a
    // step. It ends in a log line, with no failed load.
    p.steps(1);
    EXPECT_TRUE(p.engine.log().contains(
        "ConvexHullCollider on '/Hull': field 'points' needs at least four points; it is left out of the physics world"));
    EXPECT_EQ(p.world().staticCount(), 0u);
}

// Still pieces are checked only once something they hang from has changed; whichever way a piece that
// stood still for a long time is moved, rays find it at its new place within four steps.
TEST(Physics, AStillPieceMovedAfterAWhileIsFollowedWhicheverWayItMoves) {
    // move is a plain function pointer, so its lambdas can't capture. The scene is passed in for
    // the moves that need steps of their own.
    struct Case {
        const char* name;
        void (*move)(SceneObject& piece, SceneObject& group, SceneObject& carrier, PhysicsScene& p);
    };
    const Case cases[] = {
        {"the piece itself", [](SceneObject& piece, SceneObject&, SceneObject&, PhysicsScene&) {
             piece.transform().setPosition({10, 2, 0});
         }},
        {"its parent", [](SceneObject&, SceneObject& group, SceneObject&, PhysicsScene&) {
             group.transform().setPosition({10, 0, 0});
         }},
        {"a parent it was put under later",
         [](SceneObject& piece, SceneObject&, SceneObject& carrier, PhysicsScene& p) {
             piece.setParent(&carrier, false);  // both at the origin: the piece stays where it is
             // Three seconds under the new parent let the piece count as still again, so only the
             // carrier's later move can wake it.
             p.steps(300);
             carrier.transform().setPosition({10, 0, 0});
         }},
        {"itself again, after it had moved and stood still",
         [](SceneObject& piece, SceneObject&, SceneObject&, PhysicsScene& p) {
             piece.transform().setPosition({0, 2, 0.5f});
             p.steps(300);
             piece.transform().setPosition({10, 2, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene p;
        SceneObject* group = p.scene->create("Group");
        SceneObject* carrier = p.scene->create("Carrier");
        SceneObject* piece = p.box("Piece", {0, 2, 0}, {2, 1, 2}, group);
        p.box("Far", {-50, 0, 0}, {2, 1, 2});  // more still pieces beside it
        p.steps(300);
        sky::RaycastHit hit;
        // Confirms the piece is found at its first place, so the later miss there means it really
        // left.
        ASSERT_TRUE(sky::raycast(*p.scene, {0, 10, 0}, {0, -1, 0}, 50, hit));
        c.move(*piece, *group, *carrier, p);
        // Four steps is the most a still piece may take to be noticed, so a longer wait would
        // weaken the test.
        p.steps(4);
        ASSERT_TRUE(sky::raycast(*p.scene, {10, 10, 0}, {0, -1, 0}, 50, hit));
        EXPECT_EQ(hit.object.get(), piece);
        EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
        // The first place covered z from -1 to 1, so this ray would hit a shape left behind. Even
        // the detour to z 0.5 reached down only to -0.5.
        EXPECT_FALSE(sky::raycast(*p.scene, {0, 10, -0.9f}, {0, -1, 0}, 50, hit));
    }
}

// A level's pieces come in track order, many at once (a level load) or a few (a piece made later). However
// they come, every piece is found by rays, holds a body up and meets bodies as a trigger, a trigger made
// where a moving body already is reports it, and the tree of still pieces stays shallow.
TEST(Physics, PiecesPutInAtOnceOrAFewAtATimeAreAllInAShallowTree) {
    struct Case {
        const char* name;
        std::vector<int> batches;  // pieces made before each step, in track order
    };
    const Case cases[] = {
        {"a level's worth at once", {300}},
        {"a level, then more pieces later", {200, 100}},
        {"a level, then a few at a time", {280, 3, 3, 3, 3, 3, 3, 2}},
        {"a few at a time only", {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene p;
        RigidBody* held = makeBody(p, {0, 0, 0});
        held->setKinematic(true);  // moving: it is in the broadphase's tree of moving proxies
        p.steps(2);
        // Runs on across the batches, so a piece's position depends on its place in the track and
        // not on the batch that made it.
        int made = 0;
        TriggerCounter* seen = nullptr;
        for (int n : c.batches) {
            for (int i = 0; i < n; ++i, ++made) {
                // Pieces 4 m long at 4 m spacing form an unbroken track that sways up to 3 m
                // sideways, with its top at -5 + 0.5 = -4.5.
                p.box("Piece", {float(made) * 4.0f, -5.0f, std::sin(made * 0.3f) * 3.0f}, {4, 1, 6});
                // Made once, with the second piece of the first batch, and placed around the held
                // body. That overlap must be reported although nothing moves into it.
                if (made == 1) seen = p.box("Coin", {0, 0, 0}, {2, 2, 2}, nullptr, true)->addComponent<TriggerCounter>();
            }
            p.steps(1);
        }
        p.steps(2);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->count, 1);  // the held body was inside the coin when the coin was made
        EXPECT_EQ(p.world().staticCount(), size_t(made));
        for (int i = 3; i < made; i += 7) {  // (the held body stands above the first pieces)
            sky::RaycastHit hit;
            // The position formula must match the one used to build the pieces, or the rays would
            // miss the swaying track.
            ASSERT_TRUE(sky::raycast(*p.scene, {float(i) * 4.0f, 10, std::sin(i * 0.3f) * 3.0f}, {0, -1, 0}, 50, hit));
            EXPECT_NEAR(hit.point.y, -4.5f, 1e-3f) << i;
        }
        // The cast is unchecked: it holds only while the world uses Bullet's btDbvtBroadphase, so
        // changing the broadphase means changing this part too.
        auto& bp = static_cast<btDbvtBroadphase&>(*p.world().bullet().getBroadphase());
        const btDbvt& still = bp.m_sets[btDbvtBroadphase::FIXED_SET];
        EXPECT_EQ(still.m_leaves, made + 1);  // every piece and the coin
        // For 301 leaves the limit is 2 * 8 + 4 = 20 levels. Pieces added in track order could
        // otherwise form a chain far deeper than that, and slow every query.
        EXPECT_LE(btDbvt::maxdepth(still.m_root), 2 * int(std::log2(double(made + 1))) + 4);
        // Index made - 2 is the next-to-last piece. The body falls 2 m, from its underside at -2.5
        // to the top at -4.5, in about 0.64 s, and its centre rests at -4.
        RigidBody* rb = makeBody(p, {float(made - 2) * 4.0f, -2.0f, std::sin((made - 2) * 0.3f) * 3.0f});
        p.seconds(1.5f);
        EXPECT_NEAR(rb->transform().position().y, -4.0f, 0.05f);  // resting on the next-to-last piece
    }
}

/*
 * Pins down when components are woken, started, updated, disabled and destroyed, and what handles,
 * lookups, transforms and calls by name report in between. Each test builds its own World. Where
 * order matters, Recorder components write their callbacks to the shared journal under their
 * label, and the test compares it with an exact list. Clearing the journal before a step limits
 * the next comparison to what that step caused.
 */
#include <gtest/gtest.h>

#include "test_components.h"

using namespace skytest;
using sky::Ref;
using sky::SceneObject;

TEST(Lifecycle, OrderForActiveObjectAndDeferredStart) {
    World w;
    SceneObject* o = w.scene->create("A");
    auto* r = o->addComponent<Recorder>();
    r->label = "a";  // set after awake; the rest of the journal uses it
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.onEnable"}));
    journal().clear();
    w.frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.start", "a.update", "a.update"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationAndParentFirst) {
    World w;
    SceneObject* parent = w.scene->create("P");
    parent->setActive(false);
    SceneObject* child = w.scene->create("C", parent);
    // Neither recorder wakes here, so both labels are in place before awake and the entries below
    // read p. and c. instead of the default r.
    parent->addComponent<Recorder>()->label = "p";
    child->addComponent<Recorder>()->label = "c";
    EXPECT_TRUE(journal().empty());
    parent->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"p.awake", "p.onEnable", "c.awake", "c.onEnable"}));
    journal().clear();
    parent->setActive(false);  // children first
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.onDisable", "p.onDisable"}));
}

// Objects created during update join the next pass: no update for them in the frame they were made.
class Spawner : public sky::Component {
public:
    void update() override {
        if (done) return;
        done = true;
        auto* o = object().scene()->create("Spawned");
        // The recorder wakes inside addComponent, before the label is assigned, so its wake-up
        // entries carry r and the later ones spawned.
        o->addComponent<Recorder>()->label = "spawned";
    }
    bool done = false;
};

TEST(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    World w;
    w.scene->create("S")->addComponent<Spawner>();
    w.frames(1);  // the spawner runs here; the spawned recorder only wakes
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.awake", "r.onEnable"}));
    journal().clear();
    w.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"spawned.start", "spawned.update"}));
}

TEST(Lifecycle, DeferredDestroyHandlesDeadAtOnceMemoryAtEndOfFrame) {
    World w;
    SceneObject* parent = w.scene->create("P");
    SceneObject* child = w.scene->create("C", parent);
    auto* pr = parent->addComponent<Recorder>();
    auto* cr = child->addComponent<Recorder>();
    pr->label = "p";
    cr->label = "c";
    // The handles are taken while everything lives; hr points at a component of the child, so it
    // shows that destroying the parent reaches down to components below it.
    Ref<SceneObject> hp = parent, hc = child;
    Ref<Recorder> hr = cr;
    w.frames(1);
    journal().clear();
    sky::destroy(parent);
    EXPECT_FALSE(hp.alive());
    EXPECT_FALSE(hc.alive());
    EXPECT_FALSE(hr.alive());
    EXPECT_EQ(w.scene->findByPath("/P"), nullptr);
    EXPECT_THROW(hr->bump(), sky::DeadHandleError);
    w.frames(1);
    // No update after destroy; children first at the end of the frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.onDisable", "c.onDestroy", "p.onDisable", "p.onDestroy"}));
    EXPECT_TRUE(w.scene->roots().empty());
}

// Destroying yourself or your parent from inside your own callback is safe.
class SelfDestroyer : public sky::Component {
public:
    bool parentToo = false;
    void update() override {
        // With parentToo set and a parent present the parent goes, and this object with it;
        // otherwise just this object.
        sky::destroy(parentToo && object().parent() ? object().parent() : &object());
        sky::destroy(&object());  // twice is harmless
        // This still reaches an existing C++ object, since destroy marks it dead at once but
        // leaves its memory until the end of the frame.
        object().setActive(false);
    }
};

TEST(Lifecycle, DestroyInsideOwnCallback) {
    for (bool parentToo : {false, true}) {
        World w;
        SceneObject* p = w.scene->create("P");
        SceneObject* c = w.scene->create("C", p);
        c->addComponent<SelfDestroyer>()->parentToo = parentToo;
        Ref<SceneObject> hc = c, hp = p;
        w.frames(3);
        EXPECT_FALSE(hc.alive());
        EXPECT_EQ(hp.alive(), !parentToo);
    }
}

TEST(Lifecycle, FindByTagNameAndPathSkipInactive) {
    World w;
    SceneObject* a = w.scene->create("A");
    SceneObject* b = w.scene->create("B", a);
    b->setTag("Player");
    SceneObject* c = w.scene->create("C");
    c->setTag("Player");
    EXPECT_EQ(w.scene->findWithTag("Player"), b);
    EXPECT_EQ(w.scene->findAllWithTag("Player").size(), 2u);
    a->setActive(false);
    // Switching A off hides B too, though B itself was not touched, so the search moves on to C.
    EXPECT_EQ(w.scene->findWithTag("Player"), c);
    EXPECT_EQ(w.scene->findByPath("/A/B"), b);  // paths reach inactive objects too
    EXPECT_EQ(a->child(0), b);
    EXPECT_EQ(a->child(5), nullptr);
    // Reads the last log line, so no call that logs may come between child(5) and this check.
    EXPECT_TRUE(w.engine.log().lines().back().text.find("no child at index 5") != std::string::npos);
}

TEST(Lifecycle, WorldTransformFollowsParent) {
    World w;
    SceneObject* p = w.scene->create("P");
    SceneObject* c = w.scene->create("C", p);
    p->transform().setPosition({10, 0, 0});
    p->transform().setRotation(sky::Quat::euler({0, 90, 0}));
    c->transform().setLocalPosition({0, 0, 1});
    // The parent's 90 degree turn about y carries the child's local (0, 0, 1) to world (1, 0, 0);
    // adding the parent's x of 10 gives x 11 and z 0.
    sky::Vec3 wp = c->transform().position();
    EXPECT_NEAR(wp.x, 11, 1e-4);
    EXPECT_NEAR(wp.z, 0, 1e-4);
    // The true argument keeps the world position; keeping the local (0, 0, 1) instead would put x
    // at 0.
    c->setParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 11, 1e-4);
}

TEST(Lifecycle, KeptAcrossSceneSwitch) {
    World w;
    SceneObject* keep = w.scene->create("Keep");
    keep->addComponent<Recorder>()->label = "k";
    w.scene->create("Gone")->addComponent<Recorder>()->label = "g";
    sky::dontDestroyOnLoad(keep);
    Ref<SceneObject> hk = keep;
    w.engine.scenes().setActive(std::make_unique<sky::Scene>("next", 2));
    EXPECT_TRUE(hk.alive());
    EXPECT_EQ(w.engine.scenes().active()->name(), "next");
    EXPECT_EQ(w.engine.scenes().persistent().findByPath("/Keep"), keep);
}

TEST(Lifecycle, CallByNameAndCheckedIndex) {
    World w;
    auto* r = w.scene->create("A")->addComponent<Recorder>();
    std::string err;
    EXPECT_TRUE(sky::Registry::call(*r, "add", sky::Arg::ofInt(4), err));
    EXPECT_TRUE(sky::Registry::call(*r, "add", sky::Arg::ofFloat(2.0), err));
    EXPECT_EQ(r->counter, 6);
    EXPECT_FALSE(sky::Registry::call(*r, "add", sky::Arg::ofString("x"), err));
    EXPECT_FALSE(sky::Registry::call(*r, "nothing", {}, err));
    std::vector<int> list{1, 2};
    // Index 2 is one past the end of a two-item list: the result is null and the log line names
    // the list by the given label.
    EXPECT_EQ(sky::checkedAt(list, 2, "levels"), nullptr);
    EXPECT_TRUE(w.engine.log().lines().back().text.find("'levels'") != std::string::npos);
    EXPECT_EQ(*sky::checkedAt(list, 1, "levels"), 2);
}

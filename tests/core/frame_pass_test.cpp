// The frame passes call exactly the components that have work in them, also when components are
// enabled, disabled, added, destroyed or their objects switched off in the middle of a pass.
#include <gtest/gtest.h>

#include <functional>

#include "test_components.h"

using namespace skytest;
using sky::Component;
using sky::FrameLists;
using sky::SceneObject;

namespace {

// Journals every per-frame hook; `onUpdate` lets a case act in the middle of the update pass.
class Probe : public Component {
public:
    explicit Probe(std::string l = "p") : label(std::move(l)) {}
    std::string label;
    std::function<void()> onUpdate;
    void onEnable() override { journal().push_back(label + ".onEnable"); }
    void start() override { journal().push_back(label + ".start"); }
    void fixedUpdate() override { journal().push_back(label + ".fixed"); }
    void update() override {
        journal().push_back(label + ".update");
        if (auto f = std::exchange(onUpdate, nullptr)) f();
    }
    void lateUpdate() override { journal().push_back(label + ".late"); }
    void onDisable() override { journal().push_back(label + ".onDisable"); }
    void onDestroy() override { journal().push_back(label + ".onDestroy"); }
};

// No per-frame hook at all, like a collider or a coin marker.
class Marker : public Component {
public:
    void start() override { journal().push_back("marker.start"); }
};

using Journal = std::vector<std::string>;

struct MidPassCase {
    const char* name;
    std::function<void(Probe& a, Probe& b)> act;  // run inside a's update
    Journal thisFrame, nextFrame;
};

void PrintTo(const MidPassCase& c, std::ostream* os) { *os << c.name; }

const Journal kBoth{"a.fixed", "b.fixed", "a.update", "b.update", "a.late", "b.late"};
const Journal kOnlyA{"a.fixed", "a.update", "a.late"};

const MidPassCase kMidPassCases[] = {
    {"disable a later one", [](Probe&, Probe& b) { b.setEnabled(false); },
     {"a.fixed", "b.fixed", "a.update", "b.onDisable", "a.late"}, kOnlyA},
    // Back within the pass: it sits this update out and is called again from the next pass on.
    {"disable and re-enable a later one", [](Probe&, Probe& b) { b.setEnabled(false); b.setEnabled(true); },
     {"a.fixed", "b.fixed", "a.update", "b.onDisable", "b.onEnable", "a.late", "b.late"}, kBoth},
    {"switch off a later one's object", [](Probe&, Probe& b) { b.object().setActive(false); },
     {"a.fixed", "b.fixed", "a.update", "b.onDisable", "a.late"}, kOnlyA},
    {"switch a later one's object off and on", [](Probe&, Probe& b) {
         b.object().setActive(false);
         b.object().setActive(true);
     },
     {"a.fixed", "b.fixed", "a.update", "b.onDisable", "b.onEnable", "a.late", "b.late"}, kBoth},
    {"destroy a later one's object", [](Probe&, Probe& b) { sky::destroy(&b.object()); },
     {"a.fixed", "b.fixed", "a.update", "a.late", "b.onDisable", "b.onDestroy"}, kOnlyA},
    {"destroy a later component, keep its object", [](Probe&, Probe& b) { sky::destroy(&b); },
     {"a.fixed", "b.fixed", "a.update", "a.late", "b.onDisable", "b.onDestroy"}, kOnlyA},
    {"disable itself", [](Probe& a, Probe&) { a.setEnabled(false); },
     {"a.fixed", "b.fixed", "a.update", "a.onDisable", "b.update", "b.late"},
     {"b.fixed", "b.update", "b.late"}},
    // A new component wakes at once and starts, before every pass, in the next frame.
    {"add a component", [](Probe& a, Probe&) { a.object().addComponent<Probe>("c"); },
     {"a.fixed", "b.fixed", "a.update", "c.onEnable", "b.update", "a.late", "b.late"},
     {"c.start", "a.fixed", "b.fixed", "c.fixed", "a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}},
};

class FramePassMidPass : public testing::TestWithParam<MidPassCase> {};

TEST_P(FramePassMidPass, ChangesTakeEffectFromTheNextCall) {
    const MidPassCase& tc = GetParam();
    World w;
    const float dt = w.engine.time().fixedDeltaTime;  // one fixed step a frame
    auto* a = w.scene->create("A")->addComponent<Probe>("a");
    auto* b = w.scene->create("B")->addComponent<Probe>("b");
    w.frames(1, dt);
    journal().clear();
    a->onUpdate = [&] { tc.act(*a, *b); };
    w.frames(1, dt);
    EXPECT_EQ(journal(), tc.thisFrame);
    journal().clear();
    w.frames(1, dt);
    EXPECT_EQ(journal(), tc.nextFrame);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePassMidPass, testing::ValuesIn(kMidPassCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(FramePass, StartWaitsForTheFirstEnabledFrameAndRunsOnce) {
    World w;
    const float dt = w.engine.time().fixedDeltaTime;
    SceneObject* o = w.scene->create("A");
    auto* p = o->addComponent<Probe>("a");
    p->setEnabled(false);  // before its first frame: no start while disabled
    w.frames(2, dt);
    EXPECT_EQ(journal(), (Journal{"a.onEnable", "a.onDisable"}));
    journal().clear();
    p->setEnabled(true);
    w.frames(1, dt);
    EXPECT_EQ(journal(), (Journal{"a.onEnable", "a.start", "a.fixed", "a.update", "a.late"}));
    journal().clear();
    o->setActive(false);
    w.frames(1, dt);
    o->setActive(true);
    w.frames(1, dt);
    EXPECT_EQ(journal(), (Journal{"a.onDisable", "a.onEnable", "a.fixed", "a.update", "a.late"}));
}

TEST(FramePass, ChildrenOfAReactivatedParentResume) {
    World w;
    const float dt = w.engine.time().fixedDeltaTime;
    SceneObject* parent = w.scene->create("P");
    SceneObject* child = w.scene->create("C", parent);
    child->addComponent<Probe>("c");
    w.frames(1, dt);
    parent->setActive(false);
    w.frames(1, dt);
    journal().clear();
    w.frames(1, dt);
    EXPECT_TRUE(journal().empty());
    parent->setActive(true);
    w.frames(1, dt);
    EXPECT_EQ(journal(), (Journal{"c.onEnable", "c.fixed", "c.update", "c.late"}));
}

TEST(FramePass, ComponentsWithoutPerFrameHooksLeaveEveryPassOnceStarted) {
    World w;
    sky::Registry::get().add<Marker>("FramePassMarker");  // what a class overrides is known once registered
    for (int i = 0; i < 50; ++i) w.scene->create("Piece")->addComponent<Marker>();
    w.scene->create("A")->addComponent<Probe>("a");
    FrameLists& lists = w.engine.frameLists();
    EXPECT_EQ(lists.count(FrameLists::Start), 51u);
    w.frames(1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "marker.start"), 50);
    for (auto pass : {FrameLists::Start, FrameLists::Fixed, FrameLists::Update, FrameLists::Late})
        EXPECT_EQ(lists.count(pass), pass == FrameLists::Start ? 0u : 1u) << int(pass);
}

// Objects that leave the running scene (moved under a staging object that is not live) drop out of
// the passes and come back with it.
TEST(FramePass, LeavingAndRejoiningALiveTree) {
    World w;
    const float dt = w.engine.time().fixedDeltaTime;
    SceneObject* o = w.scene->create("A");
    o->addComponent<Probe>("a");
    SceneObject* home = w.scene->create("Home");
    w.frames(1, dt);
    sky::Scene staging("staging", -1);
    SceneObject* holder = staging.create("Holder");
    o->setParent(holder, false);
    journal().clear();
    w.frames(1, dt);
    EXPECT_TRUE(journal().empty());
    o->setParent(home, false);
    w.frames(1, dt);
    EXPECT_EQ(journal(), (Journal{"a.fixed", "a.update", "a.late"}));
}

}  // namespace

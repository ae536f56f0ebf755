#include <gtest/gtest.h>

#include "engine/io/template.h"
#include "test_components.h"

using namespace skytest;

TEST(Template, CopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    World w;
    std::string err;
    auto tpl = w.engine.assets().get<sky::Template>("car", &err);
    ASSERT_TRUE(tpl) << err;
    sky::SceneObject* outside = w.scene->create("Outside");
    sky::SceneObject* a = sky::instantiate(*tpl, {5, 0, 0}, sky::Quat::euler({0, 90, 0}));
    sky::SceneObject* b = sky::instantiate(*tpl, {-5, 0, 0}, sky::Quat{});
    ASSERT_TRUE(a && b);
    auto* ra = a->getComponent<Recorder>();
    auto* rb = b->getComponent<Recorder>();
    EXPECT_EQ(ra->other.get(), a->find("Body/Wheel"));
    EXPECT_EQ(rb->other.get(), b->find("Body/Wheel"));
    EXPECT_EQ(ra->peer.get(), a->find("Body")->getComponent<Recorder>());
    ASSERT_EQ(ra->items.size(), 2u);
    EXPECT_EQ(ra->items[1].get(), a->find("Body/Wheel"));
    EXPECT_FALSE(a->find("Body/Wheel")->activeSelf());
    EXPECT_NEAR(a->transform().position().x, 5, 1e-5);
    ra->ping();  // the event's target was remapped to the copy's body
    EXPECT_EQ(a->find("Body")->getComponent<Recorder>()->counter, 5);
    EXPECT_EQ(b->find("Body")->getComponent<Recorder>()->counter, 0);

    // Copying a live object keeps references that point outside it.
    ra->other = outside;
    sky::SceneObject* c = sky::instantiate(*a, {0, 0, 9}, sky::Quat{});
    EXPECT_EQ(c->getComponent<Recorder>()->other.get(), outside);
    EXPECT_EQ(c->getComponent<Recorder>()->peer.get(), c->find("Body")->getComponent<Recorder>());
    EXPECT_EQ(c->getComponent<Recorder>()->label, "car");
}

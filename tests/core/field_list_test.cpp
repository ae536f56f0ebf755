// A component's field list (engine/io/fields.h): the members it declares and the fields reflection reads
// are the same ones, in the list's order, with the list's defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/fields.h"
#include "engine/io/registry.h"

namespace {

class Gauge : public sky::Component {
public:
#define GAUGE_FIELDS(F)                                                              \
    F(float, needle, 0.5f) /* a comment inside the list */                           \
    F(int, ticks)                                                                    \
    F(sky::Color, face, {0.2f, 0.4f, 0.6f, 1})                                       \
    F((std::vector<std::string, std::allocator<std::string>>), labels, {"lo", "hi"}) \
    F(sky::Ref<sky::SceneObject>, target)                                            \
    F(std::string, unit, "km/h")
    SKY_FIELDS(GAUGE_FIELDS)
    int notReflected = 7;

    static void reflect(sky::ClassBuilder<Gauge>& b) { SKY_REFLECT_FIELDS(b, GAUGE_FIELDS); }
};

TEST(FieldList, DeclaresTheMembersAndReflectsThemInOrder) {
    const sky::ClassInfo& info = sky::Registry::get().add<Gauge>("FieldListGauge");
    std::vector<std::string> names;
    for (auto& f : info.fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"needle", "ticks", "face", "labels", "target", "unit"}));

    Gauge g;
    EXPECT_FLOAT_EQ(g.needle, 0.5f);
    EXPECT_EQ(g.ticks, 0);  // no default: value-initialised
    EXPECT_FLOAT_EQ(g.face.g, 0.4f);
    EXPECT_EQ(g.labels, (std::vector<std::string>{"lo", "hi"}));
    EXPECT_FALSE(g.target.alive());
    EXPECT_EQ(g.unit, "km/h");

    // Each field reaches its own member, read and written through the type's codec.
    void* members[] = {&g.needle, &g.ticks, &g.face, &g.labels, &g.target, &g.unit};
    for (size_t i = 0; i < info.fields.size(); ++i) EXPECT_EQ(info.fields[i].address(g), members[i]) << names[i];
    EXPECT_EQ(info.field("labels")->codec->save(&g.labels), (sky::json{"lo", "hi"}));
    EXPECT_EQ(info.field("notReflected"), nullptr);
}

}  // namespace

/*
 * Checks what instantiating a template or a live object does to the references it holds, and when
 * templates listed in a component are read. References to objects inside the copied tree must lead
 * to the copy's own parts, while those to objects outside stay as they were. The list test works
 * from files in a temporary folder and follows one good, one broken and one missing template
 * through scene load and first copy.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "test_components.h"

using namespace skytest;

TEST(Template, CopyRemapsInsideReferencesAndKeepsOutsideOnes) {
    World w;
    std::string err;
    auto tpl = w.engine.assets().get<sky::Template>("car", &err);
    ASSERT_TRUE(tpl) << err;
    sky::SceneObject* outside = w.scene->create("Outside");
    // Two copies of one template, so that a reference left pointing at the template or at the
    // other copy shows up in the checks below.
    sky::SceneObject* a = sky::instantiate(*tpl, {5, 0, 0}, sky::Quat::euler({0, 90, 0}));
    sky::SceneObject* b = sky::instantiate(*tpl, {-5, 0, 0}, sky::Quat{});
    ASSERT_TRUE(a && b);
    auto* ra = a->getComponent<Recorder>();
    auto* rb = b->getComponent<Recorder>();
    EXPECT_EQ(ra->other.get(), a->find("Body/Wheel"));
    EXPECT_EQ(rb->other.get(), b->find("Body/Wheel"));
    // peer refers to a component rather than an object, and must lead to the matching component on
    // the copy's own body.
    EXPECT_EQ(ra->peer.get(), a->find("Body")->getComponent<Recorder>());
    ASSERT_EQ(ra->items.size(), 2u);
    EXPECT_EQ(ra->items[1].get(), a->find("Body/Wheel"));
    EXPECT_FALSE(a->find("Body/Wheel")->activeSelf());
    EXPECT_NEAR(a->transform().position().x, 5, 1e-5);
    ra->ping();  // the event's target was remapped to the copy's body
    EXPECT_EQ(a->find("Body")->getComponent<Recorder>()->counter, 5);
    // b's body is untouched, so the two copies do not share an event target.
    EXPECT_EQ(b->find("Body")->getComponent<Recorder>()->counter, 0);

    // Copying a live object keeps references that point outside it.
    ra->other = outside;
    // The source is now a live object whose other points outside its tree and whose peer points
    // inside, so one copy shows both rules at once.
    sky::SceneObject* c = sky::instantiate(*a, {0, 0, 9}, sky::Quat{});
    EXPECT_EQ(c->getComponent<Recorder>()->other.get(), outside);
    EXPECT_EQ(c->getComponent<Recorder>()->peer.get(), c->find("Body")->getComponent<Recorder>());
    EXPECT_EQ(c->getComponent<Recorder>()->label, "car");
}

namespace {
class Catalogue : public sky::Component {
public:
    std::vector<sky::TemplateRef> entries;
    static void reflect(sky::ClassBuilder<Catalogue>& b) { b.field("entries", &Catalogue::entries); }
};
}  // namespace

// A list of templates is a catalogue the game picks one entry from: entries are read when first copied,
// a missing file still fails the scene, and a broken one fails its copy with the file named.
TEST(Template, ListedTemplatesBuildWhenFirstCopied) {
    namespace fs = std::filesystem;
    World w;
    sky::Registry::get().add<Catalogue>("Catalogue");
    fs::path dir = fs::temp_directory_path() / ("sky_catalogue_" + std::to_string(::getpid()));
    fs::create_directories(dir / "templates");
    std::ofstream(dir / "templates/good.json") << R"({"name": "Good", "children": [{"name": "Part"}]})";
    std::ofstream(dir / "templates/broken.json") << R"({"name": "Broken", "components": [{"class": "Nope"}]})";
    w.engine.assets().setDir(dir.string());
    // Rewrites scene.json with the given list on each call, then builds it. A failure gives a null
    // scene and puts the reason in err.
    auto load = [&](const char* entries, std::string& err) {
        std::ofstream(dir / "scene.json")
            << R"({"objects": [{"name": "M", "components": [{"class": "Catalogue", "entries": )" << entries << "}]}]}";
        return sky::SceneBuilder::buildNow("scene.json", 2, w.engine.assets(), err);
    };

    std::string err;
    // The load succeeds although broken.json names an unknown class: both files exist, and their
    // contents have not been built yet.
    auto scene = load(R"(["template:good", "template:broken"])", err);
    ASSERT_NE(scene, nullptr) << err;
    // This refers into the loaded scene, which is never made active; the local scene pointer keeps
    // it alive while the entries are copied.
    auto& entries = scene->findByPath("/M")->getComponent<Catalogue>()->entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0]->built());
    EXPECT_FALSE(entries[1]->built());

    entries[1]->prefetch();  // read on a worker: fails the same way as a file read at its copy
    sky::SceneObject* good = sky::instantiate(*entries[0], {}, sky::Quat{});
    ASSERT_NE(good, nullptr);
    EXPECT_NE(good->find("Part"), nullptr);
    EXPECT_TRUE(entries[0]->built());
    // A failed copy returns null and leaves its reason in the log. The last log line is read next,
    // so nothing that logs may come between.
    EXPECT_EQ(sky::instantiate(*entries[1], {}, sky::Quat{}), nullptr);
    ASSERT_FALSE(w.engine.log().lines().empty());
    const std::string& line = w.engine.log().lines().back().text;
    EXPECT_NE(line.find("templates/broken.json"), std::string::npos) << line;
    EXPECT_NE(line.find("unknown class 'Nope'"), std::string::npos) << line;
    // Copies go into the active scene, and the failed one must leave no half-built object there.
    EXPECT_EQ(w.scene->findByPath("/Broken"), nullptr);

    // Here the file does not exist, so the scene itself fails to load. Items are counted from 0,
    // which makes the second entry "item 1".
    EXPECT_EQ(load(R"(["template:good", "template:gone"])", err), nullptr);
    EXPECT_NE(err.find("/objects/0/components/0/entries: item 1"), std::string::npos) << err;
    EXPECT_NE(err.find("templates/gone.json: no such template file"), std::string::npos) << err;
    fs::remove_all(dir);
}

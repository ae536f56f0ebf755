/*
 * Checks that scene files turn into live scenes, or fail with a message that names the file, the
 * JSON path and the problem. FileWorld registers the extra class and loads the build list, so
 * scenes can be opened by index through the scene manager; the error and read-ahead tests go to
 * SceneBuilder directly, with the asset folder pointed at a temporary directory they fill and
 * delete. The last test follows an asynchronous load frame by frame until the new scene replaces
 * the old one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "test_components.h"

using namespace skytest;
namespace fs = std::filesystem;

class Spawns : public sky::Component {
public:
    sky::TemplateRef what;
    // Makes the field settable from JSON as "what"; the template cycle case needs a class that
    // holds a template reference.
    static void reflect(sky::ClassBuilder<Spawns>& b) { b.field("what", &Spawns::what); }
};

struct FileWorld : World {
    FileWorld() {
        sky::Registry::get().add<Spawns>("Spawns");
        std::string err;
        EXPECT_TRUE(engine.scenes().loadBuildList(std::string(SKY_TEST_DATA) + "/build.json", err)) << err;
    }
};

TEST(SceneFile, LoadsFieldsReferencesBindingsAndTemplates) {
    FileWorld w;
    std::string err;
    ASSERT_TRUE(w.engine.scenes().loadSceneNow(0, err)) << err;
    sky::Scene* s = w.engine.scenes().active();
    EXPECT_EQ(s->name(), "good");
    auto* m = s->findByPath("/Manager")->getComponent<Recorder>();
    EXPECT_EQ(m->counter, 3);
    EXPECT_FLOAT_EQ(m->speed, 1.5f);
    EXPECT_EQ(m->other.get(), s->findByPath("/Panel"));
    // Only Manager's recorder is called, yet the label changes on Panel's, so the call travelled
    // through the binding read from the file.
    m->ping();
    EXPECT_EQ(s->findByPath("/Panel")->getComponent<Recorder>()->label, "pinged");
    sky::SceneObject* car = s->findByPath("/PlacedCar");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().position(), (sky::Vec3{1, 2, 3}));
    EXPECT_EQ(car->tag(), "Player");
    // Inactive objects are built but not awake.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "panel.awake"), 0);
    // The default label is checked too: a recorder woken before its fields were filled in would
    // have written r.awake.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.awake"), 0);
}

struct BadCase {
    const char* name;
    const char* json;
    const char* expectPath;    // the JSON path named in the message
    const char* expectProblem; // part of the problem text
};

class SceneFileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneFileErrors, FailWholeWithFilePathAndProblem) {
    const BadCase& c = GetParam();
    // The process id keeps test processes running side by side apart; cases run in one process
    // share the folder name, hence the overwriting copies and the removal at the end.
    fs::path dir = fs::temp_directory_path() / ("sky_bad_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    fs::copy_file(fs::path(SKY_TEST_DATA) / "templates/loop_a.json", dir / "templates/loop_a.json",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(SKY_TEST_DATA) / "templates/loop_b.json", dir / "templates/loop_b.json",
                  fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the whole text is written out
    // before the build reads it.
    std::ofstream(dir / "scenes/bad.json") << c.json;
    FileWorld w;
    w.engine.assets().setDir(dir.string());
    journal().clear();
    std::string err;
    auto scene = sky::SceneBuilder::buildNow("scenes/bad.json", 1, w.engine.assets(), err);
    EXPECT_EQ(scene, nullptr);
    EXPECT_NE(err.find("scenes/bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expectPath), std::string::npos) << err;
    EXPECT_NE(err.find(c.expectProblem), std::string::npos) << err;
    EXPECT_TRUE(journal().empty());  // nothing half loaded: no component woke up
    fs::remove_all(dir);
}

// Paths count from zero: /objects/0/children/1 is the second child of the first object. The
// template cycle is reported at the scene field that names the template, not inside the template
// files. Case names become test names unchanged, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileErrors,
    ::testing::Values(
        BadCase{"BadJson", R"({"objects": [ {"name": "A",, } ]})", "at /", "not valid JSON"},
        BadCase{"UnknownClass", R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})",
                "/objects/0/components/0/class", "unknown class 'Nope'"},
        BadCase{"UnknownField", R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "colour": 1}]}]})",
                "/objects/0/components/0/colour", "unknown field 'colour'"},
        BadCase{"WrongType", R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "counter": "three"}]}]})",
                "/objects/0/components/0/counter", "expected an integer"},
        BadCase{"Dangling", R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "other": "/Missing"}]}]})",
                "/objects/0/components/0/other", "dangling reference"},
        BadCase{"TemplateCycle", R"({"objects": [{"name": "A", "components": [{"class": "Spawns", "what": "template:loop_a"}]}]})",
                "/objects/0/components/0/what", "template cycle"},
        BadCase{"BadListItem", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"nom": "C"}]}]})",
                "/objects/0/children/1", "unknown key 'nom'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first scene is parsed on a worker while the window opens: a build of that file takes the parsed
// file and gives what a read of its own gives, the same scene or the same message; a read ahead of
// another file leaves the build to read its own.
TEST(SceneFile, ReadAheadGivesWhatAReadHereGives) {
    fs::path dir = fs::temp_directory_path() / ("sky_ahead_" + std::to_string(::getpid()));
    // fs::copy without an overwrite option fails on files that already exist, so leftovers must go
    // first.
    fs::remove_all(dir);
    fs::copy(SKY_TEST_DATA, dir, fs::copy_options::recursive);
    std::ofstream(dir / "scenes/bad.json") << R"({"objects": [ {"name": "A",, } ]})";
    struct Case {
        const char* build;  // the file built
        const char* ahead;  // the file read ahead first, "" for none
    };
    // In order: no read ahead, the same good file, a different file whose error must not leak into
    // the good build, the same broken file, and a file that does not exist.
    const Case cases[] = {{"scenes/good.json", ""}, {"scenes/good.json", "scenes/good.json"},
                          {"scenes/good.json", "scenes/bad.json"}, {"scenes/bad.json", "scenes/bad.json"},
                          {"scenes/none.json", "scenes/none.json"}};
    for (const Case& c : cases) {
        FileWorld w;
        w.engine.assets().setDir(dir.string());
        if (*c.ahead) sky::SceneBuilder::readAhead(c.ahead, w.engine.assets());
        std::string err;
        auto scene = sky::SceneBuilder::buildNow(c.build, 0, w.engine.assets(), err);
        const std::string what = std::string(c.build) + " after reading ahead '" + c.ahead + "'";
        if (std::string(c.build) == "scenes/good.json") {
            ASSERT_NE(scene, nullptr) << what << ": " << err;
            EXPECT_EQ(scene->name(), "good") << what;
            EXPECT_NE(scene->findByPath("/PlacedCar"), nullptr) << what;
            continue;
        }
        EXPECT_EQ(scene, nullptr) << what;
        std::string plain;
        // The first build used up the parsed file, so this one does its own read and gives the
        // message to compare with.
        sky::SceneBuilder::buildNow(c.build, 0, w.engine.assets(), plain);
        EXPECT_EQ(err, plain) << what;
        EXPECT_NE(err.find(c.build), std::string::npos) << err;
    }
    fs::remove_all(dir);
}

TEST(SceneFile, AsyncLoadReportsProgressAndHoldsActivation) {
    FileWorld w;
    auto load = w.engine.scenes().loadSceneAsync(1);  // 2,000 objects
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 400 && progress.size() < 2000; ++i) {
        w.engine.frame(1.0f / 60);
        progress.push_back(load->progress());
        // More than five samples are collected even if 0.9 is reached at once, so that the
        // ordering check below has a series to work on.
        if (load->progress() >= 0.9f && progress.size() > 5) break;
    }
    // While activation is held, progress stops at 0.9; the rest comes with the switch of scenes,
    // after which it reads 1.0.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    w.frames(10);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);  // held
    EXPECT_EQ(w.engine.scenes().active()->name(), "test");
    load->allowSceneActivation = true;
    w.frames(1);  // the frame that sees it allowed
    EXPECT_EQ(w.engine.scenes().active()->name(), "test");
    w.frames(1);  // replaced in the frame after
    EXPECT_EQ(w.engine.scenes().active()->name(), "big");
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
}

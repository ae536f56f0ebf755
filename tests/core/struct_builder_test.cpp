/*
 * Checks how a list of plain structs inside a component is read from scene JSON, written back, and
 * copied along with the object that owns it. A CourseWorld registers Course and points the
 * engine's assets at a temporary folder; its load() writes a scene file there, builds it and makes
 * it active, and course() then finds the component in that scene. Bad input takes the same path,
 * with the error text from load() matched against a table of cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "test_components.h"

using namespace skytest;
namespace fs = std::filesystem;

namespace {

enum class GateMode { Open, Shut };
constexpr sky::EnumName<GateMode> kGateModes[] = {{GateMode::Open, "open"}, {GateMode::Shut, "shut"}};

// A small definition struct of the kind tweens, clips and wheels are.
struct GateDef {
    std::string id;
    GateMode mode = GateMode::Open;
    float width = 2.0f;
    sky::Ref<sky::SceneObject> post;
    sky::Event onPass;

    // required() applies to the field named just before it, so it has to stay directly after "id".
    // The width check returns only the problem; the builder puts the field name in front, so a
    // width of 0 is reported as "width: must be positive".
    static void reflect(sky::StructBuilder<GateDef>& b) {
        b.describe("gate", "expected a gate like {\"id\": \"g\", \"width\": 2}")
            .nonEmptyList("a course needs gates")
            .field("id", &GateDef::id)
            .required("a gate needs an 'id'")
            .named("mode", &GateDef::mode, kGateModes)
            .field("width", &GateDef::width, [](float& w) { return w > 0 ? "" : "must be positive"; })
            .field("post", &GateDef::post)
            .field("onPass", &GateDef::onPass);
    }
};

class Course : public sky::Component {
public:
    std::vector<GateDef> gates;
    static void reflect(sky::ClassBuilder<Course>& b) { b.field("gates", &Course::gates); }
};

struct CourseWorld : World {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Worlds in one process share the path, one after the other.
    fs::path dir = fs::temp_directory_path() / ("sky_gates_" + std::to_string(::getpid()));
    // The World base is built first, so Recorder, which the scene in load() also names, is already
    // registered here. The folder must exist before load(), because an ofstream does not create
    // missing folders.
    CourseWorld() {
        sky::Registry::get().add<Course>("Course");
        fs::create_directories(dir / "scenes");
    }
    ~CourseWorld() { fs::remove_all(dir); }
    // Builds a scene of a Course holding `gates` and a Post with a Recorder; "" on success.
    std::string load(const std::string& gates) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before buildNow reads it. The gates text is pasted in as it is and has to be
        // a complete JSON value.
        std::ofstream(dir / "scenes/course.json") << R"({"objects": [{"name": "Course", "components": [
            {"class": "Course", "gates": )" << gates << R"(}], "children": [{"name": "Post", "components": [
            {"class": "Recorder"}]}]}]})";
        engine.assets().setDir(dir.string());
        std::string err;
        auto s = sky::SceneBuilder::buildNow("scenes/course.json", 1, engine.assets(), err);
        if (!s) return err;
        engine.scenes().setActive(std::move(s));
        return "";
    }
    // Looked up afresh on each call, since another load() replaces the active scene. Needs a
    // load() that succeeded, as nothing here tests for null.
    Course& course() { return *engine.scenes().active()->findByPath("/Course")->getComponent<Course>(); }
};

TEST(StructBuilder, ReadsNamesChecksAndSingleBindingsAndCopiesWithReferencesRemapped) {
    CourseWorld w;
    // "SHUT" against the table's "shut" shows that names are matched without regard to case. Gate
    // b gives just its id, to test the defaults.
    ASSERT_EQ(w.load(R"([{"id": "a", "mode": "SHUT", "width": 3.5, "post": "/Course/Post",
                          "onPass": {"target": "/Course/Post:Recorder", "call": "bump"}}, {"id": "b"}])"), "");
    Course& c = w.course();
    ASSERT_EQ(c.gates.size(), 2u);
    const GateDef& a = c.gates[0];
    EXPECT_EQ(a.mode, GateMode::Shut);
    EXPECT_FLOAT_EQ(a.width, 3.5f);
    sky::SceneObject* post = w.engine.scenes().active()->findByPath("/Course/Post");
    EXPECT_EQ(a.post.get(), post);
    ASSERT_EQ(a.onPass.size(), 1u);
    EXPECT_FLOAT_EQ(c.gates[1].width, 2.0f);  // defaults stand for what the file leaves out

    // What is written back reads again as the same thing.
    const sky::FieldInfo* f = sky::Registry::get().find("Course")->field("gates");
    nlohmann::json saved = f->codec->save(&c.gates);
    EXPECT_EQ(saved[0]["mode"], "shut");
    EXPECT_STREQ(sky::codecFor<GateDef>()->typeName(), "gate");
    // This replaces the scene that c, a and post point into, so they are not used from here on;
    // course() is called again to reach the new component.
    ASSERT_EQ(w.load(saved.dump()), "");
    EXPECT_EQ(f->codec->save(&w.course().gates)[0]["width"], saved[0]["width"]);

    sky::SceneObject* copy = sky::instantiate(w.course().object(), {0, 0, 0}, {});
    const GateDef& copied = copy->getComponent<Course>()->gates[0];
    // Post is a child of Course and so part of what was copied: the reference has to lead to the
    // copy's own child, not to the original Post.
    EXPECT_EQ(copied.post.get(), copy->children()[0].get());
    EXPECT_EQ(copied.id, "a");
    sky::invokeAll(copied.onPass);
    // The event's target is remapped too: the call raises the copy's counter to 1 and leaves the
    // original's at 0.
    EXPECT_EQ(copy->children()[0]->getComponent<Recorder>()->counter, 1);
    EXPECT_EQ(w.engine.scenes().active()->findByPath("/Course/Post")->getComponent<Recorder>()->counter, 0);
}

struct BadGate {
    const char* name;
    const char* gates;
    const char* problem;
};

class StructBuilderErrors : public ::testing::TestWithParam<BadGate> {};

TEST_P(StructBuilderErrors, FailTheLoadNamingTheFieldAndTheProblem) {
    CourseWorld w;
    // Should a bad list load after all, err is empty, neither search below finds its text, and the
    // case fails.
    std::string err = w.load(GetParam().gates);
    EXPECT_NE(err.find("/objects/0/components/0/gates"), std::string::npos) << err;
    EXPECT_NE(err.find(GetParam().problem), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StructBuilderErrors,
    ::testing::Values(BadGate{"UnknownKey", R"([{"id": "a", "colour": 1}])", "unknown field 'colour'"},
                      BadGate{"FailedCheck", R"([{"id": "a", "width": 0}])", "width: must be positive"},
                      BadGate{"UnknownName", R"([{"id": "a", "mode": "ajar"}])", "unknown mode; use one of open, shut"},
                      BadGate{"WrongType", R"([{"id": 4}])", "id: expected a string"},
                      BadGate{"Missing", R"([{"width": 1}])", "a gate needs an 'id'"},
                      BadGate{"NotAnObject", R"([3])", "expected a gate like"},
                      BadGate{"EmptyList", R"([])", "a course needs gates"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

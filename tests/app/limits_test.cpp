// Hostile numbers and sizes in scene, template and scenario files, run the way `skyway --headless
// --scenario` runs them: each case writes its files to a fresh folder, runs a scenario through the real
// runner with every module of this build, and checks the exit code and a part of the message (the file,
// the JSON path or line, and the limit). Neighbours of each limit are in the table too: what sits at
// the limit loads and runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/headless_game.h"
#include "app/scenario.h"
#include "engine/adnet/ad_settings.h"
#include "engine/core/scene_manager.h"
#include "engine/io/assets.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // path under the assets folder -> text (or a kind below)

// Files that are not files: a text that is one of these makes a FIFO (nobody ever writes to it), a
// folder, or a symbolic link to what follows "link:".
const std::string kFifo = "\x01fifo", kFolder = "\x01folder", kLinkTo = "\x01link:";

// Turns one entry of a row into something on disk. ASSERT_EQ needs a function that returns void,
// and when it fails it leaves only this function, so the calling test carries on. The path must
// not exist yet for a FIFO or a link: both calls fail on an existing name.
void makeFile(const fs::path& at, const std::string& text) {
    fs::create_directories(at.parent_path());
    if (text == kFifo) ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    else if (text == kFolder) fs::create_directories(at);
    else if (text.rfind(kLinkTo, 0) == 0) fs::create_symlink(text.substr(kLinkTo.size()), at);
    else std::ofstream(at, std::ios::binary) << text;
}

// A scene file "scenes/s.json" holding `objects` (a JSON list's items).
Files scene(const std::string& objects) { return {{"scenes/s.json", "{\"objects\": [" + objects + "]}"}}; }

// The count is pasted in as text, not passed as an int, so a row can write numbers no int holds
// (4294967297) and other spellings of a number (3e9, 3.0).
std::string counter(const std::string& count) {
    return R"({"name": "Counter", "components": [{"class": "DemoCounter", "count": )" + count + "}]}";
}

// An object `depth` levels deep: depth - 1 generations of "N", one child each, above `leaf`.
std::string nested(size_t depth, const std::string& leaf = R"({"name": "N"})") {
    // Depth 3 writes the opening part twice, then the leaf, then "]}" twice: the leaf is the third
    // level. Depth 1 is the leaf alone. Building it in loops instead of by recursion lets a row
    // ask for 20000 levels without using up the test's own stack.
    std::string s;
    for (size_t i = 1; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += leaf;
    for (size_t i = 1; i < depth; ++i) s += "]}";
    return s;
}

// A copy of a template `depth` levels deep, made 600 levels down in the scene.
Files deepCopy(size_t depth) {
    // The reference itself sits at level 600 and the copy's root takes that place, so the deepest
    // object is at level 600 + depth - 1. Depth 401 ends at exactly 1000 and loads; depth 402
    // reaches 1001 and fails, though neither file alone is too deep.
    Files f = scene(nested(600, R"({"template": "template:deep"})"));
    f["templates/deep.json"] = nested(depth);
    return f;
}

// Points lie one unit apart along x, so no two are equal: path(2) holds [0,0,0],[1,0,0]. The comma
// goes before every point but the first, since JSON allows none at the end.
std::string path(size_t points) {
    std::string s = R"({"name": "Path", "components": [{"class": "WaypointPath", "points": [)";
    for (size_t i = 0; i < points; ++i) s += (i ? ",[" : "[") + std::to_string(i) + ",0,0]";
    return s + "]}]}";
}

// Size and scale are separate because the limit applies to the collider at its object's scale. A
// 30 m side is far below 100000 m, but with scale 10000 it becomes 300000 m and the load must
// fail.
std::string box(const std::string& size, const std::string& scale = "[1, 1, 1]") {
    return R"({"name": "Slab", "scale": )" + scale + R"(, "components": [{"class": "BoxCollider", "size": )" + size + "}]}";
}

// A burst of 1000000000 still fits an int, so it passes the number check of the file reader and
// has to be caught by the particle system's own limit of 10000.
std::string burst(const std::string& n) {
    return R"({"name": "Fx", "components": [{"class": "ParticleSystem", "playOnAwake": true, "burst": )" + n + "}]}";
}

// Templates t0 .. t{levels-1}: each holds two copies of the next one, so t0 expands to 2^levels objects.
Files doubling(int levels) {
    // A few short files stand for a huge tree. With 15 levels there are 32768 leaves and 32767
    // objects holding them, 65535 in all, under the limit of 100000; one level more would make
    // 131071. With 29 levels the leaves alone are over 536 million, so the load has to stop while
    // expanding instead of counting at the end.
    Files f = scene(R"({"template": "template:t0"})");
    for (int k = 0; k < levels; ++k) {
        // The last template holds plain leaves; a reference to t{levels} would name a file that is
        // not written, and the row would fail for the wrong reason.
        std::string next = k + 1 < levels ? R"({"template": "template:t)" + std::to_string(k + 1) + "\"}" : R"({"name": "Leaf"})";
        f["templates/t" + std::to_string(k) + ".json"] = R"({"name": "T", "children": [)" + next + "," + next + "]}";
    }
    return f;
}

// One row of the table: the files to write, the scenario to run on them and the result to expect.
// Rows with exit code 2 all give a message part, and rows with code 0 leave it empty.
struct Hostile {
    const char* name;
    // A function, so that the large texts are built only when their row runs, not when the table
    // is set up. It is null for rows that need no files of their own.
    std::function<Files()> files;
    std::string scenario;  // the scenario file's text
    int code;              // exit code of the run
    std::string message;   // a part of the runner's message ("" for a clean run)
};

// Googletest finds this by the type of its argument, so it must stay in the namespace of Hostile.
// Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const std::string kLoad = "scene s\nframes 2\n";

class HostileInput : public ::testing::TestWithParam<Hostile> {};

// Runs one row from files to result: write the folder, point a new game at it, load the build
// list, run the scenario, then compare code and message. A row that reads from a FIFO or an
// endless device would hang here rather than fail.
TEST_P(HostileInput, FailsWithTheLimitOrRuns) {
    const Hostile& c = GetParam();
    // The process id keeps test processes running at the same time apart, and the row's name keeps
    // the rows of one process apart.
    fs::path dir = fs::temp_directory_path() / ("sky_limits_" + std::to_string(::getpid()) + "_" + c.name);
    // A run that stopped early leaves its folder behind, and process ids come round again. An old
    // FIFO or link in it would make mkfifo or create_symlink fail.
    fs::remove_all(dir);
    Files files = c.files ? c.files() : Files{};
    files["scenes/empty.json"] = R"({"objects": []})";
    // Two entries, so the valid indexes are 0 and 1, "scene 2" is the first one past the end, and
    // the message says "it has 2". Rows without files never write scenes/s.json; they never open
    // scene s either, and listing it must not fail by itself.
    files["build.json"] = R"({"scenes": [{"name": "empty", "file": "scenes/empty.json"}, {"name": "s", "file": "scenes/s.json"}]})";
    // The scenario goes through makeFile like the rest, so a row can make the scenario itself a
    // FIFO, a folder or a link.
    files["run.scenario"] = c.scenario;
    for (auto& [rel, text] : files) makeFile(dir / rel, text);
    HeadlessGame game(HeadlessGameDef{.runWideObjects = false});
    game.engine->log().setEcho(false);
    // Has to come before the scenario runs: names such as scenes/s.json are looked up under this
    // folder, and it is the border that the link rows try to cross.
    game.engine->assets().setDir(dir.string());
    std::string err;
    // Without a build list no later check would mean anything, so the row ends here. The folder
    // then stays until the next run that uses the same name clears it.
    ASSERT_TRUE(game.engine->scenes().loadBuildList((dir / "build.json").string(), err)) << err;
    // The runner decides how many frames to run and how long each one is; this callback carries
    // out one of them. It refers to the local game, which must therefore outlive the runner.
    ScenarioRunner runner(*game.engine, [&](float dt) { game.host->step(dt); });
    // The scenario is given as a full path, not as an asset name. That is why a scenario linked to
    // /dev/zero is refused as a character device, while a scene linked there is refused for
    // leaving the assets folder.
    int code = runner.run((dir / "run.scenario").string());
    EXPECT_EQ(code, c.code) << runner.message();
    // An expected success must leave no message at all. For a failure a part is enough, because
    // the full text may hold the temporary folder's path, which changes from run to run.
    if (c.message.empty()) EXPECT_EQ(runner.message(), "");
    else EXPECT_NE(runner.message().find(c.message), std::string::npos) << runner.message();
    // Removing a link deletes the link and not its target, so the devices and the real assets that
    // some rows point to are left alone.
    fs::remove_all(dir);
}

// Shared by the rows for component fields, binding arguments and templates, which must all report
// an int out of range in the same words.
const std::string kIntRange = "expected an integer from -2147483648 to 2147483647";

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores. Many rows use 4294967297, which is 2^32 + 1: cut to 32 bits it becomes 1,
// a valid count or layer, so a reader that cuts before checking would load it without a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInput,
    ::testing::Values(
        // Numbers in scene files.
        Hostile{"IntAtMax", [] { return scene(counter("2147483647")); }, kLoad + "expect field /Counter count == 2147483647\n", 0, ""},
        Hostile{"IntAtMin", [] { return scene(counter("-2147483648")); }, kLoad, 0, ""},
        Hostile{"IntOnePastMax", [] { return scene(counter("2147483648")); }, kLoad, 2,
                "scenes/s.json: at /objects/0/components/0/count: " + kIntRange + " (got 2147483648)"},
        Hostile{"IntOneBelowMin", [] { return scene(counter("-2147483649")); }, kLoad, 2, kIntRange},
        Hostile{"IntThatWrapsToOne", [] { return scene(counter("4294967297")); }, kLoad, 2, kIntRange + " (got 4294967297)"},
        Hostile{"IntPastInt64", [] { return scene(counter("18446744073709551615")); }, kLoad, 2, kIntRange},
        Hostile{"IntWrittenAsFloat", [] { return scene(counter("3e9")); }, kLoad, 2, kIntRange},
        Hostile{"IntOf1e300", [] { return scene(counter("1e300")); }, kLoad, 2, kIntRange},
        Hostile{"IntWholeFloatLoads", [] { return scene(counter("3.0")); }, kLoad + "expect field /Counter count == 3\n", 0, ""},
        Hostile{"FloatPastFloat", [] { return scene(R"({"name": "C", "components": [{"class": "DemoCounter", "countdownSeconds": 1e39}]})"); },
                kLoad, 2, "at /objects/0/components/0/countdownSeconds: expected a number of at most 3.4e38"},
        Hostile{"FloatInfinite", [] { return scene(R"({"name": "C", "components": [{"class": "DemoCounter", "countdownSeconds": 1e400}]})"); },
                kLoad, 2, "scenes/s.json: at /: not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
        Hostile{"PositionPastFloat", [] { return scene(R"({"name": "P", "position": [0, 1e300, 0]})"); }, kLoad, 2,
                "at /objects/0/position: item 1: expected a number of at most 3.4e38"},
        Hostile{"ShapeNumberThatWraps", [] { return scene(R"({"name": "M", "components": [{"class": "MeshRenderer", "shape": 4294967297}]})"); },
                kLoad, 2, "at /objects/0/components/0/shape: expected a mesh shape"},
        Hostile{"WrapModeThatWraps", [] { return scene(R"({"name": "C", "components": [{"class": "ClipPlayer", "wrapMode": 4294967297}]})"); },
                kLoad, 2, "at /objects/0/components/0/wrapMode: expected a wrap mode"},
        Hostile{"LayerThatWraps", [] { return scene(R"({"name": "L", "layer": 4294967297})"); }, kLoad, 2,
                "at /objects/0/layer: expected a layer number 0..31"},
        Hostile{"BindingArgumentPastInt", [] {
                    // The argument is checked while the scene loads, not when the countdown ends
                    // and the call is made, so the message can still give the JSON path of the
                    // binding.
                    return scene(R"({"name": "C", "components": [{"class": "DemoCounter", "onCountdownDone": [{"target": "/C:DemoCounter", "call": "addAmount", "arg": 4294967297}]}]})");
                }, kLoad, 2, "at /objects/0/components/0/onCountdownDone: item 0: binding argument: " + kIntRange},
        Hostile{"TemplateIntNamesTheTemplate", [] {
                    Files f = scene(R"({"template": "template:bad"})");
                    // A template file holds one bare object and no "objects" list, so the path in
                    // the message starts at /components, not at /objects/0. The scene only refers
                    // to it, and the error must name the file that holds the bad number.
                    f["templates/bad.json"] = counter("4294967297");
                    return f;
                }, kLoad, 2, "templates/bad.json: at /components/0/count: " + kIntRange},
        // Nesting and counts.
        Hostile{"Depth1000Loads", [] { return scene(nested(1000)); }, kLoad + "expect active /N/N/N\n", 0, ""},
        Hostile{"Depth1001Fails", [] { return scene(nested(1001)); }, kLoad, 2,
                "scenes/s.json: at /objects/0/children/0/children/0/...(1990 more).../children/0/children/0/children/0: objects nest deeper than 1000 levels"},
        Hostile{"Depth20000Fails", [] { return scene(nested(20000)); }, kLoad, 2,
                "scenes/s.json: at /objects/0/children/0/children/0/...(2036 more).../children/0/children/0/children/0: "},
        Hostile{"Depth20000NamesTheLimit", [] { return scene(nested(20000)); }, kLoad, 2,
                "lists and records nest deeper than 2048 levels"},
        Hostile{"TemplateCopiedTooDeep", [] { return deepCopy(402); }, kLoad, 2,
                "the copy of \"deep\" would nest objects deeper than 1000 levels"},
        Hostile{"TemplateCopiedToTheDepthLimitLoads", [] { return deepCopy(401); }, kLoad, 0, ""},
        Hostile{"TemplateCopied2To29Times", [] { return doubling(29); }, kLoad, 2, "holds more than 100000 objects"},
        Hostile{"TemplateCopied2To15TimesLoads", [] { return doubling(15); }, kLoad, 0, ""},
        Hostile{"MaterialNested3000NamesTheTextLimit", [] {
                    Files f = scene(R"({"name": "M", "components": [{"class": "MeshRenderer", "material": "asset:materials/deep"}]})");
                    // The outer record is level 1 and the first list level 2, so the list at level
                    // 2049, the first one too deep, has a path of 2048 parts. The message shows
                    // six parts at each end and counts the other 2036.
                    f["materials/deep.json"] = R"({"color": )" + std::string(3000, '[') + std::string(3000, ']') + "}";
                    return f;
                }, kLoad, 2, "material 'materials/deep': materials/deep.json: at /color/0/0/0/0/0/...(2036 more).../0/0/0/0/0/0: "
                             "lists and records nest deeper than 2048 levels"},
        Hostile{"TemplateNested20000NamesTheTextLimit", [] {
                    Files f = scene(R"({"template": "template:deep"})");
                    // Each object level adds two levels of text, a list and a record, so this file
                    // passes 2048 text levels long before its end. The text limit must answer
                    // here, before the limit of 1000 object levels is looked at.
                    f["templates/deep.json"] = nested(20000);
                    return f;
                }, kLoad, 2, "templates/deep.json: at /children/0/children/0/children/0/...(2036 more).../children/0/children/0/children/0: "
                             "lists and records nest deeper than 2048 levels"},
        Hostile{"ObjectsPastThePerFileLimit", [] {
                    std::string objs;
                    // The loop includes 100000, which makes 100001 objects, one past the limit.
                    // They lie side by side, so no depth limit can be the cause of the failure.
                    for (int i = 0; i <= 100000; ++i) objs += i ? ",{\"name\":\"O\"}" : "{\"name\":\"O\"}";
                    return scene(objs);
                }, kLoad, 2, "scenes/s.json: at /objects: the file holds 100001 objects; a file may hold at most 100000"},
        Hostile{"Path100000PointsLoads", [] { return scene(path(100000)); }, kLoad, 0, ""},
        Hostile{"Path100001PointsFails", [] { return scene(path(100001)); }, kLoad, 2,
                "at /objects/0/components/0/points: a list of 100001 items; a list may have at most 100000"},
        Hostile{"PathOfAMillionPointsFails", [] { return scene(path(1000000)); }, kLoad, 2, "a list may have at most 100000"},
        Hostile{"Burst10000Loads", [] { return scene(burst("10000")); }, kLoad, 0, ""},
        Hostile{"BurstOf1e9Fails", [] { return scene(burst("1000000000")); }, kLoad, 2,
                "at object '/Fx' (ParticleSystem): field 'burst' is 1000000000; a burst may be 0 to 10000 particles"},
        // Colliders: a box as long as the limit is built (in a bounded number of parts); past it, the load fails.
        Hostile{"Box100000mLongRuns", [] { return scene(box("[12, 0.5, 100000]")); }, kLoad, 0, ""},
        Hostile{"Cube100000mRuns", [] { return scene(box("[100000, 100000, 100000]")); }, kLoad, 0, ""},
        Hostile{"BoxPastTheLimitFails", [] { return scene(box("[12, 0.5, 100001]")); }, kLoad, 2,
                "at object '/Slab' (BoxCollider): the collider is 100001 m long at its object's scale; a collider side may be at most 100000 m"},
        Hostile{"BoxScaled10000Fails", [] { return scene(box("[12, 0.5, 30]", "[10000, 10000, 10000]")); }, kLoad, 2,
                "the collider is 300000 m long"},
        // Scenario numbers: run length, frame time, scene index, store values, operation arguments.
        Hostile{"FrameTimeAtTheLimitRuns", nullptr, "frame-time 1\nseconds 3\n", 0, ""},
        Hostile{"FrameTimeOf1e300", nullptr, "frame-time 1e300\n", 2, "run.scenario:1: frame-time 1e300 is out of range: a frame lasts from 0.0001 to 1 s"},
        Hostile{"FrameTimeTooShort", nullptr, "frame-time 0.00001\n", 2, "frame-time 0.00001 is out of range"},
        Hostile{"SecondsOf1e300", nullptr, "seconds 1e300\n", 2,
                "run.scenario:1: that runs more than 1000000 frames; one command may run at most 1000000"},
        Hostile{"HoldOf1e300", nullptr, "hold gas 1e300\n", 2, "run.scenario:1: that runs more than 1000000 frames"},
        Hostile{"SecondsPastTheLimitAtShortFrames", nullptr, "frame-time 0.0001\nseconds 101\n", 2, "run.scenario:2: that runs more than 1000000 frames"},
        Hostile{"FramesPastTheLimit", nullptr, "frames 1000001\n", 2, "that runs more than 1000000 frames"},
        Hostile{"ScenarioPastItsLength", nullptr, [] {
                    std::string s;
                    for (int i = 0; i < 11; ++i) s += "frames 1000000\n";
                    return s;
                }(), 2, "run.scenario:11: the scenario runs more than 10000000 frames by here"},
        Hostile{"SceneIndexThatWraps", nullptr, "scene 4294967298\n", 2, "run.scenario:1: no scene 4294967298 in the build list (it has 2)"},
        Hostile{"SceneIndexPastTheList", nullptr, "scene 2\n", 2, "no scene 2 in the build list"},
        Hostile{"PrefIntAtMax", nullptr, "pref int Big 2147483647\nexpect pref Big == 2147483647\n", 0, ""},
        Hostile{"PrefIntThatWraps", nullptr, "pref int Big 4294967297\n", 2,
                "run.scenario:1: pref int 4294967297 is out of range: the store keeps -2147483648 to 2147483647"},
        Hostile{"PrefIntBelowMin", nullptr, "pref int Big -2147483649\n", 2, "is out of range"},
        Hostile{"PrefFloatPastFloat", nullptr, "pref float F 1e39\n", 2, "pref float 1e39 is out of range"},
        Hostile{"CallArgumentPastInt", [] { return scene(counter("0")); }, kLoad + "call /Counter addAmount 4294967297\n", 2,
                "run.scenario:3: call failed: this operation takes a whole number from -2147483648 to 2147483647"},
        Hostile{"CallArgumentPastFloat", [] { return scene(counter("0")); }, kLoad + "call /Counter:DemoCounter addAmount 1e300\n", 2,
                "run.scenario:3: call failed: this operation takes a whole number"},
        // The demo components keep limits like every other: no frame made endless, no count that wraps.
        Hostile{"BurstOfTheIntLimitPerFrameFails", [] {
                    // The value is the largest int, so the file reader accepts it and the
                    // component's own limit must refuse it. Such messages name the object and
                    // field instead of a JSON path.
                    return scene(R"({"name": "B", "components": [{"class": "DemoStoreBurst", "perFrame": 2147483647}]})");
                }, kLoad, 2, "at object '/B' (DemoStoreBurst): field 'perFrame' is 2147483647; a burst writes 0 to 1000 keys a frame"},
        Hostile{"BurstCountHoldsAtTheIntLimit", [] {
                    // Two below the largest int: one frame's five writes would pass it by 3, so
                    // the count has to stop at 2147483647 instead of wrapping to a negative
                    // number.
                    return scene(R"({"name": "B", "components": [{"class": "DemoStoreBurst", "perFrame": 5, "written": 2147483645}]})");
                }, kLoad + "expect field /B:DemoStoreBurst written == 2147483647\n", 0, ""},
        Hostile{"CounterHoldsAtTheIntLimit", [] { return scene(counter("2147483647")); },
                kLoad + "call /Counter:DemoCounter increment\ncall /Counter:DemoCounter addAmount 5\n"
                        "expect field /Counter count == 2147483647\ncall /Counter:DemoCounter addAmount -5\n"
                        "expect field /Counter count == 2147483642\n", 0, ""},
        Hostile{"CounterHoldsAtTheLowIntLimit", [] { return scene(counter("-2147483648")); },
                kLoad + "call /Counter:DemoCounter addAmount -1\nexpect field /Counter count == -2147483648\n", 0, ""},
        // Files that are not files: refused at once with what they are, never waited on or read on.
        Hostile{"SceneIsAFifo", [] { return Files{{"scenes/s.json", kFifo}}; }, kLoad, 2,
                "s.json is not a regular file (a FIFO)"},
        // A device can only come in through a link, which leaves the assets folder: refused before any read.
        Hostile{"SceneLinkedToDevZero", [] { return Files{{"scenes/s.json", kLinkTo + "/dev/zero"}}; }, kLoad, 2,
                "scenes/s.json: a symbolic link takes it out of the assets folder; it is not read"},
        Hostile{"SceneIsAFolder", [] { return Files{{"scenes/s.json", kFolder}}; }, kLoad, 2,
                "s.json is not a regular file (a directory)"},
        Hostile{"TemplateIsAFifo", [] {
                    Files f = scene(R"({"template": "template:t"})");
                    // Opening a FIFO for reading normally waits for a writer, and none ever comes,
                    // so the kind of file has to be checked before it is opened that way. The
                    // scene itself is a good file; the trouble is met only when its template is
                    // fetched.
                    f["templates/t.json"] = kFifo;
                    return f;
                }, kLoad, 2, "t.json is not a regular file (a FIFO)"},
        Hostile{"TemplateLinkedToDevUrandom", [] {
                    Files f = scene(R"({"template": "template:t"})");
                    // The expected message is about the link, not about a device: where the link
                    // leads is judged before what it leads to.
                    f["templates/t.json"] = kLinkTo + "/dev/urandom";
                    return f;
                }, kLoad, 2, "templates/t.json: a symbolic link takes it out of the assets folder; it is not read"},
        Hostile{"MaterialIsAFifo", [] {
                    Files f = scene(R"({"name": "M", "components": [{"class": "MeshRenderer", "material": "asset:materials/m"}]})");
                    f["materials/m.json"] = kFifo;
                    return f;
                }, kLoad, 2, "material 'materials/m': materials/m.json: " + std::string("")},
        Hostile{"MaterialLinkedToDevZero", [] {
                    Files f = scene(R"({"name": "M", "components": [{"class": "MeshRenderer", "material": "asset:materials/m"}]})");
                    // This device gives bytes without end, so a reader that tried to take in the
                    // whole file would never finish.
                    f["materials/m.json"] = kLinkTo + "/dev/zero";
                    return f;
                }, kLoad, 2, "material 'materials/m': materials/m.json: a symbolic link takes it out of the assets folder"},
        // Links out of the assets folder are not followed, even to a good scene or template.
        Hostile{"SceneLinkedOutOfTheAssets", [] { return Files{{"scenes/s.json", kLinkTo + SKY_ASSETS_DIR "/scenes/demo.json"}}; },
                kLoad, 2, "scenes/s.json: a symbolic link takes it out of the assets folder; it is not read"},
        Hostile{"TemplateLinkedOutOfTheAssets", [] {
                    Files f = scene(R"({"template": "template:t"})");
                    // The target is one of the project's own templates, so its place outside this
                    // row's folder is the only reason left to refuse it.
                    f["templates/t.json"] = kLinkTo + SKY_ASSETS_DIR "/templates/effects/checkpoint_effect.json";
                    return f;
                }, kLoad, 2, "templates/t.json: a symbolic link takes it out of the assets folder; it is not read"},
        Hostile{"ScenarioIsAFifo", nullptr, kFifo, 2, "run.scenario is not a regular file (a FIFO)"},
        Hostile{"ScenarioLinkedToDevZero", nullptr, kLinkTo + "/dev/zero", 2, "run.scenario is not a regular file (a character device)"},
        Hostile{"ScenarioIsAFolder", nullptr, kFolder, 2, "run.scenario is not a regular file (a directory)"},
        // Failures that must not pass: a scenario with nothing to run, a key no keyboard has.
        Hostile{"ScenarioEmpty", nullptr, "", 2, "run.scenario:0: the scenario holds no command"},
        Hostile{"ScenarioOfCommentsOnly", nullptr, "# nothing here\n\n", 2, "the scenario holds no command"},
        Hostile{"KeyThatNoKeyboardHas", nullptr, "key NoSuchKey\n", 2, "run.scenario:1: unknown key 'NoSuchKey'; keys are named"},
        Hostile{"KeyMistyped", nullptr, "key Escpae\n", 2, "run.scenario:1: unknown key 'Escpae' (did you mean 'Escape'?)"},
        Hostile{"KeyInTheWrongCase", nullptr, "key escape\n", 2, "unknown key 'escape' (did you mean 'Escape'?)"},
        Hostile{"KeysAsTheWindowNamesThem", nullptr, "key Escape\nkey \"Left Shift\"\nkey F3\nkey H\nframes 2\n", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The build list and the ad settings are read by the checked reader of scene files too: a file past a
// limit or not JSON fails with "FILE: at JSONPATH: PROBLEM".
TEST(CheckedReader, BuildListAndAdSettingsFailLikeSceneFiles) {
    const fs::path file = fs::temp_directory_path() / ("sky_limits_" + std::to_string(::getpid()) + "_reader.json");
    const std::string f = file.string();
    // Both loaders get the full path, so the expected messages start with it. The second text
    // simply breaks off, which tests the parser's error instead of a limit.
    const struct {
        std::string text, message;
    } cases[] = {
        {"{\"scenes\": " + std::string(3000, '[') + std::string(3000, ']') + "}",
         f + ": at /scenes/0/0/0/0/0/...(2036 more).../0/0/0/0/0/0: lists and records nest deeper than 2048 levels"},
        {"{\"scenes\": [", f + ": at /: not valid JSON ("},
    };
    HeadlessGame game(HeadlessGameDef{.runWideObjects = false});
    for (const auto& c : cases) {
        // Each case overwrites the same file; the stream is closed at the end of the statement,
        // before the loaders open it.
        std::ofstream(file, std::ios::binary) << c.text;
        std::string error;
        EXPECT_FALSE(game.engine->scenes().loadBuildList(f, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        adnet::AdNetSettings settings;
        // Both loaders are checked for the same text, so a message left over from the build list
        // would let the second check pass even if the ad settings reported nothing.
        error.clear();
        // The text is not shaped like ad settings, but that must not matter: the reader has to
        // fail on nesting or bad JSON before any key is looked at.
        EXPECT_FALSE(adnet::AdNetSettings::loadFile(f, settings, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    fs::remove(file);
}

}  // namespace
}  // namespace sky::test

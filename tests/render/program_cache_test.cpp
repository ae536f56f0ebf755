// The shader program cache: a second run links from the kept binaries and draws the same pixels; a
// damaged, cut short or stale file is ignored, the program compiled and the file written again.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/program_cache.h"
#include "render_fixture.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

// Must be made inside a running test, since current_test_info() is null outside one. The
// constructor only clears leftovers and doesn't create the folder, so a cache given this path
// starts without one.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("sky_program_cache_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { fs::remove_all(path); }
    ~TempFolder() { fs::remove_all(path); }
};

constexpr const char* kVertex = "layout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
// uTint feeds the output, so the linker keeps it active and its location can be looked up after a
// build.
constexpr const char* kFragment = "uniform vec4 uTint;\nout vec4 outColor;\nvoid main() { outColor = uTint; }\n";

// Binary mode keeps the bytes as they are; a file that can't be opened gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes; }

TEST_F(RenderTest, ASecondRunLinksFromTheCacheAndDrawsTheSamePixels) {
    TempFolder dir;
    // Run once per engine: startEngine() resets the sky material and installs an empty scene, so
    // everything has to be added again.
    auto scene = [&] {
        SkySettings::skyMaterial() = flatSky({0.3f, 0.5f, 0.9f, 1});
        addSunBehind();
        addCamera({0, 2, -6}, {10, 0, 0});
        addMesh(MeshShape::Sphere, {0, 1, 2}, {2, 2, 2}, colour({0.8f, 0.2f, 0.1f, 1}));
        addMesh(MeshShape::Box, {0, -0.5f, 0}, {20, 1, 20}, colour({0.3f, 0.7f, 0.3f, 1}));
    };
    renderer->setProgramCacheFolder(dir.path.string());
    scene();
    ASSERT_TRUE(grab());
    const std::vector<uint8_t> first = pixels;
    EXPECT_GT(renderer->stats().programsCompiled, 0);
    EXPECT_EQ(renderer->stats().programsFromCache, 0);
    EXPECT_TRUE(fs::exists(dir.path / "mesh.glprogram"));

    // Replaces the engine and renderer but keeps the window. The folder was set on the old
    // renderer, so it is set again before the first frame is grabbed.
    startEngine();
    renderer->setProgramCacheFolder(dir.path.string());
    scene();
    ASSERT_TRUE(grab());
    EXPECT_EQ(renderer->stats().programsCompiled, 0);
    EXPECT_GT(renderer->stats().programsFromCache, 0);
    // Compared byte for byte with no tolerance: 320 * 180 * 4 = 230400 bytes.
    EXPECT_TRUE(pixels == first);
}

TEST_F(RenderTest, ABadCacheFileIsIgnoredAndWrittenAgain) {
    TempFolder dir;
    const fs::path file = dir.path / "tint.glprogram";
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
    };
    // Garbage leaves the first 40 bytes alone and changes every seventh byte after them, so the
    // damage lies past the start of the file; cut short keeps just 30 bytes.
    const Case cases[] = {
        {"intact", [](const fs::path&) {}},
        {"garbage", [](const fs::path& p) { std::string b = slurp(p); for (size_t i = 40; i < b.size(); i += 7) b[i] = char(b[i] ^ 0x5a); spit(p, b); }},
        {"cut short", [](const fs::path& p) { spit(p, slurp(p).substr(0, 30)); }},
        {"empty", [](const fs::path& p) { spit(p, ""); }},
        {"other sources", [](const fs::path& p) {
             // A file another version of the program left: same name, other sources.
             fs::remove(p);
             ProgramCache other(p.parent_path().string());
             GlProgram prog;
             std::string err;
             // A failed ASSERT here returns from the lambda only; the test itself goes on to the
             // two runs.
             ASSERT_TRUE(other.build(prog, "tint", kVertex, "out vec4 outColor;\nvoid main() { outColor = vec4(1.0); }\n", "", err)) << err;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the file left by the previous case would be loaded and the first build
        // would not compile.
        fs::remove_all(dir.path);
        std::string err;
        {
            ProgramCache first(dir.path.string());
            GlProgram prog;
            ASSERT_TRUE(first.build(prog, "tint", kVertex, kFragment, "", err)) << err;
            // The folder was just emptied, so this build has to compile; if no file follows, there
            // is nothing to spoil and the test skips.
            if (first.compiled() == 1 && !fs::exists(file)) GTEST_SKIP() << "this GL driver keeps no program binaries";
        }
        c.spoil(file);
        const bool intact = std::string(c.what) == "intact";
        for (int run = 0; run < 2; ++run) {  // the second run finds the file the first one wrote again
            ProgramCache cache(dir.path.string());
            GlProgram prog;
            ASSERT_TRUE(cache.build(prog, "tint", kVertex, kFragment, "", err)) << err;
            // For "empty", run 0 compiles (loaded 0, compiled 1) and run 1 loads (1, 0); "intact"
            // loads in both runs.
            const bool fromFile = intact || run == 1;
            EXPECT_EQ(cache.loadedFromFiles(), fromFile ? 1 : 0) << "run " << run;
            EXPECT_EQ(cache.compiled(), fromFile ? 0 : 1) << "run " << run;
            GLint linked = 0;
            // Asks GL itself, so a program restored from a file must be truly linked and its
            // uniform found, not merely counted as loaded.
            glGetProgramiv(prog.id(), GL_LINK_STATUS, &linked);
            EXPECT_TRUE(linked);
            EXPECT_GE(prog.uniform("uTint"), 0);
        }
    }
}

TEST_F(RenderTest, AFolderThatCannotBeMadeOnlyCostsTheCache) {
    TempFolder dir;
    fs::create_directories(dir.path);
    spit(dir.path / "file", "x");
    // A path below a regular file can't be created whatever the user's permissions, so the failure
    // doesn't depend on who runs the test.
    ProgramCache cache((dir.path / "file" / "below").string());  // a file stands where a folder should be
    GlProgram prog;
    std::string err;
    ASSERT_TRUE(cache.build(prog, "tint", kVertex, kFragment, "", err)) << err;
    EXPECT_EQ(cache.compiled(), 1);
    int notices = 0;
    // rfind with position 0 matches only at the start of the line, and each match adds 1 to the
    // count.
    for (const auto& line : eng->log().lines()) notices += line.text.rfind("Shader programs are not cached: the folder ", 0) == 0;
    EXPECT_EQ(notices, 1);
}

}  // namespace
}  // namespace sky::test

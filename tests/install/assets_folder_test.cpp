// Where an executable finds its assets: the installed layout (bin/../share/skyway) before an assets
// folder beside it, a folder counting only when it holds a build list, the built-in folder otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/assets.h"

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    std::vector<const char*> buildLists;  // folders under the root that get a build.json
    std::vector<const char*> emptyFolders;  // folders that exist without one
    const char* expected;  // under the root; "" = the fallback
};

class AssetsFolder : public testing::TestWithParam<Case> {};

TEST_P(AssetsFolder, PicksTheFirstFolderWithABuildList) {
    const Case& c = GetParam();
    fs::path root = fs::path(SKY_TEST_OUTPUT) / ("assets-folder-" + std::string(c.name));
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    for (const char* d : c.emptyFolders) fs::create_directories(root / d);
    for (const char* d : c.buildLists) {
        fs::create_directories(root / d);
        std::ofstream(root / d / "build.json") << "{}";
    }
    const std::string exe = (root / "bin" / "skyway").string();
    const std::string got = sky::findAssetsFolder(exe, {"../share/skyway", "assets"}, "/built/in/assets");
    EXPECT_EQ(got, *c.expected ? (root / c.expected).string() : "/built/in/assets");
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AssetsFolder,
                         testing::Values(Case{"Installed", {"share/skyway"}, {}, "share/skyway"},
                                         Case{"BesideTheExecutable", {"bin/assets"}, {}, "bin/assets"},
                                         Case{"InstalledFirst", {"share/skyway", "bin/assets"}, {}, "share/skyway"},
                                         Case{"FolderWithoutBuildList", {"bin/assets"}, {"share/skyway"}, "bin/assets"},
                                         Case{"NoneFound", {}, {"share/skyway", "bin/assets"}, ""}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(AssetsFolder, NoExecutablePathGivesTheFallback) {
    EXPECT_EQ(sky::findAssetsFolder("", {"assets"}, "/built/in/assets"), "/built/in/assets");
}

}  // namespace

// The game's run log: each run writes its own file and the last few are kept, and two instances
// running at once (two real processes) never write over each other.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("sky-runlog-" + std::to_string(::getpid()));
    Folder() { fs::remove_all(dir); fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
    std::string prefix() const { return dir.string() + "/"; }
};

TEST(RunLog, EachRunHasItsOwnFileAndTheLastFourAreKept) {
    Folder folder;
    for (int run = 1; run <= 7; ++run) {
        sky::Log log;
        log.setEcho(false);
        std::string err;
        ASSERT_TRUE(log.openRunFile(folder.prefix(), "skyway", 4, err)) << err;
        EXPECT_EQ(log.filePath(), folder.prefix() + "skyway.log");
        log.info("run " + std::to_string(run));
    }
    EXPECT_EQ(readFile(folder.dir / "skyway.log"), "info: run 7\n");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(readFile(folder.dir / ("skyway." + std::to_string(n) + ".log")), "info: run " + std::to_string(7 - n) + "\n");
    EXPECT_FALSE(fs::exists(folder.dir / "skyway.5.log"));
}

// The first instance keeps skyway.log to itself while a second one, started meanwhile, writes
// skyway-PID.log: both files hold every line of their own instance, in order, and nothing else.
TEST(RunLog, TwoInstancesAtOnceWriteTwoWholeFiles) {
    Folder folder;
    int opened[2], wrote[2];
    ASSERT_EQ(::pipe(opened), 0);
    ASSERT_EQ(::pipe(wrote), 0);
    const int kLines = 3000;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // the first instance: opens, lets the second start, writes on while it writes
        sky::Log log;
        log.setEcho(false);
        std::string err;
        const bool ok = log.openRunFile(folder.prefix(), "skyway", 4, err);
        char c = ok ? '1' : '0';
        (void)!::write(opened[1], &c, 1);
        for (int i = 0; i < kLines; ++i) log.info("first " + std::to_string(i));
        (void)!::read(wrote[0], &c, 1);  // the second one is done too
        log.info("first done");
        log.closeFile();
        ::_exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(opened[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    std::string secondPath;
    {
        sky::Log log;
        log.setEcho(false);
        std::string err;
        ASSERT_TRUE(log.openRunFile(folder.prefix(), "skyway", 4, err)) << err;
        secondPath = log.filePath();
        for (int i = 0; i < kLines; ++i) log.info("second " + std::to_string(i));
    }
    (void)!::write(wrote[1], &c, 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(secondPath, folder.prefix() + "skyway-" + std::to_string(::getpid()) + ".log");
    std::string first, second;
    for (int i = 0; i < kLines; ++i) first += "info: first " + std::to_string(i) + "\n";
    for (int i = 0; i < kLines; ++i) second += "info: second " + std::to_string(i) + "\n";
    EXPECT_EQ(readFile(folder.dir / "skyway.log"), first + "info: first done\n");
    EXPECT_EQ(readFile(secondPath), second);
    EXPECT_FALSE(fs::exists(folder.dir / "skyway.1.log")) << "the second instance moved the first one's file";
}

// A link left in place of the lock file is not followed: nothing is created where it points, and the
// run goes on without its log file, saying why.
TEST(RunLog, ALinkInPlaceOfItsFilesIsNotFollowed) {
    Folder folder;
    const fs::path elsewhere = folder.dir / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere / "planted.lock", folder.dir / "skyway.lock");
    sky::Log log;
    log.setEcho(false);
    std::string err;
    EXPECT_FALSE(log.openRunFile(folder.prefix(), "skyway", 4, err));
    EXPECT_NE(err.find("can't be written"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace

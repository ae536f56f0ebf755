// Where log lines go: every line stays in the engine's log (what tests read); the terminal gets the
// levels it is set to; the log file gets every line; a line repeated in a row is printed once with a count.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace {

using sky::Log;
using sky::LogLevel;

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Log, TerminalShowsItsLevelsTheFileAndMemoryGetEverything) {
    struct Case {
        const char* name;
        LogLevel least;  // Warning for the game, Info with --verbose
        const char* terminal;
    };
    const Case cases[] = {
        {"default", LogLevel::Warning, "warning: Fullscreen could not be switched\nerror: no such level\n"},
        {"verbose", LogLevel::Info, "Got The Camera\nwarning: Fullscreen could not be switched\nerror: no such level\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(SKY_TEST_OUTPUT) + "/log_test_" + c.name + ".log";
        std::string err;
        testing::internal::CaptureStderr();
        {
            Log log;
            log.setTerminalLevel(c.least);
            ASSERT_TRUE(log.openFile(path, err)) << err;
            log.info("Got The Camera");
            log.warn("Fullscreen could not be switched");
            log.error("no such level");
            EXPECT_EQ(log.lines().size(), 3u);
            EXPECT_TRUE(log.contains("Got The Camera"));
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.terminal);
        EXPECT_EQ(readFile(path), "info: Got The Camera\nwarning: Fullscreen could not be switched\nerror: no such level\n");
    }
}

TEST(Log, ALineRepeatedEveryStepIsKeptEachTimeButPrintedOnce) {
    const std::string path = std::string(SKY_TEST_OUTPUT) + "/log_test_repeats.log";
    std::string err;
    testing::internal::CaptureStderr();
    {
        Log log;  // verbose: the terminal shows info lines too
        ASSERT_TRUE(log.openFile(path, err)) << err;
        for (int i = 0; i < 250; ++i) log.info("running");
        log.info("Level Complete");
        EXPECT_EQ(log.count("running"), 250u);
    }
    const char* once = "running\n(the line above came 249 more times)\nLevel Complete\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), once);
    EXPECT_EQ(readFile(path), "info: running\n(the line above came 249 more times)\ninfo: Level Complete\n");
}

TEST(Log, AFileThatCannotBeWrittenSaysWhatToCheck) {
    Log log;
    log.setEcho(false);
    std::string err;
    EXPECT_FALSE(log.openFile("/nonexistent-folder/skyway.log", err));
    EXPECT_NE(err.find("check that its folder exists"), std::string::npos) << err;
    log.info("still kept");
    EXPECT_TRUE(log.contains("still kept"));
}

}  // namespace

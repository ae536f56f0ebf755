// SIGTERM, SIGINT and SIGHUP end a run of the real executable the way a quit does: the frame loop stops, the
// store closes, the exit code is 0 (1 for a scenario, which was not run to its end), and every store
// write the run acknowledged is there afterwards. A second signal ends the process at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/stop_signal.h"
#include "engine/store/pref_store.h"

namespace fs = std::filesystem;

namespace {

struct StopCase {
    const char* name;
    int signal;
    bool scenario;  // run under the scenario runner, which reports the stop instead of a pass
};

class StopSignals : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignals, EndTheRunCleanlyKeepingEveryAcknowledgedWrite) {
    std::string tmpl = (fs::temp_directory_path() / "sky_stop_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl, prefs = dir / "prefs.sqlite";

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (!std::freopen((dir / "stderr.txt").c_str(), "w", stderr)) _exit(126);
        if (GetParam().scenario)
            execl(SKYWAY_EXE, SKYWAY_EXE, "--headless", "--assets", SKY_STOP_DATA "/assets", "--scenario",
                  SKY_STOP_DATA "/burst.scenario", "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
        else
            execl(SKYWAY_EXE, SKYWAY_EXE, "--headless", "--assets", SKY_STOP_DATA "/assets", "--scene", "burst",
                  "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    ASSERT_NE(lines, nullptr);
    int acknowledged = -1, n = 0;
    char buf[64];
    bool signalled = false;
    // Stop it in the middle of the burst, then take every line it still printed before it ended.
    while (std::fgets(buf, sizeof buf, lines)) {
        if (std::sscanf(buf, "acknowledged %d", &n) == 1) acknowledged = n;
        if (!signalled && acknowledged >= 300) {
            kill(child, GetParam().signal);
            signalled = true;
        }
    }
    std::fclose(lines);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(signalled) << "the run ended before it was signalled";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::ifstream err(dir / "stderr.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), {});
    if (GetParam().scenario) {
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(said.find("burst.scenario:3: stopped by a signal; the rest was not run"), std::string::npos) << said;
    } else {
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    }

    std::vector<std::string> log;
    auto store = sky::PrefStore::openFile(prefs.string(), [&](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(log.empty()) << log.front();
    for (int i = 0; i <= acknowledged; ++i)
        ASSERT_EQ(store->getInt("burst" + std::to_string(i)), i) << "lost acknowledged write " << i;
    store.reset();
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(, StopSignals,
                         ::testing::Values(StopCase{"Term", SIGTERM, false}, StopCase{"Int", SIGINT, false},
                                           StopCase{"Hup", SIGHUP, false},
                                           StopCase{"TermInAScenario", SIGTERM, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A signal that came before the game could take it: the launcher started it with SIGTERM blocked and
// one pending. The handlers are installed first thing and unblock it, so the run stops as a quit does
// (before, it ran on deaf to it until its last frame).
TEST(StopSignalAtStart, PendingSignalStopsTheRunAsAQuit) {
    std::string tmpl = (fs::temp_directory_path() / "sky_stop_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen((dir / "stderr.txt").c_str(), "w", stderr)) _exit(126);
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        sigprocmask(SIG_BLOCK, &term, nullptr);
        std::raise(SIGTERM);  // pending across exec
        execl(SKYWAY_EXE, SKYWAY_EXE, "--headless", "--assets", SKY_STOP_DATA "/assets", "--scene", "burst", "--frames",
              "120", "--verbose", "--prefs", (dir / "prefs.sqlite").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream err(dir / "stderr.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), {});
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("Stopped by SIGTERM"), std::string::npos) << said;
    fs::remove_all(dir);
}

TEST(SecondStopSignal, EndsAtOnce) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sky::installStopSignals();
        std::raise(SIGTERM);
        if (!sky::stopRequested() || sky::stopSignalNumber() != SIGTERM) _exit(3);
        std::raise(SIGTERM);
        _exit(4);  // still running after the second one
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace

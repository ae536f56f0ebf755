// Two copies of the real game on one store file (a player starting the game twice, or a test run beside
// the windowed game). The first writes in a loop; a second copy is started again and again meanwhile.
// Every second copy plays on the shared store: no damage reported, nothing set aside, nothing in memory
// only; its write and every write the first acknowledged are in the file afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/store/pref_store.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSecondStarts = 60;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the game headless on `prefs` with `args`; its standard error goes to `err`. With `out`, its
// standard output is the read end returned there.
pid_t startGame(const fs::path& prefs, const fs::path& err, std::initializer_list<const char*> args, int* out) {
    int fds[2] = {-1, -1};
    if (out && pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        if (out) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
        } else if (!std::freopen("/dev/null", "w", stdout)) {
            _exit(126);
        }
        if (!std::freopen(err.c_str(), "w", stderr)) _exit(126);
        std::vector<const char*> argv = {SKYWAY_EXE, "--headless", "--assets", SKY_STORE_DATA "/assets", "--prefs",
                                         prefs.c_str()};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(nullptr);
        execv(SKYWAY_EXE, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    if (out) {
        close(fds[1]);
        *out = fds[0];
    }
    return child;
}

TEST(SharedStore, ASecondCopyPlaysOnTheStoreTheFirstIsWriting) {
    std::string tmpl = (fs::temp_directory_path() / "sky_shared_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl, prefs = dir / "prefs.sqlite";

    int out = -1;
    const pid_t first = startGame(prefs, dir / "first.txt", {"--scene", "burst"}, &out);
    ASSERT_GT(first, 0);
    // The first copy's acknowledgements, read as they come so its output never blocks it.
    std::atomic<int> acknowledged{-1};
    std::thread reader([&] {
        FILE* lines = fdopen(out, "r");
        char buf[64];
        int n = 0;
        while (lines && std::fgets(buf, sizeof buf, lines))
            if (std::sscanf(buf, "acknowledged %d", &n) == 1) acknowledged = n;
        if (lines) std::fclose(lines);
    });
    while (acknowledged < 200 && waitpid(first, nullptr, WNOHANG) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    for (int k = 0; k < kSecondStarts; ++k) {
        SCOPED_TRACE("second start " + std::to_string(k));
        const fs::path scenario = dir / "second.scenario", err = dir / "second.txt";
        std::ofstream(scenario) << "frames 2\npref int Second" << k << " " << k << "\nexpect pref Second" << k
                                << " == " << k << "\nframes 2\n";
        const pid_t second = startGame(prefs, err, {"--scenario", scenario.c_str()}, nullptr);
        ASSERT_GT(second, 0);
        int status = 0;
        ASSERT_EQ(waitpid(second, &status, 0), second);
        const std::string said = readFile(err);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        for (const char* wrong : {"damaged", "not a valid store", "will not be saved", "Could not save"})
            EXPECT_EQ(said.find(wrong), std::string::npos) << said;
    }
    const int beforeStop = acknowledged;
    kill(first, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    reader.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(dir / "first.txt");
    EXPECT_GT(beforeStop, 200) << "the first copy stopped writing while the second ones ran";
    std::printf("the first copy acknowledged %d writes while the second ones started\n", beforeStop);

    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    std::vector<std::string> log;
    auto store = sky::PrefStore::openFile(prefs.string(), [&](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(log.empty()) << log.front();
    for (int k = 0; k < kSecondStarts; ++k) EXPECT_EQ(store->getInt("Second" + std::to_string(k)), k) << k;
    for (int i = 0; i <= acknowledged; ++i)
        ASSERT_EQ(store->getInt("first" + std::to_string(i)), i) << "lost acknowledged write " << i;
    store.reset();
    fs::remove_all(dir);
}

}  // namespace

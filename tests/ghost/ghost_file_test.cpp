// Ghost files without the game around them: every pose comes back within the quantisation (through a
// full loop, where the quaternion changes hemisphere), and a save killed halfway leaves the old ghost
// readable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/gameplay/background_saves.h"
#include "game/gameplay/ghost_file.h"

namespace {

// A lap with a loop in the middle and a little suspension shake, as a car's poses look.
game::GhostRun lap(size_t poses, int level = 2) {
    // Poses sit 0.01 s apart, so 12000 of them make a 120 s run. Nothing here depends on a clock
    // or a random device: the same arguments give the same run, which lets a test encode lap(3000)
    // a second time and compare the bytes.
    game::GhostRun run;
    run.level = level;
    run.mode = 1;
    run.car = 3;
    run.runSeconds = poses * 0.01f;
    uint32_t noise = 12345;
    // Unsigned arithmetic wraps without undefined behaviour, so this fixed seed yields a
    // repeatable sequence. The shake taken from it stays from 0 to just under 0.004.
    for (size_t i = 0; i < poses; ++i) {
        const float t = i * 0.01f;
        noise = noise * 1664525u + 1013904223u;
        const float shake = ((noise >> 8) % 1000) / 1000.0f * 0.004f;
        // The loop spans up to 199 poses, turning 1.8 degrees more at each. With 3000 poses it
        // runs from index 1001 (1.8) to 1199 (358.2), then pitch drops back to 0, nearly the same
        // orientation. A run of 10 poses ends long before the loop closes.
        const float pitch = (i > poses / 3 && i < poses / 3 + 200) ? (i - poses / 3) * 1.8f : 0.0f;
        run.poses.push_back({{std::sin(t * 0.3f) * 120.0f, 10.6f + shake, t * 9.0f - 500.0f},
                             sky::Quat::euler({pitch, t * 15.0f, std::sin(t * 2.0f) * 3.0f + shake * 100})});
    }
    return run;
}

// The process id keeps test programs running side by side apart. Tests within one process share
// the path, so the folder is emptied first; a failed ASSERT returns before the closing remove_all
// and would otherwise leave its files to the next test.
std::filesystem::path folder() {
    auto dir = std::filesystem::temp_directory_path() / ("skyway-ghost-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(GhostFile, EveryPoseComesBackWithinTheQuantisation) {
    const game::GhostRun run = lap(3000);
    const auto bytes = game::encodeGhost(run);
    ASSERT_FALSE(bytes.empty());
    game::GhostRun back;
    std::string why;
    // The 2 and 1 match the level and mode that lap() puts in the run.
    ASSERT_TRUE(game::decodeGhost(bytes.data(), bytes.size(), 2, 1, back, why)) << why;
    EXPECT_EQ(back.car, 3);
    EXPECT_FLOAT_EQ(back.runSeconds, run.runSeconds);
    ASSERT_EQ(back.poses.size(), run.poses.size());
    // Rounding to the nearest step loses at most half a step; the extra 1e-4 covers float error on
    // coordinates that reach hundreds of units.
    const float posTol = game::kGhostPositionStep * 0.5f + 1e-4f;
    for (size_t i = 0; i < run.poses.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& a = run.poses[i];
        const auto& b = back.poses[i];
        EXPECT_NEAR(a.position.x, b.position.x, posTol);
        EXPECT_NEAR(a.position.y, b.position.y, posTol);
        EXPECT_NEAR(a.position.z, b.position.z, posTol);
        // The same rotation, whichever sign the file chose.
        const sky::Quat q = a.rotation.normalized();
        // q and -q describe the same rotation, but their components differ in sign. For matching
        // rotations this dot product is near 1 or near -1; in the second case the decoded
        // components are negated before the comparison.
        const float sign = q.x * b.rotation.x + q.y * b.rotation.y + q.z * b.rotation.z + q.w * b.rotation.w < 0 ? -1.f : 1.f;
        const float tol = 2.5f * game::kGhostRotationStep;
        EXPECT_NEAR(q.x, sign * b.rotation.x, tol);
        EXPECT_NEAR(q.y, sign * b.rotation.y, tol);
        EXPECT_NEAR(q.z, sign * b.rotation.z, tol);
        EXPECT_NEAR(q.w, sign * b.rotation.w, tol);
    }
}

// A refusal is an empty byte vector, and one bad pose among ten is enough to cause it. The run is
// rebuilt between the cases so the NaN cannot be what makes the out-of-range position fail. A run
// with no poses is refused as well.
TEST(GhostFile, TheEncoderRefusesWhatItCannotHold) {
    std::string why;
    game::GhostRun run = lap(10);
    run.poses[4].position.y = std::nanf("");
    EXPECT_TRUE(game::encodeGhost(run, &why).empty());
    run = lap(10);
    run.poses[7].position.x = 2500.0f;
    EXPECT_TRUE(game::encodeGhost(run, &why).empty());
    EXPECT_TRUE(game::encodeGhost(game::GhostRun{}, &why).empty());
}

TEST(GhostFile, ASaveKilledHalfwayLeavesTheOldGhostReadable) {
    const auto dir = folder();
    const std::string path = (dir / game::ghostFileName(1, 2)).string();
    const auto oldBytes = game::encodeGhost(lap(500));
    std::string why;
    ASSERT_TRUE(game::writeFileAtomically(path, oldBytes, why)) << why;
    const auto newBytes = game::encodeGhost(lap(12000));  // two minutes: several chunks
    // The kill comes once 4096 bytes or more are written, so the new file must be clearly longer
    // than that for the save to be cut off before its end.
    ASSERT_GT(newBytes.size(), 8192u);

    // The save runs in a forked child so that it can die for real. SIGKILL cannot be caught: no
    // destructor or cleanup code gets a chance to tidy the files, while the parent lives on to
    // inspect them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string err;
        // The callback receives the number of bytes written so far and runs during the save, which
        // is what allows the process to stop between two chunks.
        game::writeFileAtomically(path, newBytes, err, [](size_t written) {
            if (written >= 4096) ::raise(SIGKILL);  // the game dies halfway through the save
        });
        ::_exit(0);  // not reached
    }
    // Waiting comes before any look at the folder, so the child is finished with its files. The
    // signal check then tells a killed save from one that completed and left through _exit(0),
    // which would prove nothing about interruption.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // The half-written temporary file is there; the ghost itself is the old one, whole.
    EXPECT_TRUE(std::filesystem::exists(path + ".tmp"));
    // A size below the full encoding shows that the kill landed in the middle of the data, not
    // after the last byte.
    EXPECT_LT(std::filesystem::file_size(path + ".tmp"), newBytes.size());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(game::readWholeFile(path, bytes, why)) << why;
    EXPECT_EQ(bytes, oldBytes);
    game::GhostRun back;
    ASSERT_TRUE(game::decodeGhost(bytes.data(), bytes.size(), 2, 1, back, why)) << why;
    EXPECT_EQ(back.poses.size(), 500u);

    // The next save goes through over the leftover.
    ASSERT_TRUE(game::writeFileAtomically(path, newBytes, why)) << why;
    // Success means the new bytes are under the real name and the temporary name is gone, even
    // though a partial temporary file was there at the start.
    ASSERT_TRUE(game::readWholeFile(path, bytes, why)) << why;
    EXPECT_EQ(bytes, newBytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::filesystem::remove_all(dir);
}

TEST(GhostFile, EveryShorterFileAndEveryChangedByteIsRefused) {
    const auto bytes = game::encodeGhost(lap(300));
    game::GhostRun out;
    std::string why;
    // Each proper prefix is tried, from 0 bytes up to one short of the whole file.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(game::decodeGhost(bytes.data(), n, 2, 1, out, why)) << "length " << n;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto changed = bytes;
        // Flipping one bit always changes the byte, for example 0x41 becomes 0x51. Each round
        // starts from a fresh copy, so exactly one byte is wrong at a time.
        changed[i] ^= 0x10;
        EXPECT_FALSE(game::decodeGhost(changed.data(), changed.size(), 2, 1, out, why)) << "byte " << i;
    }
    // The untouched bytes still decode with the same arguments, so the refusals above come from
    // the damage and not from a wrong level or mode.
    EXPECT_TRUE(game::decodeGhost(bytes.data(), bytes.size(), 2, 1, out, why)) << why;
}

// Saves off the main thread: one after another in the order asked (a slow first save is not overtaken,
// so the last one asked is the file left), each logged with its own line and level once done.
TEST(BackgroundSaves, OneFileSavedThriceKeepsTheLastAndLogsEachInOrder) {
    sky::Engine engine{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    engine.log().setEcho(false);
    const auto dir = folder();
    const std::string path = (dir / game::ghostFileName(0, 4)).string();
    struct Save {
        size_t poses;
        bool fails;
        int waitMs;
    };
    // The first save is the largest and sleeps 40 ms, so saves running side by side would probably
    // let it finish last and leave 12000 poses. The failure in the middle shows that the one after
    // it still runs.
    const Save saves[] = {{12000, false, 40}, {600, true, 0}, {3000, false, 0}};
    for (const Save& s : saves) {
        // The job may run after this loop iteration has ended, so it holds its own copies of s and
        // path.
        game::saveInBackground([s, path]() -> game::SaveOutcome {
            std::this_thread::sleep_for(std::chrono::milliseconds(s.waitMs));
            const std::string name = std::to_string(s.poses) + " poses";
            if (s.fails) return {false, "not saved: " + name};
            std::string why;
            if (!game::writeFileAtomically(path, game::encodeGhost(lap(s.poses)), why)) return {false, why};
            return {true, "saved: " + name};
        });
    }
    // The first job is still asleep or writing and the others wait behind it, so a save that has
    // begun counts as pending too.
    EXPECT_EQ(game::pendingSaves(), 3u);
    // This has to come before the file and the log are read: on return the queue is empty and the
    // outcomes have been logged.
    game::finishSaves();
    EXPECT_EQ(game::pendingSaves(), 0u);
    std::vector<uint8_t> bytes;
    std::string why;
    ASSERT_TRUE(game::readWholeFile(path, bytes, why)) << why;
    EXPECT_EQ(bytes, game::encodeGhost(lap(3000)));
    std::vector<std::pair<sky::LogLevel, std::string>> lines;
    for (const auto& l : engine.log().lines()) lines.emplace_back(l.level, l.text);
    // The whole log is compared, so an extra line fails as surely as a missing or misplaced one. A
    // true outcome is logged as Info, a false one as Warning.
    const std::vector<std::pair<sky::LogLevel, std::string>> expected = {
        {sky::LogLevel::Info, "saved: 12000 poses"},
        {sky::LogLevel::Warning, "not saved: 600 poses"},
        {sky::LogLevel::Info, "saved: 3000 poses"}};
    EXPECT_EQ(lines, expected);
    std::filesystem::remove_all(dir);
}

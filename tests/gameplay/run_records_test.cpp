// The run's records in the gameplay scene: the run clock through pause, settings, failure and revive,
// restart, next level and the first level's intro; best times; medals; the ghost saved at a new best and
// raced on the next run, and every bad ghost file refused with one log line.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_panel.h"
#include "game/gameplay/background_saves.h"
#include "game/gameplay/best_times.h"
#include "game/gameplay/ghost_file.h"
#include "game/gameplay/level_record_badge.h"
#include "game/gameplay/medals.h"
#include "game/gameplay/run_records.h"
#include "level_fixture.h"

using namespace gameplaytest;
using game::RunRecords;

namespace {

// The process id keeps test programs running side by side apart, and the counter does the same for
// calls within one program. An id can come round again, so leftovers under the same name are
// removed before the folder is created.
std::filesystem::path freshFolder() {
    static std::atomic<int> n{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("skyway-records-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A level run with a RunRecords in the scene, its ghosts in a folder of its own.
struct RecordsRun {
    std::filesystem::path folder;
    Level level;

    // Ghost folders are named relative to the data folder, so the path is split: its parent
    // becomes the data folder and its last part the ghostFolder. Passing the dir of another run
    // lets this one find that run's ghosts. The fields callback comes last, after RunRecords has
    // been added.
    explicit RecordsRun(int index, Level::Prefs more = {}, std::filesystem::path dir = freshFolder(),
                        Level::Fields fields = {})
        : folder(dir), level(onLevel(index, std::move(more)), [dir, fields](game::GameManager& gm) {
              // The temporary folder is the data folder; the ghosts go in this run's folder inside it.
              sky::engine().mutableConfig().dataDir = dir.parent_path().string();
              auto* o = sky::engine().scenes().active()->create("RunRecords");
              o->addComponent<RunRecords>()->ghostFolder = dir.filename().string();
              if (fields) fields(gm);
          }) {}

    // The error_code form does not throw, which matters in a destructor. When two runs share a
    // folder, the one destroyed second simply finds nothing left to remove.
    ~RecordsRun() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The component is reached through a static pointer, not through this run's own level. While
    // two runs are alive, records() gives the same RunRecords for both, so ask about a run while
    // it is the latest one.
    RunRecords& records() { return *RunRecords::instance; }
    double clock() { return records().clock().seconds(); }
    // The defaults match most tests here: level 3 in mode 0.
    std::filesystem::path ghostFile(int level = 3, int mode = 0) { return folder / game::ghostFileName(mode, level); }
};

}  // namespace

// The clock -----------------------------------------------------------------------------------------

TEST(RunClock, CountsOnlyWhileThePlayerDrives) {
    using Act = std::function<void(RecordsRun&)>;
    // A step performs its act, lets the wait pass and then compares the clock. The expected value
    // is the total since the run began, not what the step added. An empty act just drives on.
    struct Step {
        Act act;
        float wait;
        double clock;  // expected after the wait
    };
    // The return type is spelled out because a lambda without it would return the manager by value
    // instead of by reference. The acts below capture this helper by reference, so it has to
    // outlive the cases.
    auto gm = [](RecordsRun& r) -> game::GameManager& { return r.level.gm(); };
    struct Case {
        const char* name;
        int level;
        std::vector<Step> steps;
    };
    // In the first case 1 s of driving gives 1.0, 2 s of pause leave it at 1.0, and 1 s after
    // resuming gives 2.0. Several things can hold the clock at once: where a pause meets a failure
    // or the intro, ending one of them must not start the clock while the other still lasts.
    const std::vector<Case> cases = {
        {"pause holds it", 2,
         {{{}, 1.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).onPauseButtonClick(); }, 2.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).onResumeButtonClick(); }, 1.0f, 2.0}}},
        {"the settings panel holds it", 2,
         {{{}, 0.5f, 0.5},
          {[&](RecordsRun& r) { gm(r).onSettingsButtonClick(); }, 2.0f, 0.5},
          {[&](RecordsRun& r) { gm(r).onSettingsBackButtonClick(); }, 0.5f, 1.0}}},
        {"the steering panel stops game time, and with it the clock", 2,
         {{{}, 0.5f, 0.5},
          {[&](RecordsRun& r) { gm(r).onCustomizeClick(); }, 1.0f, 0.5},
          {[&](RecordsRun& r) { r.level.eng.time().timeScale = 1.0f; }, 0.5f, 1.0}}},
        {"a failure holds it, a revive lets it go on", 2,
         {{{}, 1.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).GameOver(); }, 5.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).resetPositionAfterVideoAd(); }, 1.0f, 2.0}}},
        {"pause during a failure keeps it held after resume", 2,
         {{{}, 1.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).GameOver(); gm(r).onPauseButtonClick(); }, 1.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).onResumeButtonClick(); }, 1.0f, 1.0}}},
        {"restart starts again from zero", 2,
         {{{}, 1.5f, 1.5},
          {[&](RecordsRun& r) { gm(r).onPauseButtonClick(); gm(r).restartButton("Pause"); }, 0.0f, 0.0},
          {{}, 1.0f, 1.0}}},
        {"restart after a failure starts again from zero", 2,
         {{{}, 1.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).GameOver(); }, 5.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).restartButton("Fail"); }, 1.0f, 1.0}}},
        {"the finish stops it, next level starts again from zero", 2,
         {{{}, 1.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).levelCompleteFunction(); }, 7.0f, 1.0},
          {[&](RecordsRun& r) { gm(r).onNextLevelClick(); }, 0.5f, 0.5}}},
        {"the first level's intro: nothing until the car is there", 0,
         {{{}, 3.0f, 0.0},
          {[&](RecordsRun& r) { gm(r).functionToCallAfterHeliShow(); }, 1.0f, 1.0}}},
        {"paused during the intro: still held when the car arrives", 0,
         {{[&](RecordsRun& r) { gm(r).onPauseButtonClick(); }, 1.0f, 0.0},
          {[&](RecordsRun& r) { gm(r).functionToCallAfterHeliShow(); }, 1.0f, 0.0},
          {[&](RecordsRun& r) { gm(r).onResumeButtonClick(); }, 1.0f, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a scene and clock of its own, so a hold left over from one cannot reach
        // the next.
        RecordsRun run(c.level);
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(n++);
            if (s.act) s.act(run);
            run.level.seconds(s.wait);
            // The clock advances in fixed steps of 0.01 s, while the waits are made of frames. The
            // tolerance allows for two steps either way.
            EXPECT_NEAR(run.clock(), s.clock, 0.021);
        }
    }
}

TEST(RunClock, HiddenWhileAPanelIsUp) {
    RecordsRun run(2);
    auto* label = sky::engine().scenes().active()->create("RunClock")->addComponent<sky::Text>();
    run.records().clockLabel = label;
    // The pause panel is given a ModalPanel here, so that opening it counts as a panel being up
    // for the label.
    run.level.gm().pausePanel->addComponent<sky::ModalPanel>();
    run.level.seconds(0.5f);
    // The Text component is switched, not its object, so enabled() is what has to be asked.
    EXPECT_TRUE(label->enabled());
    run.level.gm().onPauseButtonClick();
    run.level.seconds(0.1f);
    EXPECT_FALSE(label->enabled());
    run.level.gm().onResumeButtonClick();
    run.level.seconds(0.1f);
    EXPECT_TRUE(label->enabled());
}

// Minutes have no leading zero, while seconds and hundredths are padded to two digits. The last
// value is 42.37 after a trip through a float: cutting it off would give 0:42.36, so the time must
// be rounded.
TEST(RunClock, ShowsMinutesSecondsAndHundredths) {
    EXPECT_EQ(game::formatRunTime(42.37), "0:42.37");
    EXPECT_EQ(game::formatRunTime(0.0), "0:00.00");
    EXPECT_EQ(game::formatRunTime(61.05), "1:01.05");
    EXPECT_EQ(game::formatRunTime(600.0), "10:00.00");
    EXPECT_EQ(game::formatRunTime(42.369998931884766), "0:42.37");  // a float from the store
}

// Best times ----------------------------------------------------------------------------------------

TEST(BestTimes, StoredOnlyWhenBeaten) {
    // The stored flag separates a key that was never written from one that holds 0. Both have to
    // behave as if there were no record.
    struct Case {
        bool stored;      // a value in the store before
        float before;
        double run;
        bool beaten;
        float after;
    };
    // Zero and negative stored values do not count as times, so 35 s beats them. An equal time is
    // no improvement, 35.01 is beaten by 35.00, and a run of 0 s never replaces a record.
    const Case cases[] = {
        {false, 0.0f, 35.0, true, 35.0f},  {true, 0.0f, 35.0, true, 35.0f},   {true, -5.0f, 35.0, true, 35.0f},
        {true, 40.0f, 35.0, true, 35.0f},  {true, 30.0f, 35.0, false, 30.0f}, {true, 35.0f, 35.0, false, 35.0f},
        {true, 35.01f, 35.0, true, 35.0f}, {true, 30.0f, 0.0, false, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.run);
        sky::Engine eng(sky::EngineConfig{}, std::make_unique<sky::TestPlatform>());
        const std::string key = keys::bestTimeKey(1, 7);
        // The key is written out in full on purpose: it is the name under which players' times are
        // stored, and a changed format would lose them.
        EXPECT_EQ(key, "BestTimeMode1Level7");
        if (c.stored) eng.prefs().setFloat(key, c.before);
        EXPECT_EQ(game::recordBestTime(1, 7, c.run), c.beaten);
        EXPECT_FLOAT_EQ(eng.prefs().getFloat(key), c.after);
        EXPECT_FLOAT_EQ(game::bestTime(0, 7), 0.0f);  // the other mode is its own
    }
}

TEST(BestTimes, AFinishStoresTheClockAndTheNextOneOnlyWhenFaster) {
    // Mode 1 is chosen so that the key read below proves the finish used the stored mode and not
    // simply mode 0.
    RecordsRun run(3, [](sky::PrefStore& p) { p.setInt(keys::ModeToPlay, 1); });
    run.level.seconds(2.0f);
    run.level.gm().levelCompleteFunction();
    const float first = run.level.prefs().getFloat(keys::bestTimeKey(1, 3));
    EXPECT_NEAR(first, 2.0, 0.021);
    EXPECT_TRUE(run.records().newBest);
    EXPECT_TRUE(run.level.logHas("Run finished in "));
    EXPECT_EQ(run.records().medal, 3);  // par times of the test catalogue: gold 30 s

    // The wait lets the complete panel come up, so the restart is made from where a player would
    // make it.
    run.level.seconds(7.0f);
    run.level.gm().restartButton("Complete");
    // Three seconds against a best of about two: this finish is slower, so it must neither report
    // a new best nor touch the stored value.
    run.level.seconds(3.0f);
    run.level.gm().levelCompleteFunction();
    EXPECT_FALSE(run.records().newBest);
    EXPECT_FLOAT_EQ(run.level.prefs().getFloat(keys::bestTimeKey(1, 3)), first);
}

// A run that skipped part of the track (put at a checkpoint of an earlier run) or started under a
// developer switch shows its time but stores no best time, medal or ghost, and says why on the panel.
TEST(CleanRuns, OnlyACleanRunSetsRecords) {
    using Act = std::function<void(game::GameManager&)>;
    struct Case {
        const char* name;
        bool customPreferences;  // the developer switch at start-up
        std::vector<Act> before; // after one second of driving each
        bool clean;
        const char* line;        // the panel's medal line
    };
    // These four acts are what the cases are put together from. The revive fails first, because
    // reviving follows a failure; the restart goes by way of the pause panel.
    auto checkpoint = [](game::GameManager& gm) { gm.checkPointReached(); };
    auto restart = [](game::GameManager& gm) { gm.onPauseButtonClick(); gm.restartButton("Pause"); };
    auto reset = [](game::GameManager& gm) { gm.resetPosition(); };
    auto revive = [](game::GameManager& gm) { gm.GameOver(); gm.resetPositionAfterVideoAd(); };
    const char* earlier = "No record: old checkpoint used";
    // A checkpoint outlives a restart, but it then belongs to an earlier run. Going back to it by
    // reset or revive puts the car on track this run has not driven, which spoils the record. A
    // checkpoint reached in the present run makes a reset harmless again, and another restart
    // clears the mark.
    const std::vector<Case> cases = {
        {"a plain run", false, {}, true, "Gold medal!"},
        {"reset before any checkpoint: back at the start", false, {reset}, true, "Gold medal!"},
        {"checkpoint, reset in the same run", false, {checkpoint, reset}, true, "Gold medal!"},
        {"checkpoint, restart, reset at once", false, {checkpoint, restart, reset}, false, earlier},
        {"checkpoint, restart, fail, revive", false, {checkpoint, restart, revive}, false, earlier},
        {"checkpoint, restart, a new checkpoint, reset", false, {checkpoint, restart, checkpoint, reset}, true,
         "Gold medal!"},
        {"checkpoint, restart, reset, restart again: the new run is clean", false,
         {checkpoint, restart, reset, restart}, true, "Gold medal!"},
        {"started under customPreferences", true, {}, false, "No record: developer switch on"},
        {"customPreferences, then a restart plays the stored level", true, {restart}, true, "Gold medal!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level and car of the developer switch equal what is played without it, so every case
        // finishes level 3 and one key and one ghost name serve them all.
        RecordsRun run(3, [&](sky::PrefStore&) {}, freshFolder(), [&](game::GameManager& gm) {
            gm.customPreferences = c.customPreferences;
            gm.levelToPlayInGame = 3;
            gm.CarToPlayInGame = 0;
        });
        // Each act is preceded by a second of driving and one more follows the last. The longest
        // case has four acts and ends near 5 s at most, far below the 30 s for gold, so a clean
        // run is sure to earn medal 3.
        for (const Act& act : c.before) {
            run.level.seconds(1.0f);
            act(run.level.gm());
        }
        run.level.seconds(1.0f);
        // The label has to be in place before the finish, since it is read straight after it with
        // no frame in between.
        auto* medalLabel = sky::engine().scenes().active()->create("MedalText")->addComponent<sky::Text>();
        run.records().medalText = medalLabel;
        run.level.gm().levelCompleteFunction();
        EXPECT_EQ(run.records().cleanRun, c.clean);
        EXPECT_EQ(run.records().newBest, c.clean);
        EXPECT_EQ(run.records().medal, c.clean ? 3 : 0);
        // A key that was never written reads as 0, so this says that a best time exists exactly
        // when the run was clean.
        EXPECT_EQ(run.level.prefs().getFloat(keys::bestTimeKey(0, 3)) > 0.0f, c.clean);
        // Without waiting for the worker, a missing file would prove nothing: it might only be
        // late.
        game::finishSaves();  // the ghost is written on a worker
        EXPECT_EQ(std::filesystem::exists(run.ghostFile()), c.clean);
        EXPECT_EQ(medalLabel->text, c.line);
    }
}

// Medals --------------------------------------------------------------------------------------------

TEST(Medals, AtAndAroundEachParTime) {
    // Each par time belongs to its own medal: exactly 36.50 is still silver, and 36.51 is the
    // first bronze.
    const game::ParTimes par{30.0f, 36.5f, 45.0f};
    struct Case {
        double time;
        game::Medal medal;
        const char* line;
    };
    using game::Medal;
    // The gap in the text leads to the next better medal. At 45.00 the medal is bronze and silver
    // lies 45.00 - 36.50 = 8.50 s away; at 90.00 there is no medal and bronze is 45.00 s away.
    const Case cases[] = {
        {25.00, Medal::Gold, "Gold medal!"},
        {29.99, Medal::Gold, "Gold medal!"},
        {30.00, Medal::Gold, "Gold medal!"},
        {30.01, Medal::Silver, "Silver medal - 0.01 s to gold"},
        {36.49, Medal::Silver, "Silver medal - 6.49 s to gold"},
        {36.50, Medal::Silver, "Silver medal - 6.50 s to gold"},
        {36.51, Medal::Bronze, "Bronze medal - 0.01 s to silver"},
        {45.00, Medal::Bronze, "Bronze medal - 8.50 s to silver"},
        {45.01, Medal::None, "No medal - 0.01 s to bronze"},
        {90.00, Medal::None, "No medal - 45.00 s to bronze"},
        {0.00, Medal::None, "No medal - 0.00 s to bronze"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(game::medalFor(c.time, par), c.medal);
        // A time of 0 stands for no run. It is far below gold and still earns nothing; only the
        // medal is compared for it.
        if (c.time > 0) {
            EXPECT_EQ(game::medalLine(c.time, par), c.line);
        }
    }
    EXPECT_EQ(game::medalFor(10.0, game::ParTimes{}), Medal::None);  // a level without par times
    EXPECT_EQ(game::medalLine(10.0, game::ParTimes{}), "");
    // A time of 10 s would beat all three values, but gold at 40 behind silver at 30 makes no
    // sense, so the level is treated as one without par times.
    EXPECT_EQ(game::medalFor(10.0, game::ParTimes{40.0f, 30.0f, 50.0f}), Medal::None);  // out of order
}

TEST(Medals, LevelButtonsShowTheMedalAndBestTimeOfTheirMode) {
    // No level is needed here, only an engine with the game's modules and a bare scene that holds
    // one button.
    sky::Engine eng(testConfig(), std::make_unique<sky::TestPlatform>());
    installModules(eng);
    eng.scenes().setActive(std::make_unique<sky::Scene>("menu", 0));
    auto* button = eng.scenes().active()->create("Level04");
    auto* time = eng.scenes().active()->create("BestTime", button)->addComponent<sky::Text>();
    auto* star = eng.scenes().active()->create("Medal", button);
    star->addComponent<sky::Image>();
    // The badge is told only its level and mode; it has to find the text and the star itself.
    // Level 3 on a button called Level04 is the usual count from 0.
    auto* badge = button->addComponent<game::LevelRecordBadge>();
    badge->level = 3;
    badge->mode = 1;
    struct Case {
        float stored;  // mode 1, level 3; par 30 / 40 / 50
        int medal;
        const char* text;
    };
    // With pars of 30, 40 and 50 s, 35 is silver and 30 just gold. 61.5 misses bronze but is still
    // a best time, so it is shown without a star. Zero and a negative value count as no time at
    // all.
    for (const Case& c : {Case{0.0f, 0, ""}, Case{35.0f, 2, "0:35.00"}, Case{30.0f, 3, "0:30.00"},
                          Case{61.5f, 0, "1:01.50"}, Case{-3.0f, 0, ""}}) {
        SCOPED_TRACE(c.stored);
        eng.prefs().setFloat(keys::bestTimeKey(1, 3), c.stored);
        // Twenty seconds would be gold, so a badge that read the wrong mode would show medal 3 and
        // fail in every case but the gold one, where the text gives it away.
        eng.prefs().setFloat(keys::bestTimeKey(0, 3), 20.0f);  // the other mode's record is not shown
        button->setActive(false);
        button->setActive(true);  // shown again: it reads the store
        EXPECT_EQ(badge->medal, c.medal);
        EXPECT_EQ(time->text, c.text);
        EXPECT_EQ(star->activeSelf(), c.medal != 0);
        // The text object follows the time and not the medal: for 61.5 it stays up while the star
        // is hidden.
        EXPECT_EQ(time->object().activeSelf(), c.stored > 0.0f);  // no empty pill without a time
    }
}

// Ghosts --------------------------------------------------------------------------------------------

namespace {

// Drives the car a while, weaving, so the poses change in every channel.
void drive(RecordsRun& run, float seconds) {
    auto& input = run.level.eng.input();
    // The loop runs 60 frames for each second asked for, so 3.0 makes 180 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        // The controls are fed again before each frame so that every frame sees them held.
        input.feedControl("gas", 1.0f);
        // The steering changes side every 40 frames: frames 0 to 39 go right, 40 to 79 left, and
        // so on.
        input.feedControl((i / 40) % 2 ? "left" : "right", 0.7f);
        run.level.frames(1);
    }
}

}  // namespace

TEST(Ghost, ANewBestIsSavedAndTheNextRunRacesItPoseForPose) {
    RecordsRun run(3);
    drive(run, 3.0f);
    // This is a copy, taken before the finish, because the restart below begins a new run and the
    // old poses are needed to compare the ghost with.
    const std::vector<game::GhostPose> recorded = run.records().recorder().poses();
    // Three seconds at one pose for each 0.01 s step make about 300. The lower bound leaves room
    // for a start that is a little late while still ruling out a recording with one pose per
    // frame.
    ASSERT_GT(recorded.size(), 250u);
    run.level.gm().levelCompleteFunction();
    // Written on a worker: its line comes in a later frame, once the file is complete.
    while (game::pendingSaves()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Frames have to go on while waiting, since the log line about the save is written in a
        // frame on the main thread and not by the worker.
        run.level.frames(1);
    }
    ASSERT_TRUE(std::filesystem::exists(run.ghostFile()));
    // A leftover .tmp would mean that the last step of the save, which leaves only the finished
    // file under its real name, was not reached.
    EXPECT_FALSE(std::filesystem::exists(run.ghostFile().string() + ".tmp"));
    EXPECT_TRUE(run.level.logHas("Ghost saved: "));

    run.level.seconds(7.0f);
    run.level.gm().restartButton("Complete");
    ASSERT_TRUE(run.records().ghostRacing);
    EXPECT_TRUE(run.level.logHas("Racing the ghost of "));
    auto* ghost = run.records().ghost().visual();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->activeSelf());
    ASSERT_NE(ghost->find("Body/Mesh"), nullptr);
    EXPECT_NE(ghost->find("Body/Mesh")->getComponent<sky::MeshRenderer>(), nullptr);
    EXPECT_EQ(ghost->find("Body/StuntEffect"), nullptr);  // effects shown now and then are left out
    EXPECT_EQ(ghost->find("Neon"), nullptr);  // see-through until bought: a copy shows as dark bars
    EXPECT_EQ(ghost->find("Pos"), nullptr);   // nothing of the car that has no look of its own
    // Only meshes: nothing on the copy can collide, trigger or sound.
    ghost->scene()->forEachObject([&](sky::SceneObject& o) {
        // The walk covers the whole scene, so each object climbs its chain of parents. Only those
        // that meet the ghost on the way, the ghost itself included, are checked.
        for (auto* p = &o; p; p = p->parent()) {
            if (p != ghost) continue;
            for (auto& c : o.components()) EXPECT_NE(dynamic_cast<sky::MeshRenderer*>(c.get()), nullptr) << o.name();
            EXPECT_EQ(o.tag(), "Untagged");
        }
    });

    // The replay: at every counted step the copy stands where the car stood, within the quantisation.
    const float posTol = game::kGhostPositionStep * 0.5f + 1e-4f;
    size_t checked = 0;
    uint32_t last = 0;
    // The loop runs 20 steps past the end of the recording to show that the ghost then waits at
    // its last pose.
    while (run.records().clock().steps() < recorded.size() + 20) {
        run.level.eng.frame(0.01f);  // one fixed step a frame: every step is looked at
        const uint32_t steps = run.records().clock().steps();
        if (steps == last) continue;
        // The count may grow only by one at a time; a jump would leave a pose unchecked.
        EXPECT_EQ(steps, last + 1);
        last = steps;
        // Step 1 belongs to pose 0. Past the end the index is clamped: with 300 poses, step 310 is
        // compared with pose 299.
        const auto& want = recorded[std::min<size_t>(steps - 1, recorded.size() - 1)];
        const sky::Vec3 at = ghost->transform().position();
        EXPECT_NEAR(at.x, want.position.x, posTol);
        EXPECT_NEAR(at.y, want.position.y, posTol);
        EXPECT_NEAR(at.z, want.position.z, posTol);
        EXPECT_TRUE(sameRotation(ghost->transform().rotation(), want.rotation, 2.5f * game::kGhostRotationStep))
            << "step " << steps;
        ++checked;
    }
    // The total proves that the loop looked at every step once, so the comparison cannot pass by
    // having skipped some.
    EXPECT_EQ(checked, recorded.size() + 20);

    // The settings switch hides it, and keeps it hidden on the next run.
    run.records().setGhostPreference(1);
    // The change acts on the ghost already in the scene at once, without waiting for a restart.
    EXPECT_FALSE(ghost->activeSelf());
    EXPECT_EQ(run.level.prefs().getInt(keys::GhostsOff), 1);
    run.level.gm().restartButton("Pause");
    // visual() is asked again after the restart rather than reusing the earlier pointer, which
    // belongs to the previous run's copy. The new one must exist but stay hidden.
    ASSERT_NE(run.records().ghost().visual(), nullptr);
    EXPECT_FALSE(run.records().ghost().visual()->activeSelf());
}

TEST(Ghost, NoBestTimeNoGhost) {
    // This run must stay alive while the second one is in use, because its destructor deletes the
    // folder they share.
    RecordsRun first(3);
    drive(first, 1.0f);
    first.level.gm().levelCompleteFunction();
    game::finishSaves();
    ASSERT_TRUE(std::filesystem::exists(first.ghostFile()));
    // A fresh store (or one wiped) has no best time: the old file is not raced.
    RecordsRun second(3, {}, first.folder);
    EXPECT_FALSE(second.records().ghostRacing);
    // A file without a best time to go with it is not a bad file, so it is passed over without the
    // warning that damaged ones get.
    EXPECT_FALSE(second.level.logHas("Ghost ignored"));
}

namespace {

// The checksum covers the first 44 bytes and everything after the header, leaving out its own four
// bytes at 44 to 47, which are written lowest byte first. The data must be at least as long as the
// header, or the length passed on would wrap round.
void patchChecksum(std::vector<uint8_t>& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, bytes.data(), 44);
    crc = crc32(crc, bytes.data() + game::kGhostHeaderSize, static_cast<uInt>(bytes.size() - game::kGhostHeaderSize));
    for (int i = 0; i < 4; ++i) bytes[44 + i] = uint8_t(crc >> (8 * i));
}

// The checksum is renewed after the change, so the reader gets past that check and has to judge
// the number itself. Copying the bytes avoids writing a float at an address that may not be
// aligned for it.
void setFloatAt(std::vector<uint8_t>& bytes, size_t at, float f) {
    std::memcpy(bytes.data() + at, &f, 4);  // little-endian machines only, as the game
    patchChecksum(bytes);
}

// The poses are 0.01 s apart and move forward at 25 units a second while swaying up to 5 to either
// side. The usual 400 make a 4 s run that ends at z = 3.99 * 25 = 99.75, all plausible enough to
// be accepted.
game::GhostRun sampleRun(int level, size_t poses = 400) {
    game::GhostRun run;
    run.level = level;
    run.runSeconds = poses * 0.01f;
    for (size_t i = 0; i < poses; ++i) {
        const float t = i * 0.01f;
        run.poses.push_back({{std::sin(t) * 5, 10.6f, t * 25}, sky::Quat::euler({0, t * 20, std::sin(t) * 4})});
    }
    return run;
}

}  // namespace

TEST(Ghost, EveryBadFileIsIgnoredWithOneLineAndTheRunGoesOn) {
    const auto good = game::encodeGhost(sampleRun(3));
    ASSERT_FALSE(good.empty());
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        const char* why;
    };
    // Several cases depend on the order of the checks. The newer version is written without
    // renewing the checksum, so the version must be looked at first, or the line would speak of a
    // wrong checksum. The same holds for the cut-off payload. The files for another level and with
    // car 9 are well formed and fail only on what they say.
    const std::vector<Case> cases = {
        {"truncated payload", [&] { return std::vector<uint8_t>(good.begin(), good.end() - 10); }, "truncated"},
        {"truncated header", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 20); }, "truncated"},
        {"empty", [&] { return std::vector<uint8_t>{}; }, "truncated"},
        {"wrong checksum", [&] { auto b = good; b[b.size() / 2] ^= 0x40; return b; }, "wrong checksum"},
        {"newer version", [&] { auto b = good; b[4] = 2; return b; }, "newer version"},
        {"another level", [&] { return game::encodeGhost(sampleRun(5)); }, "belongs to level 5"},
        {"not a number", [&] { auto b = good; setFloatAt(b, 24, std::nanf("")); return b; }, "absurd poses"},
        {"kilometres away", [&] { auto b = good; setFloatAt(b, 32, 5000.0f); return b; }, "absurd poses"},
        {"not a ghost", [&] { return std::vector<uint8_t>(64, 'x'); }, "not a ghost file"},
        {"a car the scene does not have", [&] { auto r = sampleRun(3); r.car = 9; return game::encodeGhost(r); },
         "car 9 is not in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = freshFolder();
        {
            const auto bytes = c.bytes();
            // The stream is a temporary, so the file is flushed and closed at the end of this
            // statement, before the run looks for it.
            std::ofstream(folder / game::ghostFileName(0, 3), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        // The stored best time is needed: without one the file would not be considered at all, and
        // no line would be logged.
        RecordsRun run(3, [](sky::PrefStore& p) { p.setFloat(keys::bestTimeKey(0, 3), 30.0f); }, folder);
        EXPECT_FALSE(run.records().ghostRacing);
        EXPECT_EQ(run.records().ghost().visual(), nullptr);
        size_t lines = 0;
        for (auto& line : run.level.eng.log().lines()) {
            // Searching backwards from position 0 can only match at the very start, so this is a
            // test for the prefix.
            if (line.text.rfind("Ghost ignored: ", 0) != 0) continue;
            ++lines;
            EXPECT_NE(line.text.find(c.why), std::string::npos) << line.text;
        }
        EXPECT_EQ(lines, 1u);
        run.level.seconds(1.0f);
        EXPECT_NEAR(run.clock(), 1.0, 0.021);  // the run goes on, without a ghost
    }
}

// A scene names the ghosts' folder inside the data folder only: an absolute path, "..", or a link out
// of the data folder is refused (one warning, no ghost), so level 0 cannot create or write a folder
// elsewhere; a folder below it is taken. A ghost file that is a FIFO is refused at once.
TEST(Ghost, TheFolderStaysInsideTheDataFolder) {
    // Both folders are made side by side in the temporary folder, so a path that climbs out of the
    // first can name the second. They are shared by all cases, and whatever leaks out stays there
    // for the check at the end.
    const auto data = freshFolder(), outside = freshFolder();
    std::filesystem::create_directory_symlink(outside, data / "link");
    struct Case {
        std::string folder;
        bool saved;
        const char* why;  // a part of the warning
    } cases[] = {
        {"ghosts/sub", true, ""},
        {"", true, ""},
        {(outside / "abs").string(), false, "must be a folder inside the data folder, named relative to it"},
        {"ghosts/../../" + outside.filename().string(), false, "may not hold \"..\""},
        {"link", false, "leaves the data folder through a symbolic link"},
        {"link/deeper", false, "leaves the data folder through a symbolic link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A plain Level is used because RecordsRun sets ghostFolder itself, and here that value is
        // what varies.
        Level level(onLevel(3), [&](game::GameManager&) {
            sky::engine().mutableConfig().dataDir = data.string();
            sky::engine().scenes().active()->create("RunRecords")->addComponent<RunRecords>()->ghostFolder = c.folder;
        });
        for (int i = 0; i < 60; ++i) {
            level.eng.input().feedControl("gas", 1.0f);
            level.frames(1);
        }
        // Each case has a new store, so this finish is a new best and a ghost would normally be
        // saved. If none appears, the folder was the reason.
        level.gm().levelCompleteFunction();
        game::finishSaves();  // the ghost is written on a worker
        // For an empty name the file is expected in "ghosts". Joining an absolute path replaces
        // the data folder altogether, so for that case the place looked at is the one outside.
        const std::string expected = (data / (c.folder.empty() ? "ghosts" : c.folder) / game::ghostFileName(0, 3)).string();
        EXPECT_EQ(std::filesystem::exists(expected), c.saved);
        if (!c.saved) EXPECT_TRUE(level.logHas(std::string("RunRecords.ghostFolder: '") + c.folder + "' "));
        if (!c.saved) EXPECT_TRUE(level.logHas(c.why));
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside)) << "a ghost was written outside the data folder";
    // Removing the tree deletes the symbolic link itself and does not follow it, so the outside
    // folder needs a removal of its own.
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(outside);
}

TEST(Ghost, AFifoInPlaceOfTheFileIsRefusedAtOnce) {
    auto folder = freshFolder();
    // Opening a FIFO for reading normally blocks until somebody writes to it, and nobody does
    // here. If the file's kind were not checked, the start of the level would hang instead of
    // failing.
    ASSERT_EQ(::mkfifo((folder / game::ghostFileName(0, 3)).c_str(), 0600), 0);
    // As with the damaged files, a best time has to be stored or the FIFO would never be looked
    // at.
    RecordsRun run(3, [](sky::PrefStore& p) { p.setFloat(keys::bestTimeKey(0, 3), 30.0f); }, folder);
    EXPECT_FALSE(run.records().ghostRacing);
    EXPECT_TRUE(run.level.logHas("is not a regular file (a FIFO); this run has no ghost"));
}

/*
 * Keeps the clock, best time, medal and ghost of a level run. beginRun() clears the run's state
 * and loads the stored best time with its ghost; once the clock is started, fixedUpdate() counts
 * steps, records the car's pose and moves the ghost along. finished() stops the clock, stores a
 * better time if the run is clean, and fills the result panel. Holds pause the counting without
 * ending the run, and a run that has lost cleanRun cannot regain it before the next beginRun().
 */
#include "game/gameplay/run_records.h"

#include <filesystem>

#include "engine/adnet/ad_networks.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/text.h"
#include "game/gameplay/best_times.h"
#include "game/gameplay/custom_run.h"
#include "game/track/custom_track.h"
#include "game/track/track_library.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_par.h"
#include "game/common/scene_helpers.h"
#include "game/common/setting_switch.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace game {

sky::Ref<RunRecords> RunRecords::instance;

namespace {

bool ghostsHidden() { return prefs().getInt(keys::GhostsOff) == 1; }

}  // namespace

void RunRecords::awake() {
    // The first live instance stays in charge. Nothing resets the reference on destruction, so
    // alive() decides whether a newcomer may take over.
    if (!instance.alive()) instance = this;
    // The hook captures no this and goes through instance, so it acts on whichever records are
    // live when the setting changes.
    hookSetting(keys::GhostsOff, [](int) {
        if (auto* records = instance.get()) records->ghost_.setVisible(!ghostsHidden());
    });
}

void RunRecords::onDestroy() { ghost_.clear(); }

void RunRecords::start() { showClock(); }

// A set ghostFolder wins; otherwise a store at data/prefs gives data/ghosts. An empty result, from
// a store without a path, means that ghosts are neither read nor written.
std::string RunRecords::ghostPath(int mode, int level) const {
    std::filesystem::path folder;
    if (!ghostFolder.empty()) {
        folder = ghostFolder;
    } else {
        const std::string& store = prefs().path();
        if (store.empty()) return "";
        folder = std::filesystem::path(store).parent_path() / "ghosts";
    }
    return (folder / (trackId_.empty() ? ghostFileName(mode, level) : trackGhostFileName(trackId_))).string();
}

// Run events ----------------------------------------------------------------------------------------

void RunRecords::beginRun() {
    // This also drops the holds and leaves the clock Idle, so callers must start it afterwards and
    // save any hold they want to keep.
    clock_.reset();
    recorder_.reset();
    newBest = false;
    medal = 0;
    checkpointThisRun_ = false;
    // A developer switch reported before control was given still spoils the run, because its name
    // outlives this reset; only restarted() empties it.
    cleanRun = developerSwitch_.empty();
    uncleanReason = cleanRun ? "" : "No record: developer switch on";
    if (auto* gm = GameManager::instance.get()) {
        runLevel = gm->levelToPlayPreference;
        runCar_ = gm->carPreferenceFromGarage;
    }
    runMode = selection().mode();
    trackId_.clear();
    if (customRun()) {
        // A player's track keeps its records by its id (track::recordKey); an unsaved edit keeps none.
        const std::string key = track::recordKey(runLevel);
        if (track::TrackLibrary::validId(key)) trackId_ = key;
        // The zero for a track without an id makes loadGhost() return early, before ghostPath()
        // could fall back to a file name built from mode and level.
        bestSeconds = trackId_.empty() ? 0.0f : trackBestTime(trackId_);
        if (!customRunFromStart()) {
            cleanRun = false;
            uncleanReason = "No record: started at a checkpoint";
        }
        loadGhost();
        showClock();
        return;
    }
    bestSeconds = bestTime(runMode, runLevel);
    // Must follow the lines above: it reads bestSeconds, and ghostPath() uses runMode, runLevel
    // and trackId_.
    loadGhost();
    showClock();
}

void RunRecords::controlGiven() {
    if (clock_.state() != RunClock::State::Idle) return;  // already running, or finished
    // A pause taken during the intro still holds when the car arrives.
    const RunClock before = clock_;
    beginRun();
    // RunHold::Ad is left out because fixedUpdate() sets or releases it on every step before
    // counting.
    for (RunHold reason : {RunHold::Pause, RunHold::Settings, RunHold::Failing})
        if (before.held(reason)) clock_.hold(reason);
    clock_.start();
}

void RunRecords::restarted() {
    developerSwitch_.clear();  // a restart plays what the store says, without the start-up switches
    beginRun();
    // The clock runs at once, so a controlGiven() arriving later finds it no longer Idle and
    // changes nothing.
    clock_.start();
}

void RunRecords::checkpointSaved() {
    checkpointThisRun_ = true;
    // Unlike checkpointThisRun_, this is not cleared by beginRun(). After a save, a restart and a
    // return to that checkpoint the two are true and false, which makes the run unclean.
    checkpointInScene_ = true;
}

// The saver keeps the last checkpoint of the scene across restarts; a car put there before this run
// reached a checkpoint of its own skips the part of the track between.
void RunRecords::putAtCheckpoint() {
    if (checkpointInScene_ && !checkpointThisRun_) markUnclean("No record: old checkpoint used");
}

void RunRecords::developerSwitchUsed(const std::string& what) {
    developerSwitch_ = what;
    sky::logInfo("Developer switch " + what + " is on");
    markUnclean("No record: developer switch on");
}

void RunRecords::markUnclean(const std::string& why) {
    if (!cleanRun || clock_.state() == RunClock::State::Finished) return;  // the first reason stands
    cleanRun = false;
    uncleanReason = why;
    // Logs the part after the colon and space, "old checkpoint used" for "No record: old
    // checkpoint used", so every reason passed in needs that form.
    sky::logInfo("This run sets no record: " + why.substr(why.find(':') + 2));
}

void RunRecords::hold(RunHold reason) { clock_.hold(reason); }
void RunRecords::release(RunHold reason) { clock_.release(reason); }

void RunRecords::finished() {
    // A second report, or one before control was given, stops here, so a run is stored once. A
    // held clock is still Running and passes.
    if (clock_.state() != RunClock::State::Running) return;
    clock_.finish();
    runSeconds = static_cast<float>(clock_.seconds());
    sky::logInfo("Run finished in " + formatGap(clock_.seconds()));
    if (customRun()) {
        newBest = cleanRun && !trackId_.empty() && recordTrackBestTime(trackId_, clock_.seconds());
        if (!trackId_.empty()) bestSeconds = trackBestTime(trackId_);
        medal = cleanRun ? static_cast<int>(medalFor(clock_.seconds(), runParTimes(runLevel))) : 0;
        if (newBest) saveGhost();
        customRunFinished(clock_.seconds(), cleanRun);
        showClock();
        fillPanel();
        return;
    }
    // The order of the test matters: an unclean run never reaches recordBestTime(), so the stored
    // time stays as it was.
    newBest = cleanRun && recordBestTime(runMode, runLevel, clock_.seconds());
    // Read after the store, so it already includes this run if it set the record.
    bestSeconds = bestTime(runMode, runLevel);
    medal = cleanRun ? static_cast<int>(medalFor(clock_.seconds(), levelParTimes(runLevel))) : 0;
    if (newBest) saveGhost();
    showClock();
    fillPanel();
}

// Every counted step: the clock, this run's pose for a future ghost, and the best run's ghost.
void RunRecords::fixedUpdate() {
    const auto* ads = sky::adnet::AdNetworks::current();
    if (ads && ads->overlay()) clock_.hold(RunHold::Ad);
    else clock_.release(RunHold::Ad);
    // A step that is not counted records no pose and leaves the ghost where it is, which keeps
    // both in line with the clock.
    if (!clock_.step(sky::engine().time().fixedDeltaTime)) return;
    if (auto* gm = GameManager::instance.get()) {
        if (auto* car = gm->carClone.get()) recorder_.record(car->transform().position(), car->transform().rotation());
    }
    // steps() already includes the current step, so the first counted one shows index 0.
    ghost_.showStep(clock_.steps() - 1);
}

// Late, so a panel opened during this frame's updates already hides the clock.
void RunRecords::lateUpdate() { showClock(); }

void RunRecords::showClock() {
    runSeconds = static_cast<float>(clock_.seconds());
    // Like the level title, the clock stays out of sight while any panel is up, so it never shows
    // through one; it comes back when the panel goes.
    if (auto* label = clockLabel.get()) {
        const bool shown = !sky::ModalPanel::anyShown();
        if (label->enabled() != shown) label->setEnabled(shown);
    }
    const int32_t cs = clock_.centiseconds();
    // The label is rewritten only when the hundredths change: 42.371 and 42.374 both give 4237.
    if (cs == shownCentis_) return;
    shownCentis_ = cs;
    setLabel(clockLabel, formatRunTime(clock_.seconds()));
}

void RunRecords::fillPanel() {
    const ParTimes par = runParTimes(runLevel);
    setLabel(runTimeText, "Time " + formatRunTime(clock_.seconds()));
    if (newBest) setLabel(bestTimeText, "New best time!");
    else setLabel(bestTimeText, bestSeconds > 0.0f ? "Best " + formatRunTime(bestSeconds) : "");
    // An unclean run shows its reason in place of the medal line.
    setLabel(medalText, cleanRun ? medalLine(clock_.seconds(), par) : uncleanReason);
    if (auto* text = medalText.get()) {
        // The line takes the medal's colour; without a medal it is a plain light grey.
        text->color = medal != 0 ? medalColor(static_cast<Medal>(medal)) : sky::Color{0.78f, 0.82f, 0.92f, 1.0f};
    }
    if (auto* image = medalImage.get()) {
        image->color = medalColor(static_cast<Medal>(medal));
        setShown(&image->object(), medal != 0);
    }
}

// Ghosts --------------------------------------------------------------------------------------------

void RunRecords::loadGhost() {
    // Cleared before any check, so each early return below leaves the run without a ghost instead
    // of with the previous one.
    ghost_.clear();
    ghostRacing = false;
    if (bestSeconds <= 0.0f) return;  // the ghost belongs to the stored best time: none, no ghost
    const std::string path = ghostPath(runMode, runLevel);
    if (path.empty()) return;
    const int level = ghostLevel(), mode = ghostMode();
    std::vector<uint8_t> bytes;
    std::string why;
    bool missing = false;
    if (!readWholeFile(path, bytes, why, &missing)) {
        // A best time can exist without a ghost file, for instance after a failed save, so a
        // missing file is not logged.
        if (!missing) sky::logWarn("Ghost ignored: " + why + "; this run has no ghost");
        return;
    }
    GhostRun run;
    if (!decodeGhost(bytes.data(), bytes.size(), level, mode, run, why)) {
        sky::logWarn("Ghost ignored: " + path + ": " + why + "; this run has no ghost");
        return;
    }
    auto* gm = GameManager::instance.get();
    if (!gm) return;
    // The car index comes from the file, while the list belongs to the current scene, so the entry
    // is checked before it is dereferenced below.
    if (run.car >= static_cast<int>(gm->vehiclesFromGarage.size()) || !gm->vehiclesFromGarage[run.car]) {
        sky::logWarn("Ghost ignored: " + path + ": car " + std::to_string(run.car) +
                     " is not in GameManager.vehiclesFromGarage; this run has no ghost");
        return;
    }
    const sky::TemplateRef tpl = gm->vehiclesFromGarage[run.car];
    ghost_.start(std::move(run), *tpl, ghostAlpha);
    ghost_.setVisible(!ghostsHidden());
    ghostRacing = true;
    // The run was moved into ghost_ above, so its time has to be read back from there.
    sky::logInfo("Racing the ghost of " + formatRunTime(ghost_.run().runSeconds));
}

void RunRecords::saveGhost() {
    const std::string path = ghostPath(runMode, runLevel);
    if (path.empty()) return;
    if (!recorder_.usable()) {
        sky::logWarn("Ghost not saved: this run's poses were not usable (not finite, too far away or too long)");
        return;
    }
    GhostRun run;
    run.level = ghostLevel();
    run.mode = ghostMode();
    run.car = runCar_;
    // The recorder is given poses without times, so the step length goes with them: 100 poses at
    // 0.02 s cover 2 seconds.
    run.stepSeconds = sky::engine().time().fixedDeltaTime;
    run.runSeconds = static_cast<float>(clock_.seconds());
    run.poses = recorder_.poses();
    std::string why;
    const auto bytes = encodeGhost(run, &why);
    std::error_code ec;
    // The error code is not examined, because a folder that could not be created makes the write
    // below fail, and that is logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // An empty encoding counts as failure and is tested first, so no empty file replaces an
    // existing ghost.
    if (bytes.empty() || !writeFileAtomically(path, bytes, why)) {
        sky::logWarn("Ghost not saved: " + why + "; check that the data folder is writable");
        return;
    }
    sky::logInfo("Ghost saved: " + path + " (" + std::to_string(run.poses.size()) + " poses, " +
                 std::to_string(bytes.size()) + " bytes)");
}

// Settings ------------------------------------------------------------------------------------------

void RunRecords::setGhostPreference(int off) { chooseSetting(keys::GhostsOff, off); }
void RunRecords::refreshGhostSwitch() { refreshSettingSwitches(object().scene(), keys::GhostsOff); }

void RunRecords::reflect(sky::ClassBuilder<RunRecords>& b) {
    SKY_REFLECT_FIELDS(b, RUN_RECORDS_FIELDS);
    // Bindings refer to these operations by string, so the names must stay even if the methods are
    // renamed.
    b.op("setGhostPreference", &RunRecords::setGhostPreference);
    b.op("refreshGhostSwitch", &RunRecords::refreshGhostSwitch);
}

}  // namespace game

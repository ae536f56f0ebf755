// RunRecords: the records of a level run in the gameplay scene: the run clock on the HUD, the best time
// per level and mode, the medal against the level's par times, the lines of the level-complete panel,
// and the ghost (recording this run, racing the best one). The level controller reports the run's
// moments through run_events.h; the first live RunRecords registers in `instance`. It owns its ghost
// copy; the scene fills the label fields. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "game/gameplay/ghost_player.h"
#include "game/gameplay/ghost_recorder.h"
#include "game/gameplay/medals.h"
#include "game/gameplay/run_clock.h"

namespace sky {
template <class T> class ClassBuilder;
class Image;
class Text;
}  // namespace sky

namespace game {

class RunRecords : public sky::Component {
public:
    static sky::Ref<RunRecords> instance;

    // Scene data ----------------------------------------------------------------------------------
    #define RUN_RECORDS_FIELDS(F)                                                                           \
        F(sky::Ref<sky::Text>, clockLabel) /* HUD: "0:42.37"; hidden while a modal panel is up */           \
        F(sky::Ref<sky::Text>, runTimeText) /* level-complete panel: "Time 0:42.37" */                      \
        F(sky::Ref<sky::Text>, bestTimeText) /* "Best 0:40.10", "New best time!" */                         \
        F(sky::Ref<sky::Text>, medalText) /* "Silver medal - 1.24 s to gold" */                             \
        F(sky::Ref<sky::Image>, medalImage) /* the medal in its colour; hidden without one */               \
        F(float, ghostAlpha, 0.35f)                                                                         \
        F(std::string, ghostFolder) /* "" = the "ghosts" folder beside the preference store */              \
        /* Set by code, for scenarios and tests -------------------------------------------------------- */ \
        F(float, runSeconds, 0.0f) /* the clock */                                                          \
        F(float, bestSeconds, 0.0f) /* best time of this level and mode (0 = none) */                       \
        F(int, medal, 0) /* of the last finish: 0 none, 1 bronze, 2 silver, 3 gold */                       \
        F(bool, newBest, false) /* the last finish set a new best time */                                   \
        F(bool, ghostRacing, false) /* a ghost of the best run drives along this run */                     \
        F(bool, cleanRun, true) /* this run may set records (see uncleanReason) */                          \
        F(std::string, uncleanReason) /* "" or why this run sets no record, the finish panel's line */     \
        F(int, runLevel, 0)                                                                                 \
        F(int, runMode, 0)
    SKY_FIELDS(RUN_RECORDS_FIELDS)

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;

    // The run's moments (called through run_events.h) ---------------------------------------------
    void controlGiven();  // the player can drive: the clock starts (the ghost is loaded first)
    void hold(RunHold reason);
    void release(RunHold reason);
    void finished();      // the finish line: stop, store a new best and its ghost, fill the panel
    void restarted();     // restart and next level: a new run from zero
    // What makes a run unclean: a clean run sets best times, medals and ghosts; an unclean one only
    // shows its time and says why on the finish panel.
    void checkpointSaved();     // the car reached a checkpoint in this run
    void putAtCheckpoint();     // reset or revive: the car is put at the saved checkpoint
    void developerSwitchUsed(const std::string& what);  // this run started under a developer switch

    // Settings: 1 hides ghosts, 0 shows them (stored under "GhostsOff"; the settings panel's SettingSwitch
    // shows it, and the ghost follows it at once).
    void setGhostPreference(int off);
    void refreshGhostSwitch();  // the ghost switches of the scene show the stored value

    const RunClock& clock() const { return clock_; }
    const GhostRecorder& recorder() const { return recorder_; }
    const GhostPlayer& ghost() const { return ghost_; }
    // "" when there is no data folder (in-memory store); a player's track's ghost while one is played.
    std::string ghostPath(int mode, int level) const;

    static void reflect(sky::ClassBuilder<RunRecords>& b);

private:
    void beginRun();
    void loadGhost();
    void saveGhost();
    void showClock();
    void fillPanel();

    RunClock clock_;
    GhostRecorder recorder_;
    GhostPlayer ghost_;
    void markUnclean(const std::string& why);

    // A player's track: its id (the records' key), and the level and mode its ghost file is stamped with.
    std::string trackId_;
    int ghostLevel() const { return trackId_.empty() ? runLevel : kTrackGhostLevel; }
    int ghostMode() const { return trackId_.empty() ? runMode : 0; }
    static constexpr int kTrackGhostLevel = 99;

    int runCar_ = 0;
    bool checkpointThisRun_ = false;    // a checkpoint was reached in the current run
    bool checkpointInScene_ = false;    // the saver holds a checkpoint of this scene (this run or earlier)
    std::string developerSwitch_;       // set at start-up, cleared by a restart (which re-reads the store)
    int32_t shownCentis_ = -1;
};

}  // namespace game

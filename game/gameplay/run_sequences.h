// RunSequences: the run's timed sequences, on the GameManager object beside the controller. Level
// complete (the pay-out, the celebration view, then the complete panel), level failed (the wait, then the
// failed panel), the reset to the last checkpoint and the revive after a rewarded video; and what they
// share: the car held by the run (the finish or the failed panel) and the routines endRun stops. The
// scene data they show and hide are GameManager's fields (the controller on the same object); the
// controller's operations of the same names forward here in one line, so buttons, triggers and scenarios
// call GameManager as before. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class GameManager;

class RunSequences : public sky::Component {
public:
    // Level complete: once per run; a car that touches the finish again is not paid again.
    void levelCompleteFunction();
    sky::Routine levelComplete();
    // Level failed: once until a revive or a restart.
    void GameOver();
    sky::Routine levelFailed();
    // Back to the last checkpoint, standing still; a short hold before physics moves the car again.
    void resetPosition();
    sky::Routine resetPosCo();
    // The revive after a rewarded video on the level-failed panel.
    void resetPositionAfterVideoAd();
    // Ends everything the current run still has going: the level-complete and level-failed sequences,
    // the reset hold, the celebration view, the car's stunt (tweens, spin, effect).
    void endRun();

    // A menu holds the car: the body stands still and the car's own tweens (a stunt) wait.
    void holdCar();
    // Let go after a menu, unless another menu is up or the run itself holds the car.
    void releaseCar();
    // The finish or the failed panel holds the car (not a menu).
    bool carHeldByRun() const { return carHeldByRun_; }

    static void reflect(sky::ClassBuilder<RunSequences>& b);

private:
    GameManager* manager();  // the controller on this object; nullptr (logged) without one
    void stopCarStunt();

    sky::RoutineId completeRoutine_ = 0;  // the running level-complete sequence, 0 when none
    sky::RoutineId failRoutine_ = 0;      // the running level-failed sequence
    sky::RoutineId resetRoutine_ = 0;     // the reset hold
    bool carHeldByRun_ = false;
};

}  // namespace game

// CarRecovery: a car that can no longer drive on never stays that way. On the level controller's object
// beside GameManager, it watches the live car during a run: a car on its roof, side or tail (tilted more
// than 60 degrees and nearly still) for a second, or one that has not moved a metre in 3 s with the gas
// held, shows the prompt ("Press R to reset" naming the reset key as bound, or "Tap to reset" once the
// player has used a touch screen; the prompt is a button that resets), and 5 s later the car goes back to
// the last checkpoint through GameManager::resetPosition, exactly as the reset button puts it. The reset
// key (or its gamepad button) resets at any time of a run.
// A car that frees itself meanwhile takes the prompt away. Nothing is watched while the run does not
// have the car: no car yet (the first level's intro), the car held (a menu, the reset hold, the finish,
// the failed panel), a stunt's scripted animation, a failure being handled, a panel or a full-screen
// advert up.
// Counts game time, so pause and the steering panel stand it still. Main thread only.
#pragma once

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "game/common/scene_helpers.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class GameManager;

class CarRecovery : public sky::Component {
public:
    #define CAR_RECOVERY_FIELDS(F)                                                                        \
        F(ObjectRef, prompt) /* shown while the car is stuck: a button bound to GameManager.resetPosition */ \
        F(sky::Ref<sky::Text>, promptText) /* its caption: how to reset on this device */                 \
        F(sky::Ref<sky::Text>, countdownText) /* "Back to the checkpoint in 5 s" */                       \
        F(float, stuckSeconds, 3.0f) /* gas held without moving a metre this long: stuck */             \
        F(float, flippedSeconds, 1.0f) /* on its roof, side or tail and nearly still this long */       \
        F(float, resetSeconds, 5.0f) /* from the prompt to the reset */
    SKY_FIELDS(CAR_RECOVERY_FIELDS)

    enum class Why { None, Flipped, Stuck };

    // What the watch sees now: why the prompt is up (None while it is not), and the game seconds left
    // until the car is put back.
    Why why() const { return why_; }
    float secondsToReset() const { return why_ == Why::None ? 0.0f : std::max(0.0f, resetSeconds - promptAge_); }
    // Whether the run has the car now (see the header comment); nothing is counted otherwise.
    bool watching() const;

    void start() override;
    void update() override;
    static void reflect(sky::ClassBuilder<CarRecovery>& b);

private:
    GameManager* manager() const;
    void clear();        // forget what was seen: the prompt goes, the counts start over
    void showPrompt(Why why);
    void refreshCaption();

    Why why_ = Why::None;
    float flippedFor_ = 0;   // seconds on its roof, side or tail
    float stillFor_ = 0;     // seconds within a metre of anchor_ with the gas held
    float promptAge_ = 0;    // seconds the prompt has been up
    float gasOffFor_ = 0;    // seconds since the gas was last held
    sky::Vec3 anchor_{};
    bool touchSeen_ = false; // the player has used a touch screen: the caption says "Tap"
    int shownCountdown_ = -1;
};

}  // namespace game

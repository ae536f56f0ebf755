// CarRecovery: the stuck or flipped car's prompt and its reset. See car_recovery.h.
#include "game/gameplay/car_recovery.h"

#include <cmath>
#include <string>

#include "engine/adnet/ad_networks.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/input_bindings.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/run_sequences.h"

namespace game {

namespace {
constexpr float kTiltedUp = 0.5f;       // the car's up axis this far from vertical (60 degrees): not on its wheels
constexpr float kNearlyStill = 2.5f;    // m/s: a tipped car slower than this is lying there, not rolling on
constexpr float kStillRadius = 1.0f;    // metres: a car held within this of where it stood has not moved
constexpr float kGasHeld = 0.5f;
constexpr float kGasLiftSeconds = 0.5f;
constexpr float kFreeRadius = 2.0f;     // metres from where the prompt came up: the car got away by itself
}  // namespace

GameManager* CarRecovery::manager() const {
    if (auto* gm = object().getComponent<GameManager>()) return gm;
    return GameManager::instance.get();
}

bool CarRecovery::watching() const {
    GameManager* gm = manager();
    if (!gm || gm->isGameOver || gm->levelCompleteStarted || gm->menuUp()) return false;
    if (sky::ModalPanel::anyShown()) return false;  // the steering panel, the loading screen, any panel up
    if (auto* s = object().getComponent<RunSequences>(); s && s->carHeldByRun()) return false;
    sky::SceneObject* car = gm->carClone.get();
    if (!car || !car->activeInHierarchy()) return false;  // the intro, or frozen for a scripted animation
    sky::RigidBody* body = gm->carBody();
    if (!body || body->kinematic()) return false;         // a menu, the reset hold, a stunt holds the car
    if (auto* tween = car->getComponent<sky::TweenComponent>(); tween && tween->isPlaying()) return false;
    if (const auto* ads = sky::adnet::AdNetworks::current(); ads && ads->overlay()) return false;
    return true;
}

void CarRecovery::start() {
    hide(prompt);
    refreshCaption();
}

void CarRecovery::clear() {
    why_ = Why::None;
    flippedFor_ = stillFor_ = promptAge_ = gasOffFor_ = 0;
    shownCountdown_ = -1;
    if (GameManager* gm = manager())
        if (auto* car = gm->carClone.get()) anchor_ = car->transform().position();
    hide(prompt);
}

void CarRecovery::refreshCaption() {
    // The reset key as the player has bound it ("Press R to reset" with the default keys).
    const std::string key = sky::bindings(sky::engine()).prompt(sky::Action::Reset);
    setLabel(promptText, touchSeen_ || key.empty() ? "Tap to reset" : "Press " + key + " to reset");
}

void CarRecovery::showPrompt(Why why) {
    why_ = why;
    promptAge_ = 0;
    shownCountdown_ = -1;
    if (GameManager* gm = manager())
        if (auto* car = gm->carClone.get()) anchor_ = car->transform().position();
    refreshCaption();
    show(prompt);
    sky::logInfo(why == Why::Flipped ? "Car on its roof, side or tail: the reset prompt is up"
                                     : "Car stuck with the gas held: the reset prompt is up");
}

void CarRecovery::update() {
    sky::Engine& e = sky::engine();
    const sky::Input& in = e.input();
    for (const sky::Pointer& p : in.pointers())
        if (p.touch && p.pressed && !touchSeen_) {
            touchSeen_ = true;
            refreshCaption();
        }
    if (!watching()) {
        if (why_ != Why::None || flippedFor_ > 0 || stillFor_ > 0) clear();
        return;
    }
    GameManager* gm = manager();
    if (sky::bindings(e).pressed(in, sky::Action::Reset)) {
        clear();
        gm->resetPosition();
        return;
    }
    sky::SceneObject* car = gm->carClone.get();
    sky::CarController* controller = gm->carController();
    sky::RigidBody* body = gm->carBody();
    const float dt = e.time().deltaTime;
    const sky::Vec3 at = car->transform().position();
    const bool tipped = car->transform().up().y < kTiltedUp && body->velocity().length() < kNearlyStill;
    const bool gas = controller && controller->lastInput().gas > kGasHeld;

    flippedFor_ = tipped ? flippedFor_ + dt : 0.0f;
    // A short lift of the gas (a finger slipping off the pedal) pauses the count; a longer one, or a
    // metre of way made, starts it over.
    gasOffFor_ = gas ? 0.0f : gasOffFor_ + dt;
    if ((at - anchor_).length() > kStillRadius || gasOffFor_ > kGasLiftSeconds) {
        stillFor_ = 0;
        anchor_ = at;
    } else if (gas) {
        stillFor_ += dt;
    }

    if (why_ == Why::None) {
        if (flippedFor_ >= flippedSeconds) showPrompt(Why::Flipped);
        else if (stillFor_ >= stuckSeconds) showPrompt(Why::Stuck);
        return;
    }
    // Up: the car may still get away by itself (back on its wheels and off the spot).
    const bool upright = car->transform().up().y >= kTiltedUp;
    if (upright && (at - anchor_).length() > kFreeRadius) {
        sky::logInfo("Car free again: the reset prompt goes");
        clear();
        return;
    }
    promptAge_ += dt;
    const int left = static_cast<int>(std::ceil(std::max(0.0f, resetSeconds - promptAge_)));
    if (left != shownCountdown_) {
        shownCountdown_ = left;
        setLabel(countdownText, "Back to the checkpoint in " + std::to_string(left) + " s");
    }
    if (promptAge_ >= resetSeconds) {
        sky::logInfo("Car put back at the last checkpoint");
        clear();
        gm->resetPosition();
    }
}

void CarRecovery::reflect(sky::ClassBuilder<CarRecovery>& b) { SKY_REFLECT_FIELDS(b, CAR_RECOVERY_FIELDS); }

}  // namespace game

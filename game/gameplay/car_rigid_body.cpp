/*
 * Sets the drag of the selected car model's body; both operations share one helper and differ only
 * in the value they pass.
 */
#include "game/gameplay/car_rigid_body.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "game/gameplay/game_manager.h"
#include "game/state/keys.h"

namespace game {

namespace {

void setModelDrag(float drag) {
    auto* gm = GameManager::instance.get();
    if (!gm) {
        sky::logError("carRigidBody: no live GameManager to take the animated car model from");
        return;
    }
    // The preference is read on each call, so after a change of selection the new model is the one
    // affected, and the old one keeps the drag it last got.
    auto* model = sky::checkedAt(gm->CarToPlay, sky::engine().prefs().getInt(keys::BusToPlay), "CarToPlay");
    if (!model || !model->alive()) return;
    if (auto* body = (*model)->getComponent<sky::RigidBody>()) body->setDrag(drag);
}

}  // namespace

void carRigidBody::reduceDrag() { setModelDrag(kLowDrag); }
void carRigidBody::IncreaseDrag() { setModelDrag(kHighDrag); }

void carRigidBody::reflect(sky::ClassBuilder<carRigidBody>& b) {
    b.op("reduceDrag", &carRigidBody::reduceDrag).op("IncreaseDrag", &carRigidBody::IncreaseDrag);
}

}  // namespace game

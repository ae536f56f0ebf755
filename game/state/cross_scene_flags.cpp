/*
 * Keeps a single holder of the flags: awake claims the static handle or destroys its own object,
 * and start, which relies on that claim, makes only the claimant outlive scene loads.
 */
#include "game/state/cross_scene_flags.h"

#include "engine/core/object.h"
#include "engine/io/registry.h"

namespace game {

sky::Ref<dontDestroyOnLoad> dontDestroyOnLoad::instance;

void dontDestroyOnLoad::awake() {
    if (!instance.alive()) {
        instance = this;
        return;
    }
    if (instance.get() != this) sky::destroy(&object());
}

void dontDestroyOnLoad::start() {
    if (instance.get() == this) sky::dontDestroyOnLoad(&object());
}

void dontDestroyOnLoad::reflect(sky::ClassBuilder<dontDestroyOnLoad>& b) {
    SKY_REFLECT_FIELDS(b, DONT_DESTROY_ON_LOAD_FIELDS);
}

void registerStateComponents() { sky::Registry::get().add<dontDestroyOnLoad>("dontDestroyOnLoad"); }

}  // namespace game

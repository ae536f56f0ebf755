// The one object that survives scene loads and carries two flags between the menu and the gameplay
// scene. The first holder created registers in `instance`; a later copy (the menu scene loaded again)
// destroys its own object, so the flags keep their values. Flags start false each run, never stored.
// Main thread only; readers must test `instance.alive()` (no holder exists until the menu scene ran).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Named as the scenes know it.
class dontDestroyOnLoad : public sky::Component {
public:
    static sky::Ref<dontDestroyOnLoad> instance;

    #define DONT_DESTROY_ON_LOAD_FIELDS(F)                                                                   \
        F(bool, comingFromGamePlay, false) /* the menu is entered from a level with a message for the hub */ \
        F(bool, comingFromGarage, false) /* the garage was left through a button that redirects the hub */
    SKY_FIELDS(DONT_DESTROY_ON_LOAD_FIELDS)

    void awake() override;
    void start() override;

    static void reflect(sky::ClassBuilder<dontDestroyOnLoad>& b);
};

// Registers the stored-state components (idempotent); game::registerCommonComponents calls it.
void registerStateComponents();

}  // namespace game

/*
 * Small lookups and a toggle for the menu scripts, all working on the engine's current scene state
 * and keeping none of their own.
 */
#include "game/template_menu/template_support.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace game::templ {

void toggle(sky::SceneObject* object) {
    // Flips the object's own flag, not the state it inherits from its parents.
    if (object && object->alive()) object->setActive(!object->activeSelf());
}

int sceneIndex(std::string_view name, std::string_view who) {
    int index = sky::engine().scenes().buildIndexOf(name);
    if (index < 0)
        sky::logError(std::string(who) + ": no scene named '" + std::string(name) +
                      "' in the build list; add it to assets/build.json or name a scene that is there");
    return index;
}

std::string activeSceneName() {
    sky::Scene* s = sky::engine().scenes().active();
    return s ? s->name() : std::string();
}

sky::AudioListener* sceneListener() {
    sky::Scene* active = sky::engine().scenes().active();
    for (const auto& ref : sky::AudioListener::all()) {
        sky::AudioListener* l = ref.get();
        // The owner is tested before object() is used, and the scene comparison passes over
        // listeners that belong to other scenes.
        if (l && l->hasOwner() && l->object().scene() == active) return l;
    }
    return nullptr;
}

}  // namespace game::templ

#include "game/template_menu/level_loader.h"

#include "engine/core/engine.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "game/template_menu/template_support.h"
#include "game/state/keys.h"

namespace game {

void LevelLoader::start() {
    for (auto& level : Levels) templ::setShown(level, false);
    if (Levels.empty()) {
        sky::logError("LevelLoader: 'Levels' is empty; add the scene's level objects to it");
        return;
    }
    const long long id = sky::engine().prefs().getInt(keys::LevelID);
    const long long last = static_cast<long long>(Levels.size()) - 1;
    if (id > last) {
        // A level id past the list (a list shorter than the level count) falls back to the last level,
        // so the scene still has something to drive on; the line says which list is short.
        sky::logError("LevelLoader: LevelID " + std::to_string(id) + " is past the last of " +
                      std::to_string(Levels.size()) + " 'Levels'; showing the last one");
        templ::setShown(Levels.back(), true);
        return;
    }
    if (auto* level = sky::checkedAt(Levels, id, "Levels")) templ::setShown(*level, true);
}

void LevelLoader::reflect(sky::ClassBuilder<LevelLoader>& b) {
    SKY_REFLECT_FIELDS(b, LEVEL_LOADER_FIELDS);
}

}  // namespace game

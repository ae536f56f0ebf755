/*
 * Opens level buttons from stored progress at start, then answers clicks: a level button only
 * stores its choice and loads no scene, while the back button loads the menu scene. Buttons past
 * the stored progress are not touched, so they keep the state the scene gave them. Both click
 * handlers are registered as named operations in reflect().
 */
#include "game/template_menu/level_manager.h"

#include "engine/core/engine.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/state/keys.h"
#include "game/state/scene_names.h"
#include "game/state/selection.h"

namespace game {

namespace {

// The picture is an image in the scene; an unlocked button takes over its whole look.
void showPicture(sky::Button& button, const sky::Image* picture) {
    if (!picture) return;
    auto* image = button.object().getComponent<sky::Image>();
    if (!image) return;
    image->color = picture->color;
    image->cornerRadius = picture->cornerRadius;
    image->material = picture->material;
    image->icon = picture->icon;
    image->outline = picture->outline;
    image->outlineColor = picture->outlineColor;
}

}  // namespace

void LevelManager::start() {
    auto& eng = sky::engine();
    eng.time().timeScale = 1.0f;
    // LevelsCompleted 2 opens buttons 0, 1 and 2; a negative value opens none, and a shorter list
    // simply ends the loop.
    for (size_t i = 0; i < buttons.size() && static_cast<long long>(i) <= eng.prefs().getInt(keys::LevelsCompleted);
         ++i) {
        sky::Button* button = buttons[i].get();
        // An empty slot is passed over but still counts as a level.
        if (!button) continue;
        button->setInteractable(true);
        showPicture(*button, Unlockedimage.get());
    }
}

void LevelManager::OnLevelButtonClick(int levelToPlay) { selection().setLevel(levelToPlay); }

void LevelManager::onBackButtonClick() { sky::engine().scenes().loadScene(game::scenes::Menu); }

void LevelManager::reflect(sky::ClassBuilder<LevelManager>& b) {
    SKY_REFLECT_FIELDS(b, LEVEL_MANAGER_FIELDS);
    b.op("OnLevelButtonClick", &LevelManager::OnLevelButtonClick)
        .op("onBackButtonClick", &LevelManager::onBackButtonClick);
}

}  // namespace game

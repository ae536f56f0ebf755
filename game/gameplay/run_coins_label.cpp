/*
 * Rebuilds the coin text every frame from GameManager's count and assigns it only when it differs
 * from the text shown.
 */
#include "game/gameplay/run_coins_label.h"

#include "engine/io/field_types.h"
#include "engine/ui/text.h"
#include "game/gameplay/game_manager.h"

namespace game {

void RunCoinsLabel::update() {
    sky::Text* t = label.get();
    GameManager* gm = GameManager::instance.get();
    // Without a label or a live GameManager, the last text stays.
    if (!t || !gm) return;
    std::string text = prefix + std::to_string(gm->gamePlayCoins);
    if (t->text != text) t->text = std::move(text);
}

void RunCoinsLabel::reflect(sky::ClassBuilder<RunCoinsLabel>& b) {
    SKY_REFLECT_FIELDS(b, RUN_COINS_LABEL_FIELDS);
}

}  // namespace game

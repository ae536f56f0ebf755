/*
 * Ties stored progress to what the player can press in the level panel. Enabling the panel picks a
 * mode, and that mode's container, promotion tiles and button states all follow from it. The
 * progress counter is an index: it decides which buttons open, which label is marked, which scroll
 * position is used and which presses selectLevel accepts. Promotion tiles are tracked by their tag
 * alone, so clearing them searches the scene for that tag. Scene references may be unset, and a
 * step whose reference is missing is skipped.
 */
#include "game/menu/level_selection_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/menu/menu_common.h"
#include "game/state/level_catalogue.h"
#include "game/state/selection.h"
#include "game/track/custom_track.h"

namespace game {

using namespace menu;

namespace {

constexpr const char* kTileTag = "Cross Promo AD";

// Button labels are found by child order: child 0 holds the title, child 1 the label that takes
// the state colour. Reordering a button's children in the scene breaks both. Null means the child
// or its text is missing.
sky::Text* labelOf(sky::SceneObject* button, size_t child) {
    if (!button || child >= button->childCount()) return nullptr;
    return button->children()[child]->getComponent<sky::Text>();
}

}  // namespace

void levelSelectionManager::awake() {
    // Titles come from the catalogue, so a renamed level reads the same in the menu and in the level.
    const auto& catalogue = LevelCatalogue::current();
    // Both mode lists take titles by position, so button i of either list shows catalogue title i.
    // The loop ends at the shorter of list and catalogue; surplus buttons keep their scene text.
    for (auto* list : {&dayLevels, &autumnLevels})
        for (size_t i = 0; i < list->size() && i < catalogue.levels().size(); ++i)
            if (auto* title = labelOf((*list)[i].get(), 0)) title->setText(catalogue.levels()[i].title);
}

int levelSelectionManager::levelCount() const {
    // With an empty catalogue the day buttons set the count. If both are empty the count is 0, and
    // selectLevel then refuses every index.
    int n = LevelCatalogue::current().count();
    return n > 0 ? n : static_cast<int>(dayLevels.size());
}

int levelSelectionManager::shownMode() const {
    const int mode = selection().mode();
    if (mode >= 0 && static_cast<size_t>(mode) < levelBasedOnModes.size()) return mode;
    sky::logError("levelSelectionManager: \"ModeToPlay\" " + std::to_string(mode) +
                  " names no entry of levelBasedOnModes; showing mode 0");
    // 0 is also returned when levelBasedOnModes is empty, so callers must test for that before
    // indexing with the result.
    return 0;
}

int levelSelectionManager::progressCounter() const {
    return selection().unlockedThrough();  // each mode unlocks by its own counter
}

std::vector<sky::Ref<sky::SceneObject>>& levelSelectionManager::buttonsOf(int mode) {
    // Mode 1 without autumn buttons, and any other mode, falls back to the day buttons.
    return mode == 1 && !autumnLevels.empty() ? autumnLevels : dayLevels;
}

void levelSelectionManager::onEnable() {
    resetLevelsPositons();
    setShown(myTracksPanel, false);
    setShown(backgroundImage, true);
    const int mode = shownMode();
    auto* container = levelBasedOnModes.empty() ? nullptr : levelBasedOnModes[static_cast<size_t>(mode)].get();
    for (auto& c : levelBasedOnModes) setShown(c, c.get() == container);
    auto* view = backgroundImage.get() ? backgroundImage->getComponent<sky::ScrollView>() : nullptr;
    if (view) view->setContent(container);
    placePromotionTiles(mode);
    updateLevelButtons(mode);
}

void levelSelectionManager::onDisable() { resetLevelsPositons(); }

void levelSelectionManager::resetLevelsPositons() {
    auto* home = resetPosition.get();
    if (!home) return;
    for (auto& c : levelBasedOnModes)
        if (auto* o = c.get()) o->transform().setPosition(home->transform().position());
}

void levelSelectionManager::placePromotionTiles(int mode) {
    // A visit replaces the tiles of the last one instead of piling a new set on top.
    destroyAllAds();
    if (crossPromoAdImage.empty()) return;
    if (crossPromoAdsToAssign.empty()) {
        sky::logError("levelSelectionManager: crossPromoAdsToAssign is empty; give it at least one tile template");
        return;
    }
    // Each pass draws on its own, so two tiles may share a template. A missing placeholder,
    // container or template skips just that tile.
    for (size_t i = 0; i < crossPromoAdImage.size(); ++i) {
        const int r = sky::engine().random().range(0, static_cast<int>(crossPromoAdsToAssign.size()));
        randomNumber = r;
        auto* slot = sky::checkedAt(crossPromoButtons, static_cast<long long>(i), "crossPromoButtons");
        auto* parent = levelBasedOnModes.empty() ? nullptr : levelBasedOnModes[static_cast<size_t>(mode)].get();
        const auto& tpl = crossPromoAdsToAssign[static_cast<size_t>(r)];
        if (!slot || !slot->get() || !parent || !tpl) continue;
        sky::SceneObject& place = slot->get()->object();
        sky::SceneObject* copy = sky::instantiate(*tpl, place.transform().position(), sky::Quat{}, parent);
        if (!copy) continue;
        // destroyAllAds finds the copy by this tag; without it the tile would stay after the next
        // clearing.
        copy->setTag(kTileTag);
        // The tile takes the placeholder's spot in the list's layout.
        if (auto* from = place.getComponent<sky::UiRect>())
            if (auto* to = copy->getComponent<sky::UiRect>()) {
                to->anchorMin = from->anchorMin;
                to->anchorMax = from->anchorMax;
                to->pivot = from->pivot;
                to->anchoredPosition = from->anchoredPosition;
                to->sizeDelta = from->sizeDelta;
            }
        // Each tile opens the address of the template it was copied from.
        if (auto* link = sky::checkedAt(crossPromoLinkToAssign, r, "crossPromoLinkToAssign"))
            if (auto* button = copy->getComponent<sky::Button>()) {
                sky::Binding open;
                open.target = this;
                open.call = "linkOpenerWithParameter";
                open.arg = sky::Arg::ofString(*link);
                // The assignment replaces the click actions copied from the template. If there is
                // no link at index r, those actions stay.
                button->onClick = {open};
            }
        sky::logInfo("Ads instatiated");
    }
}

void levelSelectionManager::updateLevelButtons(int mode) {
    auto& buttons = buttonsOf(mode);
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* o = buttons[i].get();
        if (!o) continue;
        auto* button = o->getComponent<sky::Button>();
        // A locked level wears a padlock: its child "Locked" covers the button and takes the press.
        const bool locked = static_cast<int>(i) > progressCounter();
        if (auto* padlock = o->find("Locked")) padlock->setActive(locked);
        if (locked) {
            if (button) button->setInteractable(false);
            continue;
        }
        if (button) button->setInteractable(true);
        // Repainting every open label also clears the highlight left on an earlier "next" level.
        if (auto* label = labelOf(o, 1)) label->color = unlockedLevelColor;
    }
    const int next = progressCounter();
    // With 10 levels and a counter of 10, 10 > 9 ends here. A counter of 9 still marks the last
    // level.
    if (next > levelCount() - 1) return;  // every level done: nothing to mark or scroll to
    if (auto* entry = sky::checkedAt(buttons, next, "level buttons"))
        if (auto* label = labelOf(entry->get(), 1)) label->color = currentLevelColor;
    startRoutine(changeSliderValue());
}

sky::Routine levelSelectionManager::changeSliderValue() {
    co_await sky::WaitSeconds{0};
    auto* view = myScrollRect.get();
    auto* p = sky::checkedAt(scrollrectPosition, progressCounter(), "scrollrectPosition");
    // Both axes get the same value, so one list of positions serves a horizontal or a vertical
    // view.
    if (view && p) view->setNormalizedPosition({*p, *p});
}

void levelSelectionManager::changeSliderValueFunction() { startRoutine(changeSliderValue()); }

void levelSelectionManager::selectLevel(int levelToPlay) {
    if (levelToPlay < 0 || levelToPlay >= levelCount()) {
        sky::logError("levelSelectionManager: there is no level " + std::to_string(levelToPlay) + " (the game has " +
                      std::to_string(levelCount()) + " levels, 0 to " + std::to_string(levelCount() - 1) +
                      "); nothing changed");
        return;
    }
    // With a counter of 3, level 3 is accepted and level 4 refused. The range test comes first, so
    // a bad index is reported as an error and not as a locked level.
    if (levelToPlay > progressCounter()) {
        sky::logWarn("levelSelectionManager: level " + std::to_string(levelToPlay) +
                     " is locked; finish the levels before it first. Nothing changed");
        return;
    }
    selection().setLevel(levelToPlay);
    track::clearActiveTrack();  // a built-in level, not the player's track played last
    destroyAllAds();
}

void levelSelectionManager::lockedLevelPressed(int level) {
    if (level <= progressCounter() || level >= levelCount()) return;  // not locked: its own button acts
    // Level n (from 1) opens once the one before it is finished.
    sky::logInfo("levelSelectionManager: level " + std::to_string(level) + " is locked");
    auto* note = lockedLevelNote.get();
    if (!note) return;
    // The index counts from 0 and the text from 1, so the locked index equals the shown number of
    // the level before it: index 3, the fourth level, reads "Finish level 3 to open".
    note->setText("Finish level " + std::to_string(level) + " to open");
    note->object().setActive(true);
    // Drops the hide still pending from an earlier press, which would otherwise cut the new note
    // short.
    cancelInvoke("hideLockedNote");
    invoke("hideLockedNote", lockedNoteSeconds);
}

void levelSelectionManager::hideLockedNote() {
    if (auto* note = lockedLevelNote.get()) note->object().setActive(false);
}

void levelSelectionManager::turnOffAllLevels() {
    destroyAllAds();
    hideAll(levelBasedOnModes);
}

// Any object in the scene with the tag goes, whoever placed it, so permanent objects must not
// carry it. Tiles are gathered first and destroyed afterwards, so the scene's objects are not
// changed while being walked. Those already pending destruction are passed over.
void levelSelectionManager::destroyAllAds() {
    sky::Scene* scene = object().scene();
    if (!scene) return;
    std::vector<sky::SceneObject*> tiles;
    scene->forEachObject([&](sky::SceneObject& o) {
        if (o.compareTag(kTileTag) && !o.destroyPending()) tiles.push_back(&o);
    });
    for (auto* t : tiles) sky::destroy(t);
}

void levelSelectionManager::linkOpener() {
    // Uses the last template drawn, whichever tile was pressed; the tiles placed here carry their
    // own link instead.
    if (auto* link = sky::checkedAt(crossPromoLinkToAssign, randomNumber, "crossPromoLinkToAssign"))
        openLink(*link);
}

void levelSelectionManager::linkOpenerWithParameter(std::string linkToOpen) {
    openLink(linkToOpen);
}

void levelSelectionManager::reflect(sky::ClassBuilder<levelSelectionManager>& b) {
    using L = levelSelectionManager;
    SKY_REFLECT_FIELDS(b, LEVEL_SELECTION_MANAGER_FIELDS);
    // Names are matched as text: "hideLockedNote" and "linkOpenerWithParameter" are also written
    // as strings above, so a rename must change both places.
    b.op("resetLevelsPositons", &L::resetLevelsPositons)
        .op("changeSliderValue", &L::changeSliderValue)
        .op("changeSliderValueFunction", &L::changeSliderValueFunction)
        .op("selectLevel", &L::selectLevel)
        .op("lockedLevelPressed", &L::lockedLevelPressed)
        .op("hideLockedNote", &L::hideLockedNote)
        .op("turnOffAllLevels", &L::turnOffAllLevels)
        .op("destroyAllAds", &L::destroyAllAds)
        .op("linkOpener", &L::linkOpener)
        .op("linkOpenerWithParameter", &L::linkOpenerWithParameter);
}

}  // namespace game

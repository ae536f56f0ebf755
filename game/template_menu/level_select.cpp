/*
 * Fills a level list from stored progress, then takes a choice in two steps. onEnable reads the
 * unlocked count into temp and refreshes locks, times and stars; SelectLevel tests the entry
 * against temp, keeps it in tempID and opens the dialog; SelectLevelNow stores tempID and loads
 * the scene. So temp is only as fresh as the last activation, and SelectLevelNow relies on
 * SelectLevel having set tempID.
 */
#include "game/template_menu/level_select.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/template_menu/pause_men.h"
#include "game/template_menu/template_support.h"
#include "game/state/keys.h"

namespace game {

std::string bestTimeText(float minutes, float seconds) {
    // Whole minutes carry out of the seconds, so a time kept as 599 seconds reads 09:59, not 00:599;
    // a negative or unreadable time shows as no time at all.
    double total = double(minutes) * 60.0 + double(seconds);
    // NaN fails every ordering test, so total < 0 alone would let it through.
    if (!std::isfinite(total) || total < 0) total = 0;
    // Bounds the value so the cast to long long stays in range; converting a double too large for
    // it is undefined.
    total = std::min(total, 1e12);
    const auto whole = static_cast<long long>(std::floor(total));
    const long long m = whole / 60, s = whole % 60;
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(m) + ":" + two(s);
}

void LevelSelect::onEnable() {
    auto& prefs = sky::engine().prefs();
    temp = prefs.getInt(keys::LevelNum);
    // Locks are only hidden here, never shown again: with LevelNum 3, entries 0 to 2 lose theirs.
    for (int i = 0; i < temp; ++i) {
        auto* lock = sky::checkedAt(Locks, i, "Locks");
        if (!lock) break;  // one line for a list shorter than the unlocked count
        templ::setShown(*lock, false);
    }
    // Shared by the whole loop, so short star lists log one line per activation rather than one
    // per entry.
    bool shortListLogged = false;
    for (size_t i = 0; i < bestTime.size(); ++i) {
        const int entry = static_cast<int>(i);
        const float m = prefs.getFloat(keys::minutesKey(entry));
        const float s = prefs.getFloat(keys::secondsKey(entry));
        templ::setLabel(bestTime[i], bestTimeText(m, s));
        showStars(entry, shortListLogged);
    }
}

void LevelSelect::showStars(int entry, bool& shortListLogged) {
    const size_t i = static_cast<size_t>(entry);
    // All three lists are tested before any is indexed, so an entry has its full set of stars
    // updated or is left alone.
    if (i >= star1Level.size() || i >= star2Level.size() || i >= star3Level.size()) {
        if (!shortListLogged)
            sky::logError("LevelSelect: the star lists (star1Level " + std::to_string(star1Level.size()) +
                          ", star2Level " + std::to_string(star2Level.size()) + ", star3Level " +
                          std::to_string(star3Level.size()) + ") are shorter than the " +
                          std::to_string(bestTime.size()) + " entries of 'bestTime'; fill one star per entry");
        shortListLogged = true;
        return;
    }
    const int stars = sky::engine().prefs().getInt(keys::starKey(entry));
    if (stars < 0 || stars > 3) {
        sky::logError("LevelSelect: " + keys::starKey(entry) + " holds " + std::to_string(stars) +
                      ", not 0 to 3; the stars of entry " + std::to_string(entry) + " are left as they are");
        return;
    }
    // Stars add up: a stored 2 shows the first and second and hides the third.
    templ::setShown(star1Level[i], stars >= 1);
    templ::setShown(star2Level[i], stars >= 2);
    templ::setShown(star3Level[i], stars >= 3);
}

void LevelSelect::SelectLevel(int id) {
    if (id < 0 || static_cast<size_t>(id) >= bestTime.size()) {
        sky::logError("LevelSelect: no entry " + std::to_string(id) + " (the list has " +
                      std::to_string(bestTime.size()) + "); a level button passes its own entry number");
        return;
    }
    // temp is a count, so with temp 3 entry 2 opens and entry 3 does not.
    if (id >= temp) return;  // locked
    tempID = id;
    templ::setShown(selectDialog, true);
}

void LevelSelect::SelectLevelNow() {
    // Where to go is checked first: a scene that is not in the build list leaves everything as it is.
    const std::string target = inGarage ? levelName : templ::activeSceneName();
    const int index = templ::sceneIndex(target, inGarage ? "LevelSelect.levelName" : "LevelSelect (reloading the active scene)");
    if (index < 0) return;
    templ::setShown(loading, true);
    if (!inGarage) {
        if (auto* pause = PauseMen::onObjectOrAncestor(object())) pause->Resume();
        else sky::logError("LevelSelect: no PauseMen on '" + object().path() +
                           "' or above it; put the list under the pause menu or set inGarage");
    }
    // Stored before the load, because LevelLoader::start reads LevelID to pick the level it shows.
    sky::engine().prefs().setInt(keys::LevelID, tempID);
    sky::engine().scenes().loadScene(index);
}

void LevelSelect::reflect(sky::ClassBuilder<LevelSelect>& b) {
    SKY_REFLECT_FIELDS(b, LEVEL_SELECT_FIELDS);
    b.op("SelectLevel", &LevelSelect::SelectLevel)
        .op("SelectLevelNow", &LevelSelect::SelectLevelNow);
}

}  // namespace game

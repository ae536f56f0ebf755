/*
 * Shows a level's stored best time and the medal worked out from it, both recomputed on each
 * enable, so the medal follows the current par times.
 */
#include "game/gameplay/level_record_badge.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/gameplay/best_times.h"
#include "game/gameplay/level_par.h"
#include "game/gameplay/medals.h"
#include "game/gameplay/run_clock.h"
#include "game/common/scene_helpers.h"

namespace game {

void LevelRecordBadge::onEnable() { refresh(); }

void LevelRecordBadge::refresh() {
    // A widget found by child name is kept in the field, so the search repeats only while the
    // reference is dead.
    if (!bestTimeText.alive())
        if (auto* o = object().find("BestTime")) bestTimeText = o->getComponent<sky::Text>();
    if (!medalImage.alive())
        if (auto* o = object().find("Medal")) medalImage = o->getComponent<sky::Image>();
    const float best = bestTime(mode, level);
    // A best time of 0 earns no medal, so an unfinished level hides both widgets.
    medal = static_cast<int>(medalFor(best, levelParTimes(level)));
    setLabel(bestTimeText, best > 0.0f ? formatRunTime(best) : std::string());
    // The time sits on a pill of its own; without a time neither shows.
    if (auto* t = bestTimeText.get()) setShown(&t->object(), best > 0.0f);
    // A level without valid par times still shows its time, but its medal stays 0 and the image is
    // hidden.
    if (auto* image = medalImage.get()) {
        image->color = medalColor(static_cast<Medal>(medal));
        setShown(&image->object(), medal != 0);
    }
}

void LevelRecordBadge::reflect(sky::ClassBuilder<LevelRecordBadge>& b) {
    SKY_REFLECT_FIELDS(b, LEVEL_RECORD_BADGE_FIELDS);
    b.op("refresh", &LevelRecordBadge::refresh);
}

}  // namespace game

/*
 * Uses the level number as a zero-based index into the catalogue; out of range gives zeros, which
 * ParTimes::valid() rejects.
 */
#include "game/gameplay/level_par.h"

#include "game/state/level_catalogue.h"

namespace game {

ParTimes levelParTimes(int level) {
    const auto& levels = LevelCatalogue::current().levels();
    if (level < 0 || level >= static_cast<int>(levels.size())) return {};
    const LevelEntry& e = levels[static_cast<size_t>(level)];
    return {e.parGold, e.parSilver, e.parBronze};
}

}  // namespace game

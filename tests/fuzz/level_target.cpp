// The level catalogue (levels/catalogue.json), the level file the game itself reads: parsed, then every
// entry and title asked for, inside the catalogue and just outside it. (Track files are read only by the
// level builder, tools/levels, which has its own bad-input cases.)
#include <string>

#include "game/state/level_catalogue.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/fuzz/fuzz_target.h"

SKY_FUZZ_TARGET(level) {
    sky::fuzz::game();  // checked lookups log through the running engine
    game::LevelCatalogue c;
    std::string error;
    if (c.parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        for (int i = -1; i <= c.count(); ++i) {
            (void)c.entry(i);
            (void)c.displayTitle(i);
        }
    }
    sky::fuzz::resetGame();
    return 0;
}

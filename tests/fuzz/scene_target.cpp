// Scene files: the bytes as "scenes/fuzz.json", loaded whole; a scene that loads is made active and runs
// a few frames, so every component's awake, start and update meets the values it was given.
#include "engine/core/scene_manager.h"
#include "engine/io/scene_file.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/fuzz/fuzz_target.h"

SKY_FUZZ_TARGET(scene) {
    auto& g = sky::fuzz::game();
    sky::fuzz::writeFile(g.assets + "/scenes/fuzz.json", data, size);
    std::string error;
    auto scene = sky::SceneBuilder::buildNow("scenes/fuzz.json", 1, g.engine().assets(), error);
    if (scene) {
        g.engine().scenes().setActive(std::move(scene));
        for (int i = 0; i < 3; ++i) g.engine().frame(1.0f / 60.0f);
    }
    sky::fuzz::resetGame();
    return 0;
}

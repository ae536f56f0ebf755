// Template files: the bytes as "templates/fuzz.json", loaded as a template asset; one that loads is
// copied into an empty active scene (references remapped, lifecycle run) and the copy runs a few frames.
#include "engine/core/scene_manager.h"
#include "engine/io/assets.h"
#include "engine/io/template.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/fuzz/fuzz_target.h"

SKY_FUZZ_TARGET(template) {
    auto& g = sky::fuzz::game();
    sky::fuzz::writeFile(g.assets + "/templates/fuzz.json", data, size);
    auto& assets = g.engine().assets();
    assets.forget<sky::Template>("fuzz");
    std::string error;
    if (auto tpl = assets.get<sky::Template>("fuzz", &error)) {
        sky::instantiate(*tpl, {0.0f, 1.0f, 0.0f}, sky::Quat{});
        for (int i = 0; i < 3; ++i) g.engine().frame(1.0f / 60.0f);
    }
    assets.forget<sky::Template>("fuzz");
    sky::fuzz::resetGame();
    return 0;
}

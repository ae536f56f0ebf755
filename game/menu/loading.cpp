/*
 * Changes scene through one coroutine that load_screen starts and busy_ guards. The advert waits
 * come first, then the index check, then a frame-by-frame watch on the load. Both failure paths
 * end in giveUp, which makes the loader usable again; otherwise busy_ stays set until onDisable.
 */
#include "game/menu/loading.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/registry.h"
#include "engine/ui/slider.h"
#include "game/ads/ads_script.h"
#include "game/menu/menu_common.h"

namespace game {

using namespace menu;

void loading::load_screen(int Sean) {
    if (busy_) {
        sky::logInfo("loading: a scene is already loading; this call is ignored");
        return;
    }
    // Set before the routine starts, so a second call cannot slip in during the advert waits.
    busy_ = true;
    startRoutine(loadingScreen(Sean));
}

sky::Routine loading::loadingScreen(int scen) {
    if (auto* s = ads()) s->HideBottomLeftLargeBanner();
    setShown(load, true);
    co_await sky::WaitSeconds{0.5f};

    if (auto* s = ads()) {
        s->ShowBottomLeftLargeBanner();
        s->ShowBottomRightLargeBanner();
        s->ShowInterstitial();
    }
    co_await sky::WaitSeconds{1.0f};

    auto& scenes = sky::engine().scenes();
    // Valid indices run from 0 to size - 1. The sign is tested first, because a negative value
    // cast to size_t would turn huge.
    if (scen < 0 || static_cast<size_t>(scen) >= scenes.buildList().size()) {
        sky::logError("loading: there is no scene at build index " + std::to_string(scen) +
                      "; give load_screen the index of a scene in the build list (assets/build.json)");
        giveUp();
        co_return;
    }
    asyn = scenes.loadSceneAsync(scen);
    asyn->allowSceneActivation = false;
    for (;;) {
        if (asyn->isDone()) {
            // Done before the switch means the load failed (the scene manager logged why).
            if (asyn->failed()) giveUp();
            co_return;
        }
        const float progress = asyn->progress();
        if (auto* bar = slider.get()) bar->value = progress;
        // The exact comparison relies on the held-back load reporting precisely 0.9f; a nearby
        // value would never release the scene.
        if (progress == 0.9f) {
            if (auto* bar = slider.get()) bar->value = 1.0f;
            asyn->allowSceneActivation = true;
            if (auto* s = ads()) {
                s->ShowTopCentertBanner();
                s->HideTopRightBanner();
                s->HideBottomLeftLargeBanner();
                s->HideBottomRightLargeBanner();
            }
        }
        co_await sky::NextFrame{};
    }
}

void loading::onDisable() {
    // The routine ends with the component; a later load_screen may start afresh.
    busy_ = false;
}

void loading::giveUp() {
    setShown(load, false);
    if (auto* s = ads()) {
        s->HideBottomLeftLargeBanner();
        s->HideBottomRightLargeBanner();
    }
    if (auto* bar = slider.get()) bar->value = 0.0f;
    // Drops this component's share of the failed load; clearing busy_ then lets the player try
    // again.
    asyn.reset();
    busy_ = false;
}

void loading::reflect(sky::ClassBuilder<loading>& b) {
    SKY_REFLECT_FIELDS(b, LOADING_FIELDS);
    b.op("load_screen", &loading::load_screen);
}

}  // namespace game

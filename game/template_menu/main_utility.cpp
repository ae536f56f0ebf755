/*
 * Applies the menu's display settings and first-run values on enable, then polls keys each frame
 * and serves the button operations. The preference store holds the first-run marker and the
 * defaults, while coins go through the wallet. The pending_ handle links LoadLevel to update: the
 * first stores the asynchronous load there, and the second drops it on failure so the menu can try
 * again.
 */
#include "game/template_menu/main_utility.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "engine/render/camera.h"
#include "engine/store/pref_store.h"
#include "game/common/scene_helpers.h"
#include "game/template_menu/template_support.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace game {

namespace {

// The camera tagged "MainCamera", else the first camera of an active object in the active scene.
sky::Camera* mainCamera() {
    sky::Scene* scene = sky::engine().scenes().active();
    if (!scene) return nullptr;
    // A tagged object without a Camera is passed over, so the tag alone does not end the search.
    for (auto* o : scene->findAllWithTag("MainCamera"))
        if (auto* cam = o->getComponent<sky::Camera>()) return cam;
    sky::Camera* first = nullptr;
    scene->forEachObject([&](sky::SceneObject& o) {
        // The callback cannot end the walk, so the null test on first keeps the earliest hit. An
        // active object without a camera leaves it null and the search goes on.
        if (!first && o.activeInHierarchy()) first = o.getComponent<sky::Camera>();
    });
    return first;
}

}  // namespace

std::vector<std::pair<std::string, int>> MainUtility::firstRunValues(int startingScore) {
    std::vector<std::pair<std::string, int>> v = {
        {std::string(keys::FirstRun), keys::kFirstRunDone},
        {std::string(keys::LevelNum), 1},
        {std::string(keys::AmbientSound), 3},
        {std::string(keys::Sea), 3},
        {keys::carOwnedKey(0), keys::kCarOwned},
        {keys::carColorKey(0), 0},
        {keys::carColorKey(1), 3},
        {std::string(keys::Coins), startingScore},
        {std::string(keys::LevelXP), 1},
    };
    // Ten indexes with three keys each add 30 entries to the nine above, 39 in all.
    for (int i = 0; i <= 9; ++i) {
        v.emplace_back(keys::ringKey(i), 3);
        v.emplace_back(keys::spoilerKey(i), 3);
        v.emplace_back(keys::mirrorKey(i), 3);
    }
    return v;
}

void MainUtility::onEnable() {
    auto& eng = sky::engine();
    eng.platform().requestResolution(xx, yy);
    if (auto* cam = mainCamera()) cam->fixedAspect = kAspect;
    auto& prefs = eng.prefs();
    if (prefs.getInt(keys::FirstRun) != keys::kFirstRunDone)
        for (const auto& [key, value] : firstRunValues(startingScore)) {
            // Coins are set through the wallet rather than written straight to the store like the
            // other keys.
            if (key == keys::Coins) wallet().set(value);
            else prefs.setInt(key, value);
        }
}

void MainUtility::update() {
    auto& eng = sky::engine();
    // Polled here because the load fails some time after LoadLevel has returned. Dropping the
    // handle also lets LoadLevel accept a new request.
    if (pending_ && pending_->failed()) {
        // The load has logged why; take the loading panel down so the menu stays usable.
        templ::setShown(Loading, false);
        pending_.reset();
    }
    const auto& in = eng.input();
    if (in.keyDown("Escape")) templ::toggle(exitMenu.get());
    const bool h = in.keyDown("H"), e = in.keyDown("E");
    // Without the developer setting, either key only logs a hint. Escape was handled above, so
    // this return does not affect it.
    if ((h || e) && !eng.config().developer) {
        sky::logInfo("MainUtility: H and E are developer keys; start the game with --dev to use them");
        return;
    }
    if (h) {
        // The first-run marker goes with the rest, so the next onEnable writes the defaults again.
        // With H and E in the same frame, the wipe runs before the bonus is added.
        eng.prefs().deleteAll();
        sky::logInfo(kWipedLine);
    }
    if (e) wallet().add(kCoinsKeyBonus);
}

void MainUtility::Exit() { sky::engine().platform().quit(); }
void MainUtility::SetTrue(sky::SceneObject* o) { templ::setShown(o, true); }
void MainUtility::SetFalse(sky::SceneObject* o) { templ::setShown(o, false); }
void MainUtility::ToggleObject(sky::SceneObject* o) { templ::toggle(o); }

void MainUtility::LoadLevel(const std::string& name) {
    // Two loads in flight would switch scenes twice (the second a fresh copy of the first).
    if (pending_ && !pending_->isDone()) return;
    const int index = templ::sceneIndex(name, "MainUtility.LoadLevel");
    if (index < 0) return;
    templ::setShown(Loading, true);
    pending_ = sky::engine().scenes().loadSceneAsync(index);
}

void MainUtility::OpenURL(const std::string& val) { openLink(val); }

void MainUtility::reflect(sky::ClassBuilder<MainUtility>& b) {
    SKY_REFLECT_FIELDS(b, MAIN_UTILITY_FIELDS);
    b.op("Exit", &MainUtility::Exit)
        .op("SetTrue", &MainUtility::SetTrue)
        .op("SetFalse", &MainUtility::SetFalse)
        .op("ToggleObject", &MainUtility::ToggleObject)
        .op("LoadLevel", &MainUtility::LoadLevel)
        .op("OpenURL", &MainUtility::OpenURL);
}

}  // namespace game

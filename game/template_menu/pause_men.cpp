/*
 * Pauses and resumes a level by changing three things together: the pause panel, the scene's audio
 * listener and the engine-wide time scale. Control starts in awake, which puts up the fade cover;
 * start then launches the fadeIn routine, whose end sets started and so unlocks Pause. Retry and
 * Exit look up their target scene before they change anything, then restore the time scale and
 * load it.
 */
#include "game/template_menu/pause_men.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "engine/ui/text.h"
#include "game/template_menu/input_system.h"
#include "game/template_menu/template_support.h"

namespace game {

InputSystem* PauseMen::input(const char* step) {
    // Looked up on each call, so no pointer to the sibling component is kept.
    if (auto* in = object().getComponent<InputSystem>()) return in;
    sky::logError(std::string("PauseMen: no InputSystem on '") + object().path() + "'; " + step +
                  " skipped (add an InputSystem next to the PauseMen)");
    return nullptr;
}

void PauseMen::setListener(bool on) {
    if (auto* listener = templ::sceneListener()) listener->setEnabled(on);
}

void PauseMen::awake() {
    if (auto* in = input("hiding the mobile controls"); in && in->controllType == InputSystem::Keyboard)
        templ::setShown(mobileControlls, false);
    templ::setShown(startFade, true);
}

void PauseMen::start() { startRoutine(fadeIn()); }

sky::Routine PauseMen::fadeIn() {
    // The scale belongs to the engine, not the scene, so a 0 left by an earlier pause is cleared
    // before the wait begins.
    sky::engine().time().timeScale = 1.0f;
    co_await sky::WaitSeconds{fadeTime};
    templ::setShown(startFade, false);
    started = true;
}

void PauseMen::update() {
    // Escape only pauses; pressed again while paused, it sets the same state once more and does
    // not resume.
    if (sky::engine().input().keyDown("Escape")) Pause();
}

void PauseMen::Pause() {
    // The started flag stays false until fadeIn ends, so both Escape and the button are ignored
    // while the cover is up.
    if (!started) return;
    templ::setShown(PauseMenu, true);
    setListener(false);
    sky::engine().time().timeScale = 0.0f;
}

void PauseMen::Resume() {
    if (auto* in = input("showing the mobile controls"); in && in->controllType == InputSystem::Mobile)
        templ::setShown(mobileControlls, true);
    setListener(true);
    templ::setShown(PauseMenu, false);
    sky::engine().time().timeScale = 1.0f;
}

void PauseMen::Retry() {
    const int index = templ::sceneIndex(templ::activeSceneName(), "PauseMen.Retry (reloading the active scene)");
    // Leaving here keeps the game paused with its panel up, since nothing has been changed yet.
    if (index < 0) return;
    setListener(true);
    templ::setLabel(LoadingText, kWaitText);
    templ::setShown(PauseMenu, false);
    sky::engine().time().timeScale = 1.0f;
    sky::engine().scenes().loadScene(index);
}

void PauseMen::Exit() {
    const int index = templ::sceneIndex(garageName, "PauseMen.garageName");
    if (index < 0) return;
    // LoadingText refers to the text component, so the object that carries it is what gets shown.
    if (auto* label = LoadingText.get()) templ::setShown(&label->object(), true);
    sky::engine().time().timeScale = 1.0f;
    templ::setLabel(LoadingText, kWaitText);
    sky::engine().scenes().loadScene(index);
}

void PauseMen::SetTrue(sky::SceneObject* o) { templ::setShown(o, true); }
void PauseMen::SetFalse(sky::SceneObject* o) { templ::setShown(o, false); }

PauseMen* PauseMen::onObjectOrAncestor(sky::SceneObject& object) {
    for (sky::SceneObject* o = &object; o; o = o->parent())
        if (auto* p = o->getComponent<PauseMen>()) return p;
    return nullptr;
}

void PauseMen::reflect(sky::ClassBuilder<PauseMen>& b) {
    SKY_REFLECT_FIELDS(b, PAUSE_MEN_FIELDS);
    b.op("Pause", &PauseMen::Pause)
        .op("Resume", &PauseMen::Resume)
        .op("Retry", &PauseMen::Retry)
        .op("Exit", &PauseMen::Exit)
        .op("SetTrue", &PauseMen::SetTrue)
        .op("SetFalse", &PauseMen::SetFalse);
}

}  // namespace game

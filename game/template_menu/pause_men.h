// PauseMen: the template level scene's pause menu. It fades the scene in (pausing is refused until
// `fadeTime` seconds have passed), pauses on Escape or its button (panel up, the scene's audio listener
// off, time scale 0), resumes, retries (reloads the active scene) and exits to the `garageName` scene,
// always restoring time scale 1 before a load. It reads the control type of the InputSystem on its own
// object. The scene owns every panel; `LevelSelect` resumes it through onObjectOrAncestor. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class InputSystem;

class PauseMen : public sky::Component {
public:
    inline static const char* kWaitText = "Please Wait...";

    #define PAUSE_MEN_FIELDS(F)                                          \
        F(sky::Ref<sky::SceneObject>, PauseMenu)                         \
        F(sky::Ref<sky::SceneObject>, mobileControlls)                   \
        F(sky::Ref<sky::SceneObject>, startFade)                         \
        F(sky::Ref<sky::Text>, LoadingText)                              \
        F(std::string, garageName, "Garage")                             \
        F(float, fadeTime, 3.0f)                                         \
        F(bool, started, false) /* set by code: the fade-in has ended */
    SKY_FIELDS(PAUSE_MEN_FIELDS)

    void awake() override;
    void start() override;
    void update() override;

    void Pause();
    void Resume();
    void Retry();
    void Exit();
    void SetTrue(sky::SceneObject* o);
    void SetFalse(sky::SceneObject* o);

    // The PauseMen on `object` or on its nearest ancestor that has one, or nullptr.
    static PauseMen* onObjectOrAncestor(sky::SceneObject& object);

    static void reflect(sky::ClassBuilder<PauseMen>& b);

private:
    sky::Routine fadeIn();
    // The InputSystem on this object, or nullptr after one log line naming the step that is skipped.
    InputSystem* input(const char* step);
    void setListener(bool on);
};

}  // namespace game

// levelSelectionManager: the level panel of the menu scene (hub module 2). On each activation it shows
// the chosen mode's level list in the scroll view, opens the levels up to that mode's progress counter,
// marks and scrolls to the next level to play, and places promotion tiles among the buttons (replacing
// the last visit's). selectLevel stores the level; the scene's bindings then start the loading screen.
// Level titles and the level count come from the level catalogue. Lives on the panel object; owns the
// tile copies it places. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"

namespace sky {
template <class T> class ClassBuilder;
class Button;
class ScrollView;
class Text;
}  // namespace sky

namespace game {

class levelSelectionManager : public sky::Component {
public:
    // Scene data ---------------------------------------------------------------------------------
    #define LEVEL_SELECTION_MANAGER_FIELDS(F)                                                                      \
        F(std::vector<sky::Ref<sky::SceneObject>>, levelBasedOnModes) /* one level-list container per mode */      \
        F(std::vector<sky::Ref<sky::SceneObject>>, crossPromoAdImage) /* only its count: tiles placed per visit */ \
        F(std::vector<sky::TemplateRef>, crossPromoAdsToAssign) /* tile templates, tagged "Cross Promo AD" */      \
        F(std::vector<sky::Ref<sky::Button>>, crossPromoButtons) /* where tile i goes */                           \
        F(std::vector<std::string>, crossPromoLinkToAssign) /* by template index */                                \
        F(std::vector<sky::Ref<sky::SceneObject>>, dayLevels) /* level buttons of mode 0, by level */              \
        F(sky::Ref<sky::SceneObject>, backgroundImage) /* carries the scroll view */                               \
        F(sky::Ref<sky::SceneObject>, resetPosition)                                                               \
        F(sky::Color, unlockedLevelColor, {1, 1, 1, 1})                                                            \
        F(sky::Color, currentLevelColor, {1, 0.82f, 0.18f, 1})                                                     \
        F(sky::Ref<sky::ScrollView>, myScrollRect)                                                                 \
        F(std::vector<float>, scrollrectPosition) /* by level index */                                             \
        /* Our addition: the level buttons of mode 1, kept by the autumn counter. */                               \
        F(std::vector<sky::Ref<sky::SceneObject>>, autumnLevels)                                                   \
        F(int, randomNumber, 0) /* run state: the template drawn last */                                          \
        /* Our addition: the note a press on a locked level shows ("Finish level 3 to open") for a moment. */     \
        F(sky::Ref<sky::Text>, lockedLevelNote)                                                                    \
        F(float, lockedNoteSeconds, 2.0f)                                                                          \
        /* Our addition: the "My tracks" tab (MyTracksPanel), closed on each activation: the levels show. */      \
        F(sky::Ref<sky::SceneObject>, myTracksPanel)
    SKY_FIELDS(LEVEL_SELECTION_MANAGER_FIELDS)

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void resetLevelsPositons();
    sky::Routine changeSliderValue();
    void changeSliderValueFunction();
    void selectLevel(int levelToPlay);
    // A press on a locked level's padlock (the button itself takes no press): the note says which level
    // opens it; nothing else changes.
    void lockedLevelPressed(int level);
    void hideLockedNote();
    void turnOffAllLevels();
    void destroyAllAds();
    void linkOpener();
    void linkOpenerWithParameter(std::string linkToOpen);

    // The mode the panel shows: the stored "ModeToPlay", or 0 when it names no container.
    int shownMode() const;
    // That mode's progress counter ("DayLevelsCompleted" or "AutumnLevelsCompleted"), at least 0.
    int progressCounter() const;
    int levelCount() const;

    static void reflect(sky::ClassBuilder<levelSelectionManager>& b);

private:
    std::vector<sky::Ref<sky::SceneObject>>& buttonsOf(int mode);
    void placePromotionTiles(int mode);
    void updateLevelButtons(int mode);
};

}  // namespace game

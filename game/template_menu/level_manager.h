// LevelManager: the template's level-button unlocker. Before its first frame it unlocks the first
// "LevelsCompleted" + 1 level buttons (interactable, drawn with the `Unlockedimage` picture); a button
// stores its level in "LevelToPlay"; the back button loads the scene at build index 0. The scene owns the
// buttons and the picture (an Image whose look is copied). Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Button;
class Image;
}  // namespace sky

namespace game {

class LevelManager : public sky::Component {
public:
    #define LEVEL_MANAGER_FIELDS(F)                                                 \
        F(std::vector<sky::Ref<sky::Button>>, buttons) /* level buttons in order */ \
        F(sky::Ref<sky::Image>, Unlockedimage) /* picture of an unlocked button */
    SKY_FIELDS(LEVEL_MANAGER_FIELDS)

    void start() override;
    void OnLevelButtonClick(int levelToPlay);
    void onBackButtonClick();

    static void reflect(sky::ClassBuilder<LevelManager>& b);
};

}  // namespace game

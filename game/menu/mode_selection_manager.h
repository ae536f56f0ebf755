// modeSelectionManager: the mode panel of the menu scene (hub module 1). Shows the coin balance and one
// big promotion tile on each activation and stores the chosen mode ("ModeToPlay": 0 day, 1 autumn); the
// scene's bindings then switch to level selection. Lives on the panel object. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class modeSelectionManager : public sky::Component {
public:
    #define MODE_SELECTION_MANAGER_FIELDS(F)                         \
        F(std::vector<sky::Ref<sky::SceneObject>>, bigAds)           \
        F(sky::Ref<sky::Text>, totalCoinsText)                       \
        F(int, randomNumber, 0) /* run state: the tile drawn last */
    SKY_FIELDS(MODE_SELECTION_MANAGER_FIELDS)

    void onEnable() override;

    void bigAdsRandomize();
    void modeToPlay(int mode);
    void showEntity(sky::SceneObject* entity);
    void hideEntity(sky::SceneObject* entity);

    static void reflect(sky::ClassBuilder<modeSelectionManager>& b);
};

}  // namespace game

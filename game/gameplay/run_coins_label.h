// The HUD's coin counter: shows the coins picked up in the current level run (the level controller's
// run count), refreshed every frame. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class RunCoinsLabel : public sky::Component {
public:
    #define RUN_COINS_LABEL_FIELDS(F)                                   \
        F(sky::Ref<sky::Text>, label)                                   \
        F(std::string, prefix) /* shown before the number, e.g. "x " */
    SKY_FIELDS(RUN_COINS_LABEL_FIELDS)

    void update() override;
    static void reflect(sky::ClassBuilder<RunCoinsLabel>& b);
};

}  // namespace game

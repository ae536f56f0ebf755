// LevelRecordBadge: on a level button of the level selection, the medal and best time of that level in
// the mode of the button's list. It reads the store each time its button is shown. The scene sets the
// level and mode; the two widgets are the fields or, left empty, the button's children "BestTime" (a
// label) and "Medal" (an image). The badge owns nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Image;
class Text;
}  // namespace sky

namespace game {

class LevelRecordBadge : public sky::Component {
public:
    #define LEVEL_RECORD_BADGE_FIELDS(F)                                                      \
        F(int, level, 0)                                                                      \
        F(int, mode, 0)                                                                       \
        F(sky::Ref<sky::Text>, bestTimeText) /* "0:36.24", empty without a best time */       \
        F(sky::Ref<sky::Image>, medalImage) /* the medal in its colour, hidden without one */ \
        F(int, medal, 0) /* set by code: 0 none, 1 bronze, 2 silver, 3 gold */
    SKY_FIELDS(LEVEL_RECORD_BADGE_FIELDS)

    void onEnable() override;
    void refresh();
    static void reflect(sky::ClassBuilder<LevelRecordBadge>& b);
};

}  // namespace game

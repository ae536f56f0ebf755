// LevelSelect: the template's level list. Each time it is activated it hides the locks of the unlocked
// entries ("LevelNum"), and shows every entry's best time ("Minutes"/"Seconds" + entry, as "mm:ss") and
// stars ("Star" + entry). An unlocked entry opens the select dialog; the dialog's button stores the entry
// in "LevelID" and loads the level scene (from the garage scene) or reloads the active scene after resuming
// the pause menu the list sits under. The scene owns every object and label the lists name.
// Main thread only.
#pragma once

#include <string>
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

using ObjectRefs = std::vector<sky::Ref<sky::SceneObject>>;

// "mm:ss" of a stored best time, seconds rounded down, each part with a leading "0" below 10 (m 3, s 7.6
// gives "03:07"); seconds of 60 and more carry into the minutes (m 0, s 605 gives "10:05").
std::string bestTimeText(float minutes, float seconds);

class LevelSelect : public sky::Component {
public:
    #define LEVEL_SELECT_FIELDS(F)                                                                            \
        F(ObjectRefs, Locks) /* lock overlay of each entry */                                                 \
        F(ObjectRefs, star1Level)                                                                             \
        F(ObjectRefs, star2Level)                                                                             \
        F(ObjectRefs, star3Level)                                                                             \
        F(std::vector<sky::Ref<sky::Text>>, bestTime) /* one label per entry: its count is the entry count */ \
        F(sky::Ref<sky::SceneObject>, selectDialog)                                                           \
        F(sky::Ref<sky::SceneObject>, loading) /* may be empty */                                             \
        F(bool, inGarage, false)                                                                              \
        F(std::string, levelName, "Day_Car")                                                                  \
        F(int, temp, 0) /* set by code: unlocked entries, from "LevelNum" */                                  \
        F(int, tempID, 0) /* set by code: the chosen entry */
    SKY_FIELDS(LEVEL_SELECT_FIELDS)

    void onEnable() override;
    void SelectLevel(int id);
    void SelectLevelNow();

    static void reflect(sky::ClassBuilder<LevelSelect>& b);

private:
    void showStars(int entry, bool& shortListLogged);
};

}  // namespace game

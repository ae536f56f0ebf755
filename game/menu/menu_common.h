// Small helpers the menu scene's scripts share: show or hide objects, write a label, show one tile of a
// list drawn at random, play or rewind an object's tween, read the store, and reach the ad placement
// service. Every helper accepts an unset or dead handle and then does nothing, so a scene that leaves an
// optional field empty loses only that step. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace sky {
class PrefStore;
class Text;
}  // namespace sky

namespace game {

class AdsScript;

namespace menu {

using ObjectRef = sky::Ref<sky::SceneObject>;
using ObjectList = std::vector<ObjectRef>;

sky::PrefStore& prefs();

void setShown(const ObjectRef& object, bool shown);
void setShown(sky::SceneObject* object, bool shown);
void hideAll(const ObjectList& list);
void setLabel(const sky::Ref<sky::Text>& label, const std::string& text);
void showCoins(const sky::Ref<sky::Text>& label);  // the stored "Coins" as a decimal integer

// Draws an index uniformly from the list and shows that entry; -1 (and a log line naming the list) for
// an empty list.
int showRandomOne(const ObjectList& list, const char* listName);

void playTween(sky::SceneObject* object);
void rewindTween(sky::SceneObject* object);

// The listener volume for the stored "Sound": 1 audible, 0 silent, any other value changes nothing.
void applySoundSetting();

// The run-wide ad placement service, or nullptr while there is none (tests, a scene opened alone).
AdsScript* ads();

}  // namespace menu
}  // namespace game

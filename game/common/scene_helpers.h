// Small helpers every game folder shares (the level, the menu, the garage): the preference store, show or
// hide objects, show one random tile of a list, write a label, play a sound or an object's tween, copy a
// world pose, hold a body, find a component on an object or its children, and parse typed numbers.
// Every helper accepts an unset or dead handle and then does nothing, so a scene that leaves an optional
// field empty loses only that step. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/common/object_list.h"

namespace sky {
class AudioSource;
class PrefStore;
class Text;
class RigidBody;
}  // namespace sky

namespace game {

// The engine's preference store (engine/store/pref_store.h).
sky::PrefStore& prefs();

void setShown(const sky::Ref<sky::SceneObject>& object, bool shown);
void setShown(sky::SceneObject* object, bool shown);
inline void show(const sky::Ref<sky::SceneObject>& object) { setShown(object, true); }
inline void hide(const sky::Ref<sky::SceneObject>& object) { setShown(object, false); }
void hideAll(const ObjectList& list);
// Hides every tile of the list and shows one drawn uniformly at random (a promotion tile on a panel,
// game/common/random_tile.h); its index, or -1 and a line naming `listName` for an empty list.
int showRandomOne(const ObjectList& tiles, const char* listName);

void setLabel(const sky::Ref<sky::Text>& label, const std::string& text);
void playSound(const sky::Ref<sky::AudioSource>& source);
void stopSound(const sky::Ref<sky::AudioSource>& source);
// Plays or rewinds the tween on the object itself.
void playTween(sky::SceneObject* object);
void rewindTween(sky::SceneObject* object);

// Hands an address to the platform's browser, once per press burst: the same address again within
// kLinkBurstSeconds of real time (the second press of a double click) is ignored with a log line.
inline constexpr double kLinkBurstSeconds = 1.0;
void openLink(const std::string& address);

// `to` takes the world position and rotation of `from`.
void copyPose(sky::SceneObject& to, const sky::SceneObject& from);

// Holds a body in place (kinematic) or lets physics move it again.
void holdBody(sky::RigidBody* body, bool held);
// Stops a body dead: linear and angular velocity zero.
void clearVelocities(sky::RigidBody* body);

// The component on the object itself, else the first one among its children (inactive ones included).
template <class T>
T* findOn(const sky::SceneObject& object) {
    if (auto* c = object.getComponent<T>()) return c;
    return object.getComponentInChildren<T>(true);
}

// A whole decimal number ("32.5", " -4 ", "+7"); nothing for any other text.
std::optional<float> parseDecimal(std::string_view text);
// A whole integer ("30"); nothing for "30.5" or any other text.
std::optional<int> parseWhole(std::string_view text);

}  // namespace game

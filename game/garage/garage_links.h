// What the garage scripts share: the shown car's paint and neon appliers (found through the "Player"
// and "Neon" tags), the paid palette colour in the store, and the one call that makes every coin label
// agree with "Coins" after a payment (the hub's labels and the garage wallet). Main thread only; every
// helper accepts a scene without the object it looks for and then does nothing.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class ColorLoader;
class NeonColorLoader;

inline constexpr std::string_view kPlayerTag = "Player";
inline constexpr std::string_view kNeonTag = "Neon";

// The first active object with the tag in the active scene (or among the objects kept across loads).
sky::SceneObject* findTagged(std::string_view tag);
// The body-paint applier in the children of the shown car (the object tagged "Player").
ColorLoader* shownCarPaint();
// The neon applier of the shown car: its object tagged "Neon", else the scene's first one.
NeonColorLoader* shownCarNeon();

// The palette colour stored with "ColorSelectedFromPallete" = 1.
sky::Color storedPaletteColor();
void storePaletteColor(sky::Color c);
bool sameColor(sky::Color a, sky::Color b);

// After "Coins" changed: the hub's coin labels and the garage wallet show the stored balance again.
void refreshCoinLabels();

// The first component of type T in the active scene, inactive objects included.
template <class T>
T* findInScene();

}  // namespace game

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace game {

template <class T>
T* findInScene() {
    sky::Scene* s = sky::engine().scenes().active();
    if (!s) return nullptr;
    for (auto& r : s->roots())
        if (r->alive())
            if (auto* c = r->getComponentInChildren<T>(true)) return c;
    return nullptr;
}

}  // namespace game

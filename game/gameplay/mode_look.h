// ModeLook: the look of one game mode in the gameplay scene (Autumn: an amber sky, a low warm sun and
// roadside colours of its own). When the chosen mode ("ModeToPlay") is its mode it sets the sky, the sun
// and the ambient light at start, and swaps the listed materials on every renderer of the scene, again
// on each new copy of the level (start-up, restart, next level). Assets stay as they are: renderers
// point at other materials. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/render/material.h"

namespace sky {
template <class T> class ClassBuilder;
class Environment;
class Light;
}  // namespace sky

namespace game {

class ModeLook : public sky::Component {
public:
    #define MODE_LOOK_FIELDS(F)                                                                              \
        F(int, mode, 1) /* the "ModeToPlay" this look belongs to */                                          \
        F(sky::MaterialRef, skyMaterial) /* none: the scene's sky */                                         \
        F(sky::Ref<sky::Light>, sun)                                                                         \
        F(sky::Color, sunColor, {1.0f, 0.78f, 0.55f, 1})                                                      \
        F(float, sunIntensity, 0.95f)                                                                        \
        F(sky::Ref<sky::Environment>, environment)                                                           \
        F(float, ambientIntensity, 0.5f)                                                                     \
        F(std::vector<sky::MaterialRef>, materialsFrom) /* each renderer wearing entry i wears ... */       \
        F(std::vector<sky::MaterialRef>, materialsTo) /* ... entry i of this list instead */                 \
        F(bool, applied, false) /* set by code: the chosen mode is this look's */
    SKY_FIELDS(MODE_LOOK_FIELDS)

    void start() override;
    void update() override;  // a new level copy gets the swapped materials too

    static void reflect(sky::ClassBuilder<ModeLook>& b);

private:
    void swapOn(sky::SceneObject& o) const;            // the renderers of this object
    void swapMaterials(sky::SceneObject& root) const;  // and of everything under it
    sky::Ref<sky::SceneObject> levelSeen_;
};

}  // namespace game

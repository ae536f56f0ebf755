// Rotator: a constant spin of its own object (windmills, coins), dir × speed degrees per second about
// the object's local axes, in game time. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Turns its object every frame by dir × speed degrees per second about its own axes.
class Rotator : public sky::Component {
public:
    #define ROTATOR_FIELDS(F)                                                   \
        F(sky::Ref<sky::SceneObject>, target) /* set by code: its own object */ \
        F(sky::Vec3, dir, {0, 0, 0})                                            \
        F(float, speed, 100.0f)
    SKY_FIELDS(ROTATOR_FIELDS)

    void start() override;
    void update() override;
    static void reflect(sky::ClassBuilder<Rotator>& b);
};

}  // namespace game

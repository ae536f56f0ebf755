// The follow camera of the vehicle package: follows a target car smoothly from behind and above, widens
// its field of view with speed from a third-person minimum, and pulls in so it does not clip through the
// track. Sits on the object tagged "RigCamera" (with a Camera on it or on a child).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;
class CarController;

class VehicleCamera : public Component {
public:
    Ref<CarController> target;
    float distance = 7.5f;
    float height = 2.6f;
    float tpsMinimumFOV = 50.0f;   // third-person minimum field of view (degrees); nitro widens it
    float tpsMaximumFOV = 70.0f;
    float followSharpness = 6.0f;

    void setTarget(CarController* car) { target = car; }

    void lateUpdate() override;
    static void reflect(ClassBuilder<VehicleCamera>& b);
};

}  // namespace sky

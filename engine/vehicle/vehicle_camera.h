// The follow camera of the vehicle package: follows a target car smoothly from behind and above, widens
// its field of view with speed from a third-person minimum, and pulls in (a spring arm) so it does not
// clip through the track. Sits on the object tagged "RigCamera" (with a Camera on it or on a child, whose
// field of view it writes). Runs in lateUpdate, after the car has moved.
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
    float lookHeight = 1.2f;       // the point above the car it looks at
    float tpsMinimumFOV = 50.0f;   // third-person minimum field of view (degrees); nitro widens it
    float tpsMaximumFOV = 70.0f;   // reached at the car's top speed
    float followSharpness = 6.0f;
    int collisionMask = ~0;        // layers that pull the camera in

    void setTarget(CarController* car) { target = car; }
    float fieldOfView() const { return fov_; }

    void lateUpdate() override;
    static void reflect(ClassBuilder<VehicleCamera>& b);

private:
    Ref<CarController> followed_;  // the car the smoothed state belongs to
    Vec3 pos_{};
    Vec3 offset_{};
    float yaw_ = 0;
    float fov_ = 50.0f;
};

}  // namespace sky

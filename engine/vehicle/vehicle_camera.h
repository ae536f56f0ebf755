// The follow camera of the vehicle package: follows a target car smoothly from behind and above, aims a
// little ahead of it, widens its field of view with speed from a third-person minimum, and pulls in when
// something stands between the car and the camera: a sphere probe from the car's body to the camera, so
// it never ends behind a rail, inside a gate post or under the track; it eases back out once clear. Sits
// on the object tagged "RigCamera" (with a Camera on it or on a child, whose field of view it writes).
// Runs in lateUpdate, after the car has moved.
//
// Four views (`view`): 0 the follow camera above; 1 far follow, the same from `farScale` times as far
// back and high; 2 hood, fixed on the car's bonnet looking down the road; 3 track-side, standing still
// beside the track ahead of the car and turning to watch it pass, moving on ahead once the car is
// `sideReach` metres away. Every view widens its field of view the same way (the nitro effect's minimum
// field of view holds in each). A new view or a new car starts without easing in.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;
class CarController;

class VehicleCamera : public Component {
public:
    #define VEHICLE_CAMERA_FIELDS(F)                                                                       \
        F(Ref<CarController>, target)                                                                      \
        F(float, distance, 7.5f)                                                                           \
        F(float, height, 2.6f)                                                                             \
        F(float, lookHeight, 1.2f) /* the point above the car it looks at */                               \
        F(float, lookAhead, 3.0f) /* ... and this far ahead of it, so more of the track ahead shows */     \
        F(float, probeRadius, 0.35f) /* the probe's thickness: what the camera keeps clear of */           \
        F(float, tpsMinimumFOV, 50.0f) /* third-person minimum field of view (degrees); nitro widens it */ \
        F(float, tpsMaximumFOV, 70.0f) /* reached at the car's top speed */                                \
        F(float, followSharpness, 6.0f)                                                                    \
        F(int, collisionMask, ~0) /* layers that pull the camera in */                                     \
        F(int, view, 0) /* 0 follow, 1 far follow, 2 hood, 3 track-side */                                 \
        F(float, farScale, 1.7f) /* far follow: distance and height times this */                          \
        F(Vec3, hoodOffset, {0.0f, 1.3f, 0.35f}) /* hood: from the car's origin, in its own axes */     \
        F(float, sideReach, 45.0f) /* track-side: the car this far away moves the camera on ahead */
    SKY_FIELDS(VEHICLE_CAMERA_FIELDS)

    static constexpr int kViews = 4;
    void setTarget(CarController* car) { target = car; }
    // The next view, from track-side back to follow.
    void nextView() { view = (view + 1) % kViews; }
    float fieldOfView() const { return fov_; }

    void lateUpdate() override;
    static void reflect(ClassBuilder<VehicleCamera>& b);

private:
    Vec3 probe(CarController& car, Vec3 wanted, bool snap, float dt);
    void follow(CarController& car, float scale, bool snap, float dt);
    void hood(CarController& car);
    void trackSide(CarController& car, bool snap);
    void widen(CarController& car, bool snap, float dt);
    Ref<CarController> followed_;  // the car the smoothed state belongs to
    Vec3 pos_{};
    Vec3 offset_{};
    float yaw_ = 0;
    float arm_ = -1;  // how far out the camera may go along the probe after pulling in (< 0: all the way)
    float fov_ = 50.0f;
    int shownView_ = -1;  // the view of the last frame
    Vec3 spot_{};         // track-side: where the camera stands
};

}  // namespace sky

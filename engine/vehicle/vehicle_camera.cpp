#include "engine/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/vehicle/car_controller.h"

namespace sky {

namespace {
float wrapRadians(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}
}  // namespace

// Sweeps a sphere from the car's body (inside the car, which the probe skips) to where the camera wants
// to be. Something in the way pulls the camera in at once, in front of it; once clear it eases back out,
// so a post flicking past does not make the view jump back and forth.
Vec3 VehicleCamera::probe(CarController& car, Vec3 wanted, bool snap, float dt) {
    Scene* scene = car.object().scene();
    Vec3 from = car.transform().position() + car.transform().up() * 0.7f;
    Vec3 arm = wanted - from;
    float len = arm.length();
    if (!scene || len < 1e-3f) return wanted;
    float reach = len;
    RayQuery q;
    q.from = from;
    q.direction = arm;
    q.maxDistance = len;
    q.layerMask = collisionMask;
    q.ignore = &car.object();
    q.radius = probeRadius;
    RaycastHit hit;
    if (raycast(*scene, q, hit)) reach = std::max(hit.distance - 0.05f, std::min(1.0f, len));
    if (snap || arm_ < 0 || reach < arm_) arm_ = reach;
    else arm_ = std::min(reach, arm_ + (len - arm_) * (1.0f - std::exp(-3.0f * dt)) + 0.5f * dt);
    if (arm_ >= len) {
        arm_ = -1;
        return wanted;
    }
    return from + arm * (arm_ / len);
}

void VehicleCamera::lateUpdate() {
    CarController* car = target.get();
    if (!car) return;
    float dt = engine().time().deltaTime;
    const int v = view >= 0 && view < kViews ? view : 0;
    bool snap = !(followed_ == Ref<CarController>(car)) || v != shownView_;
    // The heading the follow views swing round to: kept up in every view, so going back to one starts
    // behind the car.
    Vec3 fwd = car->transform().forward();
    if (std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z) > 0.1f) {
        float want = std::atan2(fwd.x, fwd.z);
        if (snap) yaw_ = want;
        else yaw_ = wrapRadians(yaw_ + wrapRadians(want - yaw_) * (1.0f - std::exp(-followSharpness * 0.6f * dt)));
    }
    if (v == 2) hood(*car);
    else if (v == 3) trackSide(*car, snap);
    else follow(*car, v == 1 ? farScale : 1.0f, snap, dt);
    followed_ = car;
    shownView_ = v;
    widen(*car, snap, dt);
}

void VehicleCamera::follow(CarController& car, float scale, bool snap, float dt) {
    Vec3 carPos = car.transform().position();
    Vec3 back{std::sin(yaw_), 0, std::cos(yaw_)};
    Vec3 pivot = carPos + Vec3{0, lookHeight, 0} + back * lookAhead;
    Vec3 desired = carPos - back * (distance * scale) + Vec3{0, height * scale, 0};
    // Smooth the offset from the car, not the world position: no lag at a steady speed, only a short
    // pull-back as the car speeds up (a sense of speed) and a soft swing round corners.
    float lagBack = std::min(car.speedKmh() / 3.6f * 0.04f, 2.0f);
    Vec3 offset = desired - back * lagBack - carPos;
    if (snap) offset_ = offset;
    else offset_ = lerp(offset_, offset, 1.0f - std::exp(-followSharpness * dt));
    pos_ = probe(car, carPos + offset_, snap, dt);
    transform().setPosition(pos_);
    if ((pivot - pos_).length() > 1e-3f) transform().setRotation(lookRotation(pivot - pos_));
}

void VehicleCamera::hood(CarController& car) {
    Transform& ct = car.transform();
    pos_ = ct.position() + ct.right() * hoodOffset.x + ct.up() * hoodOffset.y + ct.forward() * hoodOffset.z;
    arm_ = -1;
    transform().setPosition(pos_);
    // Down the road, a touch below the horizon, rolling with the car.
    transform().setRotation(lookRotation(ct.forward() * 10.0f - ct.up() * 0.6f, ct.up()));
}

void VehicleCamera::trackSide(CarController& car, bool snap) {
    Vec3 carPos = car.transform().position();
    if (snap || (carPos - spot_).length() > sideReach) {
        // Ahead of the car on its heading, off to one side and above the deck, so it drives past.
        Vec3 ahead{std::sin(yaw_), 0, std::cos(yaw_)};
        Vec3 side{ahead.z, 0, -ahead.x};
        spot_ = carPos + ahead * (sideReach * 0.55f) + side * 8.0f + Vec3{0, 3.5f, 0};
    }
    arm_ = -1;
    pos_ = spot_;
    transform().setPosition(pos_);
    Vec3 look = carPos + Vec3{0, lookHeight * 0.5f, 0} - pos_;
    if (look.length() > 1e-3f) transform().setRotation(lookRotation(look));
}

void VehicleCamera::widen(CarController& car, bool snap, float dt) {
    float t = clamp(car.speedKmh() / std::max(car.maxSpeed, 1.0f), 0.0f, 1.0f);
    float want = std::max(tpsMinimumFOV, lerp(tpsMinimumFOV, tpsMaximumFOV, t));
    fov_ = snap ? want : lerp(fov_, want, 1.0f - std::exp(-4.0f * dt));
    if (auto* cam = object().getComponentInChildren<Camera>()) cam->fieldOfView = fov_;
}

void VehicleCamera::reflect(ClassBuilder<VehicleCamera>& b) {
    SKY_REFLECT_FIELDS(b, VEHICLE_CAMERA_FIELDS);
}

}  // namespace sky

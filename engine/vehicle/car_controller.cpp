#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/nitro_hook.h"

namespace sky {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kIdleRpm = 900.0f, kRedlineRpm = 7000.0f, kShiftUpRpm = 6400.0f, kShiftDownRpm = 2800.0f;
// Five gears: the share of top speed each reaches at the red line, and how hard each pulls against first.
constexpr int kGears = 5;
constexpr float kGearTop[kGears] = {0.24f, 0.42f, 0.6f, 0.8f, 1.0f};
constexpr float kGearPull[kGears] = {1.0f, 0.8f, 0.64f, 0.52f, 0.44f};
constexpr float kAeroDrag = 0.35f;            // N per (m/s)^2
constexpr float kRollingResistance = 0.012f;  // share of the weight
constexpr float kEngineBraking = 0.04f;       // share of the weight, off the gas
constexpr float kNitroSpeedBoost = 1.2f;

// Snaps to the target once it is within maxDelta, so the value can't overshoot and swing around
// it.
float moveTowards(float v, float target, float maxDelta) {
    if (std::fabs(target - v) <= maxDelta) return target;
    return v + (target > v ? maxDelta : -maxDelta);
}

// A surface steeper than about 53 degrees is no ground for a wheel: a car pressed nose-first against a
// rail or wall would otherwise stand its front wheels on the wall's face and drive up it.
constexpr float kMinGroundNormalY = 0.6f;

// Wheel rays skip the car itself, triggers and walls, and remember what each wheel stands on.
class CarRaycaster : public btVehicleRaycaster {
public:
    btDynamicsWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    int layerMask = ~0;
    // Bullet casts one ray per wheel in index order, so entry i belongs to wheel i as long as the
    // list is cleared before each vehicle update.
    std::vector<const btCollisionObject*> hits;  // one per cast, in wheel order

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            // Copies of the outer members: a local struct has no access to the raycaster's own
            // fields.
            const btCollisionObject* self = nullptr;
            int layerMask = ~0;
            // Replaces Bullet's own group and mask test entirely; what a wheel may stand on is
            // decided here alone.
            bool needsCollision(btBroadphaseProxy* p) const override {
                auto* co = static_cast<const btCollisionObject*>(p->m_clientObject);
                if (co == self || !co->hasContactResponse() ||
                    !(p->m_collisionFilterGroup & (kGroupStatic | kGroupDynamic | kGroupKinematic)))
                    return false;
                // A body without an entry counts as layer 0. Layers outside 0..31 have no bit in
                // the mask and are accepted, which also avoids an out-of-range shift. A mask of 5
                // (binary 101) accepts layers 0 and 2.
                auto* e = static_cast<const PhysicsWorld::Entry*>(co->getUserPointer());
                int layer = e ? e->layer() : 0;
                return layer < 0 || layer >= 32 || (layerMask & (1 << layer));
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
                // The normal may come in the hit object's own space; it is turned to world space
                // first, since the slope test compares it with the world's up.
                btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // Returning the unchanged fraction leaves the ray its full remaining reach, so
                // ground behind a wall is still found. Scaling by the length spares a
                // normalization: a 45 degree slope (y about 0.71) passes, a 60 degree one (y 0.5)
                // is ignored.
                if (n.y() < kMinGroundNormalY * n.length()) return m_closestHitFraction;  // look on past it
                return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
            }
        };
        Callback cb(from, to);
        cb.self = self;
        cb.layerMask = layerMask;
        world->rayTest(from, to, cb);
        // A miss is recorded as null too; skipping it would shift the later wheels onto the wrong
        // entries.
        hits.push_back(cb.hasHit() ? cb.m_collisionObject : nullptr);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // Bullet only checks this pointer for null to learn whether the wheel has contact, and
        // then puts its own fixed body in as the ground.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

// Bullet's vehicle takes every ground as fixed; wheels on a kinematic body (a moving platform) use that
// body instead, so the tyres grip relative to the platform and it carries the car along.
class CarVehicle : public btRaycastVehicle {
public:
    // The raycaster is borrowed, both here and in Bullet's base class; CarRig owns it and must
    // keep it alive longer than the vehicle.
    CarVehicle(const btVehicleTuning& t, btRigidBody* chassis, CarRaycaster* rc)
        : btRaycastVehicle(t, chassis, rc), raycaster(rc) {}
    CarRaycaster* raycaster;
    // Bullet calls this inside updateVehicle(), after the wheel rays and suspension and before the
    // tyre impulses, so a ground body swapped in here is the one those impulses are computed
    // against.
    void updateFriction(btScalar step) override {
        for (int i = 0; i < getNumWheels(); ++i) {
            btWheelInfo& w = m_wheelInfo[i];
            // The contact test also keeps null hits away from upcast(), which reads the object it
            // is given.
            if (!w.m_raycastInfo.m_isInContact || size_t(i) >= raycaster->hits.size()) continue;
            const btRigidBody* b = btRigidBody::upcast(raycaster->hits[size_t(i)]);
            if (b && b->isKinematicObject()) w.m_raycastInfo.m_groundObject = const_cast<btRigidBody*>(b);
        }
        btRaycastVehicle::updateFriction(step);
    }
};

}  // namespace

struct CarRig {
    PhysicsWorld* world = nullptr;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<CarRaycaster> raycaster;
    std::unique_ptr<CarVehicle> vehicle;
    Ref<RigidBody> body;
    Ref<AudioSource> sound;
    Ref<Component> hook;
    uint64_t hookLookupFrame = 0;
    bool hookTypeReported = false;
    bool broken = false;  // a configuration error was reported; the car stays inert
    bool nitroLocked = false;
    DriveInput fed;
    DriveInput last;     // what the last step drove with
    float steer = 0;     // -1..1 of full lock
    int gear = 0;
    float rpm = kIdleRpm;
    float throttle = 0;
    float speed = 0;     // m/s along forward
    // Seconds since a wheel last touched the ground; starts the levelling in the air.
    float airTime = 0;
    float volume = 0, pitch = 1;
    std::vector<std::pair<int, int>> axles;  // wheel indices left/right across each axle

    // The vehicle goes first because it points at the raycaster. Clearing chassis makes the next
    // valid step rebuild, and makes forwardSpeed() ask the rigid body meanwhile.
    void unbind() {
        vehicle.reset();
        raycaster.reset();
        chassis = nullptr;
        world = nullptr;
    }
};

// The rig exists for the car's whole life, which is why the methods below use it without a null
// check.
CarController::CarController() : rig_(std::make_unique<CarRig>()) {}
CarController::~CarController() = default;

void* CarController::nativeVehicle() const { return rig_->vehicle.get(); }
const DriveInput& CarController::lastInput() const { return rig_->last; }

// Merges by maximum, so several sources can feed one step in any order: gas 0.3 and 0.8 give 0.8,
// not 1.1. A later call can't lower an earlier one. Left and right are kept apart and subtracted
// only in drive().
void CarController::feed(const DriveInput& in) {
    DriveInput& f = rig_->fed;
    f.gas = std::max(f.gas, in.gas);
    f.brake = std::max(f.brake, in.brake);
    f.left = std::max(f.left, in.left);
    f.right = std::max(f.right, in.right);
    f.handbrake = std::max(f.handbrake, in.handbrake);
    f.nitro = std::max(f.nitro, in.nitro);
}

// Returns the first problem found, or an empty string. Written as !(radius > 0) so that NaN fails
// as well. An empty wheel list passes here and is reported by awake().
std::string CarController::validate() const {
    for (size_t i = 0; i < wheels.size(); ++i)
        if (!(wheels[i].radius > 0)) return "wheel " + std::to_string(i) + " needs a positive radius (field 'wheels')";
    return {};
}

// Wheel errors mark the car broken for good. A missing RigidBody is only logged, since
// prePhysicsStep() looks for one again and the car starts working if it is added later.
void CarController::awake() {
    CarRig& r = *rig_;
    nitro_ = nitroCapacity;
    const std::string where = "CarController on '" + object().path() + "'";
    if (wheels.empty()) {
        logError(where + ": field 'wheels' is empty: a car needs wheels (list four, each with position, front, "
                         "powered and radius)");
        r.broken = true;
    }
    for (size_t i = 0; i < wheels.size(); ++i)
        if (!(wheels[i].radius > 0)) {
            logError(where + ": field 'wheels' item " + std::to_string(i) + ": radius must be positive");
            r.broken = true;
        }
    RigidBody* rb = object().getComponent<RigidBody>();
    if (!rb) logError(where + ": needs a RigidBody on the same object (mass about 1200)");
    r.body = rb;
    if (rb && !wheels.empty()) {
        // Stops a fast car from passing through thin obstacles between two steps.
        rb->continuousCollision = true;
        // A centre of mass at axle height keeps the car on its wheels in hard turns and on landings.
        if (rb->centerOfMass == Vec3{0, 0, 0}) {
            // A zero centre of mass is read as "not set". Sideways it stays 0, so an uneven wheel
            // list can't make the car lean. Two wheels at z 1.4 and two at -1.2, all at y 0.3,
            // give {0, 0.3, 0.1}.
            Vec3 sum{};
            for (auto& w : wheels) sum += w.position;
            Vec3 avg = sum / float(wheels.size());
            rb->centerOfMass = {0, avg.y, avg.z};
            // An active body may already be in the physics world, which has to be told that its
            // settings changed.
            if (rb->isActiveAndEnabled()) object().scene()->service<PhysicsWorld>().bodyChanged(*rb);
        }
    }
    AudioSource* src = object().getComponent<AudioSource>();
    if (!src) src = object().addComponent<AudioSource>();
    src->loop = true;
    r.sound = src;
    // Without this registration the step callbacks, and with them the whole car, would never run.
    if (Scene* s = object().scene()) s->service<PhysicsWorld>().addStepListener(*this);
}

void CarController::onDestroy() { rig_->unbind(); }

// While bound, this is the speed drive() sampled at the start of its last step, not a live value.
// Negative when rolling backwards.
float CarController::forwardSpeed() const {
    if (rig_->chassis) return rig_->speed;
    RigidBody* rb = rig_->body.get();
    return rb ? dot(rb->velocity(), transform().forward()) : 0.0f;
}

// Length of the whole velocity, so sliding and falling count and it is never negative: 3 m/s
// forward with 4 m/s sideways reads 18 km/h, while forwardSpeed() gives 3.
float CarController::speedKmh() const {
    RigidBody* rb = rig_->body.get();
    return rb ? rb->velocity().length() * 3.6f : 0.0f;
}

float CarController::rpm() const { return rig_->rpm; }
int CarController::gear() const { return rig_->gear; }
// Degrees, positive to the right: half lock to the left with a maximum of 30 gives -15.
float CarController::steering() const { return rig_->steer * maxSteerAngle; }
float CarController::engineVolume() const { return rig_->volume; }
float CarController::enginePitch() const { return rig_->pitch; }

// False for an unbound car or an index past the vehicle's wheels. Otherwise it is the result of
// the last suspension ray, which postPhysicsStep() takes care to preserve.
bool CarController::wheelOnGround(size_t i) const {
    auto* v = rig_->vehicle.get();
    return v && int(i) < v->getNumWheels() && v->getWheelInfo(int(i)).m_raycastInfo.m_isInContact;
}

int CarController::wheelsOnGround() const {
    int n = 0;
    for (size_t i = 0; i < wheels.size(); ++i) n += wheelOnGround(i) ? 1 : 0;
    return n;
}

void CarController::prePhysicsStep(PhysicsWorld& world, float dt) {
    CarRig& r = *rig_;
    RigidBody* rb = r.body.get();
    if (!rb) r.body = rb = object().getComponent<RigidBody>();
    auto* chassis = rb ? static_cast<btRigidBody*>(rb->nativeBody) : nullptr;
    if (r.broken || !object().activeInHierarchy() || !chassis || wheels.empty()) {
        r.unbind();
        nitroOn_ = false;
        return;
    }
    if (chassis != r.chassis || &world != r.world) {
        // (Re)build Bullet's vehicle on the body as it is in the world now.
        r.unbind();
        r.world = &world;
        r.chassis = chassis;
        r.raycaster = std::make_unique<CarRaycaster>();
        r.raycaster->world = &world.bullet();
        r.raycaster->self = chassis;
        btRaycastVehicle::btVehicleTuning tuning;
        r.vehicle = std::make_unique<CarVehicle>(tuning, chassis, r.raycaster.get());
        r.vehicle->setCoordinateSystem(0, 1, 2);
        Vec3 s = transform().lossyScale();
        Vec3 absS{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
        Vec3 com = scale(rb->centerOfMass, absS);
        float sag = std::clamp(kGravity / (float(wheels.size()) * std::max(suspensionStiffness, 1.0f)), 0.0f,
                               suspensionRest * 0.8f);
        for (auto& w : wheels) {
            // A wheel's position is where it sits at rest on flat ground: the suspension is then
            // compressed by its static sag, so its top is that much less than the rest length above it.
            Vec3 top = scale(w.position, absS) + Vec3{0, suspensionRest - sag, 0} - com;
            r.vehicle->addWheel(toBt(top), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRest, w.radius,
                                tuning, w.front);
        }
        r.axles.clear();
        for (size_t i = 0; i < wheels.size(); ++i)
            for (size_t j = i + 1; j < wheels.size(); ++j)
                if (wheels[i].front == wheels[j].front && std::fabs(wheels[i].position.z - wheels[j].position.z) < 0.3f) {
                    bool iLeft = wheels[i].position.x < wheels[j].position.x;
                    r.axles.emplace_back(int(iLeft ? i : j), int(iLeft ? j : i));
                }
    }
    if (chassis->getActivationState() != DISABLE_DEACTIVATION) chassis->forceActivationState(DISABLE_DEACTIVATION);
    drive(dt, rb->isKinematic);
    updateSound();
    callNitroHook();
    r.last = enabled() ? r.fed : DriveInput{};
    r.fed = {};
}

void CarController::drive(float dt, bool held) {
    CarRig& r = *rig_;
    btRaycastVehicle& v = *r.vehicle;
    btRigidBody& chassis = *r.chassis;
    const int n = v.getNumWheels();

    // What its controllers fed for this step (the player's, an autopilot); disabled, none counts.
    const DriveInput in = enabled() ? r.fed : DriveInput{};

    Quat rot = fromBt(chassis.getCenterOfMassTransform().getRotation());
    Vec3 fwd = rot.forward(), up = rot.up();
    Vec3 vel = fromBt(chassis.getLinearVelocity());
    float vf = dot(vel, fwd);
    r.speed = vf;
    const float vmaxBase = std::max(maxSpeed, 1.0f) / 3.6f;

    // Run dry, nitro stays off until the control is let go (no stutter on the few drops refilled).
    if (in.nitro <= 0.5f) r.nitroLocked = false;
    nitroOn_ = useNitro && !held && !r.nitroLocked && in.nitro > 0.5f && in.gas > 0.1f && nitro_ > 0;
    if (nitroOn_) {
        nitro_ = std::max(0.0f, nitro_ - nitroDrain * dt);
        if (nitro_ <= 0) r.nitroLocked = true;
    } else {
        nitro_ = std::min(nitroCapacity, nitro_ + nitroRefill * dt);
    }

    if (held) {
        // Held in place: nothing to drive; the engine settles to idle.
        r.throttle = 0;
        r.rpm += (kIdleRpm - r.rpm) * std::min(1.0f, dt * 5);
        for (int i = 0; i < n; ++i) {
            v.applyEngineForce(0, i);
            v.setBrake(0, i);
        }
        return;
    }

    // Steering: less lock as speed grows, so a full input at speed is a lane change, not a spin.
    float speedFrac = std::clamp(std::fabs(vf) / vmaxBase, 0.0f, 1.0f);
    float target = std::clamp(in.right - in.left, -1.0f, 1.0f) * lerp(1.0f, 0.35f, speedFrac);
    bool centring = std::fabs(target) < std::fabs(r.steer) || target * r.steer < 0;
    r.steer = moveTowards(r.steer, target, (centring ? 5.0f : 3.0f) * std::max(steeringSensitivity, 0.01f) * dt);
    float steerRad = r.steer * maxSteerAngle * kDeg2Rad;

    // Gas, brake, and reverse from standstill with the brake held.
    bool reversing = in.brake > 0.05f && in.gas < 0.05f && vf < 1.0f;
    float drivePedal = reversing ? -in.brake : in.gas;
    float brakePedal = reversing ? 0.0f : in.brake;
    if (brakePedal > 0.05f) drivePedal = 0;
    r.throttle = std::fabs(drivePedal);

    // Automatic gears and RPM.
    if (reversing || vf < -0.5f) r.gear = -1;
    else if (r.gear < 0) r.gear = 0;
    float rpmTarget;
    if (r.gear >= 0) {
        auto rpmIn = [&](int g) { return kIdleRpm + (kRedlineRpm - kIdleRpm) * std::fabs(vf) / (vmaxBase * kGearTop[g]); };
        if (rpmIn(r.gear) > kShiftUpRpm && r.gear < kGears - 1) ++r.gear;
        else if (rpmIn(r.gear) < kShiftDownRpm && r.gear > 0) --r.gear;
        rpmTarget = rpmIn(r.gear);
    } else {
        rpmTarget = kIdleRpm + (kRedlineRpm - kIdleRpm) * std::fabs(vf) / std::max(reverseSpeed / 3.6f, 1.0f);
    }
    int grounded = 0;
    for (int i = 0; i < n; ++i) grounded += v.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    if (grounded == 0 || std::fabs(vf) < 2.0f) rpmTarget = std::max(rpmTarget, kIdleRpm + r.throttle * 3000.0f);
    r.rpm += (std::clamp(rpmTarget, kIdleRpm, kRedlineRpm) - r.rpm) * std::min(1.0f, dt * 10);

    float force = 0;
    if (drivePedal > 0) {
        float vmax = vmaxBase * (nitroOn_ ? kNitroSpeedBoost : 1.0f);
        float fade = std::clamp((vmax - vf) / (0.06f * vmax), 0.0f, 1.0f);  // governor near top speed
        force = drivePedal * engineTorque * kGearPull[std::max(r.gear, 0)] * fade;
    } else if (drivePedal < 0) {
        float fade = std::clamp((reverseSpeed / 3.6f + vf) / 2.0f, 0.0f, 1.0f);
        force = drivePedal * engineTorque * 0.5f * fade;
    }
    int powered = 0;
    for (auto& w : wheels) powered += w.powered ? 1 : 0;
    const float mass = chassis.getInvMass() > 0 ? 1.0f / float(chassis.getInvMass()) : 1200.0f;
    // Off the gas the car slows a little: rolling resistance, plus engine braking while in gear.
    const float rolling = (kRollingResistance + (r.throttle < 0.05f ? kEngineBraking : 0.0f)) * mass * kGravity /
                          float(std::max(n, 1));
    const float gentle = enabled() ? 0.0f : brakeForce * 0.2f;  // disabled: roll on and slow down
    for (int i = 0; i < n; ++i) {
        const WheelDef& w = wheels[size_t(i)];
        btWheelInfo& wi = v.getWheelInfo(i);
        wi.m_suspensionStiffness = suspensionStiffness;
        wi.m_wheelsDampingCompression = suspensionDamping;
        wi.m_wheelsDampingRelaxation = suspensionDamping * 1.3f;
        wi.m_maxSuspensionTravelCm = suspensionRest * 100.0f;
        wi.m_maxSuspensionForce = mass * kGravity * 8.0f;
        wi.m_rollInfluence = rollInfluence;
        if (w.front) v.setSteeringValue(steerRad, i);
        bool handbraked = !w.front && in.handbrake > 0.1f;
        wi.m_frictionSlip = handbraked ? frictionSlip * lerp(1.0f, 0.45f, in.handbrake) : frictionSlip;
        float engine = (w.powered && powered > 0 && !handbraked) ? force / float(powered) : 0.0f;
        float brake = std::max({brakePedal * brakeForce, handbraked ? in.handbrake * handbrakeForce : 0.0f, gentle, rolling});
        v.applyEngineForce(engine, i);
        v.setBrake(brake * dt, i);  // Bullet takes the most impulse a wheel may brake with in one step
    }

    // Bullet's vehicle: wheel rays, suspension and tyre impulses.
    r.raycaster->hits.clear();
    r.raycaster->layerMask = wheelLayerMask;
    v.updateVehicle(dt);

    grounded = 0;
    for (int i = 0; i < n; ++i) grounded += v.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    chassis.applyCentralForce(toBt(vel * (-kAeroDrag * vel.length())));
    if (grounded > 0) {
        r.airTime = 0;
        chassis.applyCentralForce(toBt(up * (-downforce * std::fabs(vf) * mass / 100.0f)));
        // Anti-roll bars: push the compressed side of an axle up and the extended side down.
        for (auto [li, ri] : r.axles) {
            const btWheelInfo& L = v.getWheelInfo(li);
            const btWheelInfo& R = v.getWheelInfo(ri);
            auto extension = [](const btWheelInfo& w) {
                return w.m_raycastInfo.m_isInContact ? std::clamp(float(w.m_raycastInfo.m_suspensionLength / w.getSuspensionRestLength()), 0.0f, 1.0f) : 1.0f;
            };
            float f = (extension(L) - extension(R)) * antiRoll;
            btVector3 com = chassis.getCenterOfMassPosition();
            if (L.m_raycastInfo.m_isInContact)
                chassis.applyForce(toBt(up * -f), L.m_raycastInfo.m_contactPointWS - com);
            if (R.m_raycastInfo.m_isInContact)
                chassis.applyForce(toBt(up * f), R.m_raycastInfo.m_contactPointWS - com);
        }
    } else {
        r.airTime += dt;
    }
    if (nitroOn_) {
        float vmax = vmaxBase * kNitroSpeedBoost;
        chassis.applyCentralForce(toBt(fwd * (nitroForce * std::clamp((vmax - vf) / (0.06f * vmax), 0.0f, 1.0f))));
    }

    // In the air: turn level with the ground below (or the world's up), keeping the spin about it, so the
    // car comes down on its wheels.
    if (r.airTime > 0.08f && airLeveling > 0) {
        Vec3 target = {0, 1, 0};
        RayQuery q;
        q.from = fromBt(chassis.getCenterOfMassPosition());
        q.direction = {0, -1, 0};
        q.maxDistance = 40.0f;
        q.ignore = &object();
        RaycastHit hit;
        if (r.world->raycast(q, hit, false) && hit.normal.y > 0.5f) target = hit.normal;
        Vec3 axis = cross(up, target);
        Vec3 w = fromBt(chassis.getAngularVelocity());
        Vec3 spin = target * dot(w, target);
        Vec3 tumble = w - spin;
        float k = airLeveling;
        Vec3 alpha = axis * (k * k) - tumble * (2.0f * k);
        chassis.setAngularVelocity(toBt(w + alpha * dt));
    }
}

// Runs after the step so that the visual wheels follow the chassis where it has ended up. An
// unbound car leaves them where they are.
void CarController::postPhysicsStep(PhysicsWorld&, float) {
    CarRig& r = *rig_;
    if (!r.vehicle) return;
    Quat carRot = transform().rotation();
    for (int i = 0; i < r.vehicle->getNumWheels() && size_t(i) < wheels.size(); ++i) {
        SceneObject* vis = wheels[size_t(i)].visual.get();
        if (!vis) continue;
        // Bullet's wheel transform update also clears the wheel's contact flag; keep what the last
        // suspension ray found, which wheelOnGround() and the next step's engine read.
        btWheelInfo& wi = r.vehicle->getWheelInfo(i);
        const bool contact = wi.m_raycastInfo.m_isInContact;
        r.vehicle->updateWheelTransform(i, false);
        wi.m_raycastInfo.m_isInContact = contact;
        // Read from right to left: the wheel rolls about its own axle, is then turned by the
        // steering, and finally by the car. Another order would make a steered wheel wobble as it
        // rolls.
        Quat q = carRot * Quat::axisAngle({0, 1, 0}, float(wi.m_steering) * kRad2Deg) *
                 Quat::axisAngle({1, 0, 0}, float(wi.m_rotation) * kRad2Deg);
        vis->transform().setPositionAndRotation(fromBt(wi.m_worldTransform.getOrigin()), q);
    }
}

void CarController::updateSound() {
    CarRig& r = *rig_;
    AudioSource* src = r.sound.get();
    if (!src) return;
    // The clip may be changed while the game runs; the old one is stopped before the swap, and the
    // check below starts the new one.
    if (engineClip && src->clip != engineClip) {
        if (src->isPlaying()) src->stop();
        src->clip = engineClip;
        src->loop = true;
    }
    if (engineClip && src->isActiveAndEnabled() && !src->isPlaying()) src->play();
    float rpmNorm = std::clamp((r.rpm - kIdleRpm) / (kRedlineRpm - kIdleRpm), 0.0f, 1.0f);
    // Pressing the gas makes the engine louder at once, before the revs have risen, while the
    // pitch follows the revs alone.
    float load = std::max(rpmNorm, r.throttle);
    // The idle sound fades as the revs climb, and the louder of the two is used. At half the RPM
    // range with idle volume 0.4 and a range of 0.2 to 1, off the gas, that is max(0.2, 0.6) =
    // 0.6.
    r.volume = std::max(idleEngineVolume * (1.0f - rpmNorm), lerp(minEngineVolume, maxEngineVolume, load));
    r.pitch = std::max(0.05f, lerp(minEnginePitch, maxEnginePitch, rpmNorm));
    src->volume = r.volume;
    src->pitch = r.pitch;
}

// A set nitroEffect is final: if it is of the wrong type or can't be resolved the result is null,
// and the tag is not searched. The type error is logged once per car, although this runs at each
// driven step.
NitroHook* CarController::findNitroHook() {
    CarRig& r = *rig_;
    if (nitroEffect.isSet()) {
        Component* c = nitroEffect.get();
        auto* h = c ? dynamic_cast<NitroHook*>(c) : nullptr;
        if (c && !h && !r.hookTypeReported) {
            r.hookTypeReported = true;
            logError("CarController on '" + object().path() + "': field 'nitroEffect' names a " + c->className() +
                     ", which is no nitro effect; point it at the component that handles nitro (NOSCameraEffect)");
        }
        return h;
    }
    if (Component* c = r.hook.get()) return dynamic_cast<NitroHook*>(c);
    // Not set: the first nitro effect on the object tagged "NOSEffect"; it may appear later, so look
    // again (once a frame) until one is found.
    uint64_t frame = engine().time().frameCount;
    // Several physics steps can fall into one frame; only the first of them pays for the search.
    if (r.hookLookupFrame == frame) return nullptr;
    r.hookLookupFrame = frame;
    SceneObject* o = object().scene() ? object().scene()->findWithTag("NOSEffect") : nullptr;
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (c->alive())
            if (auto* h = dynamic_cast<NitroHook*>(c.get())) {
                r.hook = c.get();
                return h;
            }
    return nullptr;
}

// The hook is told the state at each step, not just when it changes, so its methods must cope with
// repeated calls.
void CarController::callNitroHook() {
    if (!useNitro) return;
    if (NitroHook* h = findNitroHook()) {
        if (nitroOn_) h->nitroActivated();
        else h->nitroDeactivated();
    }
}

// The radius rule here is the one that validate() and awake() check too; change all three
// together.
void WheelDef::reflect(StructBuilder<WheelDef>& b) {
    b.describe("wheel", "expected a wheel like {\"position\": [x, y, z], \"front\": true, \"radius\": 0.38}")
        .nonEmptyList("a car needs wheels: list four, each with position, front, powered and radius")
        .field("position", &WheelDef::position)
        .required("a wheel needs a 'position' (its centre, local to the car)")
        .field("front", &WheelDef::front)
        .field("powered", &WheelDef::powered)
        .field("radius", &WheelDef::radius, [](float& r) { return r > 0 ? "" : "must be positive"; })
        .field("visual", &WheelDef::visual);
}

void CarController::reflect(ClassBuilder<CarController>& b) {
    SKY_REFLECT_FIELDS(b, CAR_CONTROLLER_FIELDS);
    b.op("setMaxSteerAngle", &CarController::setMaxSteerAngle)
        .op("setSteeringSensitivity", &CarController::setSteeringSensitivity);
}

}  // namespace sky

// The autopilot: an input source that drives the car it sits on along a waypoint path at a target speed.
// It steers toward a point a little ahead on the path and brakes before sharp turns. It feeds that car's
// own input (CarController::feed) every fixed step, so it drives only this car, and the car obeys only
// while its controller is enabled. Used by tests, demos and the scenario runner's `autopilot on`; after
// `call class:Autopilot race` it drives as fast as it can (tools/levels/run_levels.py --fast).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;
class WaypointPath;
class CarController;

class Autopilot : public Component {
public:
    #define AUTOPILOT_FIELDS(F)                                                                   \
        F(Ref<WaypointPath>, path)                                                                \
        F(float, targetSpeed, 70.0f) /* km/h */                                                   \
        F(float, lookAhead, 7.0f) /* metres ahead on the path it steers for (more with speed) */  \
        F(float, cornerGrip, 6.0f) /* m/s^2 of sideways acceleration it allows itself in turns */  \
        F(bool, useNitro, false) /* nitro wherever it is still well below the speed it wants */
    SKY_FIELDS(AUTOPILOT_FIELDS)

    float travelled() const { return travelled_; }  // metres along the path since it took over
    float distanceFromPath() const { return offPath_; }
    float pathPosition() const { return s_; }

    // A racing driver: fast, close to the grip the car has, nitro on the straights (for measuring par times).
    void race();

    void onEnable() override;
    void fixedUpdate() override;
    static void reflect(ClassBuilder<Autopilot>& b);

private:
    // The path in world space as a polyline (closed paths repeat the first point at the end).
    struct Polyline {
        std::vector<Vec3> pts;
        std::vector<float> cum;
        bool closed = false;
        float length() const { return cum.empty() ? 0.0f : cum.back(); }
        Vec3 at(float s) const;
        float wrap(float s) const;
    };
    // The path's polyline, rebuilt only when the path, its points or its object's transform change.
    const Polyline* polyline();
    float nearest(const Polyline& line, Vec3 p, bool local, float& dist) const;

    Ref<CarController> car_;  // the controller it feeds, found once
    Polyline line_;
    Ref<WaypointPath> linePath_;
    std::vector<Vec3> linePoints_;
    uint64_t lineStamp_ = 0;
    bool lineClosed_ = false;

    float s_ = 0;
    float travelled_ = 0;
    float offPath_ = 0;
    bool tracking_ = false;
};

}  // namespace sky

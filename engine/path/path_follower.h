// The waypoint-path package: a path (points in world space, or local to the path object) and a follower
// that moves its object along it once enabled (speed, loop or once, orient to the path).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;

class WaypointPath : public Component {
public:
    std::vector<Vec3> points;   // local to this object
    bool closed = false;
    Vec3 pointWorld(size_t i) const;
    // Point at distance `s` along the path (wraps when closed).
    Vec3 sample(float s) const;
    float length() const;

    static void reflect(ClassBuilder<WaypointPath>& b);
};

class PathFollower : public Component {
public:
    Ref<WaypointPath> path;
    float speed = 5.0f;         // metres per second
    bool loop = false;
    bool orientToPath = true;

    float travelled() const { return s_; }
    bool finished() const { return finished_; }

    static void reflect(ClassBuilder<PathFollower>& b);

protected:
    float s_ = 0;
    bool finished_ = false;
};

}  // namespace sky

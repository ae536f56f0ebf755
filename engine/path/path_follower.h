// The waypoint-path package: a path (points local to the path object) and a follower that moves its
// object along it once enabled (speed, loop or once, orient to the path). Scene files put the follower
// disabled and a script enables it; disabling stops it where it is, enabling again goes on (or starts
// over when it had finished). Followers move in update, in game time. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

class WaypointPath : public Component {
public:
    #define WAYPOINT_PATH_FIELDS(F)                             \
        F(std::vector<Vec3>, points) /* local to this object */ \
        F(bool, closed, false)
    SKY_FIELDS(WAYPOINT_PATH_FIELDS)
    Vec3 pointWorld(size_t i) const;
    // Point at distance `s` along the path (wraps when closed, clamps when open).
    Vec3 sample(float s) const;
    // Unit direction of travel at distance `s`.
    Vec3 direction(float s) const;
    float length() const;
    bool valid() const { return points.size() >= 2; }

    void awake() override;
    std::string validate() const override;
    static void reflect(ClassBuilder<WaypointPath>& b);

private:
    // World points and cumulative lengths, rebuilt when the points or the object's transform change.
    void refresh() const;
    size_t segmentAt(float& s) const;  // segment index; `s` becomes the distance into it
    mutable std::vector<Vec3> world_;
    mutable std::vector<float> cumulative_;  // cumulative_[i] = distance from point 0 to point i
    mutable std::vector<Vec3> cachedPoints_;
    mutable uint64_t cachedStamp_ = ~0ull;
    mutable bool cachedClosed_ = false;
};

class PathFollower : public Component {
public:
    #define PATH_FOLLOWER_FIELDS(F)                   \
        F(Ref<WaypointPath>, path)                    \
        F(float, speed, 5.0f) /* metres per second */ \
        F(bool, loop, false)                          \
        F(bool, orientToPath, true)
    SKY_FIELDS(PATH_FOLLOWER_FIELDS)

    float travelled() const { return s_; }
    bool finished() const { return finished_; }
    // From the first point again (keeps the enabled state).
    void restart();

    void onEnable() override;
    void update() override;
    static void reflect(ClassBuilder<PathFollower>& b);

protected:
    float s_ = 0;
    bool finished_ = false;

private:
    void place();
};

// Registers WaypointPath and PathFollower (idempotent).
void registerPathComponents();

}  // namespace sky

/*
 * Turns a list of local points into a world-space line that can be sampled by distance, and moves
 * an object along it frame by frame. sample(), direction() and length() first call refresh(),
 * which rebuilds a shared cache of world points and running lengths when its inputs have changed.
 * segmentAt() reads that cache without refreshing it, so it must come after. The follower holds a
 * single distance in metres: update() advances it and place() turns it into a position and, if
 * wanted, a rotation.
 */
#include "engine/path/path_follower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"

namespace sky {

// WaypointPath ----------------------------------------------------------------------------------------

void WaypointPath::awake() {
    if (!valid())
        logError("WaypointPath on '" + object().path() + "': a path needs at least two points; add points to its "
                 "'points' list");
}

std::string WaypointPath::validate() const {
    return points.size() < 2 ? "a path needs at least two points (field 'points')" : std::string();
}

Vec3 WaypointPath::pointWorld(size_t i) const {
    if (i >= points.size()) return transform().position();
    return transform().transformPoint(points[i]);
}

// The change stamp catches moves of the object; the byte comparison catches edits to 'points', a
// public field that can change without any call here.
void WaypointPath::refresh() const {
    uint64_t stamp = transform().changeStamp();
    if (stamp == cachedStamp_ && closed == cachedClosed_ && cachedPoints_.size() == points.size() &&
        (points.empty() || std::memcmp(cachedPoints_.data(), points.data(), points.size() * sizeof(Vec3)) == 0))
        return;
    cachedStamp_ = stamp;
    cachedClosed_ = closed;
    cachedPoints_ = points;
    Mat4 m = transform().localToWorld();
    world_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i) world_[i] = m.transformPoint(points[i]);
    // Repeating the first point makes the closing edge an ordinary segment. A closed square with
    // 10 m sides has five world points and running lengths 0, 10, 20, 30, 40.
    if (closed && world_.size() >= 2) world_.push_back(world_.front());
    cumulative_.assign(world_.size(), 0.0f);
    for (size_t i = 1; i < world_.size(); ++i) cumulative_[i] = cumulative_[i - 1] + distance(world_[i - 1], world_[i]);
}

float WaypointPath::length() const {
    refresh();
    return cumulative_.empty() ? 0.0f : cumulative_.back();
}

// Needs at least two world points: with fewer, size() - 2 would wrap around to a huge index. Both
// callers return early in that case.
size_t WaypointPath::segmentAt(float& s) const {
    float len = cumulative_.back();
    if (closed && len > 0) {
        s = std::fmod(s, len);
        // fmod keeps the sign of its input: -5 on a 40 m loop stays -5 and becomes 35 here.
        if (s < 0) s += len;
    } else {
        s = clamp(s, 0.0f, len);
    }
    // First point whose cumulative distance exceeds s; the segment ends there.
    size_t hi = std::upper_bound(cumulative_.begin(), cumulative_.end(), s) - cumulative_.begin();
    // At the very end of an open path upper_bound finds nothing and hi is one past the last point.
    // With lengths 0, 10, 20 and s = 20, hi is 3, the segment is 1 and s becomes 10, its far end.
    size_t seg = hi == 0 ? 0 : std::min(hi - 1, world_.size() - 2);
    s -= cumulative_[seg];
    return seg;
}

Vec3 WaypointPath::sample(float s) const {
    refresh();
    if (world_.empty()) return transform().position();
    if (world_.size() == 1) return world_[0];
    size_t seg = segmentAt(s);
    float segLen = cumulative_[seg + 1] - cumulative_[seg];
    float t = segLen > 1e-6f ? s / segLen : 0.0f;
    return lerp(world_[seg], world_[seg + 1], clamp(t, 0.0f, 1.0f));
}

Vec3 WaypointPath::direction(float s) const {
    refresh();
    if (world_.size() < 2) return transform().forward();
    size_t seg = segmentAt(s);
    // Skip zero-length segments (repeated points).
    for (size_t k = 0; k + 1 < world_.size(); ++k) {
        size_t i = (seg + k) % (world_.size() - 1);
        Vec3 d = world_[i + 1] - world_[i];
        if (d.lengthSq() > 1e-10f) return d.normalized();
    }
    return transform().forward();
}

void WaypointPath::reflect(ClassBuilder<WaypointPath>& b) {
    SKY_REFLECT_FIELDS(b, WAYPOINT_PATH_FIELDS);
}

// PathFollower ----------------------------------------------------------------------------------------

void PathFollower::onEnable() {
    WaypointPath* p = path.get();
    if (!p) {
        logError("PathFollower on '" + object().path() + "' has no path; set its 'path' field to an object with a "
                 "WaypointPath");
        return;
    }
    if (!p->valid()) {
        logError("PathFollower on '" + object().path() + "': its path '" + p->object().path() +
                 "' has fewer than two points; a path needs at least two points");
        return;
    }
    // Only a finished run starts over; one disabled halfway keeps its distance and goes on from
    // there.
    if (finished_) restart();
    place();
}

void PathFollower::restart() {
    s_ = 0;
    finished_ = false;
    // While disabled only the distance is reset; the object moves to the start when onEnable()
    // places it.
    if (isActiveAndEnabled()) place();
}

void PathFollower::place() {
    WaypointPath* p = path.get();
    if (!p || !p->valid()) return;
    Transform& tr = transform();
    tr.setPosition(p->sample(s_));
    if (orientToPath) {
        // Look a little ahead so corners turn smoothly instead of snapping.
        float len = p->length();
        float ahead = std::min(1.0f, 0.25f * len);
        Vec3 from = p->sample(s_);
        // Near the end of an open path the point ahead would be clamped to the last one and the
        // heading would shrink to nothing, so the segment's own direction is used.
        Vec3 to = (!p->closed && s_ + ahead > len) ? from + p->direction(s_) : p->sample(s_ + ahead);
        Vec3 d = to - from;
        // The two points can coincide where a path doubles back on itself.
        if (d.lengthSq() < 1e-8f) d = p->direction(s_);
        if (d.lengthSq() > 1e-8f) tr.setRotation(lookRotation(d.normalized()));
    }
}

void PathFollower::update() {
    if (finished_) return;
    WaypointPath* p = path.get();
    if (!p || !p->valid()) return;
    float len = p->length();
    // A path whose points all coincide has length 0, and fmod by zero below would give NaN.
    if (len <= 0) return;
    s_ += speed * engine().time().deltaTime;
    if (s_ >= len) {
        if (loop) {
            s_ = std::fmod(s_, len);  // closed paths run on seamlessly; open ones start again at point 0
        } else {
            s_ = len;
            finished_ = true;
        }
    }
    place();
}

void PathFollower::reflect(ClassBuilder<PathFollower>& b) {
    SKY_REFLECT_FIELDS(b, PATH_FOLLOWER_FIELDS);
    b.op("restart", &PathFollower::restart);
}

void registerPathComponents() {
    Registry::get().add<WaypointPath>("WaypointPath");
    Registry::get().add<PathFollower>("PathFollower");
}

}  // namespace sky

/*
 * Builds the JSON pieces from which a level document is put together: objects, components, asset
 * references and the curve of a loop. The component functions each return one object with a
 * "class" entry, and placed combines such objects with a name, a transform and children. Vectors
 * pass through rounded, so their coordinates are written with at most three decimals. Several
 * optional settings are left out of the output when they hold their default.
 */
#include "game/track/scene_parts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game::track {

// Any kind other than "loop" or "roll" falls through to the jump id.
const char* stuntId(const std::string& kind) {
    if (kind == "loop") return "stunt_loop";
    if (kind == "roll") return "stunt_roll";
    return "stunt_jump";
}

// Only "jump" gets 40; an unknown kind gets 30 here, although stuntId would give it the jump id.
double stuntForward(const std::string& kind) { return kind == "jump" ? 40.0 : 30.0; }

// Traces a full circle from its lowest point while sliding evenly forward, so that the exit lands
// beside the entry. It returns kLoopSteps + 1 points, as both ends are included.
std::vector<std::pair<double, double>> loopPoints(double forwardMove) {
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k <= kLoopSteps; ++k) {
        const double th = 2 * std::numbers::pi * k / kLoopSteps;
        // At k = 0 the point is (0, 0); halfway round it is forwardMove / 2 along and two radii
        // up; at the last step it is forwardMove along and back at height 0, within floating-point
        // error.
        pts.emplace_back(kLoopRadius * std::sin(th) + forwardMove * k / kLoopSteps, kLoopRadius * (1 - std::cos(th)));
    }
    return pts;
}

// As Python's round(v, 3), which the level builder writes with: the decimal nearest to v itself, a tie
// to the even digit (2.8125 -> 2.812). Away from a tie the scaled value decides; near one, the exact
// decimal expansion printf gives.
double rounded(double v) {
    const double scaled = v * 1000.0;
    const double frac = std::abs(scaled - std::trunc(scaled));
    double r;
    // 2.8125 scales to 2812.5, a fraction of 0.5, so it takes the printf path and gives 2.812,
    // where std::round would give 2.813. Non-finite values stay on this side and never reach the
    // text buffer.
    if (std::abs(frac - 0.5) > 1e-6 || !std::isfinite(scaled)) {
        r = std::round(scaled) / 1000.0;
    } else {
        // Ample room: a double with a fraction near one half after scaling is below about 4.5e15,
        // so v has at most 13 digits before the point.
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", v);
        r = std::strtod(text, nullptr);
    }
    // Keeps the sign of a value that rounds to zero, as Python does: -0.0001 becomes -0.0.
    return r == 0.0 ? std::copysign(0.0, v) : r;
}

Json vec(V3 v) { return Json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }

Json vec(std::initializer_list<double> v) {
    Json out = Json::array();
    for (double x : v) out.push_back(rounded(x));
    return out;
}

namespace {
// The tolerance treats tiny leftovers of trigonometry, such as 1e-17, as zero, so they do not
// produce a transform entry.
bool nonzero(const V3& v) { return std::abs(v.x) > 1e-9 || std::abs(v.y) > 1e-9 || std::abs(v.z) > 1e-9; }
}  // namespace

// Writes only what differs from an empty object: a null tag, a negative layer, a missing or zero
// vector and empty lists add no key. Layer 0 is written when it is passed, as only negatives mean
// unset.
Json placed(const std::string& name, std::optional<V3> position, std::optional<V3> rotation, Parts components,
            Parts children, const char* tagName, int layer) {
    // The doubled braces matter: a list made up of pairs that start with a string becomes a JSON
    // object, not an array.
    Json o = {{"name", name}};
    if (tagName) o["tag"] = tagName;
    if (layer >= 0) o["layer"] = layer;
    if (position && nonzero(*position)) o["position"] = vec(*position);
    if (rotation && nonzero(*rotation)) o["rotation"] = vec(*rotation);
    if (!components.items.empty()) o["components"] = std::move(components.items);
    if (!children.items.empty()) o["children"] = std::move(children.items);
    return o;
}

Json group(const std::string& name, std::vector<Json> children) {
    return placed(name, std::nullopt, std::nullopt, {}, std::move(children));
}

Json material(const std::string& name) { return "asset:materials/" + name; }
Json sound(const std::string& name) { return "asset:sounds/" + name; }

Json mesh(const std::string& shape, V3 size, const std::string& mat, std::optional<V3> offset,
          std::optional<bool> shadows) {
    Json c = {{"class", "MeshRenderer"}, {"shape", shape}, {"size", vec(size)}, {"material", material(mat)}};
    // Unlike a position in placed, an offset that is given is written even when it is zero.
    if (offset) c["offset"] = vec(*offset);
    if (shadows) c["castShadows"] = *shadows;
    return c;
}

Json boxCollider(V3 size, std::optional<V3> center, bool trigger, Json friction) {
    Json c = {{"class", "BoxCollider"}, {"size", vec(size)}};
    if (center) c["center"] = vec(*center);
    if (trigger) c["isTrigger"] = true;
    // Friction arrives as JSON, so null can stand for not set and any other value is passed on
    // unchanged.
    if (!friction.is_null()) c["friction"] = friction;
    return c;
}

Json sphereCollider(double radius, bool trigger) {
    Json c = {{"class", "SphereCollider"}, {"radius", rounded(radius)}};
    if (trigger) c["isTrigger"] = true;
    return c;
}

Json capsuleCollider(double radius, double height, int direction) {
    return {{"class", "CapsuleCollider"},
            {"radius", rounded(radius)},
            {"height", rounded(height)},
            {"direction", direction}};
}

// Moving track parts: held by their tween or path, they push the car but nothing pushes them.
Json kinematicBody() { return {{"class", "RigidBody"}, {"mass", 500}, {"isKinematic", true}, {"useGravity", false}}; }

// Speed is JSON and goes through unrounded, whatever its shape; only the axis is rounded.
Json rotator(V3 axis, Json speed) { return {{"class", "Rotator"}, {"dir", vec(axis)}, {"speed", speed}}; }

Json tween(const std::string& id, const std::string& property, V3 to, double duration, const std::string& ease,
           int loops, const char* loopType) {
    Json t = {{"id", id}, {"property", property}, {"to", vec(to)}, {"duration", duration}, {"ease", ease}};
    // A single run is the unwritten case; any other count, including zero or a negative one, is
    // written out.
    if (loops != 1) t["loops"] = loops;
    if (loopType) t["loopType"] = loopType;
    return t;
}

Json tweenComponent(Parts tweens, bool playOnStart) {
    Json c = {{"class", "TweenComponent"}, {"tweens", std::move(tweens.items)}};
    if (playOnStart) c["playOnStart"] = true;
    return c;
}

Json waypointPath(const std::vector<V3>& points) {
    // Started as an explicit array, so an empty list of points gives [] and not null.
    Json pts = Json::array();
    for (const V3& p : points) pts.push_back(vec(p));
    return {{"class", "WaypointPath"}, {"points", std::move(pts)}};
}

// Disabled at start: the animation trigger enables it.
Json pathFollower(const std::string& pathRef, double speed) {
    return {{"class", "PathFollower"}, {"enabled", false}, {"path", pathRef},
            {"speed", speed},          {"loop", false},    {"orientToPath", true}};
}

// A spatial one-shot sound of the track.
Json audioSource(const std::string& clip, double volume) {
    return {{"class", "AudioSource"}, {"clip", sound(clip)}, {"volume", volume},
            {"spatial", true},        {"minDistance", 8},    {"maxDistance", 120}};
}

// Emits all its particles as one burst, since the steady rate is 0 and it does not loop. Each
// particle grows from 0.7 to 1.8 while its alpha falls from 0.85 to 0, so the cloud spreads and
// fades in the given colour.
Json dustBurst(V3 color) {
    return {{"class", "ParticleSystem"},
            {"looping", false},
            {"duration", 0.3},
            {"emissionRate", 0},
            {"burst", 60},
            {"lifetime", 1.4},
            {"speed", 5},
            {"spread", 70},
            {"size", 0.7},
            {"endSize", 1.8},
            {"startColor", vec({color.x, color.y, color.z, 0.85})},
            {"endColor", vec({color.x, color.y, color.z, 0.0})},
            {"gravity", 0.15},
            {"radius", 3},
            {"randomness", 0.4},
            {"drag", 1.2}};
}

Json animationPlayer(const std::vector<std::string>& refs) {
    return {{"class", "animationPlayer"}, {"objectsToPlay", refs}};
}

Json carAnimationPlayer(const std::string& id) { return {{"class", "carAnimationPlayer"}, {"id", id}}; }

}  // namespace game::track

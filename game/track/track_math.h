// The track builder's geometry: double-precision vectors and the scene files' Euler convention (degrees,
// applied Z, then X, then Y). Doubles throughout, so a track lays out to the same millimetre on every
// machine and matches what the committed level templates hold.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::track {

struct V3 {
    double x = 0, y = 0, z = 0;
};

inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }
inline double hdist(V3 a, V3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
inline double radians(double deg) { return deg * (std::numbers::pi / 180.0); }
inline double degrees(double rad) { return rad * (180.0 / std::numbers::pi); }

// Euler degrees applied Z, then X, then Y (the scene files' order).
inline V3 rotate(V3 euler, V3 v) {
    const double ex = radians(euler.x), ey = radians(euler.y), ez = radians(euler.z);
    double x = v.x, y = v.y, z = v.z;
    double nx = x * std::cos(ez) - y * std::sin(ez), ny = x * std::sin(ez) + y * std::cos(ez);
    x = nx, y = ny;
    ny = y * std::cos(ex) - z * std::sin(ex);
    double nz = y * std::sin(ex) + z * std::cos(ex);
    y = ny, z = nz;
    nx = x * std::cos(ey) + z * std::sin(ey), nz = -x * std::sin(ey) + z * std::cos(ey);
    return {nx, y, nz};
}

// Nose up is a negative turn about x; bank > 0 lifts the road's left (+x local) edge.
inline V3 roadEuler(double yaw, double pitch, double bank) { return {-pitch, yaw, bank}; }

inline V3 forward(double yaw, double pitch = 0.0) { return rotate(roadEuler(yaw, pitch, 0), {0, 0, 1}); }

inline double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

}  // namespace game::track

// Small value types for positions, rotations and colours used across the engine and the game.
// Plain structs with no ownership; safe to use from anywhere. Rotations are unit quaternions; Euler
// angles are in degrees and applied in Z, X, Y order (roll, pitch, yaw) like most scene editors.
#pragma once

#include <cmath>

namespace sky {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares floats exactly, so two computed results that should agree may differ in the last
    // bits.
    bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float lengthSq() const { return x * x + y * y + z * z; }
    // A length of 1e-9 or less gives the zero vector instead of a division by almost nothing.
    // lookRotation relies on this to spot a missing direction.
    Vec3 normalized() const { float l = length(); return l > 1e-9f ? *this / l : Vec3{}; }
};

inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: cross(X, Y) is Z and cross(Y, X) is -Z. Parallel inputs give zero.
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: going from 2 to 4 with t = 1.5 gives 5.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Expects lo <= hi. NaN fails both comparisons and passes through unchanged.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// Starts as opaque white. Channels are plain floats and nothing here limits them to 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
};
inline Color lerp(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// The rotation methods expect unit length. q and -q rotate alike, yet == calls them different.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;

    static Quat identity() { return {}; }
    // Stores half the angle, as the rotation applies the quaternion twice: 90 degrees about Y is
    // (0, 0.7071, 0, 0.7071). The axis may have any length but zero, which would leave only w and
    // no unit quaternion.
    static Quat axisAngle(Vec3 axis, float degrees) {
        Vec3 n = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Euler angles in degrees, applied Z first, then X, then Y (rotation = Y * X * Z).
    static Quat euler(Vec3 deg) {
        return axisAngle({0, 1, 0}, deg.y) * axisAngle({1, 0, 0}, deg.x) * axisAngle({0, 0, 1}, deg.z);
    }
    Vec3 toEuler() const;  // inverse of euler(), degrees in [-180, 180]

    // The right-hand rotation applies first, so swapping the factors changes the result. The
    // product is not normalized; long chains drift from unit length and need normalized().
    Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives q * v * conjugate(q) with two cross products. For 90 degrees about Y and v = (0, 0,
    // 1), t is (1.4142, 0, 0), v + t * w is (1, 0, 1), and the last term takes off the z, leaving
    // (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // Undoes the rotation only when the length is 1.
    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of almost no length has no direction to keep, so it becomes "no rotation".
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    Vec3 forward() const { return *this * Vec3{0, 0, 1}; }
    Vec3 up() const { return *this * Vec3{0, 1, 0}; }
    Vec3 right() const { return *this * Vec3{1, 0, 0}; }
};

Quat slerp(Quat a, Quat b, float t);
Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

// Column-major 4x4 matrix, as GL expects it.
struct Mat4 {
    // Starts as the identity; trs, ortho and lookAt rely on this for the bottom row, which they
    // don't write.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Columns lie one after another, so the translation at (0..2, 3) is m[12] to m[14]. Indices
    // are not checked.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDir(Vec3 d) const;
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 ortho(float l, float r, float b, float t, float n, float f);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    Mat4 inverse() const;
};

}  // namespace sky

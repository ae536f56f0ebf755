/*
 * Does the longer rotation and matrix work behind the value types. Matrices act on column vectors,
 * with the translation in column 3, so in a product the right-hand factor applies first. Object
 * rotations take +Z as forward, while the view and projection matrices look down -Z. Degenerate
 * input to lookRotation and inverse gives an identity result rather than an error.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace sky {

Vec3 Quat::toEuler() const {
    // Inverse of Y * X * Z: pitch (x) from the rotated forward's y, yaw and roll around it.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the value just past 1, where asin returns NaN.
    sinX = clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn around nearly the same axis and can't
    // be told apart. Yaw then takes the whole turn: euler({90, 30, 10}) comes back as about {90,
    // 20, 0}.
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0;
    }
    return {ex * kRad2Deg, ey * kRad2Deg, ez * kRad2Deg};
}

// Expects unit quaternions. t is not clamped, so values outside 0..1 carry on past the ends.
Quat slerp(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one when the dot product is negative takes the
    // shorter way round.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // For nearly equal rotations sin(th) nears 0 and the division below loses precision, so a
    // straight blend, normalized again, stands in.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    // Halfway from identity to 90 degrees about Y, th is 45 degrees and both weights are 0.541,
    // which gives 45 degrees about Y.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

// Builds a right-handed set of axes with +Z along f and +Y as near to up as that allows, then
// turns it into a quaternion. A zero direction gives identity.
Quat lookRotation(Vec3 f, Vec3 up) {
    f = f.normalized();
    if (f.lengthSq() < 1e-12f) return {};
    Vec3 r = cross(up, f);
    // When f is parallel to up the cross product vanishes. With the default up, looking along +Y
    // then uses world Z instead and points the object's top at +Z.
    if (r.lengthSq() < 1e-12f) r = cross(Vec3{0, 0, 1}, f);
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch derives first a component that is large enough to divide by. For a half turn
    // about Y, tr is -1 and w is 0, so the first formula would divide by zero; the m11 branch gets
    // s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// (a * b) moves a point by b first, then by a. The sum goes into a separate matrix, so m = m * m
// works.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
            r.at(rr, c) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Only projections give a w other than 1. A w of 0 has no finite point, so the undivided
    // values are returned.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation. Any scale in the matrix remains, so a unit direction may come back
// with another length.
Vec3 Mat4::transformDir(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

// Scales first, then rotates, then moves, which is why s multiplies whole columns. q must be a
// unit quaternion. With t = (5, 0, 0), 90 degrees about Y and s = (2, 1, 1), the point (1, 0, 0)
// goes to (2, 0, 0), (0, 0, -2) and finally (5, 0, -2).
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 m;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m.at(0, 0) = (1 - 2 * (yy + zz)) * s.x; m.at(0, 1) = 2 * (xy - wz) * s.y; m.at(0, 2) = 2 * (xz + wy) * s.z;
    m.at(1, 0) = 2 * (xy + wz) * s.x; m.at(1, 1) = (1 - 2 * (xx + zz)) * s.y; m.at(1, 2) = 2 * (yz - wx) * s.z;
    m.at(2, 0) = 2 * (xz - wy) * s.x; m.at(2, 1) = 2 * (yz + wx) * s.y; m.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
    m.at(0, 3) = t.x; m.at(1, 3) = t.y; m.at(2, 3) = t.z;
    return m;
}

// After the division by w, z = -n lands on -1 and z = -f on +1. n and f must differ, and aspect
// must not be 0.
Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 m;
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    // A new Mat4 is the identity; its 1 in the last corner would otherwise be added to w.
    for (float& v : m.m) v = 0;
    m.at(0, 0) = t / aspect;
    m.at(1, 1) = t;
    m.at(2, 2) = (f + n) / (n - f);
    m.at(2, 3) = 2 * f * n / (n - f);
    m.at(3, 2) = -1;
    return m;
}

// Maps the box to -1..1 on each axis: with l = 0 and r = 800, x = 400 becomes 0. The bottom row
// stays that of the identity, so w remains 1. Opposite bounds must differ.
Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 m;
    m.at(0, 0) = 2 / (r - l); m.at(1, 1) = 2 / (t - b); m.at(2, 2) = -2 / (f - n);
    m.at(0, 3) = -(r + l) / (r - l); m.at(1, 3) = -(t + b) / (t - b); m.at(2, 3) = -(f + n) / (f - n);
    return m;
}

// Rows hold the camera's axes and the last column moves eye to the origin, so the result maps
// world to view space. up must not be parallel to the view direction, or s and u become zero.
Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).normalized();
    Vec3 s = cross(f, up).normalized();
    Vec3 u = cross(s, f);
    Mat4 m;
    m.at(0, 0) = s.x; m.at(0, 1) = s.y; m.at(0, 2) = s.z;
    m.at(1, 0) = u.x; m.at(1, 1) = u.y; m.at(1, 2) = u.z;
    m.at(2, 0) = -f.x; m.at(2, 1) = -f.y; m.at(2, 2) = -f.z;
    m.at(0, 3) = -dot(s, eye); m.at(1, 3) = -dot(u, eye); m.at(2, 3) = dot(f, eye);
    return m;
}

// Builds the transposed cofactors in inv and divides them by the determinant.
Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the first four cofactors, so the determinant costs just one more row-by-column
    // product.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix this close to singular returns the identity, which callers can't tell from a real
    // result. A uniform scale of 1e-6 (determinant 1e-18) still inverts; 1e-7 (1e-21) does not.
    if (std::fabs(det) < 1e-20f) return r;
    det = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

}  // namespace sky

#include "engine/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/path/path_follower.h"
#include "engine/vehicle/car_controller.h"

namespace sky {

namespace {
// std::remainder(d, len) for the differences of two positions on a closed path (|d| < len): the same
// exact result without the library call, which ran dozens of times a step.
float signedWrap(float d, float len) {
    if (!(std::fabs(d) < len)) return std::remainder(d, len);
    const float half = 0.5f * len;
    return d > half ? d - len : d < -half ? d + len : d;  // exact: |d| and len within a factor of two
}
}  // namespace

float Autopilot::Polyline::wrap(float s) const {
    float len = length();
    if (len <= 0) return 0;
    if (!closed) return clamp(s, 0.0f, len);
    if (s >= 0 && s < len) return s;
    if (s >= len && s < 2 * len) return s - len;  // what fmod gives, exactly, for one lap ahead
    s = std::fmod(s, len);
    return s < 0 ? s + len : s;
}

Vec3 Autopilot::Polyline::at(float s) const {
    s = wrap(s);
    auto it = std::upper_bound(cum.begin(), cum.end(), s);
    size_t i = std::min(size_t(std::max<long>(long(it - cum.begin()) - 1, 0)), pts.size() - 2);
    float seg = cum[i + 1] - cum[i];
    return seg > 0 ? lerp(pts[i], pts[i + 1], (s - cum[i]) / seg) : pts[i];
}

const Autopilot::Polyline* Autopilot::polyline() {
    WaypointPath* p = path.get();
    if (!p || p->points.size() < 2) return nullptr;
    uint64_t stamp = p->transform().changeStamp();
    if (!(linePath_ == Ref<WaypointPath>(p)) || stamp != lineStamp_ || p->closed != lineClosed_ ||
        p->points != linePoints_) {
        linePath_ = p;
        lineStamp_ = stamp;
        lineClosed_ = p->closed;
        linePoints_ = p->points;
        line_ = {};
        for (size_t i = 0; i < p->points.size(); ++i) line_.pts.push_back(p->pointWorld(i));
        line_.closed = p->closed;
        if (line_.closed) line_.pts.push_back(line_.pts.front());
        line_.cum.push_back(0);
        for (size_t i = 1; i < line_.pts.size(); ++i)
            line_.cum.push_back(line_.cum.back() + distance(line_.pts[i - 1], line_.pts[i]));
    }
    return line_.length() > 0 ? &line_ : nullptr;
}

// Distance along the line of the point nearest to p (in the ground plane). Once tracking, only a window
// around the last position counts, so a path that passes near itself doesn't make it jump.
float Autopilot::nearest(const Polyline& line, Vec3 p, bool local, float& dist) const {
    float best = 0, bestD = 1e30f;
    auto consider = [&](size_t i) {
        Vec3 a = line.pts[i], b = line.pts[i + 1];
        Vec3 ab{b.x - a.x, 0, b.z - a.z}, ap{p.x - a.x, 0, p.z - a.z};
        float l2 = dot(ab, ab);
        float t = l2 > 0 ? clamp(dot(ap, ab) / l2, 0.0f, 1.0f) : 0.0f;
        float s = line.cum[i] + t * (line.cum[i + 1] - line.cum[i]);
        if (local) {
            float ds = s - s_;
            if (line.closed) ds = signedWrap(ds, line.length());
            if (ds < -10.0f || ds > 40.0f) return;
        }
        Vec3 q = lerp(a, b, t);
        float d = std::hypot(p.x - q.x, p.z - q.z) + std::fabs(p.y - q.y) * 0.5f;
        if (d < bestD) { bestD = d; best = s; }
    };
    const size_t segments = line.pts.size() - 1;
    if (!local) {
        for (size_t i = 0; i < segments; ++i) consider(i);
    } else {
        // Only the segments whose stretch of the line meets the window (a metre to spare for rounding; on
        // a closed line also the window a lap back and ahead) can pass the test above: they are found by
        // their distances along the line and visited in the same order as all of them would be.
        const float len = line.length();
        std::pair<size_t, size_t> spans[3];
        int n = 0;
        for (int lap = line.closed ? -1 : 0; lap <= (line.closed ? 1 : 0); ++lap) {
            float lo = s_ - 11.0f + float(lap) * len, hi = s_ + 41.0f + float(lap) * len;
            size_t first = size_t(std::lower_bound(line.cum.begin(), line.cum.end(), lo) - line.cum.begin());
            size_t last = size_t(std::upper_bound(line.cum.begin(), line.cum.end(), hi) - line.cum.begin());
            first = first > 0 ? first - 1 : 0;  // the segment ending at or after lo
            if (last == 0 || first >= segments) continue;
            last = std::min(last - 1, segments - 1);  // the segment starting at or before hi
            if (first <= last) spans[n++] = {first, last};
        }
        // At most three spans: put in order by three compare-and-swaps (a sorting network).
        auto order = [&](int a, int b) {
            if (b < n && spans[b] < spans[a]) std::swap(spans[a], spans[b]);
        };
        order(0, 1);
        order(1, 2);
        order(0, 1);
        size_t next = 0;  // segments before it are done (spans may overlap on a short line)
        for (int k = 0; k < n; ++k) {
            for (size_t i = std::max(spans[k].first, next); i <= spans[k].second; ++i) consider(i);
            next = std::max(next, spans[k].second + 1);
        }
    }
    dist = bestD;
    return best;
}

void Autopilot::onEnable() { tracking_ = false; }

void Autopilot::race() {
    targetSpeed = 140.0f;  // about as fast as the timed parts of the levels (barrels, bridges) allow
    cornerGrip = 9.0f;
    useNitro = true;
}

void Autopilot::fixedUpdate() {
    CarController* car = car_.get();
    if (!car || &car->object() != &object()) car_ = car = object().getComponent<CarController>();
    const Polyline* lp = car ? polyline() : nullptr;
    if (!lp) return;
    const Polyline& line = *lp;
    Transform& t = transform();
    Vec3 pos = t.position();

    float dist = 0;
    float s = tracking_ ? nearest(line, pos, true, dist) : 0;
    if (!tracking_ || dist > 1e29f) s = nearest(line, pos, false, dist);
    if (tracking_) {
        float ds = s - s_;
        if (line.closed) ds = signedWrap(ds, line.length());
        travelled_ += ds;
    }
    s_ = s;
    tracking_ = true;
    offPath_ = dist;

    // Steer toward a point ahead on the path.
    float v = car->forwardSpeed();
    float ahead = lookAhead + std::max(v, 0.0f) * 0.3f;
    Vec3 aim = line.at(s + ahead) - pos;
    float angle = std::atan2(dot(aim, t.right()), dot(aim, t.forward()));  // positive: to the right
    float lock = std::max(car->maxSteerAngle, 1.0f) * kDeg2Rad;
    float steer = clamp(angle / (lock * 0.7f), -1.0f, 1.0f);

    // Slow for the sharpest bend within braking distance: v = sqrt(grip * radius).
    float brakeDistance = v * v / (2.0f * 6.0f) + ahead + 5.0f;
    float sharpest = 0;  // radians per metre
    const float stepLen = 3.0f;
    for (float d = 0; d < brakeDistance; d += stepLen) {
        Vec3 a = line.at(s + d), b = line.at(s + d + stepLen), c = line.at(s + d + 2 * stepLen);
        Vec3 u{b.x - a.x, 0, b.z - a.z}, w{c.x - b.x, 0, c.z - b.z};
        if (u.lengthSq() < 1e-6f || w.lengthSq() < 1e-6f) continue;
        float turn = std::acos(clamp(dot(u.normalized(), w.normalized()), -1.0f, 1.0f));
        sharpest = std::max(sharpest, turn / stepLen);
    }
    float want = targetSpeed / 3.6f;
    if (sharpest > 1e-4f) want = std::min(want, std::sqrt(cornerGrip / sharpest));
    if (!line.closed && s >= line.length() - 1.0f) want = 0;  // end of an open path: stop there

    DriveInput in;
    float err = want - v;
    if (err > 0) in.gas = clamp(0.3f + err * 0.4f, 0.0f, 1.0f);
    else if (err < -1.5f && v > 2.0f) in.brake = clamp(-err * 0.25f, 0.0f, 1.0f);
    if (useNitro && err > 4.0f && std::fabs(steer) < 0.25f) in.nitro = 1.0f;
    if (steer > 0) in.right = steer;
    else in.left = -steer;
    car->feed(in);
}

void Autopilot::reflect(ClassBuilder<Autopilot>& b) {
    SKY_REFLECT_FIELDS(b, AUTOPILOT_FIELDS);
    b.op("race", &Autopilot::race);
}

}  // namespace sky

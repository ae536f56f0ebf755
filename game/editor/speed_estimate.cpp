#include "game/editor/speed_estimate.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/track/track_pieces.h"

namespace game::editor {
namespace {

using track::kG;
using track::radians;

// The gearbox of engine/vehicle/car_controller.cpp: the share of top speed each gear reaches at the red
// line, how hard each pulls against first, and where it shifts up (6400 of 900 to 7000 rpm).
constexpr double kGearTop[] = {0.24, 0.42, 0.6, 0.8, 1.0};
constexpr double kGearPull[] = {1.0, 0.8, 0.64, 0.52, 0.44};
constexpr double kShiftAt = (6400.0 - 900.0) / (7000.0 - 900.0);
constexpr double kNitroBoost = 1.2;
constexpr double kGovernor = 0.06;  // the pull fades out over the last 6 % below top speed
constexpr double kStep = 1.0;       // metres per integration step at most
constexpr double kNitroReach = 250; // metres before a lip where the nitro may start
constexpr double kNitroEvery = 4;   // metres between the places tried

// The car's acceleration along the road at speed v; `slope` is gravity's share along it (g sin pitch).
double acceleration(const CarModel& car, double v, double slope, bool nitro, bool road) {
    const double drag = car.aeroDrag * v * v + car.damping * car.mass * v;
    if (!road) return -drag / car.mass;
    int gear = 0;
    while (gear < 4 && v >= kShiftAt * car.maxSpeed * kGearTop[gear]) ++gear;
    const double vmax = car.maxSpeed * (nitro ? kNitroBoost : 1.0);
    const double fade = std::clamp((vmax - v) / (kGovernor * vmax), 0.0, 1.0);
    double pull = car.engineForce * kGearPull[gear] * fade;
    if (nitro) pull += car.nitroForce * fade;
    pull *= car.driveShare;
    // No rolling resistance: with the gas held the vehicle's wheels take the engine's pull instead.
    return (pull - drag) / car.mass - slope;
}

// The fastest the car holds through a curve of `curvature` (1/m) on a road banked `bank` degrees.
double curveSpeed(const CarModel& car, double curvature, double bank) {
    if (curvature < 1e-4) return 1e9;
    const double t = std::tan(radians(std::min(std::abs(bank), 35.0)));
    const double denom = 1 - car.grip * t;
    if (denom < 0.05) return 1e9;
    const double mu = (car.grip + t) / denom;
    // v^2 k = mu (g + downforce v / 100): grip grows with the downforce.
    const double b = mu * car.downforce / 100.0;
    return (b + std::sqrt(b * b + 4 * curvature * mu * kG)) / (2 * curvature);
}

double wrapDegrees(double d) {
    d = std::fmod(d + 180.0, 360.0);
    if (d < 0) d += 360.0;
    return d - 180.0;
}

// The driving line as the model walks it: each sample's step from the one before.
struct Step {
    double ds = 0, slope = 0, cap = 1e9;
    bool road = true;
};

// One step from speed v, the nitro on for up to `nitroLeft` seconds (used up as it burns).
double advance(const CarModel& car, double v, const Step& st, double& nitroLeft) {
    const int n = std::max(1, int(std::ceil(st.ds / kStep)));
    const double h = st.ds / n;
    for (int i = 0; i < n; ++i) {
        const bool nitro = st.road && nitroLeft > 0;
        const double a = acceleration(car, v, st.slope, nitro, st.road);
        const double v1 = std::sqrt(std::max(0.0, v * v + 2 * a * h));
        if (nitro) nitroLeft -= h / std::max(0.5 * (v + v1), 0.5);
        v = std::min(v1, car.maxSpeed * (nitro ? kNitroBoost : 1.0));
    }
    return std::min(v, st.cap);
}

}  // namespace

SpeedEstimate estimateSpeeds(const track::Layout& lay, const CarModel& car) {
    SpeedEstimate out;
    const auto& smp = lay.samples;
    const size_t n = smp.size();
    out.speed.assign(n, 0.0);
    std::vector<Step> steps(n);
    std::map<int, size_t> lipOf;  // a gap's piece: the last road sample before it
    for (size_t i = 1; i < n; ++i) {
        Step& st = steps[i];
        st.ds = std::max(0.0, smp[i].s - smp[i - 1].s);
        st.road = smp[i].road;
        st.slope = kG * std::sin(radians(smp[i].pitch));
        if (st.ds > 1e-6 && st.road)
            st.cap = curveSpeed(car, radians(std::abs(wrapDegrees(smp[i].yaw - smp[i - 1].yaw))) / st.ds,
                                0.5 * (smp[i].bank + smp[i - 1].bank));
        if (!st.road) lipOf.emplace(smp[i].piece, i - 1);
    }
    // Full gas from the standstill at the start; the nitro kept for the gaps.
    for (size_t i = 1; i < n; ++i) {
        double none = 0;
        out.speed[i] = advance(car, out.speed[i - 1], steps[i], none);
    }
    for (const track::Gap& g : lay.gaps) {
        const auto found = lipOf.find(g.piece);
        const size_t lip = found == lipOf.end() ? 0 : found->second;
        SpeedEstimate::Lip l{g.piece, smp[lip].s, out.speed[lip], gapNeed(g, car), g.need};
        // The nitro lit somewhere in the last stretch before the lip: every 16 m, then every 4 m about the
        // best of those; the best speed at the lip wins.
        auto lit = [&](double back) {
            size_t k = lip;
            while (k > 0 && smp[lip].s - smp[k].s < back) --k;
            double v = out.speed[k], tank = car.nitroSeconds;
            for (size_t i = k + 1; i <= lip; ++i) {
                v = advance(car, v, steps[i], tank);
                if (tank <= 0 && v <= out.speed[i]) return out.speed[lip];  // spent, and no faster than without
            }
            return v;
        };
        double best = 0;
        for (double back = 0; back <= kNitroReach; back += 4 * kNitroEvery)
            if (const double v = lit(back); v > l.speed) l.speed = v, best = back;
        for (double back = std::max(0.0, best - 3 * kNitroEvery); back <= best + 3 * kNitroEvery; back += kNitroEvery)
            l.speed = std::max(l.speed, lit(back));
        out.lips.push_back(l);
    }
    return out;
}

double gapNeed(const track::Gap& gap, const CarModel& car) {
    const auto need = track::takeoffSpeed(gap.length, gap.drop + car.landingReach, gap.lip);
    return need ? *need * car.clearShare : gap.need;
}

double straightLineSpeed(double metres, const CarModel& car, bool nitro) {
    double tank = nitro ? car.nitroSeconds : 0.0, v = 0;
    for (double s = 0; s < metres; s += 1.0) v = advance(car, v, {std::min(1.0, metres - s), 0, 1e9, true}, tank);
    return v;
}

}  // namespace game::editor

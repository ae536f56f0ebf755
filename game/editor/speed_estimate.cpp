#include "game/editor/speed_estimate.h"

#include <algorithm>
#include <cmath>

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
constexpr double kStep = 0.5;       // metres per integration step at most
constexpr double kNitroReach = 250; // metres before a lip where the nitro may start

// The car's acceleration along the road at speed v on a slope of `pitch` degrees (nose up > 0).
double acceleration(const CarModel& car, double v, double pitch, bool nitro, bool road) {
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
    return (pull - drag) / car.mass - kG * std::sin(radians(pitch));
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

// One stretch of the driving line, `ds` metres from speed v; the nitro on for up to `nitroLeft` seconds
// (used up as it burns). Returns the speed at its end.
double advance(const CarModel& car, double v, double ds, double pitch, bool road, double cap, double& nitroLeft) {
    const int n = std::max(1, int(std::ceil(ds / kStep)));
    const double h = ds / n;
    for (int i = 0; i < n; ++i) {
        const bool nitro = road && nitroLeft > 0;
        const double a = acceleration(car, v, pitch, nitro, road);
        const double v1 = std::sqrt(std::max(0.0, v * v + 2 * a * h));
        if (nitro) nitroLeft -= h / std::max(0.5 * (v + v1), 0.5);
        v = std::min(v1, car.maxSpeed * (nitro ? kNitroBoost : 1.0));
    }
    return std::min(v, cap);
}

}  // namespace

SpeedEstimate estimateSpeeds(const track::Layout& lay, const CarModel& car) {
    SpeedEstimate out;
    const auto& smp = lay.samples;
    const size_t n = smp.size();
    out.speed.assign(n, 0.0);
    std::vector<double> cap(n, 1e9);
    for (size_t i = 1; i < n; ++i) {
        const double ds = smp[i].s - smp[i - 1].s;
        if (ds > 1e-6 && smp[i].road)
            cap[i] = curveSpeed(car, radians(std::abs(wrapDegrees(smp[i].yaw - smp[i - 1].yaw))) / ds,
                                0.5 * (smp[i].bank + smp[i - 1].bank));
    }
    // Full gas from the standstill at the start; the nitro kept for the gaps.
    for (size_t i = 1; i < n; ++i) {
        double none = 0;
        out.speed[i] = advance(car, out.speed[i - 1], smp[i].s - smp[i - 1].s, smp[i].pitch, smp[i].road, cap[i], none);
    }
    for (const track::Gap& g : lay.gaps) {
        size_t lip = 0;
        for (size_t i = 1; i < n; ++i)
            if (smp[i].piece == g.piece && !smp[i].road) {
                lip = i - 1;
                break;
            }
        SpeedEstimate::Lip l{g.piece, smp[lip].s, out.speed[lip], g.need};
        // The nitro lit somewhere in the last stretch before the lip: the best of every place to light it.
        for (long k = long(lip); k >= 0 && smp[lip].s - smp[size_t(k)].s <= kNitroReach; --k) {
            double v = out.speed[size_t(k)], tank = car.nitroSeconds;
            for (size_t i = size_t(k) + 1; i <= lip; ++i)
                v = advance(car, v, smp[i].s - smp[i - 1].s, smp[i].pitch, smp[i].road, cap[i], tank);
            l.speed = std::max(l.speed, v);
        }
        out.lips.push_back(l);
    }
    return out;
}

double straightLineSpeed(double metres, const CarModel& car, bool nitro) {
    double tank = nitro ? car.nitroSeconds : 0.0, v = 0;
    for (double s = 0; s < metres; s += 1.0) v = advance(car, v, std::min(1.0, metres - s), 0, true, 1e9, tank);
    return v;
}

}  // namespace game::editor

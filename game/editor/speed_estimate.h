// How fast the car can be at each point of a laid-out track: a one-dimensional model along the driving
// line of the best a driver can do from the start with full gas and the nitro. The engine's pull in each
// gear, drag and gravity on slopes speed it up or slow it down; a curve caps the
// speed at what the tyres' grip (and the bank) allow; the governor caps it at top speed. The editor uses
// it to warn of a gap the car cannot reach the speed to clear; the proving run still has the last word.
#pragma once

#include <vector>

#include "game/track/track_layout.h"

namespace game::editor {

// The car the model drives: the Coupe every player owns (its tuning in tools/scenes/cars.py) with the
// figures the physics works with (engine/vehicle/car_controller.cpp); checked against runs of the real car
// on a straight (docs/editor.md, "The speed model"), which need no fitted share of the pull (1).
struct CarModel {
    double mass = 1150;          // kg
    double engineForce = 8600;   // N at the wheels in first gear
    double maxSpeed = 175 / 3.6; // m/s, the governor; nitro goes a fifth beyond
    double nitroForce = 9500;    // N while the nitro is on
    double nitroSeconds = 100.0 / 30.0;  // a full tank: capacity over drain
    double aeroDrag = 0.35;      // N per (m/s)^2
    double damping = 0.02;       // the body's linear damping, per second
    double grip = 2.4;           // sideways grip in a curve, as a share of the load (the tyres' frictionSlip)
    double downforce = 4.5;      // N per (m/s) per 100 kg
    double driveShare = 1.0;     // fitted: the share of the engine's and nitro's pull that moves the car
    // What the car needs to clear a gap, fitted against jumps of the real car (docs/editor.md): the
    // builder's takeoff speed with the far side this much lower (the wheels and suspension reach down to
    // it), times this share (the car's length and the kicker's lift carry it further than a point flies).
    double landingReach = 0.35;  // m
    double clearShare = 0.88;
};

struct SpeedEstimate {
    std::vector<double> speed;  // m/s at each of the layout's samples, without the nitro
    struct Lip {
        int piece = -1;        // the gap's piece
        double s = 0;          // where the road ends
        double speed = 0;      // the best speed there, the nitro used in the best stretch before it
        double need = 0;       // the least speed at the lip that carries this car across
        double builderNeed = 0;  // the builder's takeoff speed (a point in flight: it errs high)
    };
    std::vector<Lip> lips;  // one per gap, in track order
};

// Estimates the speeds along `lay` (laid out: samples and gaps) for `car`, and what each gap needs of it.
SpeedEstimate estimateSpeeds(const track::Layout& lay, const CarModel& car = {});

// The model's own driving-line run: the speed after `metres` of straight level road from a standstill,
// with the nitro held from the start (what the calibration run measures).
double straightLineSpeed(double metres, const CarModel& car = {}, bool nitro = true);

// The least speed at the lip that carries `car` across `gap`.
double gapNeed(const track::Gap& gap, const CarModel& car = {});

}  // namespace game::editor

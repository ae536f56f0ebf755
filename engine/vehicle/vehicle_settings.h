// Run-wide settings of the vehicle package: which kind of on-screen controls phones use. One instance per
// engine (a new engine starts with touch buttons); the level controller writes it at start-up. Main thread only.
#pragma once

namespace sky {

enum class MobileControlType { TouchButtons, SteeringWheel };

struct VehicleSettings {
    MobileControlType mobileControlType = MobileControlType::TouchButtons;
    static VehicleSettings& get();  // the current engine's
};

}  // namespace sky

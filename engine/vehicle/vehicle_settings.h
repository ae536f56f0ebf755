// Global settings of the vehicle package: which kind of on-screen controls phones use. One instance for
// the process; the level controller writes it at start-up. Main thread only.
#pragma once

namespace sky {

enum class MobileControlType { TouchButtons, SteeringWheel };

struct VehicleSettings {
    MobileControlType mobileControlType = MobileControlType::TouchButtons;
    static VehicleSettings& get();
};

}  // namespace sky

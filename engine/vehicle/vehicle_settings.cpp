#include "engine/vehicle/vehicle_settings.h"

namespace sky {

VehicleSettings& VehicleSettings::get() {
    static VehicleSettings settings;
    return settings;
}

}  // namespace sky

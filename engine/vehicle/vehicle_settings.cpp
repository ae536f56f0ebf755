/*
 * Looks the settings up through engine() on each call and caches nothing.
 */
#include "engine/vehicle/vehicle_settings.h"

#include "engine/core/engine.h"

namespace sky {

VehicleSettings& VehicleSettings::get() {
    return engine().state<VehicleSettings>();
}

}  // namespace sky

/*
 * Adds the garage's component classes to the reflection registry, each under a text name that
 * other code can refer to it by.
 */
#include "game/garage/register_garage.h"

#include "engine/io/registry.h"
#include "game/garage/coins_manager.h"
#include "game/garage/color_loader.h"
#include "game/garage/color_picker.h"
#include "game/garage/reel_ads_rewarded_button.h"
#include "game/garage/t_money.h"
#include "game/garage/t_neons.h"
#include "game/garage/vehicle_select.h"
#include "game/garage/vehicle_selection_manager.h"

namespace game {

void registerGarageComponents() {
    auto& r = sky::Registry::get();
    // Each string equals its class name letter for letter, including the small first letter of
    // vehicleSelectionManager, so renaming a class does not change its registered name by itself.
    r.add<ColorLoader>("ColorLoader");
    r.add<NeonColorLoader>("NeonColorLoader");
    r.add<ColorPicker>("ColorPicker");
    r.add<NeonColorPicker>("NeonColorPicker");
    r.add<T_Neons>("T_Neons");
    r.add<T_NeonSelection>("T_NeonSelection");
    r.add<CoinsManager>("CoinsManager");
    r.add<T_Money>("T_Money");
    r.add<VehicleSelect>("VehicleSelect");
    r.add<vehicleSelectionManager>("vehicleSelectionManager");
    r.add<ReelAdsRewardedButton>("ReelAdsRewardedButton");
}

}  // namespace game

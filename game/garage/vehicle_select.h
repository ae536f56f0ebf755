// VehicleSelect: the garage's car carousel. Shows one showroom copy of a car at `point`, steps through
// `vehicles` without wrapping, buys cars through the wallet, selects owned ones and is the only writer
// of "CarID". Leaving the garage never leaves a locked car chosen: the last owned car is put back.
// Owned by the garage panel; the shown copy is destroyed when the panel closes. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/io/template.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class T_Money;

class VehicleSelect : public sky::Component {
public:
    using ObjectRef = sky::Ref<sky::SceneObject>;

    #define VEHICLE_SELECT_FIELDS(F)                                                           \
        F(ObjectRef, respawn) /* run-time: the car being removed */                            \
        F(std::vector<sky::TemplateRef>, vehicles) /* showroom car templates, by car number */ \
        F(ObjectRef, point) /* where the shown car stands (a turntable) */                     \
        F(std::vector<int>, Values) /* car prices by car; empty: the catalogue's */                          \
        F(ObjectRef, Lock)                                                                     \
        F(ObjectRef, Buy)                                                                      \
        F(ObjectRef, PriceLabel)                                                               \
        F(ObjectRef, StartButton)                                                              \
        F(ObjectRef, customizeButton)                                                          \
        F(ObjectRef, upgradesButton)                                                           \
        F(ObjectRef, notEnoughCoinsPanel)                                                      \
        F(int, ID, 0) /* run-time: the car number shown */                                     \
        F(sky::Ref<sky::Text>, vehiclePriceText)                                               \
        F(ObjectRef, Loading)                                                                  \
        F(sky::Ref<T_Money>, tMoney) /* run-time: found at activation */                       \
        F(ObjectRef, mainMenu)                                                                 \
        F(ObjectRef, customizeMenu)                                                            \
        F(ObjectRef, selectButtons)                                                            \
        F(ObjectRef, shopButton) /* the Shop button of buyFromShop (hidden: no shop scene) */ \
        F(sky::Ref<sky::Text>, carNameText) /* the shown car's name, from the car catalogue */
    SKY_FIELDS(VEHICLE_SELECT_FIELDS)

    void onEnable() override;
    void onDisable() override;

    void NextCar();
    void PrevCar();
    void SelectCar();
    void BuyCar();
    void refreshCar();
    void OpenCustomizeMenu();
    void GoToCustomize(sky::SceneObject* o);
    void buyFromShop();

    bool owned(int car) const;

    static void reflect(sky::ClassBuilder<VehicleSelect>& b);

private:
    void spawn();
    void removeShown();
    void ownershipDisplay(bool logOwned);
    void showPrice();
    void rememberIfOwned();
    int lastOwned_ = 0;
};

}  // namespace game

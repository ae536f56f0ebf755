#include "game/garage/vehicle_select.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/garage/garage_links.h"
#include "game/garage/t_money.h"
#include "game/common/scene_helpers.h"
#include "game/state/car_catalogue.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace game {

// Just the exact value kCarOwned counts as owned; a car with another stored value is locked.
bool VehicleSelect::owned(int car) const { return prefs().getInt(keys::carOwnedKey(car)) == keys::kCarOwned; }

void VehicleSelect::onEnable() {
    // The prices are the car catalogue's unless the scene gives its own (a test's small garage).
    if (Values.empty())
        for (const CarEntry& car : CarCatalogue::current().cars()) Values.push_back(car.price);
    tMoney = findInScene<T_Money>();
    if (prefs().getInt(keys::FirstRun) != keys::kFirstRunDone) {
        prefs().setInt(keys::carOwnedKey(0), keys::kCarOwned);
        prefs().setInt(keys::FirstRun, keys::kFirstRunDone);
    }
    ID = selection().car();
    if (ID < 0 || static_cast<size_t>(ID) >= vehicles.size()) {
        sky::logIndexError("VehicleSelect.vehicles (stored \"CarID\")", ID, vehicles.size());
        ID = 0;
    }
    // The car to put back when the garage is left on a car the player does not own.
    lastOwned_ = selection().drivableCar(static_cast<int>(vehicles.size()));
    if (lastOwned_ < 0 || static_cast<size_t>(lastOwned_) >= vehicles.size()) lastOwned_ = 0;
    rememberIfOwned();
    spawn();
    if (auto* w = tMoney.get()) w->UpdateMoneyIncarSelection();
    showPrice();
    ownershipDisplay(true);
    // There is no shop scene to buy coins in.
    hide(shopButton);
}

void VehicleSelect::onDisable() {
    hide(notEnoughCoinsPanel);  // a notice of this visit never waits for the next one
    respawn = findTagged(kPlayerTag);
    if (auto* car = respawn.get()) {
        car->setActive(false);
        sky::destroy(car);
    }
    const int chosen = selection().car();
    if (!owned(chosen)) {
        sky::logInfo("Car " + std::to_string(chosen) + " is locked; the garage keeps car " + std::to_string(lastOwned_));
        selection().setCar(lastOwned_);
    }
}

void VehicleSelect::rememberIfOwned() {
    if (!owned(ID)) return;
    lastOwned_ = ID;
    selection().rememberOwnedCar(ID);  // what a level drives if the game ends on a locked car
}

// Puts a copy of car `ID` at `point`, or at a default position and rotation without a parent when
// `point` is gone. A bad index or an empty template leaves the place empty.
void VehicleSelect::spawn() {
    auto* tpl = sky::checkedAt(vehicles, ID, "VehicleSelect.vehicles");
    if (!tpl || !*tpl) return;
    sky::SceneObject* at = point.get();
    const sky::Vec3 pos = at ? at->transform().position() : sky::Vec3{};
    const sky::Quat rot = at ? at->transform().rotation() : sky::Quat{};
    // A child of the turntable, so the shown car turns with it.
    sky::instantiate(**tpl, pos, rot, at);
}

// Finds the shown car by its tag, not by a kept handle, so it has to run before spawn; called
// afterwards it could take away the new copy.
void VehicleSelect::removeShown() {
    if (auto* car = findTagged(kPlayerTag)) {
        car->setActive(false);
        sky::destroy(car);
    }
}

void VehicleSelect::showPrice() {
    if (auto* price = sky::checkedAt(Values, ID, "VehicleSelect.Values"))
        setLabel(vehiclePriceText, "Coins: " + std::to_string(*price));
    // The name goes with the price: every step of the carousel shows both.
    const auto& cars = CarCatalogue::current().cars();
    if (ID >= 0 && static_cast<size_t>(ID) < cars.size()) setLabel(carNameText, cars[static_cast<size_t>(ID)].name);
}

// Splits the controls into two opposite groups: lock, buy and price for a locked car, start,
// customize and upgrades for an owned one. `logOwned` affects the log line alone.
void VehicleSelect::ownershipDisplay(bool logOwned) {
    const bool mine = owned(ID);
    setShown(Lock, !mine);
    setShown(Buy, !mine);
    setShown(PriceLabel, !mine);
    setShown(StartButton, mine);
    setShown(customizeButton, mine);
    setShown(upgradesButton, mine);
    if (mine && logOwned) sky::logInfo("Runnnnnnnnnnning");
}

void VehicleSelect::NextCar() {
    // The size is cast to int before 1 is taken off, so an empty list gives -1 and `ID` stays put.
    // With 5 cars the last step is from 3 to 4; at 4 the same car is built again.
    if (ID < static_cast<int>(vehicles.size()) - 1) ++ID;
    selection().setCar(ID);
    removeShown();
    sky::logInfo("Previous Car Destroyed");
    ID = selection().car();
    rememberIfOwned();
    spawn();
    sky::logInfo("New Car Instantiated");
    ownershipDisplay(false);
    showPrice();
}

void VehicleSelect::PrevCar() {
    if (ID > 0) --ID;
    selection().setCar(ID);
    removeShown();
    ID = selection().car();
    rememberIfOwned();
    spawn();
    ownershipDisplay(false);
    showPrice();
}

void VehicleSelect::SelectCar() {
    if (!owned(ID)) return;
    selection().setCar(ID);
    rememberIfOwned();
}

void VehicleSelect::BuyCar() {
    if (owned(ID)) {  // bought already: nothing to pay
        ownershipDisplay(false);
        return;
    }
    auto* price = sky::checkedAt(Values, ID, "VehicleSelect.Values");
    auto* wallet = tMoney.get();
    if (!price || !wallet) return;
    wallet->UpdateMoneyIncarSelection();
    if (*price > wallet->totalMoney) {
        show(notEnoughCoinsPanel);
        wallet->PlayAudio(true);
        return;
    }
    prefs().setInt(keys::carOwnedKey(ID), keys::kCarOwned);
    wallet->SetMoney(-*price);
    wallet->PlayAudio(false);
    hide(Lock);
    hide(PriceLabel);
    hide(Buy);
    show(StartButton);
    show(customizeButton);
    show(upgradesButton);
    wallet->UpdateDisplay();
    rememberIfOwned();
    refreshCoinLabels();
}

// Rebuilds the model of the stored car and nothing else; the price and the buttons stay as they
// were.
void VehicleSelect::refreshCar() {
    removeShown();
    ID = selection().car();
    spawn();
}

void VehicleSelect::OpenCustomizeMenu() {
    if (!owned(ID)) return;
    hide(mainMenu);
    show(customizeMenu);
    hide(selectButtons);
}

void VehicleSelect::GoToCustomize(sky::SceneObject* o) {
    // The passed object is switched off just for an owned car, so a locked one keeps it on screen.
    if (o && owned(ID)) o->setActive(false);
}

void VehicleSelect::buyFromShop() {
    // The game has no "Shop" scene; its button is hidden. A stray call says so instead of failing a load.
    sky::logInfo("There is no Shop scene in this game; coins come from levels and videos");
}

void VehicleSelect::reflect(sky::ClassBuilder<VehicleSelect>& b) {
    using V = VehicleSelect;
    SKY_REFLECT_FIELDS(b, VEHICLE_SELECT_FIELDS);
    b.op("NextCar", &V::NextCar)
        .op("PrevCar", &V::PrevCar)
        .op("SelectCar", &V::SelectCar)
        .op("BuyCar", &V::BuyCar)
        .op("refreshCar", &V::refreshCar)
        .op("OpenCustomizeMenu", &V::OpenCustomizeMenu)
        .op("GoToCustomize", &V::GoToCustomize)
        .op("buyFromShop", &V::buyFromShop);
}

}  // namespace game

/*
 * Polls the selection and the store every frame, but touches the models only when the car index or
 * its look differs from the pair remembered by the last showStored.
 */
#include "game/menu/turntable_car.h"

#include "engine/io/registry.h"
#include "game/menu/menu_common.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace game {

using namespace menu;

void turntableCar::onEnable() {
    shownId_ = -1;
    showStored();
}

void turntableCar::update() {
    const int car = selection().drivableCar(static_cast<int>(cars.size()));
    if (car != shownId_ || lookOf(car) != shownLook_) showStored();
}

// Joins the values into one text so that a single comparison finds any change. Paint 3, neon 1,
// palette flag 1 and colour 1, 0.5, 0 give "3/1/1/1.000000/0.500000/0.000000".
std::string turntableCar::lookOf(int car) const {
    auto& p = prefs();
    std::string look = std::to_string(p.getInt(keys::carColorKey(car))) + "/" +
                       std::to_string(p.getInt(keys::neonColorKey(car))) + "/" +
                       std::to_string(p.getInt(keys::ColorSelectedFromPallete));
    for (auto key : {keys::PaletteColorR, keys::PaletteColorG, keys::PaletteColorB})
        look += "/" + std::to_string(p.getFloat(key));
    return look;
}

void turntableCar::showStored() {
    shownId_ = selection().drivableCar(static_cast<int>(cars.size()));  // the car a level would drive
    shownLook_ = lookOf(shownId_);
    // The fallback to 0 stays in a local. shownId_ keeps the index asked for, because storing 0
    // there would make update see a difference and show the car again every frame.
    long long shown = sky::checkedAt(cars, shownId_, "cars") ? shownId_ : 0;
    // Hidden first, then shown: the model's appliers put the stored look on it again.
    for (size_t i = 0; i < cars.size(); ++i) setShown(cars[i], false);
    if (auto* car = sky::checkedAt(cars, static_cast<int>(shown), "cars")) setShown(*car, true);
}

void turntableCar::reflect(sky::ClassBuilder<turntableCar>& b) {
    SKY_REFLECT_FIELDS(b, TURNTABLE_CAR_FIELDS);
}

}  // namespace game

#include "game/menu/turntable_car.h"

#include "engine/io/registry.h"
#include "game/menu/menu_common.h"
#include "game/state/selection.h"

namespace game {

using namespace menu;

void turntableCar::onEnable() {
    shownId_ = -1;
    showStored();
}

void turntableCar::update() {
    if (selection().car() != shownId_) showStored();
}

void turntableCar::showStored() {
    shownId_ = selection().car();
    long long shown = sky::checkedAt(cars, shownId_, "cars") ? shownId_ : 0;
    for (size_t i = 0; i < cars.size(); ++i) setShown(cars[i], static_cast<long long>(i) == shown);
}

void turntableCar::reflect(sky::ClassBuilder<turntableCar>& b) {
    SKY_REFLECT_FIELDS(b, TURNTABLE_CAR_FIELDS);
}

}  // namespace game

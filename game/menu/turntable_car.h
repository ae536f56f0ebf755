// turntableCar: the menu backdrop's show car. Of the car models in `cars` (by car index) it shows the
// car a level would drive (the stored "CarID" when owned, Selection::drivableCar), and follows the
// choice and the car's stored paint and neon when the garage changes them (the model is shown again,
// so its appliers read the store). An index with no model logs one line and shows car 0. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class turntableCar : public sky::Component {
public:
    #define TURNTABLE_CAR_FIELDS(F)                      \
        F(std::vector<sky::Ref<sky::SceneObject>>, cars)
    SKY_FIELDS(TURNTABLE_CAR_FIELDS)

    void onEnable() override;
    void update() override;

    static void reflect(sky::ClassBuilder<turntableCar>& b);

private:
    void showStored();
    std::string lookOf(int car) const;  // the stored paint and neon of a car, as one text
    int shownId_ = -1;  // the stored value last acted on
    std::string shownLook_;
};

}  // namespace game

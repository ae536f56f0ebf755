// turntableCar: the menu backdrop's show car. Of the car models in `cars` (by car index) it shows the
// one stored in "CarID", and follows the choice when the garage changes it. An index with no model
// logs one line and shows car 0. Main thread only.
#pragma once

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
    int shownId_ = -1;  // the stored value last acted on
};

}  // namespace game

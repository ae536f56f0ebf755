// T_Neons lights the neon of the object tagged "Neon" from the per-car key carID + "SpoilerID" when it
// starts (nothing writes that key, so it shows entry 0). T_NeonSelection is an empty marker component
// the car models may carry. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class T_Neons : public sky::Component {
public:
    #define T_NEONS_FIELDS(F)              \
        F(int, carID, 0)                   \
        F(std::vector<sky::Color>, Colors)
    SKY_FIELDS(T_NEONS_FIELDS)

    void start() override;
    void SetColor(int id, bool state);  // `state` has no effect

    static void reflect(sky::ClassBuilder<T_Neons>& b);
};

class T_NeonSelection : public sky::Component {
public:
    static void reflect(sky::ClassBuilder<T_NeonSelection>&) {}
};

}  // namespace game

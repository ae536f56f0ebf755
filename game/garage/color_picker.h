// The garage's owned-slot buttons. ColorPicker.SetColor(slot) puts an owned paint slot on the shown car
// and stores it for the chosen car ("CarColor" + "CarID"), leaving the palette; NeonColorPicker.SetColor
// stores the neon applier's own numbering (0 = no neon, shop slot n = n + 1) and lights the shown car's
// neon. Both hide the shop's matching buy button. Bound in the garage only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class ColorPicker : public sky::Component {
public:
    #define COLOR_PICKER_FIELDS(F)                                               \
        F(std::vector<sky::Color>, Colors) /* paint colour of each paint slot */
    SKY_FIELDS(COLOR_PICKER_FIELDS)

    void SetColor(int id);

    static void reflect(sky::ClassBuilder<ColorPicker>& b);
};

class NeonColorPicker : public sky::Component {
public:
    #define NEON_COLOR_PICKER_FIELDS(F)                                              \
        F(std::vector<sky::Color>, Colors) /* indexed like NeonColorLoader.Colors */
    SKY_FIELDS(NEON_COLOR_PICKER_FIELDS)

    void SetColor(int id);

    static void reflect(sky::ClassBuilder<NeonColorPicker>& b);
};

}  // namespace game

// The HUD's nitro gauge: a bar showing how much nitro the live car has left, coloured by what it is
// doing (burning, refilling, full, or run dry and waiting for the control to be let go), with an
// optional percentage label. Reads the level controller's car every frame. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Slider;
class Text;
}  // namespace sky

namespace game {

class NitroGauge : public sky::Component {
public:
    #define NITRO_GAUGE_FIELDS(F)                                          \
        F(sky::Ref<sky::Slider>, bar) /* a non-interactable slider 0..1 */ \
        F(sky::Ref<sky::Text>, label) /* optional: prefix + "72%" */       \
        F(std::string, prefix)                                             \
        F(sky::Color, fullColor, {1.0f, 0.62f, 0.12f, 1.0f})               \
        F(sky::Color, burningColor, {1.0f, 0.85f, 0.25f, 1.0f})            \
        F(sky::Color, refillColor, {0.35f, 0.7f, 1.0f, 1.0f})
    SKY_FIELDS(NITRO_GAUGE_FIELDS)

    void update() override;
    static void reflect(sky::ClassBuilder<NitroGauge>& b);
};

}  // namespace game

/*
 * Each frame turns the live car's remaining nitro into a clamped fraction that drives the bar, its
 * colour and the label; without a bar or car nothing changes.
 */
#include "game/gameplay/nitro_gauge.h"

#include <cmath>
#include <string>

#include "engine/io/registry.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/game_manager.h"

namespace game {

void NitroGauge::update() {
    sky::Slider* b = bar.get();
    GameManager* gm = GameManager::instance.get();
    sky::CarController* car = gm ? gm->carController() : nullptr;
    if (!b || !car) return;
    // A capacity of zero or less becomes 1 to keep the division valid.
    const float capacity = car->nitroCapacity > 0 ? car->nitroCapacity : 1.0f;
    const float left = sky::clamp(car->nitroLeft() / capacity, 0.0f, 1.0f);
    b->value = b->minValue + (b->maxValue - b->minValue) * left;
    // Burning takes precedence over full. At 0.996 the label rounds to 100% while the bar keeps
    // the refill colour.
    b->fillColor = car->nitroApplied() ? burningColor : left >= 0.999f ? fullColor : refillColor;
    if (auto* t = label.get()) {
        std::string text = prefix + std::to_string(int(std::lround(left * 100))) + "%";
        if (t->text != text) t->text = std::move(text);
    }
}

void NitroGauge::reflect(sky::ClassBuilder<NitroGauge>& b) {
    SKY_REFLECT_FIELDS(b, NITRO_GAUGE_FIELDS);
}

}  // namespace game

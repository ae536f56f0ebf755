/*
 * Measures elapsed game time from start() and, on each update, splits it into display parts and
 * writes the text to the label when one is set.
 */
#include "game/gameplay/timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/text.h"

namespace game {

void Timer::start() { starttime = static_cast<float>(sky::engine().time().time); }

std::string Timer::refresh() {
    minutes = static_cast<int>(std::floor(timecount / 60.0f));
    seconds = static_cast<int>(std::floor(std::fmod(timecount, 60.0f)));
    // Whole seconds drop out through the modulo: a timecount of 75.5 gives 7550, remainder 50, so
    // the label reads "01 : 15 : 50".
    fraction = static_cast<int>(std::floor(std::fmod(timecount * 100.0f, 100.0f)));
    char text[48];
    std::snprintf(text, sizeof text, "%02d : %02d : %02d", minutes, seconds, fraction);
    return text;
}

void Timer::update() {
    timecount = static_cast<float>(sky::engine().time().time) - starttime;
    const std::string text = refresh();
    if (auto* label = timerLabel.get()) label->setText(text);
}

void Timer::reflect(sky::ClassBuilder<Timer>& b) {
    SKY_REFLECT_FIELDS(b, TIMER_FIELDS);
}

}  // namespace game

// Timer: an elapsed-time label counted in game time from its own first frame, never reset.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

// Shows the time since its first frame as "MM : SS : hh" (every part truncated).
class Timer : public sky::Component {
public:
    #define TIMER_FIELDS(F)                               \
        F(sky::Ref<sky::Text>, timerLabel)                \
        F(float, timecount, 0.0f) /* set by code */       \
        F(float, time, 0.0f)                              \
        F(float, starttime, 0.0f) /* set by code */       \
        F(int, fraction, 0) /* set by code: hundredths */ \
        F(int, minutes, 0) /* set by code */              \
        F(int, seconds, 0) /* set by code */
    SKY_FIELDS(TIMER_FIELDS)

    void start() override;
    void update() override;
    // Fills minutes, seconds and fraction from timecount and returns the label text.
    std::string refresh();
    static void reflect(sky::ClassBuilder<Timer>& b);
};

}  // namespace game

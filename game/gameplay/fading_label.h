// A label that shows for a moment and fades away (the level title at the start of a run), and that
// stays out of sight while a modal panel is up, so it never draws over one. showAgain() starts it
// over; it also starts when its object is shown. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class FadingLabel : public sky::Component {
public:
    #define FADING_LABEL_FIELDS(F)                                             \
        F(sky::Ref<sky::Text>, label) /* the Text on this object when unset */ \
        F(float, holdSeconds, 2.5f) /* fully shown */                          \
        F(float, fadeSeconds, 1.0f) /* then fading out */
    SKY_FIELDS(FADING_LABEL_FIELDS)

    void showAgain();
    float alpha() const;         // what the label shows now, 0..1 of its own colour's alpha

    void onEnable() override;
    void update() override;
    static void reflect(sky::ClassBuilder<FadingLabel>& b);

private:
    sky::Text* text();
    float age_ = 0;
    float baseAlpha_ = -1;       // the label's own alpha, read once
};

}  // namespace game

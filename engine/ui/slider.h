// A horizontal slider or progress bar drawn in its rect: track, fill and (optionally) a round handle.
// `value` lies in minValue..maxValue; pressing or dragging sets it from the pointer when interactable.
// setValue (and a drag) runs onValueChanged when the value changes; writing `value` directly does not.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/binding.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_graphic.h"

namespace sky {

template <class T> class ClassBuilder;

class Slider : public Component, public PointerTarget, public UiGraphic {
public:
    #define SLIDER_FIELDS(F)                                    \
        F(float, value, 0.0f)                                   \
        F(float, minValue, 0.0f)                                \
        F(float, maxValue, 1.0f)                                \
        F(bool, wholeNumbers, false)                            \
        F(bool, interactable, true)                             \
        F(bool, showHandle, true)                               \
        F(Color, backgroundColor, {0.15f, 0.17f, 0.22f, 0.85f}) \
        F(Color, fillColor, {0.25f, 0.75f, 1.0f, 1})            \
        F(Color, handleColor, {1, 1, 1, 1})                     \
        F(Event, onValueChanged)
    SKY_FIELDS(SLIDER_FIELDS)

    void setValue(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * clamp(t, 0, 1)); }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void draw(UiPainter& painter, const UiNode& node) override;

    static void reflect(ClassBuilder<Slider>& b);

private:
    void setFromPointer(const PointerEvent& e);
};

}  // namespace sky

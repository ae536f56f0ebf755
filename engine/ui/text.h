// A text label on an interface object, drawn with the game's TrueType font (DejaVu Sans) inside the
// object's rect: horizontal alignment, centred vertically, optional word wrap and drop shadow. Labels
// do not catch pointers unless raycastTarget is set, so a label on a button never hides the button.
// Classes reflecting a TextAlign field include engine/ui/text_align_field.h.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/ui/ui_graphic.h"

namespace sky {

template <class T> class ClassBuilder;

enum class TextAlign { Left, Center, Right };

class Text : public Component, public UiGraphic {
public:
    #define TEXT_FIELDS(F)                                                               \
        F(std::string, text)                                                             \
        F(float, fontSize, 28.0f) /* in reference-resolution pixels (1280x720 canvas) */ \
        F(Color, color, {1, 1, 1, 1})                                                    \
        F(TextAlign, align, TextAlign::Center)                                           \
        F(bool, bold, false)                                                             \
        F(bool, shadow, true)                                                            \
        F(bool, wrap, true) /* break lines at the rect's width */                        \
        F(bool, raycastTarget, false)
    SKY_FIELDS(TEXT_FIELDS)

    void setText(std::string t) { text = std::move(t); }

    void draw(UiPainter& painter, const UiNode& node) override;
    bool blocksPointer() const override { return raycastTarget; }

    static void reflect(ClassBuilder<Text>& b);
};

}  // namespace sky

// A text label on an interface object, drawn with the game's TrueType font (DejaVu Sans) inside the
// object's rect: horizontal alignment, centred vertically, optional word wrap and drop shadow. Labels
// do not catch pointers unless raycastTarget is set, so a label on a button never hides the button.
// Classes reflecting a TextAlign field include engine/ui/text_align_field.h.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui_graphic.h"

namespace sky {

template <class T> class ClassBuilder;

enum class TextAlign { Left, Center, Right };

class Text : public Component, public UiGraphic {
public:
    std::string text;
    float fontSize = 28.0f;  // in reference-resolution pixels (1280x720 canvas)
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool shadow = true;
    bool wrap = true;            // break lines at the rect's width
    bool raycastTarget = false;

    void setText(std::string t) { text = std::move(t); }

    void draw(UiPainter& painter, const UiNode& node) override;
    bool blocksPointer() const override { return raycastTarget; }

    static void reflect(ClassBuilder<Text>& b);
};

}  // namespace sky

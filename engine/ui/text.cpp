/*
 * Passes a label's fields to the painter as they stand, except for the font size, and registers
 * the fields and setText by name for reflection.
 */
#include "engine/ui/text.h"

#include "engine/io/field_types.h"
#include "engine/ui/text_align_field.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

void Text::draw(UiPainter& painter, const UiNode& node) {
    // A fontSize of 28 on a node scaled by 0.5 is drawn at 14.
    painter.text(node.rect, text, fontSize * node.scale, color, align, bold, shadow, wrap);
}

void Text::reflect(ClassBuilder<Text>& b) {
    b.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("align", &Text::align)
        .field("bold", &Text::bold)
        .field("shadow", &Text::shadow)
        .field("wrap", &Text::wrap)
        .field("raycastTarget", &Text::raycastTarget)
        .op("setText", &Text::setText);
}

}  // namespace sky

/*
 * Passes the label's fields to the painter, with the font size multiplied by the node's scale, and
 * registers them and setText for reflection.
 */
#include "engine/ui/text.h"

#include "engine/io/field_types.h"
#include "engine/ui/text_align_field.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

void Text::draw(UiPainter& painter, const UiNode& node) {
    painter.text(node.rect, text, fontSize * node.scale, color, align, bold, shadow, wrap);
}

void Text::reflect(ClassBuilder<Text>& b) {
    SKY_REFLECT_FIELDS(b, TEXT_FIELDS);
    b.op("setText", &Text::setText);
}

}  // namespace sky

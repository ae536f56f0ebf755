#include "engine/ui/text.h"

#include "engine/io/field_types.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

// Scene files write alignments by name.
template <>
struct FieldTraits<TextAlign> : PlainTraits<TextAlign> {
    static const char* name() { return "alignment"; }
    static bool load(TextAlign& f, const json& v, LoadContext&, std::string& e) {
        if (v == "left") f = TextAlign::Left;
        else if (v == "center" || v == "centre") f = TextAlign::Center;
        else if (v == "right") f = TextAlign::Right;
        else {
            e = "expected \"left\", \"center\" or \"right\"";
            return false;
        }
        return true;
    }
    static json save(const TextAlign& f) {
        return f == TextAlign::Left ? "left" : f == TextAlign::Right ? "right" : "center";
    }
};

void Text::draw(UiPainter& painter, const UiNode& node) {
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

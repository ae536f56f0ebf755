/*
 * Edits a line of UTF-8 text at its end and draws it with a blinking caret. insert() and
 * backspace() each build a changed copy and pass it to setText(), which stores it and runs
 * onValueChanged only if it differs. A press gives focus while the field is interactable; Return
 * and loss of focus both lead to endEdit().
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

namespace {

// Counts the bytes that are not continuation bytes (10xxxxxx), so the two bytes C3 A9 count as one
// character.
size_t utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Splits UTF-8 text into its characters (malformed bytes pass through one by one).
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: C3 means 2, E2 means 3, F0 means 4. Anything
        // else advances by one byte, so the loop always ends; substr shortens a sequence cut off
        // at the end.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

// Stores the text as given: contentType and characterLimit are applied in insert() only.
void InputField::setText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    invokeAll(onValueChanged);
}

// Filters character by character against the text built so far, skipping what does not fit.
// Inserting "-1.5.2a" into an empty "decimal" field gives "-1.52": the second point and the letter
// are dropped. However long the input, onValueChanged runs at most once.
void InputField::insert(const std::string& utf8) {
    std::string next = text;
    size_t count = utf8Length(next);
    for (const std::string& ch : characters(utf8)) {
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        if (ch.size() == 1) {
            char c = ch[0];
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;  // control characters
            if (contentType == "integer" || contentType == "decimal") {
                bool digit = c >= '0' && c <= '9';
                bool sign = c == '-' && next.empty();
                bool point = contentType == "decimal" && c == '.' && next.find('.') == std::string::npos;
                if (!digit && !sign && !point) continue;
            }
        } else if (contentType == "integer" || contentType == "decimal") {
            continue;
        }
        next += ch;
        ++count;
    }
    setText(std::move(next));
}

void InputField::backspace() {
    if (text.empty()) return;
    std::string next = text;
    // Steps back to the lead byte so that a whole character goes: for bytes 61 C3 A9, i moves from
    // 2 to 1 and only 61 remains.
    size_t i = next.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(next[i]) & 0xC0) == 0x80) --i;
    next.erase(i);
    setText(std::move(next));
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the event, so a handler that calls endEdit() again returns at once.
    focused_ = false;
    invokeAll(onEndEdit);
}

void InputField::onPointerDown(const PointerEvent& e) {
    if (interactable) focused_ = true;
}

void InputField::onTextKey(TextKey key) {
    if (key == TextKey::Backspace) backspace();
    else if (key == TextKey::Return) endEdit();
}

void InputField::draw(UiPainter& p, const UiNode& node) {
    float size = fontSize * node.scale;
    float pad = size * 0.4f;
    UiBox inner{{node.rect.min.x + pad, node.rect.min.y}, {node.rect.max.x - pad, node.rect.max.y}};
    bool showPlaceholder = text.empty();
    const std::string& shown = showPlaceholder ? placeholder : text;
    Color c = showPlaceholder ? placeholderColor : textColor;
    if (!interactable) c.a *= 0.6f;
    float w = shown.empty() ? 0.0f : p.measure(shown, size, false).x;
    // Long text keeps its end (where the caret is) in view.
    UiBox box = inner;
    float caretW = std::max(1.0f, size * 0.08f);
    // With an inner width of 200, text 250 wide and a caret of 2, the text starts 52 units left of
    // the inner box.
    if (!showPlaceholder && w + caretW > inner.width()) box.min.x = inner.max.x - w - caretW;
    // In that case the caret is drawn just past the inner box's right edge, so the clip is wider
    // by one caret width.
    p.pushClip(inner.inset(-caretW));
    p.text(box, shown, size, c, TextAlign::Left, false, false, false);
    if (focused_) {
        // Unscaled time is used for the blink; without an owner or engine, t stays 0 and the caret
        // is steadily lit.
        double t = hasOwner() && Engine::current() ? engine().time().unscaledTime : 0.0;
        if (std::fmod(t, 1.0) < 0.6) {
            float x = box.min.x + (showPlaceholder ? 0.0f : w) + caretW;
            float cy = inner.centre().y;
            p.fillRect({{x, cy - size * 0.55f}, {x + caretW, cy + size * 0.55f}}, textColor);
        }
    }
    p.popClip();
}

void InputField::reflect(ClassBuilder<InputField>& b) {
    SKY_REFLECT_FIELDS(b, INPUT_FIELD_FIELDS);
    b.op("setText", &InputField::setText)
        .op("endEdit", &InputField::endEdit);
}

}  // namespace sky

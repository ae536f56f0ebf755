/*
 * Lets the player choose a colour by square, hue bar, channel bars, swatches or typed hex digits.
 * The colour lives in color; hsv_ is its hue, saturation and value form, and synced_ is the colour
 * hsv_ was last matched to, so sync can notice when color was written from elsewhere. Pointer and
 * text input end in setColor or applyFromHsv, which invoke onColorChanged after a real change.
 * Drawing and hit-testing both take their boxes from layoutIn, so what is seen is what is hit.
 */
#include "engine/ui/color_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/field_types.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

Hsv toHsv(Color c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    Hsv o;
    o.v = mx;
    // Black would divide by zero, so it gets saturation 0.
    o.s = mx > 0 ? d / mx : 0;
    // Greys get hue 0, and sync puts the earlier hue back. In the red case, adding 6 before fmod
    // keeps the hue from going negative: (1, 0, 0.5) gives 5.5 / 6, about 0.92.
    if (d <= 0) o.h = 0;
    else if (mx == c.r) o.h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f) / 6.0f;
    else if (mx == c.g) o.h = ((c.b - c.r) / d + 2.0f) / 6.0f;
    else o.h = ((c.r - c.g) / d + 4.0f) / 6.0f;
    return o;
}

Color fromHsv(Hsv hsv, float alpha) {
    // Hue wraps round instead of clamping: 1 becomes 0 (red) and -0.25 becomes 0.75.
    float h = (hsv.h - std::floor(hsv.h)) * 6.0f;
    float s = clamp(hsv.s, 0, 1), v = clamp(hsv.v, 0, 1);
    // The remainder catches a tiny negative hue that rounds up to a full turn and gives 6.
    int i = int(h) % 6;
    float f = h - std::floor(h);
    // p is the lowest channel, q one that falls across the sector and t one that rises. Hue 1/12
    // at full saturation and value has f = 0.5, so t = 0.5 and the result is (1, 0.5, 0).
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

std::string toHex(Color c) {
    // Rounds to the nearest step, so 0.5 becomes 128, written 80. Alpha is not part of the text.
    auto b = [](float v) { return int(std::lround(clamp(v, 0, 1) * 255)); };
    // Exactly the hash, six digits and the closing zero; the clamp above keeps each channel to two
    // digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(c.r), b(c.g), b(c.b));
    return buf;
}

bool parseHex(const std::string& text, Color& out) {
    std::string t = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // Three-digit short forms and codes with alpha are refused.
    if (t.size() != 6) return false;
    unsigned v = 0;
    for (char ch : t) {
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    // out is written on success alone, and its alpha is kept, so callers pass in a copy of the
    // present colour. FF8800 gives 1, 136 / 255 and 0.
    out = {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f, out.a};
    return true;
}

// --- state -----------------------------------------------------------------------------------------

void ColorPickerWidget::sync() {
    // While color is unchanged, hsv_ is left as it is, which preserves a hue or saturation that
    // the colour itself cannot express.
    if (color == synced_) return;
    Hsv n = toHsv(color);
    // Greys and black carry no hue: keep the one the player chose so the square does not jump to red.
    if (n.s <= 0 || n.v <= 0) n.h = hsv_.h;
    // Black has no saturation either, so dragging down to black and up again returns to the same
    // column of the square.
    if (n.v <= 0) n.s = hsv_.s;
    hsv_ = n;
    synced_ = color;
}

Hsv ColorPickerWidget::hsv() {
    sync();
    return hsv_;
}

void ColorPickerWidget::applyFromHsv() {
    Color c = fromHsv(hsv_, color.a);
    // Marks hsv_ as matching before the comparison, so the next sync does not derive it again from
    // the colour and lose the chosen hue.
    synced_ = c;
    // Moving the hue of a grey yields the same grey: the marker moves but no event is sent.
    if (c == color) return;
    color = c;
    invokeAll(onColorChanged);
}

void ColorPickerWidget::setColor(Color c) {
    // Takes in any direct write to color first, so a grey set next keeps the hue of the latest
    // colour.
    sync();
    if (c == color) return;
    color = c;
    // Brings hsv_ up to date before the handlers run, so they read matching values.
    sync();
    invokeAll(onColorChanged);
}

void ColorPickerWidget::setHue(float h) {
    sync();
    // Hue 1 gives the same red as 0 but stays 1 in hsv_, so the marker can rest at the bottom of
    // the bar.
    hsv_.h = clamp(h, 0, 1);
    applyFromHsv();
}

void ColorPickerWidget::setSaturationValue(float s, float v) {
    sync();
    hsv_.s = clamp(s, 0, 1);
    hsv_.v = clamp(v, 0, 1);
    applyFromHsv();
}

void ColorPickerWidget::setHex(const std::string& hex) {
    // Starts from the present colour so that its alpha survives parseHex.
    Color c = color;
    if (!parseHex(hex, c)) {
        logWarn("ColorPickerWidget: '" + hex + "' is not a colour; write six hex digits like #FF8800");
        return;
    }
    setColor(c);
}

void ColorPickerWidget::select() { invokeAll(onSelect); }

// --- layout and pointer ----------------------------------------------------------------------------

ColorPickerWidget::Layout ColorPickerWidget::layoutIn(const UiBox& r) const {
    Layout l;
    float w = r.width(), h = r.height();
    float pad = std::max(4.0f, 0.04f * std::min(w, h));
    float topH = (h - 3 * pad) * 0.58f;
    // The square takes the smaller of its share of the height and of the width. A 400 by 300 box
    // has a pad of 12, topH = 264 * 0.58 = 153.12 and a width share of 225.6, so the side is
    // 153.12.
    float s = std::max(0.0f, std::min(topH, (w - 2 * pad) * 0.6f));
    l.sv = {{r.min.x + pad, r.min.y + pad}, {r.min.x + pad + s, r.min.y + pad + s}};
    float hueW = std::max(14.0f, s * 0.12f);
    l.hue = {{l.sv.max.x + pad, l.sv.min.y}, {l.sv.max.x + pad + hueW, l.sv.max.y}};
    float rightX0 = l.hue.max.x + pad, rightX1 = r.max.x - pad;
    l.current = {{rightX0, l.sv.min.y}, {rightX1, l.sv.min.y + s * 0.5f}};
    // Without room to the right the swatch boxes stay empty even though swatches is not, so loops
    // elsewhere run over the boxes.
    if (!swatches.empty() && rightX1 > rightX0) {
        float gap = pad * 0.5f;
        size_t n = swatches.size();
        // Cells are square: the smaller of an equal share of the width and the height left under
        // the current-colour box.
        float cell = std::min((rightX1 - rightX0 - gap * float(n - 1)) / float(n), s * 0.5f - pad);
        for (size_t i = 0; i < n; ++i) {
            float x = rightX0 + float(i) * (cell + gap);
            float y = l.current.max.y + pad;
            l.swatches.push_back({{x, y}, {x + cell, y + cell}});
        }
    }
    float y0 = l.sv.max.y + pad, y1 = r.max.y - pad;
    float gap = pad * 0.6f;
    // Four rows, three channels and the hex code, share the remaining height with three gaps; a
    // box that is too low gives rows of height 0.
    float rowH = std::max(0.0f, (y1 - y0 - 3 * gap) / 4);
    float labelW = rowH * 1.2f;
    for (int i = 0; i < 3; ++i) {
        float y = y0 + float(i) * (rowH + gap);
        l.channel[i] = {{r.min.x + pad + labelW, y}, {r.max.x - pad, y + rowH}};
    }
    float hy = y0 + 3 * (rowH + gap);
    l.hex = {{r.min.x + pad + labelW, hy}, {r.max.x - pad, hy + rowH}};
    return l;
}

void ColorPickerWidget::pointerAt(Vec2 local, Vec2 size, bool down) {
    // Pointer positions are measured from the centre of the widget, so the box is built around
    // zero.
    UiBox rect{{-size.x * 0.5f, -size.y * 0.5f}, {size.x * 0.5f, size.y * 0.5f}};
    Layout l = layoutIn(rect);
    Vec2 p = local;
    // The part is chosen at the press and kept while dragging, so a drag that leaves a bar goes on
    // adjusting it.
    if (down) {
        dragging_ = Part::None;
        swatchIndex_ = -1;
        if (l.sv.contains(p)) dragging_ = Part::SvSquare;
        else if (l.hue.contains(p)) dragging_ = Part::HueBar;
        else if (l.current.contains(p)) dragging_ = Part::Current;
        else if (l.hex.contains(p)) dragging_ = Part::Hex;
        // Relies on Red, Green and Blue being consecutive in Part.
        for (int i = 0; i < 3; ++i)
            if (l.channel[i].contains(p)) dragging_ = Part(int(Part::Red) + i);
        for (size_t i = 0; i < l.swatches.size(); ++i)
            if (l.swatches[i].contains(p)) { dragging_ = Part::Swatch; swatchIndex_ = int(i); }
        if (dragging_ == Part::Hex) {
            // A second press on the field keeps the digits typed so far.
            if (!hexEditing_) { hexEditing_ = true; hexText_.clear(); }
        } else if (hexEditing_) {
            // Pressing elsewhere finishes the hex edit first, so a complete code is applied before
            // the pressed part makes its own change.
            onFocusLost();
        }
    }
    // Positions outside the bar clamp to its ends, and a bar without length gives 0 instead of
    // dividing by zero.
    auto frac = [](float v, float a, float b) { return b > a ? clamp((v - a) / (b - a), 0, 1) : 0.0f; };
    switch (dragging_) {
        case Part::SvSquare:
            // y grows downwards while value grows upwards: a quarter of the way down gives value
            // 0.75.
            setSaturationValue(frac(p.x, l.sv.min.x, l.sv.max.x), 1 - frac(p.y, l.sv.min.y, l.sv.max.y));
            break;
        case Part::HueBar: setHue(frac(p.y, l.hue.min.y, l.hue.max.y)); break;
        case Part::Red: case Part::Green: case Part::Blue: {
            int i = int(dragging_) - int(Part::Red);
            Color c = color;
            float v = frac(p.x, l.channel[i].min.x, l.channel[i].max.x);
            (i == 0 ? c.r : i == 1 ? c.g : c.b) = v;
            setColor(c);
            break;
        }
        // The current colour and the swatches act on release, and the hex field through text
        // input.
        default: break;
    }
}

void ColorPickerWidget::onPointerDown(const PointerEvent& e) { pointerAt(e.local, e.rectSize, true); }
void ColorPickerWidget::onPointerDrag(const PointerEvent& e) { pointerAt(e.local, e.rectSize, false); }

void ColorPickerWidget::onPointerUp(const PointerEvent& e) {
    Layout l = layoutIn({{-e.rectSize.x * 0.5f, -e.rectSize.y * 0.5f}, {e.rectSize.x * 0.5f, e.rectSize.y * 0.5f}});
    if (e.inside && dragging_ == Part::Current && l.current.contains(e.local)) select();
    // The press and the release must be on the same swatch. The index is tested again because the
    // list may have changed in between; the swatch's alpha is taken over as well.
    if (e.inside && dragging_ == Part::Swatch && swatchIndex_ >= 0 && size_t(swatchIndex_) < l.swatches.size() &&
        l.swatches[size_t(swatchIndex_)].contains(e.local))
        setColor(swatches[size_t(swatchIndex_)]);
    dragging_ = Part::None;
}

void ColorPickerWidget::onTextInput(const std::string& utf8) {
    for (char c : utf8) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Other characters are dropped, so pasting #ff88 leaves FF88; digits after the sixth are
        // ignored.
        if (hex && hexText_.size() < 6) hexText_ += char(std::toupper(static_cast<unsigned char>(c)));
    }
}

void ColorPickerWidget::onTextKey(TextKey key) {
    if (key == TextKey::Backspace) {
        if (!hexText_.empty()) hexText_.pop_back();
    } else {
        // Any key other than Backspace ends the edit and applies a complete code.
        onFocusLost();
    }
}

void ColorPickerWidget::onFocusLost() {
    if (!hexEditing_) return;
    // Cleared before setColor, whose handlers could otherwise lead back here and apply the text
    // twice.
    hexEditing_ = false;
    Color c = color;
    if (parseHex(hexText_, c)) setColor(c);  // an unfinished code leaves the colour as it was
    hexText_.clear();
}

// --- drawing ---------------------------------------------------------------------------------------

void ColorPickerWidget::draw(UiPainter& p, const UiNode& node) {
    sync();
    const UiBox& r = node.rect;
    Layout l = layoutIn(r);
    float k = node.scale;
    p.fillRect(r, backgroundColor, 12 * k);

    // Saturation-value square: white to the pure hue across, then darkened towards the bottom.
    Color hue = fromHsv({hsv_.h, 1, 1});
    p.gradientRect(l.sv, {1, 1, 1, 1}, hue, hue, {1, 1, 1, 1});
    // The corners run clockwise from the top left. Darkening the white-to-hue blend gives the same
    // colour as fromHsv: red at saturation 0.5 and value 0.5 is (0.5, 0.25, 0.25) both ways.
    p.gradientRect(l.sv, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1});
    Vec2 m{lerp(l.sv.min.x, l.sv.max.x, hsv_.s), lerp(l.sv.min.y, l.sv.max.y, 1 - hsv_.v)};
    float mr = std::max(5.0f, l.sv.width() * 0.035f);
    // A wide dark ring under a thin white one stays visible on light and dark colours.
    p.strokeCircle(m, mr, {0, 0, 0, 0.8f}, 3 * k);
    p.strokeCircle(m, mr, {1, 1, 1, 1}, 1.5f * k);

    // Hue bar, top to bottom through the six primaries.
    for (int i = 0; i < 6; ++i) {
        // Between neighbouring primaries one channel changes linearly, so six plain gradients show
        // the exact hues; the last one ends at hue 1, which wraps to red.
        Color a = fromHsv({float(i) / 6, 1, 1}), b = fromHsv({float(i + 1) / 6, 1, 1});
        p.gradientRect(l.hue.sub(0, float(i) / 6, 1, float(i + 1) / 6), a, a, b, b);
    }
    float hy = lerp(l.hue.min.y, l.hue.max.y, hsv_.h);
    p.strokeRect({{l.hue.min.x - 2 * k, hy - 3 * k}, {l.hue.max.x + 2 * k, hy + 3 * k}}, {1, 1, 1, 1}, 2 * k, 2 * k);

    // The preview ignores alpha, so a transparent colour can still be seen.
    Color opaque{color.r, color.g, color.b, 1};
    p.fillRect(l.current, opaque, 8 * k);
    p.strokeRect(l.current, {1, 1, 1, 0.7f}, 8 * k, 2 * k);
    for (size_t i = 0; i < l.swatches.size(); ++i) {
        Color s = swatches[i];
        p.fillRect(l.swatches[i], {s.r, s.g, s.b, 1}, 6 * k);
        p.strokeRect(l.swatches[i], {1, 1, 1, 0.5f}, 6 * k, 1.5f * k);
    }

    const char* labels[3] = {"R", "G", "B"};
    float values[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        const UiBox& bar = l.channel[i];
        // Each bar shows what dragging it would give: for (1, 0.5, 0) the green bar runs from red
        // to yellow.
        Color lo = opaque, hi = opaque;
        (i == 0 ? lo.r : i == 1 ? lo.g : lo.b) = 0;
        (i == 0 ? hi.r : i == 1 ? hi.g : hi.b) = 1;
        p.gradientRect(bar, lo, hi, hi, lo);
        // Channels outside 0 to 1 keep their marker at the end of the bar.
        float x = lerp(bar.min.x, bar.max.x, clamp(values[i], 0, 1));
        p.fillRect({{x - 3 * k, bar.min.y - 2 * k}, {x + 3 * k, bar.max.y + 2 * k}}, {1, 1, 1, 1}, 2 * k);
        UiBox label{{r.min.x, bar.min.y}, {bar.min.x, bar.max.y}};
        p.text(label, labels[i], bar.height() * 0.7f, {1, 1, 1, 1}, TextAlign::Center, true, false, false);
    }
    p.fillRect(l.hex, {0.05f, 0.05f, 0.07f, 1}, 6 * k);
    if (hexEditing_) p.strokeRect(l.hex, {0.4f, 0.8f, 1, 1}, 6 * k, 2 * k);
    std::string shown = hexEditing_ ? "#" + hexText_ : toHex(color);
    // The caret shows for 0.6 of each second of real time, so it blinks while the game's time
    // stands still; without an engine it stays on.
    if (hexEditing_ && std::fmod(Engine::current() ? engine().time().unscaledTime : 0.0, 1.0) < 0.6) shown += "|";
    UiBox hexText{{l.hex.min.x + l.hex.height() * 0.3f, l.hex.min.y}, l.hex.max};
    p.text(hexText, shown, l.hex.height() * 0.65f, {1, 1, 1, 1}, TextAlign::Left, false, false, false);
    UiBox hexLabel{{r.min.x, l.hex.min.y}, {l.hex.min.x, l.hex.max.y}};
    p.text(hexLabel, "#", l.hex.height() * 0.7f, {1, 1, 1, 1}, TextAlign::Center, true, false, false);
}

void ColorPickerWidget::reflect(ClassBuilder<ColorPickerWidget>& b) {
    SKY_REFLECT_FIELDS(b, COLOR_PICKER_WIDGET_FIELDS);
    b.op("select", &ColorPickerWidget::select)
        .op("setHex", &ColorPickerWidget::setHex)
        .op("setHue", &ColorPickerWidget::setHue);
}

}  // namespace sky

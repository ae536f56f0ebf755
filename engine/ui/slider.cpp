/*
 * Turns pointer positions into a stored value and that value into a drawn bar. Press and drag both
 * go through setFromPointer, whose fraction setNormalizedValue maps to the range and setValue
 * clamps, rounds and stores. Drawing reads the fraction back and insets the track as the pointer
 * code does, so the two must change together.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/io/registry.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

void Slider::setValue(float v) {
    // A reversed range, such as 10 to 0, still needs ordered bounds to clamp.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // Keeps a drag that lands on the same value from running the listeners again.
    if (v == value) return;
    value = v;
    invokeAll(onValueChanged);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return clamp((value - minValue) / (maxValue - minValue), 0, 1);
}

void Slider::setFromPointer(const PointerEvent& e) {
    if (!interactable || e.rectSize.x <= 0) return;
    // The handle's centre travels inside the track, inset by its radius.
    float inset = showHandle ? e.rectSize.y * 0.5f : 0.0f;
    float span = std::max(1.0f, e.rectSize.x - 2 * inset);
    // local.x counts from the rect's middle: at 200 x 20 with a handle, 0 gives (0 + 100 - 10) /
    // 180 = 0.5.
    setNormalizedValue((e.local.x + e.rectSize.x * 0.5f - inset) / span);
}

void Slider::onPointerDown(const PointerEvent& e) { setFromPointer(e); }
void Slider::onPointerDrag(const PointerEvent& e) { setFromPointer(e); }

void Slider::draw(UiPainter& p, const UiNode& node) {
    const UiBox& r = node.rect;
    float h = r.height();
    float inset = showHandle ? h * 0.5f : 0.0f;
    float trackH = showHandle ? h * 0.4f : h;
    float cy = r.centre().y;
    UiBox track{{r.min.x, cy - trackH * 0.5f}, {r.max.x, cy + trackH * 0.5f}};
    float t = normalizedValue();
    Color dim = interactable ? Color{1, 1, 1, 1} : Color{0.85f, 0.85f, 0.85f, 1};
    auto tint = [&](Color c) { return Color{c.r * dim.r, c.g * dim.g, c.b * dim.b, c.a}; };
    p.fillRect(track, tint(backgroundColor), trackH * 0.5f);
    float fillX = r.min.x + inset + (r.width() - 2 * inset) * t;
    // A small fill stays at least as wide as the track is high, leaving room for its rounded ends.
    if (t > 0) p.fillRect({track.min, {std::max(fillX, track.min.x + trackH), track.max.y}}, tint(fillColor), trackH * 0.5f);
    if (showHandle) {
        p.fillCircle({fillX, cy + h * 0.04f}, h * 0.45f, {0, 0, 0, 0.25f});
        p.fillCircle({fillX, cy}, h * 0.42f, tint(handleColor));
    }
}

void Slider::reflect(ClassBuilder<Slider>& b) {
    SKY_REFLECT_FIELDS(b, SLIDER_FIELDS);
    b.op("setValue", &Slider::setValue)
        .op("setNormalizedValue", &Slider::setNormalizedValue);
}

}  // namespace sky

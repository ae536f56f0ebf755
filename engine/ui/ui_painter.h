// Drawing helpers for interface widgets during the render pass: every coordinate is in canvas units and
// is scaled to screen pixels here; colours are sky::Color. Wraps one Dear ImGui draw list and the font
// set. Made by the interface module for each frame it draws; widgets get it in UiGraphic::draw.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_box.h"

struct ImDrawList;
struct ImFont;

namespace sky {

class UiFonts;

class UiPainter {
public:
    UiPainter(ImDrawList* list, const UiFonts* fonts, float screenScale);

    ImDrawList* list() const { return list_; }
    float screenScale() const { return scale_; }
    // Screen pixels of a canvas position or length.
    float px(float canvasUnits) const { return canvasUnits * scale_; }
    Vec2 toScreen(Vec2 canvasPos) const { return canvasPos * scale_; }
    static unsigned packColor(Color c);

    void fillRect(const UiBox& r, Color c, float radius = 0);
    void strokeRect(const UiBox& r, Color c, float radius, float thickness);
    void fillCircle(Vec2 centre, float radius, Color c);
    void strokeCircle(Vec2 centre, float radius, Color c, float thickness);
    void line(Vec2 a, Vec2 b, Color c, float thickness);
    void triangle(Vec2 a, Vec2 b, Vec2 c, Color col);
    // A rectangle shaded between four corner colours (top-left, top-right, bottom-right, bottom-left).
    void gradientRect(const UiBox& r, Color tl, Color tr, Color br, Color bl);

    // Text: one or more lines (explicit '\n', and word wrap at the box width when `wrap`), aligned
    // horizontally, centred vertically. Sizes in canvas units.
    void text(const UiBox& box, std::string_view text, float size, Color c, TextAlign align, bool bold,
              bool shadow, bool wrap);
    // Width and height of a single line of text.
    Vec2 measure(std::string_view text, float size, bool bold) const;

    void pushClip(const UiBox& r);  // intersected with the current clip
    void popClip();

    // Rotates every vertex drawn since `firstVertex` about a canvas point (degrees, counter-clockwise).
    int vertexCount() const;
    void rotateSince(int firstVertex, Vec2 pivot, float degrees);

private:
    ImFont* font(float sizePx, bool bold) const;
    ImDrawList* list_;
    const UiFonts* fonts_;
    float scale_;
};

}  // namespace sky

/*
 * Turns an image component's fields into painter calls. draw() first settles the tint through
 * effectiveColor(), which looks at a Button on the same object, then takes one of three routes: a
 * vector icon, a material pattern or a plain filled rectangle. The icon route ends there, so
 * material, corner radius and outline matter only while the icon name is empty. Patterns are
 * worked out from the material at each call and keep no state, so changing textureOffset is enough
 * to scroll them.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/field_types.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

namespace {

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float fract(float v) { return v - std::floor(v); }

// Scrambles a cell's coordinates into a repeatable value from 0 to 1, so noise does not flicker
// between frames. The arithmetic is unsigned because overflow must wrap; signed overflow would be
// undefined.
float hash2(int x, int y) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// The procedural patterns, one texture repeat across the rect (times textureScale), shifted by
// textureOffset in repeats, like the 3D materials' texture coordinates.
void drawPattern(UiPainter& p, const UiBox& r, const Material& m, Color tint, float radius) {
    Color a = mul(m.color, tint), b = mul(m.secondColor, tint);
    // The lower bound keeps the divisions by reps finite when a scale is zero or negative.
    Vec2 reps{std::max(1e-3f, m.textureScale.x), std::max(1e-3f, m.textureScale.y)};
    if (m.pattern == TexturePattern::None) {
        p.fillRect(r, a, radius);
        return;
    }
    p.pushClip(r);
    if (m.pattern == TexturePattern::Gradient) {
        // Horizontal ramp a -> b -> a per repeat, so a scrolling offset stays seamless.
        float tile = r.width() / reps.x;
        // fract() is never negative, so the first tile starts at or left of the edge and the clip
        // trims it: with tile 200, offset 0.25 starts 50 units left and offset -0.25 starts 150
        // left.
        float start = r.min.x - fract(m.textureOffset.x) * tile;
        for (float x = start; x < r.max.x; x += tile) {
            float mid = x + tile * 0.5f;
            p.gradientRect({{x, r.min.y}, {mid, r.max.y}}, a, b, b, a);
            p.gradientRect({{mid, r.min.y}, {x + tile, r.max.y}}, b, a, a, b);
        }
    } else {
        int cellsPerRepeat = m.pattern == TexturePattern::Noise ? 16 : 8;
        Vec2 cell{r.width() / (reps.x * float(cellsPerRepeat)), r.height() / (reps.y * float(cellsPerRepeat))};
        // Too many cells to draw one by one: the eye sees their average.
        if (r.width() / cell.x > 128 || r.height() / cell.y > 128) {
            p.fillRect(r, lerp(a, b, 0.5f), radius);
        } else {
            Vec2 shift{m.textureOffset.x * float(cellsPerRepeat), m.textureOffset.y * float(cellsPerRepeat)};
            // Splits the scroll into whole cells and a remainder. Offset 0.3 with 8 cells gives
            // shift 2.4: drawing starts 0.4 of a cell left of the rect with index 2, so colours
            // travel with the cells.
            int i0 = int(std::floor(shift.x)), j0 = int(std::floor(shift.y));
            Vec2 start{r.min.x - (shift.x - float(i0)) * cell.x, r.min.y - (shift.y - float(j0)) * cell.y};
            // Checker and stripes then need to draw only their b cells.
            p.fillRect(r, a);
            int j = j0;
            for (float y = start.y; y < r.max.y; y += cell.y, ++j) {
                int i = i0;
                for (float x = start.x; x < r.max.x; x += cell.x, ++i) {
                    UiBox c{{x, y}, {x + cell.x, y + cell.y}};
                    if (m.pattern == TexturePattern::Checker) {
                        // The lowest bit also alternates correctly for negative indices, where % 2
                        // could give -1.
                        if (((i + j) & 1) != 0) p.fillRect(c, b);
                    } else if (m.pattern == TexturePattern::Stripes) {
                        if ((i & 1) != 0) p.fillRect(c, b);
                    } else {
                        int n = cellsPerRepeat;
                        // Wrapping the indices makes the noise repeat once per texture repeat. C++
                        // % keeps the sign, hence the added n: -3 with n = 16 becomes 13.
                        p.fillRect(c, lerp(a, b, hash2(((i % n) + n) % n, ((j % n) + n) % n)));
                    }
                }
            }
        }
    }
    p.popClip();
}

}  // namespace

Color Image::effectiveColor() const {
    if (!hasOwner()) return color;
    if (Button* btn = object().getComponent<Button>()) {
        // Tested before pressed(), so a disabled button shows its disabled tint even while held.
        if (!btn->enabled() || !btn->interactable) return mul(color, btn->disabledTint);
        if (btn->pressed()) return mul(color, btn->pressedTint);
    }
    return color;
}

void Image::draw(UiPainter& painter, const UiNode& node) {
    Color c = effectiveColor();
    float radius = cornerRadius * node.scale;
    if (!icon.empty()) {
        if (!drawUiIcon(painter, icon, node.rect, c)) {
            static std::string reported;
            // Remembering the last reported name stops one bad icon from logging at every draw.
            if (reported != icon) {
                reported = icon;
                logError("ui: unknown icon '" + icon + "' on " + object().path() + "; use one of Image::iconNames()");
            }
        }
        return;
    }
    if (material) drawPattern(painter, node.rect, *material, c, radius);
    else painter.fillRect(node.rect, c, radius);
    if (outline > 0) painter.strokeRect(node.rect, outlineColor, radius, outline * node.scale);
}

const std::vector<std::string>& Image::iconNames() { return uiIconNames(); }

void Image::reflect(ClassBuilder<Image>& b) {
    SKY_REFLECT_FIELDS(b, IMAGE_FIELDS);
}

}  // namespace sky

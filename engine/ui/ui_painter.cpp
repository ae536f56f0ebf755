/*
 * Turns shapes and text given in canvas units into Dear ImGui draw-list commands. Shape calls drop
 * input that would show nothing, scale positions and lengths by the one factor given at
 * construction, and pack the colour. Calls append to the list, so later ones cover earlier ones,
 * and rotateSince works by going back over vertices already added.
 */
#include "engine/ui/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/ui_fonts.h"

namespace sky {

namespace {
ImVec2 iv(Vec2 v) { return {v.x, v.y}; }
}  // namespace

UiPainter::UiPainter(ImDrawList* list, const UiFonts* fonts, float screenScale)
    : list_(list), fonts_(fonts), scale_(screenScale) {}

// Packs with red in the lowest byte and alpha in the highest, the default Dear ImGui layout.
// Channels are clamped first so an over-bright value cannot spill into its neighbour: {1, 0.5, 0,
// 1} gives 0xFF0080FF.
unsigned UiPainter::packColor(Color c) {
    auto b = [](float v) { return unsigned(std::lround(clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return (b(c.a) << 24) | (b(c.b) << 16) | (b(c.g) << 8) | b(c.r);
}

void UiPainter::fillRect(const UiBox& r, Color c, float radius) {
    if (c.a <= 0 || r.empty()) return;
    // Capped at half the shorter side, so an oversized radius gives a pill instead of overlapping
    // corners.
    float rad = std::min(px(radius), 0.5f * std::min(px(r.width()), px(r.height())));
    list_->AddRectFilled(iv(toScreen(r.min)), iv(toScreen(r.max)), packColor(c), rad);
}

void UiPainter::strokeRect(const UiBox& r, Color c, float radius, float thickness) {
    if (c.a <= 0 || r.empty() || thickness <= 0) return;
    float t = px(thickness);
    Vec2 a = toScreen(r.min), b = toScreen(r.max);
    // Inset by half the stroke so the border stays inside the rect.
    ImVec2 ia{a.x + t * 0.5f, a.y + t * 0.5f}, ib{b.x - t * 0.5f, b.y - t * 0.5f};
    // A stroke thicker than the rect makes the inset corners cross: 10 px wide with a 12 px stroke
    // leaves -2, and the outer max turns that into a square corner.
    float rad = std::max(0.0f, std::min(px(radius), 0.5f * std::min(ib.x - ia.x, ib.y - ia.y)));
    list_->AddRect(ia, ib, packColor(c), rad, 0, t);
}

void UiPainter::fillCircle(Vec2 centre, float radius, Color c) {
    if (c.a <= 0 || radius <= 0) return;
    list_->AddCircleFilled(iv(toScreen(centre)), px(radius), packColor(c), 0);
}

void UiPainter::strokeCircle(Vec2 centre, float radius, Color c, float thickness) {
    if (c.a <= 0 || radius <= 0) return;
    list_->AddCircle(iv(toScreen(centre)), px(radius), packColor(c), 0, px(thickness));
}

void UiPainter::line(Vec2 a, Vec2 b, Color c, float thickness) {
    if (c.a <= 0) return;
    list_->AddLine(iv(toScreen(a)), iv(toScreen(b)), packColor(c), px(thickness));
}

void UiPainter::triangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
    if (col.a <= 0) return;
    list_->AddTriangleFilled(iv(toScreen(a)), iv(toScreen(b)), iv(toScreen(c)), packColor(col));
}

void UiPainter::gradientRect(const UiBox& r, Color tl, Color tr, Color br, Color bl) {
    // Alpha is not tested here, because one transparent corner may still fade into visible ones.
    if (r.empty()) return;
    list_->AddRectFilledMultiColor(iv(toScreen(r.min)), iv(toScreen(r.max)), packColor(tl), packColor(tr),
                                   packColor(br), packColor(bl));
}

ImFont* UiPainter::font(float sizePx, bool bold) const {
    ImFont* f = fonts_ ? fonts_->pick(sizePx, bold) : nullptr;
    return f ? f : ImGui::GetFont();
}

Vec2 UiPainter::measure(std::string_view text, float size, bool bold) const {
    float s = px(size);
    ImFont* f = font(s, bold);
    ImVec2 v = f->CalcTextSizeA(s, 1e9f, 0, text.data(), text.data() + text.size());
    return {v.x / scale_, v.y / scale_};
}

void UiPainter::text(const UiBox& box, std::string_view text, float size, Color c, TextAlign align, bool bold,
                     bool shadow, bool wrap) {
    if (text.empty() || c.a <= 0 || size <= 0) return;
    float s = px(size);
    ImFont* f = font(s, bold);
    float boxW = px(box.width());
    float fontScale = s / f->FontSize;

    // Break into lines: explicit newlines, then word wrap at the box width.
    struct Line { const char* b; const char* e; };
    std::vector<Line> lines;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    // The test is <= so that text ending in a newline still gets its empty last line: "a\n" makes
    // two lines and centres as two.
    while (p <= end) {
        const char* nl = std::find(p, end, '\n');
        const char* q = p;
        do {
            const char* brk = nl;
            if (wrap && boxW > 0) {
                brk = f->CalcWordWrapPositionA(fontScale, q, nl, boxW);
                if (brk == q && q < nl) brk = q + 1;  // a single glyph wider than the box
            }
            lines.push_back({q, brk});
            // Blanks at a wrap point are swallowed so the next line starts with a word; blanks
            // right after an explicit newline are kept.
            q = brk;
            while (q < nl && (*q == ' ' || *q == '\t')) ++q;
        } while (q < nl);
        if (nl == end) break;
        p = nl + 1;
    }

    float lineH = s;
    float totalH = lineH * float(lines.size());
    Vec2 bmin = toScreen(box.min);
    // Text taller than the box gives a negative offset and sticks out equally above and below.
    // Three 20 px lines in a 100 px box start 20 px down.
    float y = bmin.y + (px(box.height()) - totalH) * 0.5f;
    unsigned col = packColor(c);
    unsigned shadowCol = packColor({0, 0, 0, 0.45f * c.a});
    float off = std::max(1.0f, s * 0.06f);
    for (const Line& ln : lines) {
        const char* e = ln.e;
        while (e > ln.b && (e[-1] == ' ' || e[-1] == '\r')) --e;  // trailing spaces do not count for alignment
        float w = f->CalcTextSizeA(s, 1e9f, 0, ln.b, e).x;
        float x = bmin.x;
        if (align == TextAlign::Center) x += (boxW - w) * 0.5f;
        else if (align == TextAlign::Right) x += boxW - w;
        // Only the drawn position snaps to whole pixels; y keeps its fraction, so rounding does
        // not add up over many lines.
        ImVec2 pos{std::floor(x + 0.5f), std::floor(y + 0.5f)};
        if (shadow) list_->AddText(f, s, {pos.x + off, pos.y + off}, shadowCol, ln.b, e);
        list_->AddText(f, s, pos, col, ln.b, e);
        y += lineH;
    }
}

void UiPainter::pushClip(const UiBox& r) { list_->PushClipRect(iv(toScreen(r.min)), iv(toScreen(r.max)), true); }
void UiPainter::popClip() { list_->PopClipRect(); }

int UiPainter::vertexCount() const { return list_->VtxBuffer.Size; }

// Rewrites finished vertices in screen pixels, so it must run after the shapes are added and with
// a count taken before them. At 90 degrees a vertex 10 px right of the pivot ends 10 px above it.
// Clip rectangles are not turned.
void UiPainter::rotateSince(int firstVertex, Vec2 pivot, float degrees) {
    // Counter-clockwise on screen: with y pointing down that is a negative angle in screen maths.
    float a = -degrees * kDeg2Rad;
    float cs = std::cos(a), sn = std::sin(a);
    Vec2 pv = toScreen(pivot);
    for (int i = firstVertex; i < list_->VtxBuffer.Size; ++i) {
        ImVec2& v = list_->VtxBuffer[i].pos;
        float dx = v.x - pv.x, dy = v.y - pv.y;
        v = {pv.x + dx * cs - dy * sn, pv.y + dx * sn + dy * cs};
    }
}

}  // namespace sky

/*
 * Draws named icons as vector shapes, from a table that maps each name to a small drawing
 * function. drawUiIcon looks up the name, fits a centred square into the box and gives the
 * function a Pen, which maps grid coordinates into that square. Simple shapes go through UiPainter
 * in canvas units, while polygons, polylines and arcs go straight to the ImGui draw list and so
 * are converted to screen pixels first. The table is built on first use, and uiIconNames takes its
 * list from the same keys.
 */
#include "engine/ui/ui_icons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/ui/ui_painter.h"

namespace sky {

namespace {

// Icons are designed on a 100 x 100 grid (y down) and mapped into the box.
struct Pen {
    // A reference, so a copied Pen with another colour still draws through the same painter.
    UiPainter& p;
    Vec2 origin;
    float unit;  // canvas units per grid unit
    Color c;

    Vec2 at(float x, float y) const { return {origin.x + x * unit, origin.y + y * unit}; }
    float len(float v) const { return v * unit; }
    ImVec2 scr(float x, float y) const { Vec2 v = p.toScreen(at(x, y)); return {v.x, v.y}; }
    unsigned col() const { return UiPainter::packColor(c); }

    void rect(float x0, float y0, float x1, float y1, float r = 0) const { p.fillRect({at(x0, y0), at(x1, y1)}, c, len(r)); }
    void tri(float ax, float ay, float bx, float by, float cx, float cy) const { p.triangle(at(ax, ay), at(bx, by), at(cx, cy), c); }
    void circle(float x, float y, float r) const { p.fillCircle(at(x, y), len(r), c); }
    void ring(float x, float y, float r, float t) const { p.strokeCircle(at(x, y), len(r), c, len(t)); }
    void line(float ax, float ay, float bx, float by, float t) const { p.line(at(ax, ay), at(bx, by), c, len(t)); }
    void poly(std::initializer_list<Vec2> pts) const {  // convex, grid coordinates
        std::vector<ImVec2> v;
        for (Vec2 q : pts) v.push_back(scr(q.x, q.y));
        // ImGui fills this as a fan of triangles, so a concave outline would spill over its own
        // edges; those go to shape().
        p.list()->AddConvexPolyFilled(v.data(), int(v.size()), col());
    }
    void polyline(std::initializer_list<Vec2> pts, float t) const {
        std::vector<ImVec2> v;
        for (Vec2 q : pts) v.push_back(scr(q.x, q.y));
        // Thickness is converted twice, from grid to canvas units by len and then to screen pixels
        // by px, because the draw list takes pixels.
        p.list()->AddPolyline(v.data(), int(v.size()), col(), 0, p.px(len(t)));
    }
    // A simple polygon (concave allowed), grid coordinates in order around it. Filled as triangles
    // without edge smoothing (smoothed triangles sharing an edge show seams, and overlapping parts
    // darken a translucent icon), then given one smoothed outline.
    void shape(const std::vector<Vec2>& pts) const;
    // Angle 0 points right and 90 points down. The end may pass 360 so that a sweep can cross the
    // zero direction: 200 to 420 covers 220 degrees.
    void arc(float x, float y, float r, float a0, float a1, float t) const {  // degrees, clockwise on screen
        ImDrawList* l = p.list();
        // The path buffer belongs to the shared draw list, so points left in it would join this
        // arc.
        l->PathClear();
        l->PathArcTo(scr(x, y), p.px(len(r)), a0 * kDeg2Rad, a1 * kDeg2Rad, 0);
        l->PathStroke(col(), 0, p.px(len(t)));
    }
};

// Twice the signed area of the triangle o, a, b. With y down, a positive result means the turn is
// clockwise on screen.
float cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The point is outside only when the three signs disagree, so either winding works and a point on
// an edge counts as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross2(a, b, p), d2 = cross2(b, c, p), d3 = cross2(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Repeatedly cuts off a corner whose triangle holds no other remaining point, until three points
// are left for the last triangle. Each cut removes one point, so the ten-point star takes seven
// cuts and then the final triangle.
void Pen::shape(const std::vector<Vec2>& pts) const {
    if (pts.size() < 3 || c.a <= 0) return;
    std::vector<ImVec2> scrPts;
    for (Vec2 q : pts) scrPts.push_back(scr(q.x, q.y));
    // Ear clipping: fine for the dozen points of an icon.
    float area = 0;
    // Sums to twice the polygon's signed area. Only its sign matters below, where it gives the
    // winding, so callers may list points in either direction.
    for (size_t i = 0; i < pts.size(); ++i) area += cross2({0, 0}, pts[i], pts[(i + 1) % pts.size()]);
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = int(i);
    ImDrawList* l = p.list();
    // The draw list is shared with everything else being drawn, so its flags are put back before
    // the outline, which also needs its own smoothing unchanged.
    ImDrawListFlags flags = l->Flags;
    l->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    unsigned colour = col();
    int guard = 0;
    while (idx.size() > 3 && guard++ < 1000) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = pts[size_t(ia)], b = pts[size_t(ib)], cc = pts[size_t(ic)];
            // A corner sticks out when it turns the same way as the whole outline, which makes the
            // product positive. Straight corners give zero and are skipped as well.
            if (cross2(a, b, cc) * area <= 0) continue;  // reflex corner
            bool empty = true;
            for (int j : idx)
                if (j != ia && j != ib && j != ic && insideTriangle(pts[size_t(j)], a, b, cc)) { empty = false; break; }
            if (!empty) continue;
            l->AddTriangleFilled(scrPts[size_t(ia)], scrPts[size_t(ib)], scrPts[size_t(ic)], colour);
            // Only the index list shrinks; pts and scrPts stay whole, so the stored indices remain
            // valid and the outline can still use every point.
            idx.erase(idx.begin() + long(i));
            clipped = true;
            // The erase shifted the positions, so the search starts again from the first corner.
            break;
        }
        // With no corner left to cut, another pass would find the same thing.
        if (!clipped) break;
    }
    if (idx.size() == 3) l->AddTriangleFilled(scrPts[size_t(idx[0])], scrPts[size_t(idx[1])], scrPts[size_t(idx[2])], colour);
    l->Flags = flags;
    l->AddPolyline(scrPts.data(), int(scrPts.size()), colour, ImDrawFlags_Closed, 1.0f);
}

void arrow(const Pen& g, float angleDeg) {
    // Pointing right, then turned about the centre.
    float a = angleDeg * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
    std::vector<Vec2> pts = {{16, 43}, {52, 43}, {52, 18}, {86, 50}, {52, 82}, {52, 57}, {16, 57}};
    for (Vec2& q : pts) {
        float dx = q.x - 50, dy = q.y - 50;
        // With y down, a positive angle turns clockwise: at 90 degrees the tip (86, 50) moves to
        // (50, 86) and the arrow points down.
        q = {50 + dx * cs - dy * sn, 50 + dx * sn + dy * cs};
    }
    g.shape(pts);
}

void speaker(const Pen& g) { g.shape({{14, 38}, {30, 38}, {52, 18}, {52, 82}, {30, 62}, {14, 62}}); }

using Drawer = std::function<void(const Pen&)>;

// The map keeps its keys sorted, so the order of entries here affects neither lookup nor the name
// list.
const std::map<std::string, Drawer>& drawers() {
    static const std::map<std::string, Drawer> m = {
        {"pause", [](const Pen& g) { g.rect(24, 18, 42, 82, 3); g.rect(58, 18, 76, 82, 3); }},
        {"play", [](const Pen& g) { g.tri(28, 16, 84, 50, 28, 84); }},
        {"gear",
         [](const Pen& g) {
             for (int i = 0; i < 8; ++i) {
                 float a = float(i) * 45.0f * kDeg2Rad;
                 float cs = std::cos(a), sn = std::sin(a);
                 auto pt = [&](float along, float side) {
                     // `along` runs outward from the centre and `side` across it, so one tooth
                     // shape serves all eight directions. Each tooth narrows from 16 units at
                     // radius 31 to 12 at radius 46.
                     return Vec2{50 + cs * along - sn * side, 50 + sn * along + cs * side};
                 };
                 Vec2 a0 = pt(31, -8), a1 = pt(46, -6), a2 = pt(46, 6), a3 = pt(31, 8);
                 g.poly({a0, a1, a2, a3});
             }
             g.ring(50, 50, 24, 14);
         }},
        {"arrow-right", [](const Pen& g) { arrow(g, 0); }},
        {"arrow-down", [](const Pen& g) { arrow(g, 90); }},
        {"arrow-left", [](const Pen& g) { arrow(g, 180); }},
        {"arrow-up", [](const Pen& g) { arrow(g, 270); }},
        {"star",
         [](const Pen& g) {
             std::vector<Vec2> pts;
             for (int i = 0; i < 10; ++i) {
                 // Starts straight up and steps 36 degrees, alternating tips at radius 46 with
                 // notches at 19. The first point is (50, 7).
                 float a = (-90.0f + float(i) * 36.0f) * kDeg2Rad;
                 float r = i % 2 == 0 ? 46.0f : 19.0f;
                 pts.push_back({50 + std::cos(a) * r, 53 + std::sin(a) * r});
             }
             g.shape(pts);
         }},
        {"coin",
         [](const Pen& g) {
             g.circle(50, 50, 44);
             // Works on a copy, since the Pen passed in is const; the darker shade keeps the
             // caller's alpha.
             Pen inner = g;
             inner.c = {g.c.r * 0.75f, g.c.g * 0.75f, g.c.b * 0.6f, g.c.a};
             inner.ring(50, 50, 32, 6);
             inner.rect(44, 30, 56, 70, 3);
         }},
        {"restart",
         [](const Pen& g) {
             // Sweeps 280 degrees and leaves an 80 degree gap at the upper right for the arrow
             // head.
             g.arc(50, 52, 30, -60, 220, 12);
             // Arrow head at the arc's open end (upper right).
             float a = -60 * kDeg2Rad;
             // Comes to about (65, 26), the arc's starting point. The angle, centre and radius
             // repeat those of the arc, so change them together.
             float x = 50 + std::cos(a) * 30, y = 52 + std::sin(a) * 30;
             g.tri(x - 16, y - 10, x + 14, y - 14, x + 4, y + 16);
         }},
        {"home",
         [](const Pen& g) {
             g.shape({{50, 10}, {92, 50}, {80, 50}, {80, 88}, {58, 88}, {58, 64}, {42, 64}, {42, 88}, {20, 88}, {20, 50}, {8, 50}});
         }},
        {"sound-on",
         [](const Pen& g) {
             speaker(g);
             g.arc(52, 50, 16, -45, 45, 7);
             g.arc(52, 50, 30, -45, 45, 7);
         }},
        {"sound-off",
         [](const Pen& g) {
             speaker(g);
             g.line(62, 36, 88, 64, 8);
             g.line(88, 36, 62, 64, 8);
         }},
        {"music",
         [](const Pen& g) {
             g.circle(30, 76, 12);
             g.circle(72, 68, 12);
             g.rect(38, 20, 45, 76);
             g.rect(80, 12, 87, 68);
             g.poly({{38, 20}, {87, 10}, {87, 24}, {38, 34}});
         }},
        {"steering-wheel",
         [](const Pen& g) {
             g.ring(50, 50, 40, 10);
             g.circle(50, 54, 11);
             g.shape({{15.5f, 45}, {40, 49}, {40, 59}, {15.5f, 55}});
             g.shape({{84.5f, 45}, {84.5f, 55}, {60, 59}, {60, 49}});
             g.rect(45, 65, 55, 85.5f);
         }},
        {"nitro",
         [](const Pen& g) { g.shape({{58, 4}, {72, 4}, {57, 38}, {80, 38}, {38, 96}, {46, 58}, {22, 58}}); }},
        {"handbrake",  // the parking-brake sign: a P in a ring between two brackets
         [](const Pen& g) {
             g.ring(50, 50, 25, 7);
             g.line(43, 37, 43, 64, 7);
             g.line(40, 37, 49, 37, 7);
             g.line(40, 53, 49, 53, 7);
             g.arc(49, 45, 8, -90, 90, 7);
             g.arc(50, 50, 40, 140, 220, 7);
             g.arc(50, 50, 40, -40, 40, 7);
         }},
        {"check", [](const Pen& g) { g.polyline({{16, 52}, {40, 76}, {86, 26}}, 14); }},
        {"lock",
         [](const Pen& g) {
             // 180 to 360 is the upper half of the circle, because y points down.
             g.arc(50, 40, 20, 180, 360, 10);
             g.rect(28, 38, 38, 48);
             g.rect(62, 38, 72, 48);
             g.rect(20, 46, 80, 90, 8);
         }},
        {"hand",  // a finger pointing up: a hint to tap what is above it
         [](const Pen& g) {
             g.rect(42, 6, 58, 56, 8);
             g.rect(26, 44, 80, 82, 12);
             g.rect(34, 80, 72, 96, 4);
         }},
        {"camera",  // a camera: its body's outline, the lens ring and the viewfinder on top
         [](const Pen& g) {
             g.polyline({{14, 34}, {86, 34}, {86, 82}, {14, 82}, {14, 34}}, 8);
             g.ring(50, 58, 14, 7);
             g.rect(34, 20, 62, 36, 3);
         }},
        // The track editor's pieces, each seen from the side or from above as a player pictures it.
        {"piece-start", [](const Pen& g) { g.rect(14, 62, 86, 78, 3); g.tri(36, 18, 68, 36, 36, 54); g.rect(32, 18, 37, 62); }},
        {"piece-straight", [](const Pen& g) { g.rect(34, 8, 66, 92, 4); Pen w = g; w.c.a *= 0.45f; w.rect(47, 16, 53, 84); }},
        {"piece-curve", [](const Pen& g) { g.arc(86, 86, 52, 180, 270, 22); }},
        {"piece-ramp", [](const Pen& g) { g.shape({{8, 78}, {40, 74}, {62, 54}, {92, 50}, {92, 62}, {64, 66}, {42, 86}, {8, 90}}); }},
        {"piece-kicker", [](const Pen& g) { g.shape({{6, 70}, {50, 70}, {80, 44}, {84, 52}, {56, 84}, {6, 84}}); g.circle(86, 26, 6); }},
        {"piece-gap", [](const Pen& g) { g.rect(4, 58, 38, 74, 2); g.rect(62, 58, 96, 74, 2); g.arc(50, 58, 16, 200, 340, 5); }},
        {"piece-loop", [](const Pen& g) { g.ring(50, 44, 30, 10); g.rect(6, 78, 94, 90, 3); }},
        {"piece-bridge", [](const Pen& g) { g.rect(6, 44, 94, 54, 2); for (float x : {18.0f, 50.0f, 82.0f}) g.rect(x - 4, 54, x + 4, 88); }},
        {"piece-checkpoint", [](const Pen& g) { g.rect(14, 16, 24, 90); g.rect(76, 16, 86, 90); g.rect(14, 16, 86, 36, 3); }},
        {"piece-finish",
         [](const Pen& g) {
             g.rect(16, 10, 24, 92);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 4; ++c)
                     if ((r + c) % 2 == 0) g.rect(24 + c * 16, 12 + r * 14, 40 + c * 16, 26 + r * 14);
             Pen edge = g;
             edge.c.a *= 0.6f;
             // Outlines the top, right and bottom so the empty cells still read as part of the
             // flag; the pole already closes the left side.
             edge.line(24, 12, 88, 12, 2), edge.line(88, 12, 88, 54, 2), edge.line(24, 54, 88, 54, 2);
         }},
        {"undo",
         [](const Pen& g) {
             // The arrow head sits at the 200 degree end, near (28, 46). The redo icon mirrors
             // this about x = 50, which turns 200..420 into 120..340.
             g.arc(54, 56, 28, 200, 420, 11);
             g.tri(10, 44, 40, 30, 34, 66);
         }},
        {"redo",
         [](const Pen& g) {
             g.arc(46, 56, 28, 120, 340, 11);
             g.tri(90, 44, 60, 30, 66, 66);
         }},
        {"close",
         [](const Pen& g) {
             const float d = 10;  // arm half-width times the square root of two
             // A single outline instead of two crossed bars, so a translucent colour is not laid
             // down twice in the middle.
             g.shape({{20, 20 + d}, {20 + d, 20}, {50, 50 - d}, {80 - d, 20}, {80, 20 + d}, {50 + d, 50}, {80, 80 - d},
                      {80 - d, 80}, {50, 50 + d}, {20 + d, 80}, {20, 80 - d}, {50 - d, 50}});
         }},
    };
    return m;
}

}  // namespace

// Names come out in sorted order. The list is static, so the returned reference stays valid
// between calls.
const std::vector<std::string>& uiIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : drawers()) n.push_back(k);
        return n;
    }();
    return names;
}

// An unknown name draws nothing and returns false, leaving the caller free to show something else.
bool drawUiIcon(UiPainter& painter, const std::string& name, const UiBox& box, Color color) {
    auto it = drawers().find(name);
    if (it == drawers().end()) return false;
    float side = std::min(box.width(), box.height());
    Vec2 c = box.centre();
    // A 200 x 50 box at the origin gives a side of 50, so the grid starts at (75, 0) and one grid
    // unit is 0.5 canvas units.
    Pen pen{painter, {c.x - side * 0.5f, c.y - side * 0.5f}, side / 100.0f, color};
    it->second(pen);
    return true;
}

}  // namespace sky

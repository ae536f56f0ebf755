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
        p.list()->AddConvexPolyFilled(v.data(), int(v.size()), col());
    }
    void polyline(std::initializer_list<Vec2> pts, float t) const {
        std::vector<ImVec2> v;
        for (Vec2 q : pts) v.push_back(scr(q.x, q.y));
        p.list()->AddPolyline(v.data(), int(v.size()), col(), 0, p.px(len(t)));
    }
    void arc(float x, float y, float r, float a0, float a1, float t) const {  // degrees, clockwise on screen
        ImDrawList* l = p.list();
        l->PathClear();
        l->PathArcTo(scr(x, y), p.px(len(r)), a0 * kDeg2Rad, a1 * kDeg2Rad, 0);
        l->PathStroke(col(), 0, p.px(len(t)));
    }
};

void arrow(const Pen& g, float angleDeg) {
    // Pointing right, then turned: shaft and head.
    float a = angleDeg * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
    auto r = [&](float x, float y) { float dx = x - 50, dy = y - 50; return Vec2{50 + dx * cs - dy * sn, 50 + dx * sn + dy * cs}; };
    Vec2 s0 = r(18, 50), s1 = r(60, 50);
    g.line(s0.x, s0.y, s1.x, s1.y, 14);
    Vec2 h0 = r(84, 50), h1 = r(50, 20), h2 = r(50, 80);
    g.tri(h0.x, h0.y, h1.x, h1.y, h2.x, h2.y);
}

void speaker(const Pen& g) {
    g.rect(14, 38, 32, 62);
    g.poly({{30, 38}, {52, 18}, {52, 82}, {30, 62}});
}

using Drawer = std::function<void(const Pen&)>;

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
                     return Vec2{50 + cs * along - sn * side, 50 + sn * along + cs * side};
                 };
                 Vec2 a0 = pt(28, -8), a1 = pt(46, -6), a2 = pt(46, 6), a3 = pt(28, 8);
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
             // Five outer points and five inner ones. The shape is concave, so it is filled as a fan
             // without edge smoothing (smoothed fans show seams) and then given one smoothed outline.
             ImVec2 pts[10];
             for (int i = 0; i < 10; ++i) {
                 float a = (-90.0f + float(i) * 36.0f) * kDeg2Rad;
                 float r = i % 2 == 0 ? 46.0f : 19.0f;
                 pts[i] = g.scr(50 + std::cos(a) * r, 53 + std::sin(a) * r);
             }
             ImDrawList* l = g.p.list();
             ImDrawListFlags flags = l->Flags;
             l->Flags &= ~ImDrawListFlags_AntiAliasedFill;
             ImVec2 c = g.scr(50, 53);
             for (int i = 0; i < 10; ++i) l->AddTriangleFilled(c, pts[i], pts[(i + 1) % 10], g.col());
             l->Flags = flags;
             l->AddPolyline(pts, 10, g.col(), ImDrawFlags_Closed, 1.0f);
         }},
        {"coin",
         [](const Pen& g) {
             g.circle(50, 50, 44);
             Pen inner = g;
             inner.c = {g.c.r * 0.75f, g.c.g * 0.75f, g.c.b * 0.6f, g.c.a};
             inner.ring(50, 50, 32, 6);
             inner.rect(44, 30, 56, 70, 3);
         }},
        {"restart",
         [](const Pen& g) {
             g.arc(50, 52, 30, -60, 220, 12);
             // Arrow head at the arc's open end (upper right).
             float a = -60 * kDeg2Rad;
             float x = 50 + std::cos(a) * 30, y = 52 + std::sin(a) * 30;
             g.tri(x - 16, y - 10, x + 14, y - 14, x + 4, y + 16);
         }},
        {"home",
         [](const Pen& g) {
             g.tri(50, 12, 92, 50, 8, 50);
             g.rect(20, 48, 80, 88);
             g.p.fillRect({g.at(42, 62), g.at(58, 88)}, {g.c.r * 0.55f, g.c.g * 0.55f, g.c.b * 0.55f, g.c.a});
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
             g.line(12, 46, 40, 52, 10);
             g.line(88, 46, 60, 52, 10);
             g.rect(45, 60, 55, 88);
         }},
        {"nitro",
         [](const Pen& g) {
             // A lightning bolt: two convex halves.
             g.poly({{58, 6}, {24, 56}, {48, 56}, {62, 30}});
             g.poly({{52, 44}, {76, 44}, {42, 94}, {38, 70}});
             g.poly({{40, 56}, {56, 44}, {52, 44}, {36, 62}});
         }},
        {"check", [](const Pen& g) { g.polyline({{16, 52}, {40, 76}, {86, 26}}, 14); }},
        {"close",
         [](const Pen& g) {
             g.line(22, 22, 78, 78, 14);
             g.line(78, 22, 22, 78, 14);
         }},
    };
    return m;
}

}  // namespace

const std::vector<std::string>& uiIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : drawers()) n.push_back(k);
        return n;
    }();
    return names;
}

bool drawUiIcon(UiPainter& painter, const std::string& name, const UiBox& box, Color color) {
    auto it = drawers().find(name);
    if (it == drawers().end()) return false;
    float side = std::min(box.width(), box.height());
    Vec2 c = box.centre();
    Pen pen{painter, {c.x - side * 0.5f, c.y - side * 0.5f}, side / 100.0f, color};
    it->second(pen);
    return true;
}

}  // namespace sky

#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/io/registry.h"

namespace sky {

namespace {
std::vector<Ref<Canvas>>& canvasList() {
    static std::vector<Ref<Canvas>> list;
    return list;
}
}  // namespace

float canvasScale(Vec2 referenceResolution, float match, Vec2 screen) {
    // Sizes of zero or below have no usable logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blend in log space so that a screen twice as wide and half as tall keeps the scale at 1 for match 0.5.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // 1920x720 against 1280x720 at match 0.5 blends 0.585 and 0 to 0.29, a scale of about 1.22.
    return std::exp2(lerp(lw, lh, clamp(match, 0.0f, 1.0f)));
}

float Canvas::scaleFor(Vec2 screen) const { return canvasScale(referenceResolution, match, screen); }

void Canvas::onEnable() { canvasList().push_back(this); }

void Canvas::onDisable() {
    auto& l = canvasList();
    // Entries whose canvas is no longer alive go too.
    l.erase(std::remove_if(l.begin(), l.end(), [this](const Ref<Canvas>& r) { return r == this || !r.alive(); }),
            l.end());
}

const std::vector<Ref<Canvas>>& Canvas::enabledCanvases() { return canvasList(); }

void Canvas::reflect(ClassBuilder<Canvas>& b) {
    SKY_REFLECT_FIELDS(b, CANVAS_FIELDS);
}

}  // namespace sky

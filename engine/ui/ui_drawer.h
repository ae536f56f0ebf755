// Draws a laid-out interface with Dear ImGui draw lists through the GLES 3 backend: canvases bottom to
// top, objects in tree order, each widget inside its rect. Owns its own ImGui context (and restores the
// previously current one), the font atlas (baked ahead on a worker when the window build started one) and
// the GL objects. Create and use only with a GL context
// current (the interface module does this lazily in render()).
#pragma once

#include <memory>
#include <string>

#include "engine/ui/imgui_gles3.h"
#include "engine/ui/ui_fonts.h"

struct ImGuiContext;

namespace sky {

class UiLayout;

class UiDrawer {
public:
    UiDrawer() = default;
    ~UiDrawer();
    UiDrawer(const UiDrawer&) = delete;

    // Loads fonts from `fontsDir` and prepares GL. False with `error` when GL is unusable; a missing font
    // only logs (the built-in font stands in) and still returns true.
    bool init(const std::string& fontsDir, std::string& error);
    // Draws the layout into the current framebuffer (width x height pixels).
    void draw(const UiLayout& layout, int width, int height, float dt);

private:
    ImGuiContext* ctx_ = nullptr;
    std::unique_ptr<BakedUiFonts> baked_;  // the atlas and fonts; outlives the context that uses them
    UiFonts* fonts_ = nullptr;
    ImGuiGles3 gl_;
};

}  // namespace sky

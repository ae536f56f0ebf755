// Drawing of the simulated ads over the game: banners as placeholders of their real size at their
// screen position, scaled by the screen density, and the full-screen interstitial and video overlays
// with their countdown and close button; test ads carry the "Test Ad" label. AdDrawModule draws them in
// its render hook with its own Dear ImGui context (the UI's stays untouched), after the scene and the
// interface, so windows and screenshots show them on top. Clicks are routed by AdNetworks itself.
// Main thread only; render hooks run with the GL context current.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/platform.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace sky::adnet {

class AdNetworks;

// Draws the ads of `net` for `screen` (window pixels) into `list` of the current ImGui context;
// `pxToList` converts window pixels to the list's units; `font` nullptr = the context's current font.
void drawAds(const AdNetworks& net, ImDrawList& list, const ScreenSize& screen, float pxToList = 1.0f,
             ImFont* font = nullptr);

// Draws the current engine's ads into the foreground list of the ImGui frame now open in the current
// context, if there is one (for tools with a frame of their own).
void drawAdsIntoCurrentFrame();

class AdDrawModule final : public EngineModule {
public:
    AdDrawModule();
    ~AdDrawModule() override;
    const char* name() const override { return "adnet-draw"; }
    void render() override;

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    bool failed_ = false;
};

// Adds AdDrawModule to `engine` (once). Install it after the renderer and the interface so the ads
// are drawn over both.
void installDrawing(Engine& engine);

}  // namespace sky::adnet

// Drawing of the simulated ads over the game: banners as placeholders of their real size at their
// screen position, scaled by the screen density, and the full-screen interstitial and video overlays
// with their countdown and close button; test ads carry the "Test Ad" label. Draws into Dear ImGui's
// foreground draw list of the frame in progress (the UI owns the ImGui context and frame); does nothing
// when there is no context or no open frame. Clicks are routed by AdNetworks itself. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/platform.h"

struct ImDrawList;

namespace sky::adnet {

class AdNetworks;

// Draws the ads of `net` for `screen` (window pixels) into `list`; `pxToList` converts window pixels to
// the list's units (ImGui display size / window width).
void drawAds(const AdNetworks& net, ImDrawList& list, const ScreenSize& screen, float pxToList = 1.0f);

// Draws the current engine's ads into the foreground list of the open ImGui frame, if there is one.
// The UI may call this itself right before ImGui::Render(); AdDrawModule calls it at render.
void drawAdsIntoCurrentFrame();

class AdDrawModule final : public EngineModule {
public:
    const char* name() const override { return "adnet-draw"; }
    void render() override { drawAdsIntoCurrentFrame(); }
};

// Adds AdDrawModule to `engine` (once). Install it before the UI module so it draws inside the UI's frame.
void installDrawing(Engine& engine);

}  // namespace sky::adnet

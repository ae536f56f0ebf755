// The interface module: each frame (step 1, after input) lays out the canvases and routes pointers,
// the wheel and typed text to the widgets; in render (step 6, after the 3D scene, GL context current)
// it lays out again and draws. installUi() registers the interface classes, adds the module and serves
// the scenario runner's `click`. Headless runs route and lay out the same way; only drawing is skipped.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_router.h"

namespace sky {

class UiDrawer;

class UiModule : public EngineModule {
public:
    UiModule();
    ~UiModule() override;

    const char* name() const override { return "ui"; }
    void beginFrame() override;
    void render() override;
    void sceneUnloading(Scene& scene) override;

    // Lays out for the screen size the platform reports (call after changing the tree outside a frame).
    void relayout();
    UiLayout& layout() { return layout_; }
    UiRouter& router() { return router_; }
    // The scenario runner's `click PATH`: lays out, then presses and releases through the router.
    bool click(SceneObject& button, std::string& error);

private:
    UiLayout layout_;
    UiRouter router_;
    std::unique_ptr<UiDrawer> drawer_;
    bool drawFailed_ = false;
};

// Registers the interface classes, adds the module (once) and installs the scenario click hook.
void installUi(Engine& engine);
// The folder the interface reads its fonts from (assets/fonts).
std::string interfaceFontsFolder(Engine& engine);

}  // namespace sky

#include "app/modules.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/stop_signal.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"

#include "engine/physics/physics_module.h"
#include "engine/vehicle/vehicle_module.h"
#include "engine/tween/tween.h"
#include "engine/path/path_follower.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/anim/animator.h"
#include "engine/render/material.h"
#include "engine/render/render_components.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/window/deferred_window.h"
#include "engine/window/desktop_platform.h"
#include "engine/window/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_register.h"
#include "engine/adnet/ad_networks.h"
#include "engine/adnet/ad_overlay_control.h"
#include "engine/adnet/ad_overlay_draw.h"
#include "game/ads/ads_script.h"
#include "game/common/setting_switch.h"
#include "game/gameplay/register_gameplay.h"
#include "game/menu/register_menu.h"
#include "game/template_menu/register_template_menu.h"
#include "game/garage/register_garage.h"
#include "game/editor/track_editor.h"
#include "game/track/custom_track.h"
#include "game/track/level_templates.h"

namespace sky {

void registerModuleComponents() {
    registerPhysicsComponents();
    registerAudioComponents();
    registerPathComponents();
    registerAnimComponents();
    registerRenderComponents();
    registerUiComponents();
    registerTweenComponents();
    registerVehicleComponents();
    adnet::registerAdNetComponents();
    game::registerCommonComponents();
    game::registerAdsComponents();
    game::registerGameplayComponents();
    game::registerMenuComponents();
    game::registerTemplateMenuComponents();
    game::registerGarageComponents();
    game::track::registerLevelTemplates();  // "template:levels/levelNN", made from the track files
    game::track::registerTrackTemplates();
    game::editor::registerEditorComponents();  // "template:tracks/active", the custom track being played
}

const char* startSceneName() { return "menu"; }

struct ModuleHost::Impl {
    Engine& engine;
    AppOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<DeferredWindow> deferred;  // headless: opened by the first screenshot
    bool windowed = false;
    // The scene switch as a player sees it in the window: from the start of the frame that switches
    // (the last one to show the old scene) to the end of the new scene's first frame.
    const Scene* shownScene = nullptr;
    int shownIndex = -1;  // with the pointer: a new scene may take the freed one's address
    std::chrono::steady_clock::time_point switchStarted{};
    std::string shownName, switchedFrom;
    double switchFrameMs = 0;
};

ModuleHost::ModuleHost(Engine& engine, const AppOptions& options)
    : impl_(std::make_unique<Impl>(Impl{engine, options})) {}

ModuleHost::~ModuleHost() = default;

bool ModuleHost::install(std::string& error) {
    Engine& e = impl_->engine;
    registerMaterialAssets();
    // The window first: without a display the game stops with one clear message before anything else starts.
    {
        WindowDef def;
        def.offscreen = impl_->options.headless;
        if (impl_->options.width > 0 && impl_->options.height > 0) {
            def.width = impl_->options.width;
            def.height = impl_->options.height;
        }
        if (impl_->options.headless) {
            // Headless runs make no GL context (and load no shader compiler) until a screenshot asks.
            impl_->deferred = std::make_unique<DeferredWindow>(def);
            DeferredWindow* dw = impl_->deferred.get();
            installRenderer(e, *dw);
            e.scenarioHooks().screenshot = [dw](const std::string& png, std::string& err) {
                if (!dw->open(err)) {
                    err = "no offscreen GL context (" + err + ")";
                    return false;
                }
                return captureFrame(png, err);
            };
            e.platform().setScreen(ScreenSize{def.width, def.height, 1.0f});
        } else {
            // The interface's font atlas bakes on a worker while the window and its GL driver load.
            bakeUiFontsAhead(interfaceFontsFolder(e));
            std::string werr;
            impl_->window = Window::create(def, werr);
            if (!impl_->window) {
                error = werr;
                return false;
            }
            Renderer& renderer = installRenderer(e, *impl_->window);
            renderer.setAdaptiveScale(true);  // the scene's resolution drops while frames run long
            renderer.setProgramsAhead(true);  // a quick first frame; the other programs in the frames after
            // Linked shader programs are kept for the next start (headless runs leave the folder alone;
            // WebGL has no program binaries to keep).
#ifndef __EMSCRIPTEN__
            if (std::string dir = dataFolder(); !dir.empty()) renderer.setProgramCacheFolder(dir + "shader-cache");
#else
            (void)renderer;
#endif
        }
    }
    installPhysics(e);
    installVehicle(e);
    AudioOptions audio;
    audio.quietDrivers = !impl_->options.verbose;  // the module still logs a missing device
    installAudio(e, audio);
    adnet::install(e);
    installUi(e);
    // Banners and the close button follow the interface's scale, like every widget of the canvases.
    adnet::AdNetworks::setInterfaceScale([](const ScreenSize& s) {
        return defaultCanvasScale({float(s.width), float(s.height)});
    });
    adnet::installDrawing(e);
    if (impl_->deferred) {
        if (auto* desktop = dynamic_cast<DesktopPlatform*>(&e.platform())) {
            DeferredWindow* w = impl_->deferred.get();
            desktop->resizeWindow = [w](int width, int height) { w->setSize(width, height); };
        }
    }
    if (impl_->window) {
        impl_->window->attach(e);
        impl_->windowed = !impl_->options.headless;
        if (auto* desktop = dynamic_cast<DesktopPlatform*>(&e.platform())) {
            Window* w = impl_->window.get();
            desktop->resizeWindow = [w](int width, int height) {
                if (!w->fullscreen()) w->setSize(width, height);  // fullscreen stays the player's choice
            };
        }
    }
    return true;
}

void ModuleHost::step(float dt) {
    Impl& m = *impl_;
    if (!m.windowed) {
        m.engine.frame(dt);
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    m.engine.frame(dt);
    const Scene* now = m.engine.scenes().active();
    // The old scene is gone by now: its name was kept while it was shown.
    const bool changed = m.shownScene && (now != m.shownScene || (now && now->buildIndex() != m.shownIndex));
    if (!m.switchedFrom.empty()) {
        // bench/process reads this line (with --verbose).
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m.switchStarted).count();
        const Engine::PhaseTimes& ph = m.engine.phaseTimes();
        char text[160];
        std::snprintf(text, sizeof text, "%.1f ms (the switching frame %.1f ms; the first frame %.1f ms, of it fixed steps %.1f, render %.1f)",
                      ms, m.switchFrameMs, ph.total, ph.fixed, ph.render);
        m.engine.log().info("Scene switch shown: " + m.switchedFrom + " to " + m.shownName +
                            ", last frame of the one to first frame of the other in " + text);
        m.switchedFrom.clear();
    } else if (changed) {
        m.switchFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        m.switchStarted = t0;
        m.switchedFrom = m.shownName;
    }
    if (changed || !m.shownScene) m.shownName = now ? now->name() : "";
    m.shownScene = now;
    m.shownIndex = now ? now->buildIndex() : -1;
}

int ModuleHost::runLoop(int frames) {
    Engine& e = impl_->engine;
    auto closed = [&] {
        if (stopRequested()) return true;  // SIGTERM, SIGINT or SIGHUP: a quit like closing the window
        if (impl_->window && impl_->window->closeRequested()) return true;
        return e.platform().quitRequested();
    };
    // Whole-process start-up measurements (bench/process) wait for this line.
    auto shown = [&e, said = false]() mutable {
        if (!said) e.log().info("First frame shown");
        said = true;
    };
    if (frames >= 0) {
        for (int i = 0; i < frames && !closed(); ++i) {
            step(1.0f / 60.0f);
            shown();
        }
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!closed()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        step(std::min(dt, 0.1f));
        shown();
        if (!impl_->windowed) std::this_thread::sleep_until(now + std::chrono::microseconds(16666));
    }
    return 0;
}


}  // namespace sky

#include "app/modules.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/engine.h"

namespace sky {

void registerModuleComponents() {}

const char* startSceneName() { return "gameplay"; }

struct ModuleHost::Impl {
    Engine& engine;
    AppOptions options;
};

ModuleHost::ModuleHost(Engine& engine, const AppOptions& options)
    : impl_(std::make_unique<Impl>(Impl{engine, options})) {}
ModuleHost::~ModuleHost() = default;

bool ModuleHost::install(std::string& error) {
    if (!impl_->options.headless) {
        std::fprintf(stderr, "skyway: this build has no window; running headless (use --headless to silence this)\n");
        impl_->engine.mutableConfig().headless = true;
    }
    return true;
}

void ModuleHost::step(float dt) { impl_->engine.frame(dt); }

int ModuleHost::runLoop(int frames) {
    Engine& e = impl_->engine;
    if (frames >= 0) {
        for (int i = 0; i < frames && !e.platform().quitRequested(); ++i) step(1.0f / 60.0f);
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!e.platform().quitRequested()) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        step(std::min(dt, 0.1f));
        std::this_thread::sleep_until(now + std::chrono::microseconds(16666));
    }
    return 0;
}

void ModuleHost::shutdown() {}

}  // namespace sky

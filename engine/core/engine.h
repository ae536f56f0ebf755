// The engine: owns the clock, input, log, random numbers, platform services, preference store, scene
// manager, scheduler and the modules (physics, audio, render, ...), and runs one frame in the order of
// docs/design.md ("The frame"). One Engine is current at a time (tests make their own); scripts reach
// it through engine(). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_lists.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace sky {

class PrefStore;
class AssetRegistry;

// A subsystem hooked into the frame. Every hook is optional.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual const char* name() const = 0;
    virtual void beginFrame() {}                 // step 1, after input
    virtual void fixedStep(float dt) {}          // step 2, after fixedUpdate of every component
    virtual void afterUpdate() {}                // after step 4, before lateUpdate
    virtual void lateUpdate() {}                 // step 5, after the components' lateUpdate
    virtual void render() {}                     // step 6 (not called headless)
    virtual void endFrame() {}                   // step 7, after destroys and a scene switch
    virtual void sceneActivated(Scene& scene) {}
    virtual void sceneUnloading(Scene& scene) {}
};

struct EngineConfig {
    bool headless = true;
    bool developer = false;        // developer keys and switches (wipe store, add coins)
    float fixedStep = 0.01f;
    uint64_t seed = 1;
    std::string assetsDir;         // folder of scenes, templates, levels, fonts
    std::string prefsPath;         // "" = in-memory store
    bool prefsNamed = false;       // the player named prefsPath (--prefs): a file that is not a store is refused
    std::string dataDir;           // the game's data folder; "" = the store file's folder (none in memory)
};

// Things the scenario runner asks of modules that may not be in this build (UI clicks, screenshots,
// the autopilot). A module that can serve one installs it.
struct ScenarioHooks {
    std::function<bool(SceneObject& button, std::string& error)> click;
    std::function<bool(const std::string& pngPath, std::string& error)> screenshot;
    std::function<bool(bool on, std::string& error)> autopilot;
    std::function<float()> listenerVolume;  // the global listener volume (audio module)
    // Presses the full-screen advert's close button (ad networks): false with why when no advert is up,
    // and `wait` set while its close button is not shown yet.
    std::function<bool(bool& wait, std::string& error)> closeAdvert;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {}, std::unique_ptr<Platform> platform = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;

    static Engine* current();

    const EngineConfig& config() const { return config_; }
    EngineConfig& mutableConfig() { return config_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Platform& platform() { return *platform_; }
    PrefStore& prefs() { return *prefs_; }
    // The folder the game's own files (ghosts, ...) go in: config().dataDir, else the store file's
    // folder; "" when there is none (an in-memory store). Scene data names places inside it only
    // (engine/io/data_path.h).
    std::string dataDir() const;
    void setPrefs(std::unique_ptr<PrefStore> store);
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    AssetRegistry& assets() { return *assets_; }
    ScenarioHooks& scenarioHooks() { return hooks_; }
    // The components each frame pass calls (kept by the components themselves).
    FrameLists& frameLists() { return frameLists_; }

    // Appends `m`, or puts it just before `next` when that is one of the modules (its hooks then run first).
    void addModule(std::unique_ptr<EngineModule> m, const EngineModule* next = nullptr);
    template <class T>
    T* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }

    // Run-wide state of a package (the listener volume, the sky material, the control type ...): one T
    // per engine, made on first use and freed with the engine after its scenes and modules, so a second
    // engine in the same process starts from T's defaults and never sees the first one's.
    template <class T>
    T& state() {
        auto it = states_.find(typeid(T));
        if (it == states_.end()) it = states_.emplace(typeid(T), std::make_shared<T>()).first;
        return *static_cast<T*>(it->second.get());
    }

    // Runs one whole frame of `dt` unscaled seconds. `pollInput` (window builds) fills the input state.
    void frame(float dt);
    std::function<void(Input&)> pollInput;

    // Per-phase CPU milliseconds of the last frame, for the frame-time overlay.
    struct PhaseTimes { double fixed = 0, update = 0, late = 0, render = 0, total = 0; int fixedSteps = 0; };
    const PhaseTimes& phaseTimes() const { return phases_; }

    // Calls fn and turns an escaping exception into one log line naming `where` (never crashes a frame).
    static void guarded(const char* where, const std::function<void()>& fn);

private:
    EngineConfig config_;
    Time time_;
    Input input_;
    Log log_;
    Random random_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<AssetRegistry> assets_;
    FrameLists frameLists_;  // before scenes_: outlives the components that are listed in it
    SceneManager scenes_;
    Scheduler scheduler_;
    ScenarioHooks hooks_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> states_;
    PhaseTimes phases_;
    Engine* previous_ = nullptr;
};

// The current engine (asserts there is one).
Engine& engine();

}  // namespace sky

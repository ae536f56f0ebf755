/*
 * Runs the engine's life: the constructor builds the services, frame() drives one pass through
 * them, and the destructor takes them down in dependency order. Components are reached through the
 * frame lists and modules through their hooks, with fixed steps before update, then late update
 * and rendering. Destroys are only queued while scripts run; flushDestroys carries them out at the
 * end of the frame, so pointers held by a running pass stay valid. All of it shares one
 * current-engine pointer, which nests: an engine created inside another's lifetime gives the place
 * back when it is destroyed.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/io/template.h"
#include "engine/store/pref_store.h"

namespace sky {

namespace {
Engine* g_current = nullptr;

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double msSince(Clock::time_point t) { return ms(Clock::now() - t); }

// Runs the destroy hooks bottom-up, last child first, and frees nothing; the memory goes when the
// caller detaches the top object.
void destroySubtree(SceneObject& o) {
    for (size_t i = o.children().size(); i-- > 0;) destroySubtree(*o.children()[i]);
    for (auto& c : o.mutableComponents()) c->runDestroy();
}

// Carries out the destroys queued this frame: children first, onDisable then onDestroy, then frees.
void flushDestroys() {
    // Destroy hooks may queue further destroys, so the queues are drained in rounds until both are
    // empty. After 64 rounds whatever is left waits for the next flush, which keeps hooks that go
    // on destroying things from hanging the frame.
    for (int guard = 0; guard < 64; ++guard) {
        // The batch is moved out so that hooks can add to the queue without disturbing the loops
        // below. The clear is needed because a moved-from vector has no guaranteed contents.
        auto comps = std::move(detail::pendingComponentDestroys());
        detail::pendingComponentDestroys().clear();
        auto objs = std::move(detail::pendingObjectDestroys());
        detail::pendingObjectDestroys().clear();
        if (comps.empty() && objs.empty()) return;

        std::vector<SceneObject*> owners;
        for (Component* c : comps) {
            if (c->hasOwner() && c->object().destroyPending()) continue;  // goes with its object
            c->runDestroy();
            if (c->hasOwner()) owners.push_back(&c->object());
        }
        for (SceneObject* o : owners) o->removeDeadComponents();

        // Only the topmost destroyed objects; their subtrees go with them.
        std::vector<SceneObject*> tops;
        // With a parent and its child both queued, the child finds a pending ancestor and is left
        // out, so its hooks run once, through the parent's subtree.
        for (SceneObject* o : objs) {
            bool covered = false;
            for (SceneObject* p = o->parent(); p; p = p->parent())
                if (p->destroyPending()) { covered = true; break; }
            if (!covered) tops.push_back(o);
        }
        for (SceneObject* o : tops) destroySubtree(*o);
        // Freeing starts only after the hooks of every top object have run, so those hooks can
        // still reach the other objects of this batch.
        for (SceneObject* o : tops) {
            std::unique_ptr<SceneObject> owned;
            if (o->parent()) owned = o->parent()->detachChild(o);
            else if (o->scene()) owned = o->scene()->detachRoot(o);
            // `owned` frees the object and its subtree here.
        }
    }
}
}  // namespace

Engine* Engine::current() { return g_current; }

Engine& engine() {
    if (!g_current) {
        std::fprintf(stderr, "no engine is running: create a sky::Engine before using scripts\n");
        std::abort();
    }
    return *g_current;
}

Engine::Engine(EngineConfig config, std::unique_ptr<Platform> platform)
    : config_(std::move(config)), random_(config_.seed) {
    // Becoming current comes first, so code called by the rest of the constructor can already use
    // engine().
    previous_ = g_current;
    g_current = this;
    log_.setEcho(false);
    platform_ = platform ? std::move(platform) : std::make_unique<TestPlatform>();
    if (config_.assetsDir.empty()) {
        const char* env = std::getenv("SKY_ASSETS");
        config_.assetsDir = env ? env : SKY_ASSETS_DIR;
    }
    assets_ = std::make_unique<AssetRegistry>(config_.assetsDir);
    registerTemplateAssets();
    time_.fixedDeltaTime = config_.fixedStep;
    if (config_.prefsPath.empty()) prefs_ = PrefStore::openMemory();
    else
        prefs_ = PrefStore::openFileOrMemory(config_.prefsPath, [this](const std::string& l) { log_.warn(l); },
                                             config_.prefsNamed ? PrefStore::Origin::Named : PrefStore::Origin::GameData);
}

// The scheduler is cleared a second time to drop whatever the unloading scenes and modules
// scheduled. The per-engine states go last because both may use them until then.
Engine::~Engine() {
    // Scenes first (their components may still use modules), then the modules.
    scheduler_.clear();
    scenes_.unloadAll();
    flushDestroys();
    modules_.clear();
    scheduler_.clear();
    assets_->clearCache();
    states_.clear();
    g_current = previous_;
}

void Engine::setPrefs(std::unique_ptr<PrefStore> store) { prefs_ = std::move(store); }

void Engine::addModule(std::unique_ptr<EngineModule> m, const EngineModule* next) {
    // A `next` that isn't in the list makes the search return end(), so the module is appended,
    // just as for null.
    auto at = std::find_if(modules_.begin(), modules_.end(), [next](auto& x) { return x.get() == next; });
    modules_.insert(next ? at : modules_.end(), std::move(m));
}

void Engine::guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logError(std::string("error in ") + where + ": " + e.what());
    } catch (...) {
        logError(std::string("unknown error in ") + where);
    }
}

// Wraps each callback separately, so a throw skips only that component or module and the pass goes
// on. `where` must be a string literal, since it is joined to the text at compile time.
#define SKY_CALL(where, expr)                                              \
    do {                                                                   \
        try {                                                              \
            expr;                                                          \
        } catch (const std::exception& ex) {                               \
            logError(std::string("error in " where ": ") + ex.what());     \
        } catch (...) {                                                    \
            logError("unknown error in " where);                           \
        }                                                                  \
    } while (0)

void Engine::frame(float dt) {
    Engine* prev = g_current;
    g_current = this;
    auto t0 = Clock::now();
    phases_ = {};
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    const uint64_t frameNo = time_.frameCount;

    // 1. Input
    input_.beginFrame(time_.unscaledTime);
    if (pollInput) pollInput(input_);
    for (auto& m : modules_) SKY_CALL("module beginFrame", m->beginFrame());

    // Components that joined in an earlier frame start now, before their first fixed step or update.
    frameLists_.forEach(FrameLists::Start, [&](Component& c) { c.runStartIfDue(frameNo); });

    // 2. Fixed steps (each phase's clock reading ends the one before)
    auto tf = Clock::now();
    float scaled = dt * time_.timeScale;
    time_.time += scaled;
    if (time_.timeScale > 0) {
        time_.fixedAccumulator += scaled;
        const double step = time_.fixedDeltaTime;
        int steps = 0;
        // With a 0.01 step, 0.025 scaled seconds give two steps and carry about 0.005 into the
        // next frame. The 1e-9 stops rounding from delaying a step that is due.
        while (time_.fixedAccumulator + 1e-9 >= step && steps < 25) {
            time_.fixedAccumulator -= step;
            time_.inFixedStep = true;
            // Scripts read the step length as deltaTime during fixed steps; the frame's scaled
            // value is put back after the loop.
            time_.deltaTime = float(step);
            frameLists_.forEach(FrameLists::Fixed, [](Component& c) { SKY_CALL("fixedUpdate", c.fixedUpdate()); });
            for (auto& m : modules_) SKY_CALL("physics step", m->fixedStep(float(step)));
            time_.inFixedStep = false;
            ++steps;
        }
        if (steps == 25) time_.fixedAccumulator = 0;  // don't spiral after a long stall
        phases_.fixedSteps = steps;
    }
    time_.deltaTime = scaled;
    auto tu = Clock::now();
    phases_.fixed = ms(tu - tf);

    // 3. Update
    frameLists_.forEach(FrameLists::Update, [](Component& c) { SKY_CALL("update", c.update()); });
    // 4. Routines and delayed calls, then scene loading work.
    scheduler_.runDue(time_.time, frameNo);
    scenes_.stepAsyncLoads();
    for (auto& m : modules_) SKY_CALL("module afterUpdate", m->afterUpdate());
    auto tl = Clock::now();
    phases_.update = ms(tl - tu);

    // 5. Late update
    frameLists_.forEach(FrameLists::Late, [](Component& c) { SKY_CALL("lateUpdate", c.lateUpdate()); });
    for (auto& m : modules_) SKY_CALL("module lateUpdate", m->lateUpdate());
    auto tr = Clock::now();
    phases_.late = ms(tr - tl);

    // 6. Render
    if (!config_.headless) {
        for (auto& m : modules_) SKY_CALL("render", m->render());
        phases_.render = msSince(tr);
    }

    // 7. End of frame
    scheduler_.runEndOfFrame(frameNo);
    flushDestroys();
    const Scene* before = scenes_.active();
    scenes_.endOfFrame();
    // The scene switch can queue destroys of its own, which would otherwise wait a whole frame.
    flushDestroys();
    // The store retries what a full disk refused, and (without worker threads) checkpoints at a switch.
    if (prefs_) prefs_->maintain(scenes_.active() != before);
    for (auto& m : modules_) SKY_CALL("module endFrame", m->endFrame());
    phases_.total = msSince(t0);
    // Restores the engine that was current before the call; if there was none, this one stays
    // current.
    g_current = prev ? prev : this;
}

std::string Engine::dataDir() const {
    if (!config_.dataDir.empty()) return config_.dataDir;
    const std::string& store = prefs_ ? prefs_->path() : std::string();
    if (store.empty()) return "";
    // A store at "save/p.db" gives "save"; a bare "p.db" has no parent path and gives ".", so an
    // empty result always means no folder.
    const std::string folder = std::filesystem::path(store).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace sky

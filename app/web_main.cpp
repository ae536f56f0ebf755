// skyway for the browser: the web build's main(). The page (web/index.html with web/shell.js) mounts
// the persistent data folder first, then calls main with the page's options as arguments:
//   --scenario FILE   run a scenario packed with the build (?scenario=NAME) and report its outcome
//   --scene NAME      start in this scene of the build list (?scene=NAME)
//   --dev, --verbose  as on the desktop (?dev, ?verbose)
//   --level N, --autopilot  with --dev only: the level the gameplay scene plays (?level=N, writes the
//                     store's LevelToPlay as the level selection does) and the autopilot driving it
//                     (?autopilot); the web benchmark drives level 19 this way
// The game is started once and stays alive after main returns: the browser calls each frame
// (emscripten's main loop, on the display's refresh), so there is no loop of ours here.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/modules.h"
#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/adnet/ad_networks.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_module.h"
#include "engine/window/web_platform.h"

namespace {

struct WebRun {
    sky::AppOptions options;
    sky::GameSession session;
    double last = 0;
    bool shown = false;
    long long frames = 0;
    int level = 0;          // --level N (1-based), 0: the stored one
    bool autopilot = false; // --autopilot: switched on once the level's car can take it
};

WebRun* run = nullptr;  // lives as long as the page

EM_JS(void, shellFirstFrame, (), {
    if (typeof SkywayShell !== 'undefined') SkywayShell.firstFrame();
});

EM_JS(void, shellScenarioDone, (int code, const char* message), {
    if (typeof SkywayShell !== 'undefined') SkywayShell.scenarioDone(code, UTF8ToString(message));
});

void frame(void*) {
    sky::Engine& e = *run->session.engine;
    if (e.platform().quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    double now = emscripten_get_now();
    // A hidden tab gets no frames: the first one back must not jump the game ahead.
    float dt = float(std::min((now - run->last) / 1000.0, 0.1));
    run->last = now;
    run->session.host->step(dt);
    ++run->frames;
    if (run->autopilot) {
        std::string unused;
        auto& hook = e.scenarioHooks().autopilot;
        if (hook && hook(true, unused)) run->autopilot = false;
    }
    if (!run->shown) {
        run->shown = true;
        e.log().info("First frame shown");
        shellFirstFrame();
    }
    sky::flushDataFolder();
}

int runScenario() {
    sky::Engine& e = *run->session.engine;
    sky::ModuleHost& host = *run->session.host;
    std::string err;
    if (!run->options.scene.empty() && !sky::loadStartScene(e, run->options.scene, err)) {
        std::fprintf(stderr, "skyway: %s\n", err.c_str());
        shellScenarioDone(2, err.c_str());
        return 2;
    }
    // The runner drives the frames itself, as on the desktop, and the page waits for its verdict: the
    // browser shows nothing until it ends, so only every 30th frame is drawn (the game runs the same
    // without its render step, as headless runs do) and the last one stays on the page.
    long long n = 0;
    sky::ScenarioRunner runner(e, [&](float dt) {
        e.mutableConfig().headless = ++n % 30 != 0;
        host.step(dt);
        e.mutableConfig().headless = false;
    });
    int rc = runner.run(run->options.scenario);
    std::string message = rc == 0 ? "" : runner.message();
    if (rc != 0) std::fprintf(stderr, "%s\n", message.c_str());
    std::printf("scenario %s: exit code %d\n", run->options.scenario.c_str(), rc);
    shellScenarioDone(rc, message.c_str());
    return rc;
}

// The first live component of class `cls` in the active scene, depth first.
sky::Component* findComponent(const std::string& cls) {
    sky::Scene* scene = run->session.engine->scenes().active();
    if (!scene) return nullptr;
    std::vector<sky::SceneObject*> todo;
    for (auto& r : scene->roots()) todo.push_back(r.get());
    while (!todo.empty()) {
        sky::SceneObject* o = todo.back();
        todo.pop_back();
        for (auto& c : o->components())
            if (c->classInfo() && c->classInfo()->isA(cls)) return c.get();
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) todo.push_back(it->get());
    }
    return nullptr;
}

sky::json fieldOf(const std::string& cls, const std::string& field) {
    sky::Component* c = findComponent(cls);
    const sky::FieldInfo* f = c ? c->classInfo()->field(field) : nullptr;
    return f ? f->codec->save(f->address(*c)) : sky::json();
}

}  // namespace

// What the page (and the browser test) may read of the game, as JSON text:
//   "state"      the active scene, the coin balance, the car's position, the run clock and the last
//                frame's CPU time by phase
//   "rect PATH"  where the interface object at PATH is on the page, in CSS pixels (null when not laid out)
//                (and on the editor its piece count, selection and proof; on My tracks its count)
//   "ad"         whether a full-screen advert is up and where its close button is (CSS pixels)
// The test drives the game only through real input events; this is how it finds where to tap.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyway_probe(const char* request) {
    static std::string out;
    sky::json j;
    std::string r = request ? request : "";
    if (run && run->session.engine) {
        sky::Engine& e = *run->session.engine;
        if (r == "state") {
            sky::Scene* scene = e.scenes().active();
            j["scene"] = scene ? scene->name() : "";
            j["coins"] = e.prefs().getInt("Coins");
            j["persistent"] = !e.prefs().unsaved() && !e.prefs().path().empty();
            j["frames"] = run->frames;
            if (sky::Component* car = findComponent("CarController")) {
                sky::Vec3 p = car->object().transform().position();
                j["car"] = {p.x, p.y, p.z};
            }
            j["runSeconds"] = fieldOf("RunRecords", "runSeconds");
            if (findComponent("TrackEditor"))
                for (const char* f : {"pieceCount", "selectedPiece", "playable", "authorTimeMs", "savedPath"})
                    j["editor"][f] = fieldOf("TrackEditor", f);
            if (sky::SceneObject* cam = scene ? scene->findByPath("/EditorCamera") : nullptr) {
                const sky::Vec3 p = cam->transform().position();
                j["editor"]["camera"] = {p.x, p.y, p.z};
            }
            if (findComponent("MyTracksPanel")) j["myTracks"] = fieldOf("MyTracksPanel", "trackCount");
            const auto& ph = e.phaseTimes();  // the last frame's CPU milliseconds by phase
            j["frameMs"] = {{"fixed", ph.fixed}, {"update", ph.update}, {"late", ph.late}, {"render", ph.render},
                            {"total", ph.total}};
        } else if (r == "ad") {
            auto* ads = sky::adnet::AdNetworks::current();
            const auto* overlay = ads ? ads->overlay() : nullptr;
            j["showing"] = overlay != nullptr;
            if (overlay) {
                double cssW = 0, cssH = 0;
                emscripten_get_element_css_size("#canvas", &cssW, &cssH);
                sky::ScreenSize screen = e.platform().screen();
                float k = screen.width > 0 ? float(cssW / screen.width) : 1.0f;
                sky::adnet::ScreenRect c = ads->closeButtonRect(screen);
                j["canClose"] = overlay->canClose();
                j["close"] = {{"x", c.x * k}, {"y", c.y * k}, {"w", c.w * k}, {"h", c.h * k}};
            }
        } else if (r.rfind("rect ", 0) == 0) {
            sky::Scene* scene = e.scenes().active();
            sky::SceneObject* o = scene ? scene->findByPath(r.substr(5)) : nullptr;
            auto* ui = e.module<sky::UiModule>();
            const sky::UiLayer* layer = nullptr;
            const sky::UiNode* node = o && ui ? ui->layout().find(o, &layer) : nullptr;
            double cssW = 0, cssH = 0;
            emscripten_get_element_css_size("#canvas", &cssW, &cssH);
            sky::ScreenSize screen = e.platform().screen();
            if (node && node->hasRect && o->activeInHierarchy() && screen.width > 0) {
                float k = layer->screenScale * float(cssW / screen.width);
                j = {{"x", node->rect.min.x * k}, {"y", node->rect.min.y * k}, {"w", node->rect.width() * k},
                     {"h", node->rect.height() * k}};
            }
        }
    }
    out = j.dump();
    return out.c_str();
}

// The page's paste box was filled and its Import pressed: My tracks imports the pasted code, as its
// own Import button does with a code on the clipboard.
extern "C" EMSCRIPTEN_KEEPALIVE void skyway_import_pasted() {
    if (!run || !run->session.engine) return;
    sky::Component* panel = findComponent("MyTracksPanel");
    const sky::OpInfo* op = panel ? panel->classInfo()->op("importTrack") : nullptr;
    std::string error;
    if (op && !op->call(*panel, sky::Arg{}, error)) sky::logWarn("Import from the paste box: " + error);
}

// The page became hidden (another tab, the phone's app switcher) or visible again. The sound is
// stopped by the page itself (its audio context is suspended at once); in a level the game pauses as
// it does for the back key, in the first frame back (a hidden page gets no frames).
extern "C" EMSCRIPTEN_KEEPALIVE void skyway_page_hidden(int hidden) {
    if (!run || !run->session.engine || !hidden || !run->options.scenario.empty()) return;
    sky::Engine& e = *run->session.engine;
    sky::Scene* scene = e.scenes().active();
    sky::SceneObject* manager = scene ? scene->findByPath("/GameManager") : nullptr;
    if (manager) e.input().queueKeyTap("AC Back");
}

int main(int argc, char** argv) {
    run = new WebRun();
    sky::AppOptions& o = run->options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dev") o.developer = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--scenario" && i + 1 < argc) o.scenario = argv[++i];
        else if (a == "--scene" && i + 1 < argc) o.scene = argv[++i];
        else if (a == "--level" && i + 1 < argc) run->level = std::atoi(argv[++i]);
        else if (a == "--autopilot") run->autopilot = true;
        else std::fprintf(stderr, "skyway: unknown option %s (ignored)\n", a.c_str());
    }
    o.assets = "/assets";
    // The window is the page's canvas at the size the page's style gives it.
    double w = 0, h = 0;
    if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1 && h >= 1) {
        o.width = int(w);
        o.height = int(h);
    }
    if (int rc = sky::startGame(o, run->session)) {
        shellScenarioDone(rc, "the game could not start (see the console)");
        return rc;
    }
    if (!o.scenario.empty()) return runScenario();
    if (!o.developer) {  // developer switches only
        run->level = 0;
        run->autopilot = false;
    }
    if (run->level > 0) run->session.engine->prefs().setInt("LevelToPlay", run->level - 1);
    std::string err;
    if (!sky::loadStartScene(*run->session.engine, o.scene, err)) {
        std::fprintf(stderr, "skyway: %s\n", err.c_str());
        return 2;
    }
    run->last = emscripten_get_now();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

// sky_soak: randomized headless runs of the real game. Each run fills a fresh store file with random
// values (in and out of their ranges), starts the menu or the gameplay scene, then plays: random driving
// controls, clicks on whatever buttons are on show (pause, restart, next level, menu and back ...), the
// back key, the autopilot on and off, scene switches. After each run the store must open as a valid store,
// "Coins" must be at least 0 (or the negative balance the run was given, untouched) and every key must
// have its type. Run N uses seed S + N, so a failing run
// is rerun alone with --seed S+N --runs 1 (the line before a crash names it).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "game/state/keys.h"

namespace fs = std::filesystem;
namespace keys = game::keys;

namespace {

struct Options {
    uint64_t seed = 1;
    int runs = 10;
    int frames = 900;  // per run, at 60 a second
    bool verbose = false;
    bool keep = false;  // keep each run's store folder (a failed run's is always kept)
};

using Rng = std::mt19937_64;

int pick(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
bool chance(Rng& rng, double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

// Keys stored as floats; every other key of the game is an int.
bool isFloatKey(const std::string& k) {
    return k == keys::Volume || k == keys::PaletteColorR || k == keys::PaletteColorG || k == keys::PaletteColorB ||
           k.rfind(std::string(keys::part::BestTimeMode), 0) == 0 ||
           (k.size() > 9 && k.compare(k.size() - 9, 9, "_Rotation") == 0);
}

// An int in the key's range most of the time, otherwise one far outside it.
int32_t intValue(Rng& rng, int lo, int hi) {
    static const int32_t wild[] = {std::numeric_limits<int32_t>::min(), -1000000, -1, 99, 1000000, 2147483600,
                                   std::numeric_limits<int32_t>::max()};
    if (chance(rng, 0.75)) return pick(rng, lo, hi);
    return wild[pick(rng, 0, int(std::size(wild)) - 1)];
}

float floatValue(Rng& rng, float lo, float hi) {
    static const float wild[] = {-1e30f, -1.0f, 0.0f, 1e-30f, 1e30f, std::numeric_limits<float>::infinity()};
    if (chance(rng, 0.75)) return std::uniform_real_distribution<float>(lo, hi)(rng);
    return wild[pick(rng, 0, int(std::size(wild)) - 1)];
}

void fillStore(sky::PrefStore& s, Rng& rng) {
    struct IntKey { std::string key; int lo, hi; };
    std::vector<IntKey> ints = {
        {std::string(keys::Coins), 0, 50000}, {std::string(keys::CarID), 0, 3},
        {std::string(keys::LevelToPlay), 0, 19}, {std::string(keys::ModeToPlay), 0, 1},
        {std::string(keys::DayLevelsCompleted), 0, 20}, {std::string(keys::AutumnLevelsCompleted), 0, 20},
        {std::string(keys::LevelsCompleted), 0, 20}, {std::string(keys::Sound), 0, 1},
        {std::string(keys::Music), 0, 1}, {std::string(keys::Control), 0, 1},
        {std::string(keys::SteeringPosition), 0, 1}, {std::string(keys::Start), 0, 1},
        {std::string(keys::FirstRun), 0, 3}, {std::string(keys::RewardedIndex), 0, 4},
        {std::string(keys::ScreenToOpenOnMainScreen), 0, 4}, {std::string(keys::ColorSelectedFromPallete), 0, 1},
        {std::string(keys::ColorNumberToBuy), 0, 6}, {std::string(keys::NeonNumberToBuy), 0, 5},
        {std::string(keys::RateUsButtonClicked), 0, 1}, {std::string(keys::GhostsOff), 0, 1},
        {std::string(keys::FirstTimePlayed), 0, 1},
    };
    for (int car = 0; car < 4; ++car) {
        ints.push_back({keys::carOwnedKey(car), 0, keys::kCarOwned});
        ints.push_back({keys::carColorKey(car), 0, 6});
        ints.push_back({keys::neonColorKey(car), 0, 5});
    }
    for (int slot = 0; slot < 7; ++slot) ints.push_back({keys::paintBoughtKey(slot), 0, 1});
    for (int slot = 0; slot < 6; ++slot) ints.push_back({keys::neonBoughtKey(slot), 0, 1});
    for (auto& k : ints)
        if (chance(rng, 0.6)) s.setInt(k.key, intValue(rng, k.lo, k.hi));
    if (chance(rng, 0.6)) s.setFloat(keys::Volume, floatValue(rng, 0.0f, 1.0f));
    for (auto k : {keys::PaletteColorR, keys::PaletteColorG, keys::PaletteColorB})
        if (chance(rng, 0.3)) s.setFloat(k, floatValue(rng, 0.0f, 1.0f));
    for (int level = 0; level < 20; ++level)
        if (chance(rng, 0.2)) s.setFloat(keys::bestTimeKey(pick(rng, 0, 1), level), floatValue(rng, 10.0f, 120.0f));
}

// Buttons on show now: live, active in the hierarchy, enabled and interactable.
std::vector<sky::SceneObject*> visibleButtons(sky::Engine& e) {
    std::vector<sky::SceneObject*> out;
    auto visit = [&](sky::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto* b : o.getComponents<sky::Button>())
            if (b->enabled() && b->interactable) {
                out.push_back(&o);
                break;
            }
    };
    if (auto* s = e.scenes().active()) s->forEachObject(visit);
    e.scenes().persistent().forEachObject(visit);
    return out;
}

const char* kControls[] = {"gas", "brake", "left", "right", "handbrake", "nitro"};
const char* kKeys[] = {"Escape", "AC Back", "H", "E", "Return", "Space"};

// One run; returns "" when every check held, otherwise what failed.
std::string soakRun(uint64_t seed, const Options& o, const fs::path& dir) {
    Rng rng(seed);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "prefs.db").string();
    int32_t plantedCoins = 0;
    {
        auto s = sky::PrefStore::openFile(store);
        fillStore(*s, rng);
        plantedCoins = s->getInt(keys::Coins);
    }
    const bool developer = chance(rng, 0.25);
    const int startScene = chance(rng, 0.5) ? 0 : 1;
    std::printf("  developer %s, starts in scene %d\n", developer ? "on" : "off", startScene);
    {
        sky::HeadlessGameDef def;
        def.seed = seed;
        sky::HeadlessGame g(std::move(def));
        if (!g.error.empty()) return "the game did not start: " + g.error;
        sky::Engine& e = *g.engine;
        e.log().setEcho(o.verbose);
        e.mutableConfig().developer = developer;
        e.setPrefs(sky::PrefStore::openFile(store, [&e](const std::string& l) { e.log().warn(l); }));
        std::string err;
        if (!e.scenes().loadSceneNow(startScene, err)) return "the start scene did not load: " + err;
        const float dt = 1.0f / 60.0f;
        int frame = 0;
        auto run = [&](int n, const char* control = nullptr, float amount = 0) {
            for (int i = 0; i < n && frame < o.frames; ++i, ++frame) {
                if (control) e.input().feedControl(control, amount);
                e.frame(dt);
            }
        };
        while (frame < o.frames) {
            int what = pick(rng, 0, 99);
            if (o.verbose) std::printf("  frame %d: action %d, scene %s\n", frame, what, e.scenes().active()->name().c_str());
            if (what < 35) {
                const char* c = kControls[pick(rng, 0, int(std::size(kControls)) - 1)];
                run(pick(rng, 5, 90), c, chance(rng, 0.8) ? 1.0f : std::uniform_real_distribution<float>(0, 1)(rng));
            } else if (what < 65) {
                auto buttons = visibleButtons(e);
                if (!buttons.empty()) {
                    sky::SceneObject* b = buttons[size_t(pick(rng, 0, int(buttons.size()) - 1))];
                    std::string why;
                    if (o.verbose) std::printf("  frame %d: click %s\n", frame, b->name().c_str());
                    if (e.scenarioHooks().click) e.scenarioHooks().click(*b, why);
                }
                run(pick(rng, 1, 40));
            } else if (what < 75) {
                e.input().queueKeyTap(kKeys[pick(rng, 0, int(std::size(kKeys)) - 1)]);
                run(pick(rng, 1, 20));
            } else if (what < 85) {
                std::string why;
                if (e.scenarioHooks().autopilot) e.scenarioHooks().autopilot(chance(rng, 0.6), why);
                run(pick(rng, 30, 240));
            } else if (what < 90) {
                e.scenes().loadScene(pick(rng, 0, 1));
                run(pick(rng, 1, 30));
            } else {
                run(pick(rng, 10, 120));
            }
        }
    }
    // The game is gone (its store closed): the file must open as a store, with sane values.
    bool movedAside = false;
    std::unique_ptr<sky::PrefStore> s;
    try {
        s = sky::PrefStore::openFile(store, [&](const std::string&) { movedAside = true; });
    } catch (const std::exception& ex) {
        return std::string("the store does not open: ") + ex.what();
    }
    if (movedAside) return "the store was not a valid store after the run";
    for (auto& entry : s->entries()) {
        if (entry.isFloat != isFloatKey(entry.key))
            return "\"" + entry.key + "\" is stored as " + (entry.isFloat ? "a float" : "an int");
    }
    // A balance planted below 0 that the run never touched is the test's, not the game's.
    const int32_t coins = s->getInt(keys::Coins);
    if (coins < 0 && coins != plantedCoins)
        return "\"Coins\" is " + std::to_string(coins) + " (it was " + std::to_string(plantedCoins) + ")";
    return "";
}

bool parseNumber(const char* s, uint64_t& out) {
    char* end = nullptr;
    out = std::strtoull(s, &end, 10);
    return *s && *end == 0 && s[0] != '-';
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        uint64_t n = 0;
        bool needsValue = a == "--seed" || a == "--runs" || a == "--frames";
        if (needsValue && (i + 1 >= argc || !parseNumber(argv[i + 1], n))) {
            std::fprintf(stderr, "sky_soak: %s needs a whole number\n", a.c_str());
            return 2;
        }
        // Counts past the int range would wrap to a negative count and "pass" without running.
        if ((a == "--runs" || a == "--frames") && n > uint64_t(std::numeric_limits<int>::max())) {
            std::fprintf(stderr, "sky_soak: %s needs a whole number from 0 to %d\n", a.c_str(),
                         std::numeric_limits<int>::max());
            return 2;
        }
        if (a == "--seed") o.seed = n, ++i;
        else if (a == "--runs") o.runs = int(n), ++i;
        else if (a == "--frames") o.frames = int(n), ++i;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--keep") o.keep = true;
        else {
            std::fprintf(stderr,
                         "usage: sky_soak [--seed S] [--runs N] [--frames F] [--verbose] [--keep]\n"
                         "  N runs of F frames each (default 10 x 900); run i uses seed S + i\n");
            return a == "--help" ? 0 : 2;
        }
    }
    fs::path root = fs::temp_directory_path() / ("skyway-soak-" + std::to_string(getpid()));
    int failed = 0;
    for (int i = 0; i < o.runs; ++i) {
        uint64_t seed = o.seed + uint64_t(i);
        std::printf("soak run %d of %d, seed %" PRIu64 "\n", i + 1, o.runs, seed);
        std::fflush(stdout);
        fs::path dir = root / ("seed-" + std::to_string(seed));
        std::string why = soakRun(seed, o, dir);
        if (!why.empty()) {
            ++failed;
            std::printf("soak: FAILED run %d, seed %" PRIu64 ": %s\n  store: %s\n  rerun: %s --seed %" PRIu64
                        " --runs 1 --frames %d --verbose\n",
                        i + 1, seed, why.c_str(), (dir / "prefs.db").c_str(), argv[0], seed, o.frames);
        } else if (!o.keep) {
            fs::remove_all(dir);
        }
        std::fflush(stdout);
    }
    if (!o.keep && !failed) fs::remove_all(root);
    std::printf("soak: %d runs of %d frames, %d failed\n", o.runs, o.frames, failed);
    return failed ? 1 : 0;
}

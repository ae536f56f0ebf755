// skyway: the game. Windowed by default; --headless runs the same code without a window (tests, bots,
// benchmarks); --scenario FILE drives it with the scenario runner.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/game_app.h"
#include "app/stop_signal.h"

namespace {

// Maintained by hand beside the parsing in main, so a new option has to be added in both places.
void usage() {
    std::puts(
        "usage: skyway [--headless] [--scenario FILE] [--scene NAME|INDEX] [--prefs FILE] [--seed N]\n"
        "              [--build FILE] [--assets DIR] [--dev] [--screenshot FILE.png --frames N] [--verbose]\n"
        "              [--size WxH]\n"
        "  --headless     no window (offscreen); the game runs the same\n"
        "  --scenario     run a scenario file; exit 0 when every expectation held, 1 on a failed one, 2 when malformed\n"
        "  --scene        start in this scene of the build list\n"
        "  --prefs        preference store file (default: the platform's data folder)\n"
        "  --dev          developer keys and switches (H wipes the store, E adds coins)\n"
        "  --verbose      print every log line (by default the terminal shows warnings and errors)\n"
        "  --size         window size, e.g. 800x400 (try the interface on a small screen)");
}

}  // namespace

// Returns 2 for a bad command line and 0 after the help text; otherwise the exit code is the one
// runGame gives.
int main(int argc, char** argv) {
    // Before anything else: a SIGTERM or SIGHUP from here on ends the run the way a quit does.
    sky::installStopSignals();
    sky::AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it again as an option. A missing value exits here, since a lambda cannot return
        // from main.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "skyway: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        // Options are applied in the order given, so a repeated one overwrites the earlier value.
        if (a == "--headless") o.headless = true;
        else if (a == "--dev") o.developer = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--prefs") o.prefs = value("--prefs");
        else if (a == "--build") o.build = value("--build");
        else if (a == "--scenario") o.scenario = value("--scenario");
        else if (a == "--scene") o.scene = value("--scene");
        else if (a == "--assets") o.assets = value("--assets");
        else if (a == "--screenshot") o.screenshot = value("--screenshot");
        else if (a == "--size") {
            const char* v = value("--size");
            int w = 0, h = 0;
            char x = 0, rest = 0;
            // Digits are counted first: %d past the int range is undefined.
            bool shortNumbers = std::strspn(v, "0123456789") <= 5 && std::strlen(v) <= 11;
            // Exactly three conversions means width, separator and height with nothing behind
            // them: 800x400 gives 3, 800x stops at 2, and 800x400p fills rest and gives 4. The
            // sign that %d accepts is caught by the lower bounds.
            if (!shortNumbers || std::sscanf(v, "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 1 ||
                h < 1 || w > 16384 || h > 16384) {
                std::fprintf(stderr, "skyway: --size needs a width and a height from 1 to 16384 such as 800x400\n");
                return 2;
            }
            o.width = w;
            o.height = h;
        }
        else if (a == "--seed" || a == "--frames") {
            const char* v = value(a.c_str());
            long long n = 0;
            auto [p, ec] = std::from_chars(v, v + std::strlen(v), n);
            // from_chars stops at the first character that does not fit, so 12abc leaves p on the
            // a and is refused; empty or overflowing text sets ec. Refusing negatives keeps -1
            // free to mean that no frame count was given, and the upper bound lets the value fit
            // the int field.
            if (ec != std::errc() || *p || n < 0 || (a == "--frames" && n > INT32_MAX)) {
                std::fprintf(stderr, "skyway: %s needs a whole number%s\n", a.c_str(), a == "--frames" ? " up to 2147483647" : "");
                return 2;
            }
            if (a == "--seed") o.seed = uint64_t(n);
            else o.frames = int(n);
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "skyway: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    // Without a frame count the loop runs until a quit, and runGame takes the screenshot only
    // after the loop ends, so one frame is the default. Doing this after parsing makes the order
    // of the two options irrelevant, and an explicit --frames 0 is kept.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
    return sky::runGame(o);
}

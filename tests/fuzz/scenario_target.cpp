// Scenario files: the bytes as a scenario, run by the scenario runner against the shared headless game.
// Scenarios that ask for more game than a fuzz input should (over kMaxFrames frames at the frame time in
// force) are skipped here, as are `screenshot` and `dump`, which write files and the terminal; numbers
// past the runner's own limits (docs/scenarios.md) still reach it.
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/scenario.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr double kMaxFrames = 600;

double number(const std::string& s) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    return end == s.c_str() || !std::isfinite(d) ? 0.0 : d;
}

// False when the scenario would run longer than a fuzz input may, or touch files and the terminal.
bool withinBudget(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    double frames = 0, frameTime = 1.0 / 60.0;
    while (std::getline(in, line)) {
        sky::ScenarioCommand c;
        std::string error;
        if (!sky::ScenarioRunner::tokenize(line, c, error)) return true;  // malformed: the runner stops at it
        if (c.words.size() < 2) continue;
        const std::string& verb = c.words[0];
        if (verb == "screenshot" || verb == "dump") return false;
        if (verb == "frames") frames += number(c.words[1]);
        else if (verb == "seconds") frames += number(c.words[1]) / frameTime;
        else if (verb == "hold" && c.words.size() > 2) frames += number(c.words[2]) / frameTime;
        else if (verb == "frame-time" && number(c.words[1]) > 0) frameTime = number(c.words[1]);
        if (!(frames <= kMaxFrames)) return false;
    }
    return true;
}

}  // namespace

SKY_FUZZ_TARGET(scenario) {
    auto& g = sky::fuzz::game();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!withinBudget(text)) return 0;
    std::string file = g.scratch + "/fuzz.scenario";
    sky::fuzz::writeFile(file, data, size);
    sky::Engine& e = g.engine();
    sky::ScenarioRunner runner(e, [&e](float dt) { e.frame(dt); });
    runner.run(file);
    sky::fuzz::resetGame();
    return 0;
}

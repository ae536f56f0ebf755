// The scenario runner: a text file, one command per line, '#' comments (DESIGN.md section 7). It drives
// the engine frame by frame (1/60 s of unscaled time unless `frame-time` says otherwise) and checks
// expectations. Exit codes: 0 all held, 1 an expectation failed ("FILE:LINE: expected ..., got ..."),
// 2 the scenario or a file it loads is malformed (the message names the line).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sky {

class Engine;
class SceneObject;

struct ScenarioCommand {
    int line = 0;
    std::vector<std::string> words;  // quoted words keep their text without the quotes
    std::vector<bool> quoted;
};

class ScenarioRunner {
public:
    // `step` runs one frame of `dt` seconds (the app renders and presents in it when windowed).
    ScenarioRunner(Engine& engine, std::function<void(float dt)> step) : engine_(engine), step_(std::move(step)) {}

    // Parses the whole file first, so a malformed line fails before anything runs.
    int run(const std::string& file);
    const std::string& message() const { return message_; }

    // Splits one line into words; quoted texts ("...") keep spaces, \" and \\ escape. False on bad quoting.
    static bool tokenize(const std::string& line, ScenarioCommand& out, std::string& error);

private:
    int execute(const ScenarioCommand& c);
    int fail(const ScenarioCommand& c, const std::string& expected, const std::string& got);
    int malformed(const ScenarioCommand& c, const std::string& problem);
    void runFrames(int n);
    SceneObject* resolvePath(const std::string& path) const;

    Engine& engine_;
    std::function<void(float)> step_;
    std::string file_;
    std::string message_;
    float frameTime_ = 1.0f / 60.0f;
    size_t logStart_ = 0;
};

}  // namespace sky

// The scenario runner: a text file, one command per line, '#' comments (docs/scenarios.md). It drives
// the engine frame by frame (1/60 s of unscaled time unless `frame-time` says otherwise) and checks
// expectations. Exit codes: 0 all held, 1 an expectation failed ("FILE:LINE: expected ..., got ..."),
// 2 the scenario or a file it loads is malformed (the message names the line).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sky {

class Component;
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
    // Before anything runs: what the lines so far have set and counted.
    struct Plan {
        double frameTime = 0;      // as `frame-time` lines set it, in file order
        long long frames = 0;      // the line being checked runs this many
        long long totalFrames = 0;
    };
    using Check = std::string (ScenarioRunner::*)(const ScenarioCommand&, Plan&) const;
    using Run = int (ScenarioRunner::*)(const ScenarioCommand&);
    // One command of the language: its name, how many words may follow it, the check of its line before
    // anything runs ("" when well formed, else the problem; null: any words do) and what it does.
    struct Verb {
        const char* name;
        int minArgs, maxArgs;
        Check check;
        Run run;
    };
    // One form of `expect`, by its second word: the line's word count, the rest of its shape, whether its
    // third word is a PATH (checked like any path), and the expectation itself.
    struct Expectation {
        const char* what;
        size_t minWords, maxWords;
        bool (*wellFormed)(const ScenarioCommand&);  // null: the word count is enough
        bool takesPath;
        Run run;
    };
    static std::span<const Verb> verbs();
    static std::span<const Expectation> expectations();
    static const Verb* findVerb(const std::string& name);
    static const Expectation* findExpectation(const std::string& what);

    static std::string checkPathWord(const std::string& word);
    std::string checkScene(const ScenarioCommand& c, Plan& p) const;
    std::string checkFrames(const ScenarioCommand& c, Plan& p) const;
    std::string checkSeconds(const ScenarioCommand& c, Plan& p) const;
    std::string checkFrameTime(const ScenarioCommand& c, Plan& p) const;
    std::string checkClick(const ScenarioCommand& c, Plan& p) const;
    std::string checkCall(const ScenarioCommand& c, Plan& p) const;
    std::string checkHold(const ScenarioCommand& c, Plan& p) const;
    std::string checkAutopilot(const ScenarioCommand& c, Plan& p) const;
    std::string checkPref(const ScenarioCommand& c, Plan& p) const;
    std::string checkExpect(const ScenarioCommand& c, Plan& p) const;
    std::string checkScreenshot(const ScenarioCommand& c, Plan& p) const;
    std::string checkDump(const ScenarioCommand& c, Plan& p) const;
    std::string checkClipboard(const ScenarioCommand& c, Plan& p) const;

    int runScene(const ScenarioCommand& c);
    int runFramesVerb(const ScenarioCommand& c);
    int runSeconds(const ScenarioCommand& c);
    int runFrameTime(const ScenarioCommand& c);
    int runClick(const ScenarioCommand& c);
    int runCall(const ScenarioCommand& c);
    int runKey(const ScenarioCommand& c);
    int runHold(const ScenarioCommand& c);
    int runAutopilot(const ScenarioCommand& c);
    int runPref(const ScenarioCommand& c);
    int runExpect(const ScenarioCommand& c);
    int runScreenshot(const ScenarioCommand& c);
    int runDump(const ScenarioCommand& c);
    int runClipboard(const ScenarioCommand& c);

    int expectPref(const ScenarioCommand& c);
    int expectLog(const ScenarioCommand& c);    // log, no-log
    int expectState(const ScenarioCommand& c);  // active, inactive, missing
    int expectText(const ScenarioCommand& c);
    int expectScene(const ScenarioCommand& c);
    int expectNear(const ScenarioCommand& c);
    int expectField(const ScenarioCommand& c);
    int expectNumber(const ScenarioCommand& c);  // listener-volume, time-scale
    int expectPlatform(const ScenarioCommand& c);

    int fail(const ScenarioCommand& c, const std::string& expected, const std::string& got);
    int malformed(const ScenarioCommand& c, const std::string& problem);
    void runFrames(int n);
    // PATH: "/A/B", "tag:TAG", "class:CLASS", "class:CLASS.FIELD" or "class:CLASS.FIELD[N]". Null when no
    // such object is live; `problem` is set (a malformed scenario) when the path can never name one.
    SceneObject* resolvePath(const std::string& path, std::string& problem) const;
    // Checked before anything runs: the shape of a class: path, its class and its field.
    static std::string checkPath(const std::string& path);
    // The component of `o` a call or field expectation talks to: of class `cls` when one is named
    // (a class: path names its own), else the first live one that `has` accepts.
    static Component* pickComponent(SceneObject& o, const std::string& path, const std::string& cls,
                                    const std::function<bool(const Component&)>& has);

    Engine& engine_;
    std::function<void(float)> step_;
    std::string file_;
    std::string message_;
    float frameTime_ = 1.0f / 60.0f;
    size_t logStart_ = 0;
    // What the test platform had recorded when the scenario began.
    size_t openedStart_ = 0, sharedStart_ = 0, clipboardStart_ = 0;
    int quitStart_ = 0;
};

// "PATH:Class" -> {"PATH", "Class"}; a tag: or class: path keeps its own colon.
std::pair<std::string, std::string> splitClassSuffix(const std::string& word);

}  // namespace sky

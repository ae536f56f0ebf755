// The scenario runner (scenario.h; the language is described in docs/scenarios.md). Sections, in order:
//   Helpers                  numbers, the run-length limits, class: paths, value comparison, the tree dump
//   Words and paths          tokenize, the two kinds of failure, PATH[:Class], resolving a path
//   The verbs                the table of commands {name, arity, check, run} and the table of expect forms
//   Reading a scenario       run(): every line checked against the tables first, then run in order
//   Checks                   one per command, before anything runs
//   Running the commands     one per command
//   Expectations             one per form of `expect`

#include "app/scenario.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <span>
#include <sstream>

#include "app/stop_signal.h"
#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "engine/core/scene.h"
#include "engine/io/read_file.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"

namespace sky {

// Helpers ---------------------------------------------------------------------------------------------

namespace {

// The whole word must be a number: "12x" stops the scan at x and returns false, though out already
// holds 12. An empty word, a leading '+' or a value too large for long long also fails, so out may
// be read only after a true return.
bool parseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseFloat(const std::string& s, double& out) {
    // strtod reads nothing from an empty word and leaves end at its start, which is also its end,
    // so the test below would take "" for 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // Trailing text is refused, and so are inf, nan and a value such as 1e999 that overflows to
    // infinity. Later arithmetic and comparisons can count on a finite number.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

std::string fmtFloat(double v) {
    char buf[64];
    // Nine significant digits are enough to tell any two different floats apart, and %g drops
    // trailing zeros, so 0.5 prints as 0.5.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// checkHold accepts these names and no others, and its error message lists them again by hand, so
// a new control has to be added in both places.
const char* kControls[] = {"gas", "brake", "left", "right", "handbrake", "nitro"};

// How long a scenario may run: bounded, so a typo in a number can't make a run that never ends.
constexpr double kMinFrameTime = 0.0001;
constexpr double kMaxFrameTime = 1.0;
// The limit also keeps every checked frame count, even the limit plus one, small enough for the
// int that runFrames takes.
constexpr long long kMaxFramesPerCommand = 1000000;  // 4.6 hours at 1/60 s
constexpr long long kMaxFramesPerScenario = 10000000;

// Frames that `seconds S` (or `hold C S`) runs at frame length `frameTime`; past the limit for
// values too large to count.
long long framesFor(double seconds, double frameTime) {
    // A part of a frame counts as a whole one: 0.25 s at 0.1 s a frame gives 2.5 and runs 3
    // frames. The small subtraction keeps a quotient that rounding left just above a whole number,
    // such as 3.0000000004, at 3 rather than 4.
    double n = std::ceil(seconds / frameTime - 1e-6);
    // The size is tested while n is still a double, because converting one too large for long long
    // is undefined. The limit plus one is only a mark: run() sees it above the limit and refuses
    // the line. Zero seconds gives zero frames.
    return n > double(kMaxFramesPerCommand) ? kMaxFramesPerCommand + 1 : std::max(0LL, (long long)n);
}

std::string tooLong() {
    return "that runs more than " + std::to_string(kMaxFramesPerCommand) + " frames; one command may run at most " +
           std::to_string(kMaxFramesPerCommand) + " (split the run or lengthen frame-time)";
}

bool isIdentifier(std::string_view s) {
    // The cast matters because isdigit and isalnum are undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
    return true;
}

// "class:CLASS", "class:CLASS.FIELD" or "class:CLASS.FIELD[N]", without the "class:".
struct ClassPath {
    // The field stays empty when the path names just a class, and then the path means the object
    // carrying the component.
    std::string cls, field;
    // -1 means that no [N] was written. parseClassPath refuses negative entries, so the mark can't
    // be confused with a real one.
    long long index = -1;
};

// Cuts the body at the first '.', then at the first '[': "Car.wheels[2]" gives cls "Car", field
// "wheels" and index 2. Only the shape is judged here; checkPath asks the registry whether the
// names exist. When it returns false, out may be partly filled.
bool parseClassPath(std::string_view body, ClassPath& out, std::string& error) {
    const char* form = "class:CLASS, class:CLASS.FIELD or class:CLASS.FIELD[N]";
    size_t dot = body.find('.');
    // Without a dot the length passed is npos, so substr takes the whole body and "Car" needs no
    // case of its own. The field is cut at the bracket in the same way.
    out.cls = std::string(body.substr(0, dot));
    if (!isIdentifier(out.cls)) { error = "bad class path 'class:" + std::string(body) + "' (" + form + ")"; return false; }
    if (dot == std::string_view::npos) return true;
    std::string_view rest = body.substr(dot + 1);
    size_t bracket = rest.find('[');
    out.field = std::string(rest.substr(0, bracket));
    if (!isIdentifier(out.field)) { error = "bad class path 'class:" + std::string(body) + "' (" + form + ")"; return false; }
    if (bracket == std::string_view::npos) return true;
    std::string_view idx = rest.substr(bracket + 1);
    // idx is what follows '[', for example "2]". The length test comes first because back() needs
    // a character, and it also refuses "[]". Everything between the bracket and the final ']' must
    // be one whole number.
    if (idx.size() < 2 || idx.back() != ']' || !parseInt(std::string(idx.substr(0, idx.size() - 1)), out.index) ||
        out.index < 0) {
        error = "bad class path 'class:" + std::string(body) + "': the entry of a list is [N], N = 0, 1, ...";
        return false;
    }
    return true;
}

// The first live component of a registered class: in the active scene, then among the objects kept
// across loads; active or not.
Component* firstOfClass(Engine& e, const std::string& cls) {
    Component* found = nullptr;
    auto visit = [&](SceneObject& o) {
        // forEachObject is given no way to stop early, so once something is found the remaining
        // visits return at once and the first match stands. Objects waiting to be destroyed are
        // passed over, as if already gone.
        if (found || o.destroyPending()) return;
        for (auto& c : o.components())
            if (c->alive() && c->classInfo() && c->classInfo()->isA(cls)) { found = c.get(); return; }
    };
    // The active scene may be null, for instance before a first load; the objects kept across
    // loads are then still searched.
    if (Scene* s = e.scenes().active()) s->forEachObject(visit);
    if (!found) e.scenes().persistent().forEachObject(visit);
    return found;
}

// Numbers within 1e-6; lists and records item by item; everything else exactly.
bool sameValue(const json& got, const json& want) {
    // Both sides are compared as doubles, so a stored integer 3 matches 3.0. The tolerance is
    // absolute, not relative to the size of the numbers.
    if (got.is_number() && want.is_number())
        return std::fabs(got.get<double>() - want.get<double>()) <= 1e-6;
    if (got.is_array() && want.is_array()) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!sameValue(got[i], want[i])) return false;
        return true;
    }
    if (got.is_object() && want.is_object()) {
        // With equal sizes, finding each key of got in want proves that the two key sets are the
        // same, so no second pass the other way is needed. The order of keys has no effect.
        if (got.size() != want.size()) return false;
        for (auto it = got.begin(); it != got.end(); ++it)
            if (!want.contains(it.key()) || !sameValue(it.value(), want[it.key()])) return false;
        return true;
    }
    return got == want;
}

std::string showValue(const json& v) {
    // "none" is the word a scenario writes for a null value, so a failure message shows it in the
    // form that expectField accepts.
    if (v.is_null()) return "none";
    if (v.is_number_float()) return fmtFloat(v.get<double>());
    // dump() puts quotes around strings, which keeps the text "3" distinct from the number 3 in a
    // message.
    return v.dump();
}

void dumpTree(const SceneObject& o, int depth, std::ostream& out) {
    // The mark shows the object's own flag: a child of an inactive parent isn't marked unless it
    // is switched off itself. Each level indents by two spaces.
    out << std::string(size_t(depth) * 2, ' ') << o.name() << (o.activeSelf() ? "" : " (inactive)");
    if (o.tag() != "Untagged") out << " [" << o.tag() << "]";
    for (auto& c : o.components())
        if (c->alive()) out << " " << c->className();
    out << "\n";
    for (auto& ch : o.children())
        if (!ch->destroyPending()) dumpTree(*ch, depth + 1, out);
}

}  // namespace

// Words and paths -------------------------------------------------------------------------------------

bool ScenarioRunner::tokenize(const std::string& line, ScenarioCommand& out, std::string& error) {
    // Appends to words and quoted in step, so quoted[i] always describes words[i]. A blank or
    // comment line succeeds with no words, and run() skips it.
    size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (ch == ' ' || ch == '\t' || ch == '\r') { ++i; continue; }
        // A '#' opens a comment only where a word would begin; inside a word, as in Lane#2, it is
        // an ordinary character.
        if (ch == '#') break;
        if (ch == '"') {
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash makes the next character literal, which is how a quote or a
                // backslash gets into quoted text. There are no other escapes: \n gives the letter
                // n. A backslash that ends the line stands for itself, and the text is then
                // reported as unterminated.
                if (line[i] == '\\' && i + 1 < line.size()) { w += line[i + 1]; i += 2; continue; }
                if (line[i] == '"') { closed = true; ++i; break; }
                w += line[i++];
            }
            if (!closed) { error = "unterminated quoted text"; return false; }
            out.words.push_back(w);
            // The flag outlives the quotes because meaning hangs on it: runCall and expectField
            // take "5" as text but 5 as a number. An empty "" still counts as a word.
            out.quoted.push_back(true);
            continue;
        }
        // A bare word runs to the next space, tab or carriage return, and a quote inside it is an
        // ordinary character. A bare list or record must therefore be written without spaces, as
        // [1,2].
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        out.words.push_back(line.substr(i, j - i));
        out.quoted.push_back(false);
        i = j;
    }
    return true;
}

int ScenarioRunner::fail(const ScenarioCommand& c, const std::string& expected, const std::string& got) {
    // The result 1 means the scenario was understood but the game didn't do what was expected. The
    // code is returned so that a command can end with `return fail(...)`, and run() passes it on.
    message_ = file_ + ":" + std::to_string(c.line) + ": expected " + expected + ", got " + got;
    return 1;
}

int ScenarioRunner::malformed(const ScenarioCommand& c, const std::string& problem) {
    // The result 2 means the line itself can't be carried out: bad words, an unknown name, or
    // something this build or platform doesn't offer. Keep it apart from 1, which reports on the
    // game's behaviour.
    message_ = file_ + ":" + std::to_string(c.line) + ": " + problem;
    return 2;
}

void ScenarioRunner::runFrames(int n) {
    // A stop signal is looked at before each frame, so a long run ends within a frame. Nothing is
    // reported from here; run() tests the signal again after the command.
    for (int i = 0; i < n && !stopRequested(); ++i) step_(frameTime_);
}

std::pair<std::string, std::string> splitClassSuffix(const std::string& word) {
    // Skips the colon that belongs to the tag: or class: prefix, so that only a later one can
    // start a suffix. "tag:Player:Car" splits into "tag:Player" and "Car", while "tag:Player"
    // comes back whole with an empty class.
    size_t from = 0;
    if (word.rfind("tag:", 0) == 0) from = 4;
    else if (word.rfind("class:", 0) == 0) from = 6;
    size_t colon = word.find(':', from);
    // A /A/B path is split at its last colon, so colons in earlier names survive: "/A:B/C:D" gives
    // "/A:B/C" and "D".
    if (from == 0) colon = word.rfind(':');
    if (colon == std::string::npos || colon == 0) return {word, ""};
    return {word.substr(0, colon), word.substr(colon + 1)};
}

std::string ScenarioRunner::checkPath(const std::string& path) {
    // Only class: paths can be judged without a loaded scene, since the registry knows the classes
    // and their fields. Other forms pass here, and resolvePath deals with them when the command
    // runs.
    if (path.rfind("class:", 0) != 0) return "";
    ClassPath cp;
    std::string err;
    if (!parseClassPath(std::string_view(path).substr(6), cp, err)) return err;
    const ClassInfo* ci = Registry::get().find(cp.cls);
    if (!ci) return "no registered class '" + cp.cls + "' (in " + path + ")";
    if (cp.field.empty()) return "";
    const FieldInfo* f = ci->field(cp.field);
    if (!f) return "class " + cp.cls + " has no field '" + cp.field + "' (in " + path + ")";
    std::string type = f->codec->typeName();
    // Without [N] the field must be a single reference; with [N] it must be a list. The type tells
    // which, so a path that could never name an object is refused before any command runs.
    if (cp.index < 0 && type != "reference")
        return path + ": field " + cp.field + " is a " + type + (type == "list" ? "; name an entry with [N]" : ", not a reference");
    if (cp.index >= 0 && type != "list") return path + ": field " + cp.field + " is a " + type + ", not a list";
    return "";
}

SceneObject* ScenarioRunner::resolvePath(const std::string& path, std::string& problem) const {
    // A null result has two meanings. With problem set the path itself is bad, and callers report
    // a malformed line. With problem empty the path is good but nothing is there now, which can be
    // a failed expectation or just what `expect missing` wants. Callers therefore test problem
    // before the pointer.
    Scene* active = engine_.scenes().active();
    if (path.rfind("tag:", 0) == 0) {
        std::string tag = path.substr(4);
        SceneObject* o = active ? active->findWithTag(tag) : nullptr;
        // The active scene wins when both it and the kept objects carry the tag; the same order
        // holds for /A/B paths and for classes.
        return o ? o : engine_.scenes().persistent().findWithTag(tag);
    }
    if (path.rfind("class:", 0) == 0) {
        // The check is repeated because not every path has been through checkPath before:
        // expectField resolves the wanted value of a reference, which no earlier check looks at.
        problem = checkPath(path);
        if (!problem.empty()) return nullptr;
        ClassPath cp;
        parseClassPath(std::string_view(path).substr(6), cp, problem);
        Component* c = firstOfClass(engine_, cp.cls);
        // No live component of the class is an ordinary absence, so problem stays empty.
        if (!c) return nullptr;
        if (cp.field.empty()) return &c->object();
        const FieldInfo* f = c->classInfo()->field(cp.field);
        std::vector<SceneObject*> objects;
        if (!f || !f->codec->referencedObjects(f->address(*c), objects)) {
            problem = path + ": field " + cp.field + " holds no object references";
            return nullptr;
        }
        // A single reference is read as entry 0. An entry past the end, such as [4] when four
        // objects come back, gives null without a problem, so it counts as missing rather than as
        // a bad path.
        size_t i = cp.index < 0 ? 0 : size_t(cp.index);
        return i < objects.size() ? objects[i] : nullptr;
    }
    if (path.empty() || path[0] != '/') {
        problem = "bad path '" + path + "' (/A/B, tag:TAG, class:CLASS, class:CLASS.FIELD or class:CLASS.FIELD[N])";
        return nullptr;
    }
    SceneObject* o = active ? active->findByPath(path) : nullptr;
    return o ? o : engine_.scenes().persistent().findByPath(path);
}

Component* ScenarioRunner::pickComponent(SceneObject& o, const std::string& path, const std::string& cls,
                                         const std::function<bool(const Component&)>& has) {
    // An explicit :Class settles the choice without asking `has`, so the component returned may
    // lack the wanted field or operation. expectField looks the field up again for that reason,
    // and runCall leaves it to Registry::call to report.
    if (!cls.empty()) return o.getComponentByClass(cls);
    // class:CLASS names its component first; another one on the object may still answer.
    if (path.rfind("class:", 0) == 0 && path.find('.') == std::string::npos)
        if (Component* c = o.getComponentByClass(path.substr(6)); c && has(*c)) return c;
    // Otherwise the first live component that answers wins, in the object's own order. classInfo()
    // is tested before `has` runs, because the callers' predicates use it without a test.
    for (auto& comp : o.components())
        if (comp->alive() && comp->classInfo() && has(*comp)) return comp.get();
    return nullptr;
}

// The verbs -------------------------------------------------------------------------------------------

namespace {
// Neither this nor number() checks that word i exists. They are called from wellFormed, which
// checkExpect reaches only after the word count has passed.
bool eq(const ScenarioCommand& c, size_t i) { return c.words[i] == "=="; }
bool number(const ScenarioCommand& c, size_t i) {
    double d;
    return parseFloat(c.words[i], d);
}

// The controls of `hold`: one name, or several joined by '+' ("gas+nitro") held together.
std::vector<std::string> heldControls(const std::string& word) {
    std::vector<std::string> names;
    size_t from = 0;
    // "gas+nitro" finds '+' at 3, stores "gas" and goes on from 4; the tail "nitro" is stored
    // after the loop. A trailing '+' leaves an empty last name, which checkHold refuses as
    // unknown.
    for (size_t plus; (plus = word.find('+', from)) != std::string::npos; from = plus + 1)
        names.push_back(word.substr(from, plus - from));
    names.push_back(word.substr(from));
    return names;
}

// One text answers every malformed expect, so a new row in expectations() needs its form added
// here too.
const char* const kBadExpect =
    "bad expect: expect pref KEY == V | log \"T\" | no-log \"T\" | active|inactive|missing PATH | "
    "text PATH == \"T\" | scene NAME | near PATH X Y Z TOL | field PATH[:Class] NAME == V | "
    "listener-volume == V | time-scale == V | platform opened|shared|clipboard \"T\" | platform quit";
}  // namespace

// Every command, in the order the language lists them: its name, how many words may follow it, the
// check of its line before anything runs ("" when well formed, else what is wrong; none when any words
// do) and what running it does.
std::span<const ScenarioRunner::Verb> ScenarioRunner::verbs() {
    // The two counts leave out the command's own name: `expect near PATH X Y Z TOL` has six. Each
    // run function relies on its check having passed and mostly ignores the results of parsing
    // again, so a looser check needs a matching change in its run function.
    static const Verb table[] = {
        {"scene", 1, 1, &ScenarioRunner::checkScene, &ScenarioRunner::runScene},
        {"frames", 1, 1, &ScenarioRunner::checkFrames, &ScenarioRunner::runFramesVerb},
        {"seconds", 1, 1, &ScenarioRunner::checkSeconds, &ScenarioRunner::runSeconds},
        {"frame-time", 1, 1, &ScenarioRunner::checkFrameTime, &ScenarioRunner::runFrameTime},
        {"click", 1, 1, &ScenarioRunner::checkClick, &ScenarioRunner::runClick},
        {"call", 2, 3, &ScenarioRunner::checkCall, &ScenarioRunner::runCall},
        {"key", 1, 2, &ScenarioRunner::checkKey, &ScenarioRunner::runKey},
        {"focus", 1, 1, &ScenarioRunner::checkFocus, &ScenarioRunner::runFocus},
        {"hold", 2, 2, &ScenarioRunner::checkHold, &ScenarioRunner::runHold},
        {"autopilot", 1, 1, &ScenarioRunner::checkAutopilot, &ScenarioRunner::runAutopilot},
        {"pref", 1, 3, &ScenarioRunner::checkPref, &ScenarioRunner::runPref},
        {"expect", 2, 6, &ScenarioRunner::checkExpect, &ScenarioRunner::runExpect},
        {"screenshot", 1, 1, &ScenarioRunner::checkScreenshot, &ScenarioRunner::runScreenshot},
        {"dump", 1, 1, &ScenarioRunner::checkDump, &ScenarioRunner::runDump},
        {"clipboard", 1, 1, &ScenarioRunner::checkClipboard, &ScenarioRunner::runClipboard},
    };
    return table;
}

// The forms of `expect`, by the word after it: the whole line's word count, whether the line is well
// formed beyond that, whether its third word is a PATH, and the check itself.
std::span<const ScenarioRunner::Expectation> ScenarioRunner::expectations() {
    // These counts include the word expect and the form's name, unlike those of the verbs, so
    // words[2] is the first word after the form. Forms that share a function, such as log and
    // no-log, are told apart inside it by words[1].
    static const Expectation table[] = {
        {"pref", 5, 5, [](const ScenarioCommand& c) { return eq(c, 3) && number(c, 4); }, false, &ScenarioRunner::expectPref},
        {"log", 3, 3, nullptr, false, &ScenarioRunner::expectLog},
        {"no-log", 3, 3, nullptr, false, &ScenarioRunner::expectLog},
        {"active", 3, 3, nullptr, true, &ScenarioRunner::expectState},
        {"inactive", 3, 3, nullptr, true, &ScenarioRunner::expectState},
        {"missing", 3, 3, nullptr, true, &ScenarioRunner::expectState},
        {"scene", 3, 3, nullptr, false, &ScenarioRunner::expectScene},
        {"text", 5, 5, [](const ScenarioCommand& c) { return eq(c, 3) || c.words[3] == "has"; }, true,
         &ScenarioRunner::expectText},
        {"near", 7, 7,
         [](const ScenarioCommand& c) { return number(c, 3) && number(c, 4) && number(c, 5) && number(c, 6); }, true,
         &ScenarioRunner::expectNear},
        {"field", 6, 6, [](const ScenarioCommand& c) { return eq(c, 4); }, true, &ScenarioRunner::expectField},
        {"listener-volume", 4, 4, [](const ScenarioCommand& c) { return eq(c, 2) && number(c, 3); }, false,
         &ScenarioRunner::expectNumber},
        {"time-scale", 4, 4, [](const ScenarioCommand& c) { return eq(c, 2) && number(c, 3); }, false,
         &ScenarioRunner::expectNumber},
        {"platform", 3, 4,
         [](const ScenarioCommand& c) {
             const std::string& k = c.words[2];
             // Four words are needed for the kinds that compare a text, and three for quit, which
             // has nothing to compare.
             return c.words.size() == 4 ? k == "opened" || k == "shared" || k == "clipboard" : k == "quit";
         },
         false, &ScenarioRunner::expectPlatform},
    };
    return table;
}

const ScenarioRunner::Verb* ScenarioRunner::findVerb(const std::string& name) {
    // The returned pointer leads into a static table and stays valid for the whole program. Null
    // means an unknown name, which the checking pass in run() reports.
    for (const Verb& v : verbs())
        if (name == v.name) return &v;
    return nullptr;
}

const ScenarioRunner::Expectation* ScenarioRunner::findExpectation(const std::string& what) {
    for (const Expectation& e : expectations())
        if (what == e.what) return &e;
    return nullptr;
}

// Reading a scenario ----------------------------------------------------------------------------------

int ScenarioRunner::run(const std::string& file) {
    // Set before anything else, since fail() and malformed() put it at the front of their
    // messages.
    file_ = file;
    // A scenario is a small text file: a FIFO, a device or a folder is refused, never waited on or read
    // without end.
    constexpr size_t kMaxScenarioBytes = 4u << 20;
    std::string text, why;
    if (!readRegularFile(file, kMaxScenarioBytes, text, why)) {
        message_ = file + ":0: cannot read the scenario file: " + why;
        return 2;
    }
    std::istringstream in(text);
    std::vector<ScenarioCommand> cmds;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines as well, so that the number in a message matches the line
        // in an editor.
        ++n;
        ScenarioCommand c;
        c.line = n;
        std::string err;
        if (!tokenize(line, c, err)) return malformed(c, err);
        if (c.words.empty()) continue;
        cmds.push_back(std::move(c));
    }
    if (cmds.empty()) {
        message_ = file + ":0: the scenario holds no command";
        return 2;
    }
    // Check every command's shape before running anything.
    Plan plan;
    // The plan follows the frame length through the file without touching frameTime_. After
    // `frame-time 0.5`, a later `seconds 10` is counted as 20 frames, just as it will be when run.
    plan.frameTime = frameTime_;
    for (auto& c : cmds) {
        const std::string& verb = c.words[0];
        const Verb* v = findVerb(verb);
        if (!v) return malformed(c, "unknown command '" + verb + "'");
        int args = int(c.words.size()) - 1;
        if (args < v->minArgs || args > v->maxArgs) return malformed(c, "wrong number of arguments for '" + verb + "'");
        // Cleared for each line because only the checks of timed commands set it; otherwise an
        // untimed line would be charged with the frames of the one before.
        plan.frames = 0;
        if (v->check)
            if (std::string problem = (this->*v->check)(c, plan); !problem.empty()) return malformed(c, problem);
        if (plan.frames > kMaxFramesPerCommand) return malformed(c, tooLong());
        // Added only after the limit per command has passed, so the sum can't overflow. The frame
        // that `scene` runs and those a click spends waiting aren't in the plan, so the totals
        // bound the requested time, not every last frame.
        plan.totalFrames += plan.frames;
        if (plan.totalFrames > kMaxFramesPerScenario)
            return malformed(c, "the scenario runs more than " + std::to_string(kMaxFramesPerScenario) +
                                    " frames by here; split it into several scenarios");
    }
    // From here on expectations see only what this run adds. The marks are taken after checking
    // and before the first command, so earlier log lines and platform requests can't satisfy an
    // expectation.
    logStart_ = engine_.log().lines().size();
    if (auto* tp = dynamic_cast<TestPlatform*>(&engine_.platform())) {
        openedStart_ = tp->openedUrls.size();
        sharedStart_ = tp->shared.size();
        clipboardStart_ = tp->clipboard.size();
        quitStart_ = tp->quitRequests;
    }
    for (auto& c : cmds) {
        // findVerb can't return null here, because the first pass turned away unknown names. The
        // first result other than 0 ends the scenario, leaving later commands unrun.
        int rc = (this->*findVerb(c.words[0])->run)(c);
        if (rc != 0) return rc;
        // Needed even after a result of 0: runFrames cuts a run short on a signal without telling
        // the command that called it.
        if (stopRequested()) {
            // Whatever came after was never checked, so this is no pass.
            message_ = file_ + ":" + std::to_string(c.line) + ": stopped by a signal; the rest was not run";
            return 1;
        }
    }
    return 0;
}

// Checks, before anything runs ------------------------------------------------------------------------

// A PATH word: a class: path must name a registered class and, when it has one, a field of it.
namespace {
// `click advert-close`: the close button of the full-screen advert, which has no interface object.
const std::string kAdvertClose = "advert-close";
}  // namespace

std::string ScenarioRunner::checkPathWord(const std::string& word) {
    // The suffix is split off first, so checkPath sees the bare path and the component's class is
    // looked up on its own.
    auto [path, cls] = splitClassSuffix(word);
    if (std::string problem = checkPath(path); !problem.empty()) return problem;
    if (!cls.empty() && !Registry::get().find(cls)) return "no registered class '" + cls + "'";
    return "";
}

std::string ScenarioRunner::checkScene(const ScenarioCommand& c, Plan&) const {
    long long ll;
    // Only a number is judged here. A scene given by name passes, and runScene looks it up when
    // the line is reached.
    if (parseInt(c.words[1], ll) && (ll < 0 || size_t(ll) >= engine_.scenes().buildList().size()))
        return "no scene " + c.words[1] + " in the build list (it has " +
               std::to_string(engine_.scenes().buildList().size()) + ")";
    return "";
}

std::string ScenarioRunner::checkFrames(const ScenarioCommand& c, Plan& p) const {
    long long ll;
    if (!parseInt(c.words[1], ll) || ll < 0) return "frames needs a whole number";
    // Uses the same mark as framesFor, so a huge count gives the message about length instead of
    // one about a bad number.
    p.frames = ll > kMaxFramesPerCommand ? kMaxFramesPerCommand + 1 : ll;
    return "";
}

std::string ScenarioRunner::checkSeconds(const ScenarioCommand& c, Plan& p) const {
    double d;
    if (!parseFloat(c.words[1], d) || d < 0) return "seconds needs a positive number of seconds";
    p.frames = framesFor(d, p.frameTime);
    return "";
}

std::string ScenarioRunner::checkFrameTime(const ScenarioCommand& c, Plan& p) const {
    double d;
    if (!parseFloat(c.words[1], d) || d <= 0) return "frame-time needs a positive number of seconds";
    if (d < kMinFrameTime || d > kMaxFrameTime)
        return "frame-time " + c.words[1] + " is out of range: a frame lasts from " + fmtFloat(kMinFrameTime) + " to " +
               fmtFloat(kMaxFrameTime) + " s";
    p.frameTime = d;  // as `frame-time` lines set it, in file order
    return "";
}

std::string ScenarioRunner::checkClick(const ScenarioCommand& c, Plan&) const {
    // The special word is tested first because it isn't a path and has no object to check.
    return c.words[1] == kAdvertClose ? std::string() : checkPathWord(c.words[1]);
}
std::string ScenarioRunner::checkCall(const ScenarioCommand& c, Plan&) const { return checkPathWord(c.words[1]); }

// A key is named as the window names it; a typo would tap a key no script reads and pass unseen.
std::string ScenarioRunner::checkKey(const ScenarioCommand& c, Plan& p) const {
    const std::string& key = c.words[1];
    // A good name goes on to checkKeyHold, which handles the optional seconds and their frames.
    if (Input::isKeyName(key)) return checkKeyHold(c, p);
    std::string problem = "unknown key '" + key + "'";
    if (std::string_view near = Input::nearestKeyName(key); !near.empty()) problem += " (did you mean '" + std::string(near) + "'?)";
    return problem + "; keys are named as SDL names them: Escape, Return, Space, A to Z, Up, Left Shift, F3, Keypad Enter, ...";
}

std::string ScenarioRunner::checkHold(const ScenarioCommand& c, Plan& p) const {
    // Every joined name is checked, so `gas+nitor` is refused before the car moves, not halfway
    // through the scenario.
    for (const std::string& name : heldControls(c.words[1]))
        if (std::find(std::begin(kControls), std::end(kControls), name) == std::end(kControls))
            return "unknown control '" + name + "' (gas, brake, left, right, handbrake, nitro; several joined by +)";
    double d;
    if (!parseFloat(c.words[2], d) || d < 0) return "hold needs a number of seconds";
    p.frames = framesFor(d, p.frameTime);
    return "";
}

std::string ScenarioRunner::checkKeyHold(const ScenarioCommand& c, Plan& p) const {
    // `key NAME` alone is a tap and plans no frames; a third word makes it a hold.
    if (c.words.size() < 3) return "";
    double d;
    if (!parseFloat(c.words[2], d) || d < 0) return "key NAME S needs a number of seconds";
    p.frames = framesFor(d, p.frameTime);
    return "";
}

std::string ScenarioRunner::checkFocus(const ScenarioCommand& c, Plan&) const {
    return c.words[1] == "lost" || c.words[1] == "gained" ? "" : "focus lost|gained";
}

std::string ScenarioRunner::checkAutopilot(const ScenarioCommand& c, Plan&) const {
    return c.words[1] == "on" || c.words[1] == "off" ? "" : "autopilot on|off";
}

std::string ScenarioRunner::checkPref(const ScenarioCommand& c, Plan&) const {
    const auto& w = c.words;
    // The table lets one to three words follow pref, but only two shapes are real. `pref int KEY`,
    // with its value left out, passes the count and is caught here because it is neither of them.
    bool del = w.size() == 2 && w[1] == "delete-all";
    bool set = w.size() == 4 && (w[1] == "int" || w[1] == "float");
    if (!del && !set) return "pref int|float KEY VALUE, or pref delete-all";
    if (!set) return "";
    long long ll;
    double d;
    if (w[1] == "int" && !parseInt(w[3], ll)) return "pref int needs a whole number";
    // The word is read as 64 bits but stored as 32. Without this test the cast in runPref would
    // quietly store another number.
    if (w[1] == "int" && (ll < INT32_MIN || ll > INT32_MAX))
        return "pref int " + w[3] + " is out of range: the store keeps -2147483648 to 2147483647";
    if (w[1] == "float" && !parseFloat(w[3], d)) return "pref float needs a number";
    // A finite double may still be too large for a float, and runPref narrows it.
    if (w[1] == "float" && std::fabs(d) > double(FLT_MAX))
        return "pref float " + w[3] + " is out of range: the store keeps floats of at most 3.4e38 in size";
    return "";
}

std::string ScenarioRunner::checkExpect(const ScenarioCommand& c, Plan&) const {
    const Expectation* e = findExpectation(c.words[1]);
    size_t a = c.words.size();
    // The order of these tests matters: wellFormed indexes words directly, so both counts must
    // have passed first. A null wellFormed means the count alone is enough.
    if (!e || a < e->minWords || a > e->maxWords || (e->wellFormed && !e->wellFormed(c))) return kBadExpect;
    return e->takesPath ? checkPathWord(c.words[2]) : "";
}

std::string ScenarioRunner::checkScreenshot(const ScenarioCommand& c, Plan&) const {
    const std::string& f = c.words[1];
    // A bare ".png" has four characters and no name, so five is the least. The length test also
    // stops size() - 4 from wrapping round on a shorter word.
    return f.size() < 5 || f.substr(f.size() - 4) != ".png" ? "screenshot needs a FILE.png" : "";
}

std::string ScenarioRunner::checkClipboard(const ScenarioCommand& c, Plan&) const {
    // Quotes are required even for a single word, so the flag is checked and not the text; an
    // empty "" is allowed.
    return c.quoted.size() > 1 && c.quoted[1] ? "" : "clipboard needs a \"quoted text\"";
}

std::string ScenarioRunner::checkDump(const ScenarioCommand& c, Plan&) const {
    const std::string& w = c.words[1];
    return w == "prefs" || w == "log" || w == "tree" ? "" : "dump prefs|log|tree";
}

// Running the commands --------------------------------------------------------------------------------

int ScenarioRunner::runScene(const ScenarioCommand& c) {
    const auto& w = c.words;
    long long ll = 0;
    int index = -1;
    // A word that reads as a number is always an index, so a scene whose name is a number can't be
    // opened by that name.
    if (parseInt(w[1], ll)) index = ll >= 0 && size_t(ll) < engine_.scenes().buildList().size() ? int(ll) : -1;
    else index = engine_.scenes().buildIndexOf(w[1]);
    // Catches an unknown name, which checkScene let through, before the index reaches the loader.
    if (index < 0 || size_t(index) >= engine_.scenes().buildList().size())
        return malformed(c, "no scene '" + w[1] + "' in the build list");
    std::string err;
    if (!engine_.scenes().loadSceneNow(index, err)) return malformed(c, err);
    runFrames(1);  // its start runs
    return 0;
}

int ScenarioRunner::runFramesVerb(const ScenarioCommand& c) {
    long long ll = 0;
    // The result is ignored because checkFrames has already shown that the word parses; the other
    // timed commands do the same.
    parseInt(c.words[1], ll);
    runFrames(int(ll));
    return 0;
}

int ScenarioRunner::runSeconds(const ScenarioCommand& c) {
    double d = 0;
    parseFloat(c.words[1], d);
    // Uses the frame length now in force. Earlier `frame-time` lines have run by this point, in
    // the order in which the plan counted them.
    runFrames(int(framesFor(d, frameTime_)));
    return 0;
}

int ScenarioRunner::runFrameTime(const ScenarioCommand& c) {
    double d = 0;
    parseFloat(c.words[1], d);
    frameTime_ = float(d);
    return 0;
}

int ScenarioRunner::runClick(const ScenarioCommand& c) {
    const auto& w = c.words;
    auto& hooks = engine_.scenarioHooks();
    if (w[1] == kAdvertClose) {
        // The full-screen advert's close button, pressed once it shows (as a player waits for it).
        if (!hooks.closeAdvert) return malformed(c, "click advert-close needs the ad networks (not in this build)");
        std::string err;
        bool wait = false;
        // The hook returns true once the advert is closed, and `wait` says whether another try is
        // worthwhile. Each retry runs one frame first, since nothing would change otherwise. At
        // 1/60 s a frame, 1800 tries last 30 seconds.
        for (int guard = 0; guard < 1800; ++guard) {
            if (hooks.closeAdvert(wait, err)) return 0;
            if (!wait) break;
            runFrames(1);
        }
        // Reached both when the hook gives up and when the tries run out; err holds whatever the
        // last try reported.
        return fail(c, "an advert with its close button", err);
    }
    if (!hooks.click) return malformed(c, "click is not available in this build (no interface module)");
    std::string problem;
    SceneObject* o = resolvePath(w[1], problem);
    if (!problem.empty()) return malformed(c, problem);
    if (!o) return fail(c, "a button at " + w[1], "no such object");
    // A button that has just appeared ignores presses for a moment; the click waits for it, as a
    // player's finger would, running frames.
    for (int guard = 0; guard < 600; ++guard) {
        auto* button = o->getComponent<Button>();
        // Waiting ends for a missing or inactive button too, not only for a settled one. The click
        // hook below then decides, and its message becomes the failure.
        if (!button || !button->settling() || !o->activeInHierarchy()) break;
        runFrames(1);
        // Looked up again after every frame, because the frame may have destroyed the object or
        // put another in its place, and the old pointer must not be used.
        o = resolvePath(w[1], problem);
        if (!o) return fail(c, "a button at " + w[1], "no such object");
    }
    std::string err;
    if (!hooks.click(*o, err)) return fail(c, "a clickable button at " + w[1], err);
    return 0;
}

int ScenarioRunner::runCall(const ScenarioCommand& c) {
    const auto& w = c.words;
    auto [path, cls] = splitClassSuffix(w[1]);
    std::string problem;
    SceneObject* o = resolvePath(path, problem);
    if (!problem.empty()) return malformed(c, problem);
    if (!o) return fail(c, "an object at " + path, "no such object");
    const std::string& op = w[2];
    // Without a :Class suffix, the component is chosen by the operation it offers, so `call /Car
    // reset` reaches whichever component has reset.
    Component* target = pickComponent(*o, path, cls, [&](const Component& comp) { return comp.classInfo()->op(op) != nullptr; });
    if (!target) return fail(c, "a component with operation " + op + " on " + w[1], "none");
    Arg arg;
    if (w.size() > 3) {
        long long ll;
        double d;
        // Quotes force text. A bare 5 becomes an integer, 5.0 a float and on a string; the integer
        // is tried first because parseFloat would accept 5 as well. With no third word the Arg
        // stays as constructed.
        if (c.quoted[3]) arg = Arg::ofString(w[3]);
        else if (parseInt(w[3], ll)) arg = Arg::ofInt(ll);
        else if (parseFloat(w[3], d)) arg = Arg::ofFloat(d);
        else arg = Arg::ofString(w[3]);
    }
    std::string err;
    // An operation that can't be called gives the result 2, like a bad line, and not a failed
    // expectation.
    if (!Registry::call(*target, w[2], arg, err)) return malformed(c, "call failed: " + err);
    return 0;
}

// The text a player copied elsewhere: the headless platform's clipboard (what a paste reads) gets it.
int ScenarioRunner::runClipboard(const ScenarioCommand& c) {
    auto* tp = dynamic_cast<TestPlatform*>(&engine_.platform());
    if (!tp) return malformed(c, "clipboard needs the headless platform");
    // This lands after clipboardStart_, so a later `expect platform clipboard` also finds text
    // that the scenario put there itself.
    tp->clipboard.push_back(c.words[1]);
    return 0;
}

int ScenarioRunner::runKey(const ScenarioCommand& c) {
    if (c.words.size() < 3) {
        // The tap is only queued and no frame runs here; a later command has to run one before the
        // game can react.
        engine_.input().queueKeyTap(c.words[1]);
        return 0;
    }
    double d = 0;
    parseFloat(c.words[2], d);
    // The hold is set before the frames run, so it covers them from the first. The frames are
    // counted from the same seconds, which makes the command last as long as the hold.
    engine_.input().holdKey(c.words[1], float(d));
    runFrames(int(framesFor(d, frameTime_)));
    return 0;
}

// As the window's focus events: the next frame sees the focus go (or come back).
int ScenarioRunner::runFocus(const ScenarioCommand& c) {
    engine_.input().queueFocus(c.words[1] == "gained");
    return 0;
}

int ScenarioRunner::runHold(const ScenarioCommand& c) {
    // The autopilot hook serves as the sign that the vehicle module is present; hold itself never
    // calls it.
    if (!engine_.scenarioHooks().autopilot) return malformed(c, "hold is not available in this build (no vehicle module)");
    double d = 0;
    parseFloat(c.words[2], d);
    // All the controls are set before any frame runs, so they are held over the same frames. With
    // frames of 0.1 s, `hold gas+nitro 2` runs 20 frames once, not 20 for each name.
    for (const std::string& name : heldControls(c.words[1])) engine_.input().holdControl(name, float(d));
    runFrames(int(framesFor(d, frameTime_)));
    return 0;
}

int ScenarioRunner::runAutopilot(const ScenarioCommand& c) {
    auto& hooks = engine_.scenarioHooks();
    if (!hooks.autopilot) return malformed(c, "autopilot is not available in this build (no vehicle module)");
    std::string err;
    if (!hooks.autopilot(c.words[1] == "on", err)) return malformed(c, "autopilot: " + err);
    return 0;
}

int ScenarioRunner::runPref(const ScenarioCommand& c) {
    const auto& w = c.words;
    PrefStore& p = engine_.prefs();
    if (w[1] == "delete-all") { p.deleteAll(); return 0; }
    long long ll = 0;
    double d = 0;
    // checkPref has shown that the value fits, so narrowing to 32 bits keeps an integer exact and
    // a float finite.
    if (w[1] == "int") { parseInt(w[3], ll); p.setInt(w[2], int32_t(ll)); }
    else { parseFloat(w[3], d); p.setFloat(w[2], float(d)); }
    return 0;
}

int ScenarioRunner::runScreenshot(const ScenarioCommand& c) {
    auto& hooks = engine_.scenarioHooks();
    if (!hooks.screenshot) return malformed(c, "screenshot is not available in this build (no renderer)");
    std::string err;
    if (!hooks.screenshot(c.words[1], err)) return malformed(c, "screenshot failed: " + err);
    return 0;
}

int ScenarioRunner::runDump(const ScenarioCommand& c) {
    const std::string& what = c.words[1];
    if (what == "prefs") {
        for (auto& e : engine_.prefs().entries())
            std::cout << e.key << (e.isFloat ? " float " + fmtFloat(e.f) : " int " + std::to_string(e.i)) << "\n";
    } else if (what == "log") {
        for (auto& l : engine_.log().lines()) std::cout << l.text << "\n";
    } else {
        std::cout << "# scene " << (engine_.scenes().active() ? engine_.scenes().active()->name() : "(none)") << "\n";
        if (Scene* s = engine_.scenes().active())
            for (auto& r : s->roots()) dumpTree(*r, 0, std::cout);
        // Objects kept across loads are listed apart from the scene's own, so a reader can tell
        // which set a path was found in.
        std::cout << "# kept across loads\n";
        for (auto& r : engine_.scenes().persistent().roots()) dumpTree(*r, 0, std::cout);
    }
    // Flushed so that the dump is already out if a later command ends the run abruptly.
    std::cout.flush();
    return 0;
}

int ScenarioRunner::runExpect(const ScenarioCommand& c) {
    const Expectation* e = findExpectation(c.words[1]);
    if (!e) return malformed(c, "unknown expectation '" + c.words[1] + "'");
    return (this->*e->run)(c);
}

// Expectations ----------------------------------------------------------------------------------------

int ScenarioRunner::expectPref(const ScenarioCommand& c) {
    const auto& w = c.words;
    PrefStore& p = engine_.prefs();
    double d = 0;
    parseFloat(w[4], d);
    bool isFloat = false, present = false;
    // The stored kind decides which getter is used, so the entries are searched for the key first.
    for (auto& e : p.entries())
        if (e.key == w[2]) { isFloat = e.isFloat; present = true; }
    // For a key that isn't stored, the way the number is written picks the getter: 0.0 asks for
    // the float default and 0 for the integer one.
    bool valueLooksFloat = w[4].find_first_of(".eE") != std::string::npos;
    if ((present && isFloat) || (!present && valueLooksFloat)) {
        float got = p.getFloat(w[2]);
        if (std::fabs(double(got) - d) > 1e-6) return fail(c, "pref " + w[2] + " == " + w[4], fmtFloat(got));
    } else {
        int32_t got = p.getInt(w[2]);
        // Integers are compared exactly, as doubles: a stored 3 equals 3 and also 3.0, but not
        // 3.5. Floats above get a small tolerance, because a decimal such as 0.1 has no exact
        // float.
        if (double(got) != d) return fail(c, "pref " + w[2] + " == " + w[4], std::to_string(got));
    }
    return 0;
}

int ScenarioRunner::expectLog(const ScenarioCommand& c) {
    const auto& w = c.words;
    const std::string& what = w[1];
    bool found = false;
    auto& lines = engine_.log().lines();
    // The whole line must match, not a part of it, and the search starts at this run's first line.
    // It looks at what has been written so far, so a no-log line says nothing about later frames.
    for (size_t i = logStart_; i < lines.size() && !found; ++i) found = lines[i].text == w[2];
    if (what == "log" && !found) return fail(c, "log line \"" + w[2] + "\"", "no such line");
    if (what == "no-log" && found) return fail(c, "no log line \"" + w[2] + "\"", "the line was written");
    return 0;
}

int ScenarioRunner::expectState(const ScenarioCommand& c) {
    const auto& w = c.words;
    std::string problem;
    SceneObject* o = resolvePath(w[2], problem);
    if (!problem.empty()) return malformed(c, problem);
    // "active" needs every parent to be active too, so an object that is switched on under an
    // inactive parent counts as inactive. The words are those of the command, which lets one
    // comparison serve all three forms.
    std::string state = !o ? "missing" : (o->activeInHierarchy() ? "active" : "inactive");
    if (state != w[1]) return fail(c, w[2] + " " + w[1], state);
    return 0;
}

int ScenarioRunner::expectText(const ScenarioCommand& c) {
    const auto& w = c.words;
    std::string problem;
    SceneObject* o = resolvePath(w[2], problem);
    if (!problem.empty()) return malformed(c, problem);
    if (!o) return fail(c, "a label at " + w[2], "no such object");
    // The first live component with a field named text decides the outcome, right or wrong; later
    // ones aren't tried.
    for (auto& comp : o->components()) {
        if (!comp->alive() || !comp->classInfo()) continue;
        const FieldInfo* f = comp->classInfo()->field("text");
        if (!f) continue;
        json v = f->codec->save(f->address(*comp));
        // A value that isn't a string is compared in its JSON form, so a number 3 can be matched
        // by "3".
        std::string got = v.is_string() ? v.get<std::string>() : v.dump();
        // `has`: the text holds TEXT somewhere (a line with a time a frame may move).
        const bool holds = w[3] == "has" ? got.find(w[4]) != std::string::npos : got == w[4];
        if (!holds) return fail(c, std::string(w[3] == "has" ? "a text holding \"" : "text \"") + w[4] + "\" at " + w[2],
                                "\"" + got + "\"");
        return 0;
    }
    return fail(c, "a label at " + w[2], "an object without text");
}

int ScenarioRunner::expectScene(const ScenarioCommand& c) {
    Scene* s = engine_.scenes().active();
    std::string got = s ? s->name() : "(none)";
    if (got != c.words[2]) return fail(c, "scene " + c.words[2], got);
    return 0;
}

int ScenarioRunner::expectNear(const ScenarioCommand& c) {
    const auto& w = c.words;
    std::string problem;
    SceneObject* o = resolvePath(w[2], problem);
    if (!problem.empty()) return malformed(c, problem);
    if (!o) return fail(c, w[2] + " near a point", "no such object");
    double x, y, z, tol;
    parseFloat(w[3], x);
    parseFloat(w[4], y);
    parseFloat(w[5], z);
    parseFloat(w[6], tol);
    Vec3 p = o->transform().position();
    double dist = std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z));
    // The limit itself passes: an object at (3, 4, 0) is 5 away from (0, 0, 0) and meets a
    // tolerance of 5.
    if (dist > tol)
        return fail(c, w[2] + " within " + w[6] + " of (" + w[3] + ", " + w[4] + ", " + w[5] + ")",
                    "(" + fmtFloat(p.x) + ", " + fmtFloat(p.y) + ", " + fmtFloat(p.z) + ")");
    return 0;
}

int ScenarioRunner::expectNumber(const ScenarioCommand& c) {
    const auto& w = c.words;
    const std::string& what = w[1];
    double d = 0;
    parseFloat(w[3], d);
    double got = 0;
    if (what == "time-scale") {
        // The time scale comes straight from the engine, while the volume needs a hook that the
        // audio module supplies; without one the line is refused rather than read as 0.
        got = engine_.time().timeScale;
    } else {
        auto& hooks = engine_.scenarioHooks();
        if (!hooks.listenerVolume) return malformed(c, "listener-volume is not available in this build (no audio module)");
        got = hooks.listenerVolume();
    }
    if (std::fabs(got - d) > 1e-6) return fail(c, what + " == " + w[3], fmtFloat(got));
    return 0;
}

int ScenarioRunner::expectField(const ScenarioCommand& c) {
    auto& w = c.words;
    auto [path, cls] = splitClassSuffix(w[2]);
    const std::string& name = w[3];
    const std::string& wantWord = w[5];
    std::string problem;
    SceneObject* o = resolvePath(path, problem);
    if (!problem.empty()) return malformed(c, problem);
    if (!o) return fail(c, "an object at " + path, "no such object");
    Component* comp = pickComponent(*o, path, cls, [&](const Component& k) { return k.classInfo()->field(name) != nullptr; });
    // Null covers both cases: no component was found, or the one named by :Class has no such
    // field.
    const FieldInfo* f = comp && comp->classInfo() ? comp->classInfo()->field(name) : nullptr;
    if (!f) return fail(c, "a component with field " + name + " on " + w[2], "none");
    const void* addr = f->address(*comp);
    // Puts back the quotes that tokenize removed, so the message shows the value as the scenario
    // wrote it.
    std::string expected = "field " + name + " == " + (c.quoted[5] ? "\"" + wantWord + "\"" : wantWord);

    // A single reference: the path of its object, or none. A path of another form (tag:, class:) is
    // compared by the object it names.
    std::vector<SceneObject*> refs;
    // Both tests are needed: a list can hold object references as well, but it is compared further
    // down by its saved form.
    if (f->codec->referencedObjects(addr, refs) && std::string(f->codec->typeName()) == "reference") {
        SceneObject* got = refs.empty() ? nullptr : refs[0];
        std::string gotText = got ? got->path() : "none";
        bool same;
        if (wantWord == "none") {
            same = got == nullptr;
        } else if (!c.quoted[5] && (wantWord.rfind("tag:", 0) == 0 || wantWord.rfind("class:", 0) == 0)) {
            std::string p;
            // Resolved only now, so the wanted object is the one that exists at this moment. A
            // malformed path is therefore found here and gives the result 2.
            SceneObject* want = resolvePath(wantWord, p);
            if (!p.empty()) return malformed(c, p);
            // A wanted object that doesn't exist never matches, not even an empty reference;
            // `none` is the way to ask for that.
            same = want && want == got;
        } else {
            same = got && gotText == wantWord;
        }
        if (!same) return fail(c, expected, gotText);
        return 0;
    }

    // The field is compared in its saved form, so one path serves every type that has a codec.
    json got = f->codec->save(addr);
    json want;
    double d;
    // The way the word is written gives its type, tried in this order: quoted text, true or false,
    // none, a number, a list or record, and finally bare text. The order matters, since the last
    // case accepts anything.
    if (c.quoted[5]) want = wantWord;
    else if (wantWord == "true" || wantWord == "false") want = wantWord == "true";
    else if (wantWord == "none") want = nullptr;
    else if (parseFloat(wantWord, d)) want = d;
    else if (!wantWord.empty() && (wantWord[0] == '[' || wantWord[0] == '{')) {
        // The false turns exceptions off, so bad JSON comes back as a discarded value and can be
        // reported with its line.
        want = json::parse(wantWord, nullptr, false);
        if (want.is_discarded()) return malformed(c, "expect field: '" + wantWord + "' is not a valid list or record");
    } else {
        want = wantWord;  // a bare word compares as text (a path, a name)
    }
    // A wanted value of the wrong type could never match, so it is reported as a mistake in the
    // scenario (2) and not as a failure of the game (1). The same goes for numbers below.
    if (got.is_boolean() && !want.is_boolean())
        return malformed(c, "expect field: " + name + " is true or false, not " + wantWord);
    if (got.is_number() && !want.is_number())
        return malformed(c, "expect field: " + name + " is a number, not " + wantWord);
    if (!sameValue(got, want)) return fail(c, expected, showValue(got));
    return 0;
}

int ScenarioRunner::expectPlatform(const ScenarioCommand& c) {
    auto* tp = dynamic_cast<TestPlatform*>(&engine_.platform());
    if (!tp) return malformed(c, "expect platform needs the recording test platform: run the scenario with --headless");
    const std::string& kind = c.words[2];
    if (kind == "quit") {
        // Any quit request since the run began is enough; the count is compared with its mark from
        // run().
        if (tp->quitRequests <= quitStart_) return fail(c, "a quit request", "none");
        return 0;
    }
    const std::string& text = c.words[3];
    const std::vector<std::string>& list = kind == "opened" ? tp->openedUrls : kind == "shared" ? tp->shared : tp->clipboard;
    // Must pick the same kind as the list above, since each list has its own mark. Entries before
    // the mark were there when the run began and are ignored.
    size_t from = kind == "opened" ? openedStart_ : kind == "shared" ? sharedStart_ : clipboardStart_;
    std::string seen;
    for (size_t i = from; i < list.size(); ++i) {
        if (list[i] == text) return 0;
        // Collects the entries passed over, so that a failure shows what did arrive, such as "a",
        // "b". Any match in the list is enough, whatever its position.
        seen += (seen.empty() ? "\"" : ", \"") + list[i] + "\"";
    }
    const char* what = kind == "opened" ? "an opened address" : kind == "shared" ? "a shared text" : "a clipboard text";
    return fail(c, std::string(what) + " \"" + text + "\"", seen.empty() ? "none" : seen);
}

}  // namespace sky

/*
 * Guards the reading of JSON files against sizes and nesting that would exhaust memory or the
 * stack, and frees large documents without holding up the caller. A file goes through the limited
 * reader, then the size check, then a scan for nesting depth, and only then to the parser; the
 * first stage that fails writes the message and ends the load. Text already in memory enters at
 * the size check. The only state kept between calls is the list of pending background frees,
 * guarded by a mutex.
 */
#include "engine/io/load_limits.h"

#include <chrono>
#include <future>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/core/jobs.h"
#include "engine/core/object.h"
#include "engine/io/load_context.h"
#include "engine/io/read_file.h"

namespace sky {

namespace {

// Finds the first place where lists and records nest deeper than the limit, before the parser sees the
// text: everything that walks a document afterwards may then recurse. Returns the JSON path of the
// value that went too deep, or "" when the text stays within the limit. Not a validator: bad JSON is
// left for the parser to report.
std::string tooDeepAt(const std::string& text, size_t limit) {
    // One open list or record; a list tracks the index of its current item, a record the key of
    // its current value, so the stack spells out a JSON path at any moment.
    struct Frame {
        bool array;
        size_t index = 0;
        std::string key;
    };
    std::vector<Frame> stack;
    std::string lastString;
    // With a limit of 2, {"a":[[1]]} pushes the record, notes the key "a", pushes the first list,
    // and stops at the second with the path "/a/0".
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        switch (ch) {
            case '"': {
                // Strings are skipped whole, so brackets, commas and colons inside them don't
                // count. A backslash skips two characters, which keeps an escaped quote from
                // ending the string; that step can carry i past the end, hence the min on the
                // length.
                size_t start = ++i;
                while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
                if (!stack.empty() && !stack.back().array) lastString = text.substr(start, std::min(i, text.size()) - start);
                break;
            }
            case ':':
                // A string becomes a key only once its colon arrives, so string values in a record
                // leave the current key alone.
                if (!stack.empty() && !stack.back().array) stack.back().key = lastString;
                break;
            case ',':
                if (!stack.empty() && stack.back().array) ++stack.back().index;
                break;
            case '[':
            case '{':
                // Checked before the push, so exactly `limit` open levels pass and the next
                // opening bracket is reported.
                if (stack.size() >= limit) {
                    std::vector<std::string> segments;
                    for (const Frame& f : stack) segments.push_back(f.array ? std::to_string(f.index) : f.key);
                    return jsonPath(segments);
                }
                stack.push_back({ch == '['});
                break;
            case ']':
            case '}':
                // A stray closing bracket on an empty stack is ignored here; the parser reports
                // it.
                if (!stack.empty()) stack.pop_back();
                break;
            default:
                break;
        }
    }
    return "";
}

}  // namespace

namespace {
// Reached only for text handed in directly: parseJsonFile gets oversized files refused by the
// reader, which stops early and so can't tell the full size.
std::string tooBig(const std::string& file, size_t size) {
    return file + ": at /: the file is " + std::to_string(size) + " bytes; a scene or template file may have at most " +
           std::to_string(limits::kMaxFileBytes) + " (split it into templates)";
}
}  // namespace

bool parseJsonText(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error) {
    if (text.size() > limits::kMaxFileBytes) {
        error = tooBig(file, text.size());
        return false;
    }
    if (std::string at = tooDeepAt(text, limits::kMaxJsonDepth); !at.empty()) {
        error = file + ": at " + at + ": lists and records nest deeper than " + std::to_string(limits::kMaxJsonDepth) +
                " levels; flatten the file";
        return false;
    }
    // `out` is assigned only if the parse succeeds; on failure it keeps what it held.
    try {
        out = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        error = file + ": at /: not valid JSON (" + e.what() + ")";
        return false;
    }
    return true;
}

bool parseJsonFile(const std::string& path, const std::string& file, nlohmann::json& out, std::string& error,
                   size_t* bytes, ReadProblem* problem) {
    std::string text, why;
    ReadProblem p = ReadProblem::None;
    // The outcome goes into a local first because `problem` may be null, while the branch below
    // needs it in any case.
    const bool read = readRegularFile(path, limits::kMaxFileBytes, text, why, &p);
    if (problem) *problem = p;
    // Filled in on failure too: the reader empties `text` when it fails, so the size is then 0.
    if (bytes) *bytes = text.size();
    if (!read) {
        if (p == ReadProblem::TooBig)
            error = file + ": at /: the file holds more than " + std::to_string(limits::kMaxFileBytes) +
                    " bytes; a scene or template file may have at most " + std::to_string(limits::kMaxFileBytes) +
                    " (split it into templates)";
        else
            error = why.rfind(file, 0) == 0 ? why : file + ": " + why;  // the name once, when the path is it
        return false;
    }
    return parseJsonText(text, file, out, error);
}

void releaseJson(nlohmann::json&& doc, size_t bytes) {
    constexpr size_t kFreeAsideFrom = 64 * 1024;
    // The size of the text stands in for the cost of freeing. Below 65536 bytes, or for a lone
    // value that is neither list nor record, a task would gain nothing.
    if (bytes < kFreeAsideFrom || !doc.is_structured()) {
        doc = nlohmann::json();
        return;
    }
    static std::mutex m;
    static std::vector<std::future<void>> freeing;  // joined at exit
    std::lock_guard<std::mutex> lock(m);
    // Drops the tasks that have finished, without waiting for the others, so the list doesn't grow
    // with each document released.
    std::erase_if(freeing, [](std::future<void>& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    try {
        freeing.push_back(startJob([d = std::move(doc)]() mutable { d = nlohmann::json(); }));
    } catch (const std::system_error&) {
        // No thread to be had: the document went with the task that never started, here.
    }
}

TreeShape shapeOf(const SceneObject& root) {
    TreeShape s;
    // An explicit stack replaces recursion; each entry carries its own depth, so the visiting
    // order doesn't matter. A root with two children, one of which has a child, gives 4 objects
    // and depth 3.
    std::vector<std::pair<const SceneObject*, size_t>> todo{{&root, 1}};
    while (!todo.empty()) {
        auto [o, depth] = todo.back();
        todo.pop_back();
        ++s.objects;
        s.depth = std::max(s.depth, depth);
        for (auto& ch : o->children()) todo.emplace_back(ch.get(), depth + 1);
    }
    return s;
}

}  // namespace sky

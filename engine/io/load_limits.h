// How big scene and template files may get, and the checked reader of every JSON file the engine reads
// (scenes, templates, materials, the build list, the ad settings). Every limit is one the engine can
// honour without running out of stack or memory; a file past one fails its load whole with
// "FILE: at JSONPATH: PROBLEM" naming the limit (docs/scenes.md lists them). Pure functions, callable
// from any thread.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/read_file.h"

namespace sky {

class SceneObject;

namespace limits {
inline constexpr size_t kMaxFileBytes = 64u << 20;       // one scene or template file
inline constexpr size_t kMaxJsonDepth = 2048;            // nested lists and records in a file
inline constexpr size_t kMaxObjectDepth = 1000;          // a root and 999 generations below it
inline constexpr size_t kMaxObjectsPerFile = 100000;     // with every template copy counted in full
inline constexpr size_t kMaxListItems = 100000;          // items of one list field (path points, ...)
}  // namespace limits

// Reads the file at `path` (a regular file of at most kMaxFileBytes, through readRegularFile: a FIFO or
// a device is refused, never waited on or read without end) and parses it; `file` is the name used in
// messages. False with `error` set to "FILE: at JSONPATH: PROBLEM" when it is too big, nested too deep
// or not valid JSON, or "FILE: WHY" when it could not be read ("FILE: PATH is not a regular file (a
// FIFO)"); `problem` says which read problem it was (None for a parse failure). `bytes`, when given,
// receives the size of the text (for releaseJson).
bool parseJsonFile(const std::string& path, const std::string& file, nlohmann::json& out, std::string& error,
                   size_t* bytes = nullptr, ReadProblem* problem = nullptr);
bool parseJsonText(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error);
// Frees a document parsed from `bytes` of text: a large one on a worker thread (tearing down the tens of
// thousands of nodes of a level takes a millisecond or two the loader need not wait for), a small one
// here. The process waits for the last ones at exit.
void releaseJson(nlohmann::json&& doc, size_t bytes);

// Objects in the tree below `root` (itself included) and its depth (1 for a lone object), without
// recursion.
struct TreeShape {
    size_t objects = 0;
    size_t depth = 0;
};
TreeShape shapeOf(const SceneObject& root);

}  // namespace sky

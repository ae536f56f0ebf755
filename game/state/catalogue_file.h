// What the game's catalogue readers (levels, cars) share: reading a file the tools write, checking that
// the entries of its list stand in index order, and keeping one parsed copy per assets folder, so tests
// with folders of their own each see their own file. A catalogue class C is default-constructible and has
// `bool parse(const std::string& text, std::string& error)` and a `loadFile` that calls load() below.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace game::catalogue {

// The whole file; false with `error` set when it cannot be read.
bool readText(const std::string& path, std::string& text, std::string& error);

// Reads the file at `path` into `c` through its parse(); a file that cannot be read leaves `c` empty.
template <class C>
bool load(C& c, const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, text, error)) {
        c = C{};
        return false;
    }
    return c.parse(text, error);
}

// Entry `i` of the list `key` ("levels", "cars"): an object whose "index" is `i`. Sets `at` to its JSON
// path ("at /levels/3"); false with `error` naming that path when the entry is not so.
bool entryInOrder(const nlohmann::json& entry, const char* key, size_t i, std::string& at, std::string& error);

// The catalogue `file` (relative to the assets folder) of the running engine, read on first use. A
// missing or bad file logs one line naming the tool that writes it and yields an empty catalogue.
template <class C>
const C& current(const char* file, const char* writtenBy) {
    static std::map<std::string, C> cache;
    auto& assets = sky::engine().assets();
    if (auto it = cache.find(assets.dir()); it != cache.end()) return it->second;
    C c;
    std::string error;
    if (!c.loadFile(assets.pathOf(file), error))
        sky::logError(std::string(file) + ": " + error + "; run " + writtenBy + " to write it");
    return cache.emplace(assets.dir(), std::move(c)).first->second;
}

}  // namespace game::catalogue

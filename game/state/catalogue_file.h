// What the game's catalogue readers (levels, cars) share: reading a file the tools write, and keeping one
// parsed copy per assets folder, so tests with folders of their own each see their own file. A catalogue
// class C has `bool loadFile(const std::string& path, std::string& error)`. Main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace game::catalogue {

// The whole file; false with `error` set when it cannot be read.
bool readText(const std::string& path, std::string& text, std::string& error);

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

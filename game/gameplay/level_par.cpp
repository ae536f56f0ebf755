#include "game/gameplay/level_par.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace game {

namespace {

std::map<int, ParTimes> loadPar(const std::string& path) {
    std::map<int, ParTimes> out;
    std::ifstream in(path);
    if (!in) return out;
    try {
        const auto doc = nlohmann::json::parse(in);
        for (const auto& entry : doc.at("levels")) {
            if (!entry.contains("par")) continue;
            const auto& par = entry.at("par");
            ParTimes p{par.at("gold").get<float>(), par.at("silver").get<float>(), par.at("bronze").get<float>()};
            out[entry.at("index").get<int>()] = p;
        }
    } catch (const std::exception& e) {
        sky::logError(path + ": cannot read the par times (" + e.what() + "); run tools/levels/build_levels.py");
    }
    return out;
}

}  // namespace

ParTimes levelParTimes(int level) {
    static std::string loadedFrom;
    static std::map<int, ParTimes> par;
    const std::string path = sky::engine().assets().pathOf("levels/catalogue.json");
    if (path != loadedFrom) {
        par = loadPar(path);
        loadedFrom = path;
    }
    auto it = par.find(level);
    return it == par.end() ? ParTimes{} : it->second;
}

}  // namespace game

/*
 * Reads the level list into a local vector and swaps it in only when every entry has passed, so a
 * failed parse leaves no levels. Title and template are required, while par times are optional.
 * Lookups go through entry(), whose index is the position in the file because parsing enforces
 * that order.
 */
#include "game/state/level_catalogue.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "game/state/catalogue_file.h"

namespace game {

bool LevelCatalogue::parse(const std::string& text, std::string& error) {
    levels_.clear();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    // contains() has to come before doc["levels"], since that operator on a non-const object would
    // insert a null for an absent key.
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = "at /levels: expected a list of levels";
        return false;
    }
    std::vector<LevelEntry> out;
    const auto& list = doc["levels"];
    // The menu makes a tile per level: a bound that any real catalogue stays far below.
    constexpr size_t kMaxLevels = 1000;
    if (list.size() > kMaxLevels) {
        error = "at /levels: " + std::to_string(list.size()) + " levels; a catalogue may list at most " +
                std::to_string(kMaxLevels);
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        std::string at;
        // Runs first because the find() calls below need an object, and because its path starts
        // every later message.
        if (!catalogue::entryInOrder(e, "levels", i, at, error)) return false;
        auto title = e.find("title");
        auto tpl = e.find("template");
        if (title == e.end() || !title->is_string()) {
            error = at + "/title: expected a text";
            return false;
        }
        if (tpl == e.end() || !tpl->is_string()) {
            error = at + "/template: expected a text such as \"template:levels/level00\"";
            return false;
        }
        LevelEntry entry{static_cast<int>(i), title->get<std::string>(), tpl->get<std::string>()};
        auto par = e.find("par");
        // A par that is absent or not an object is no error; the entry then keeps the default
        // times of LevelEntry.
        if (par != e.end() && par->is_object()) {
            auto gold = par->find("gold"), silver = par->find("silver"), bronze = par->find("bronze");
            // Checks each time that is present, even if the others are missing, before the
            // narrowing to float: 1e300 would not fit. The negated comparison also refuses NaN. A
            // value that is not a number passes here and is dealt with by the next test.
            for (auto [key, v] : {std::pair{"gold", gold}, std::pair{"silver", silver}, std::pair{"bronze", bronze}})
                if (v != par->end() && v->is_number() && !(std::fabs(v->get<double>()) <= 1e9)) {
                    error = at + "/par/" + key + ": a par time is a finite number of seconds (at most 1e9)";
                    return false;
                }
            // The three times are taken together or not at all: gold 60 and silver 75 without a
            // bronze leave all three at their defaults.
            if (gold != par->end() && silver != par->end() && bronze != par->end() && gold->is_number() &&
                silver->is_number() && bronze->is_number()) {
                entry.parGold = gold->get<float>();
                entry.parSilver = silver->get<float>();
                entry.parBronze = bronze->get<float>();
            }
        }
        out.push_back(std::move(entry));
    }
    levels_ = std::move(out);
    return true;
}

bool LevelCatalogue::loadFile(const std::string& path, std::string& error) {
    return catalogue::load(*this, path, error);
}

// The reference stays valid for the rest of the run, because the cache behind it is a static map
// that drops no entries.
const LevelCatalogue& LevelCatalogue::current() {
    return catalogue::current<LevelCatalogue>(kCatalogueFile, "tools/levels/build_levels.py");
}

const LevelEntry* LevelCatalogue::entry(int index) const { return sky::checkedAt(levels_, index, "level catalogue"); }

// Players count from 1, so index 0 titled "Harbour" gives "Level 1: Harbour". An index outside the
// list gives an empty text.
std::string LevelCatalogue::displayTitle(int index) const {
    const LevelEntry* e = entry(index);
    if (!e) return {};
    return "Level " + std::to_string(index + 1) + ": " + e->title;
}

}  // namespace game

/*
 * Registers a maker that turns names such as "level07" into level templates. The source callback
 * maps a name to its track file, and the make callback builds that file and hands over the level
 * document.
 */
#include "game/track/level_templates.h"

#include <cctype>
#include <string>

#include "engine/io/template.h"
#include "game/track/track_builder.h"

namespace game::track {
namespace {

// "level07" -> 7; -1 for any other name (no level index has more than three digits).
int levelIndex(const std::string& name) {
    // The length limits allow two or three digits after "level", so "level7" is refused while
    // "level07" and "level123" pass.
    if (name.size() < 7 || name.size() > 8 || name.compare(0, 5, "level") != 0) return -1;
    int index = 0;
    for (size_t i = 5; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
        // For "level12" the index goes 0, 1, 12.
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

}  // namespace

void registerLevelTemplates() {
    sky::TemplateMaker maker;
    maker.source = [](const std::string& name) {
        return levelIndex(name) < 0 ? std::string() : "levels/" + name + ".track.json";
    };
    maker.make = [](const std::string& name, const std::string& rel, const std::string& path, nlohmann::json& doc,
                    std::string& error) {
        BuiltLevel built;
        if (!buildLevelFile(path, levelIndex(name), built, error, rel)) return false;
        // Moved, since the build is local and nothing else reads it afterwards.
        doc = std::move(built.level);
        return true;
    };
    sky::registerTemplateMaker("levels", std::move(maker));
}

}  // namespace game::track

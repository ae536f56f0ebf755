// The track builder: a track file (docs/levels.md, "The track format") becomes, in memory, its level
// template — the scene-file JSON the template loader reads (buildObject in engine/io/scene_file.h) — and
// its entry of the marker list. The game's level templates are made by it at load (level_templates.h);
// tests/track proves it gives the same objects, fields and numbers as tools/levels/build_levels.py for
// every built-in level.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game::track {

struct BuiltLevel {
    nlohmann::json level;   // the template root "Level NN"
    nlohmann::json marker;  // {"index", "title", "finish", "movable"} as in assets/levels/markers.json
    double length = 0;      // along the driving line, metres
    size_t pieces = 0;
};

enum class Output {
    Template,    // the level template and the marker
    LayoutOnly,  // the walk and every check, the marker, no template (level stays null)
};

// Builds the track file text `text` named `fileName` (the name the messages give) as level `index`.
// False with `error` set to one line, "level07.track.json: piece 7: unknown piece 'spiral'", for a bad one.
bool buildLevel(const std::string& fileName, const std::string& text, int index, BuiltLevel& out, std::string& error,
                Output output = Output::Template);
// The same from a file, named in the messages `fileName` (default: the file's own name).
bool buildLevelFile(const std::filesystem::path& path, int index, BuiltLevel& out, std::string& error,
                    const std::string& fileName = {});
// The marker list of the levels in order: {"levels": [marker, ...]}.
nlohmann::json markerList(const std::vector<BuiltLevel>& levels);

}  // namespace game::track

/*
 * Turns the text of a track file into a level's template and marker, by parsing it, walking it
 * with a Layout and reading the results off that. The file variant only adds a size-limited read
 * and its messages, then goes the same way. A bad track travels as a TrackError until buildLevel
 * turns it into false and one line of text.
 */
#include "game/track/track_builder.h"

#include <fstream>
#include <sstream>

#include "engine/io/read_file.h"
#include "game/track/track_layout.h"
#include "game/track/track_output.h"

namespace game::track {

bool buildLevel(const std::string& fileName, const std::string& text, int index, BuiltLevel& out, std::string& error,
                Output output) {
    try {
        const Json doc = parseTrackText(text, fileName);
        if (!doc.is_object()) throw TrackError(fileName + ": a track file is a JSON object with \"pieces\"");
        Layout lay(fileName, doc, index);
        // The walk has to come first: the marker, the length and the template are all read from
        // what it leaves in lay. A track refused during it leaves `out` as it was.
        lay.run();
        out.level = output == Output::Template ? levelTemplate(lay) : Json();
        out.marker = levelMarker(lay);
        out.length = lay.s;
        out.pieces = doc["pieces"].size();
        return true;
    } catch (const TrackError& e) {
        // Only TrackError is caught; other exceptions pass to the caller.
        error = e.what();
        return false;
    }
}

bool buildLevelFile(const std::filesystem::path& path, int index, BuiltLevel& out, std::string& error,
                    const std::string& fileName) {
    const std::string name = fileName.empty() ? path.filename().string() : fileName;
    std::string text, why;
    sky::ReadProblem problem = sky::ReadProblem::None;
    if (!sky::readRegularFile(path.string(), kMaxTrackBytes, text, why, &problem)) {
        if (problem == sky::ReadProblem::TooBig)
            error = format("%s: the file is more than %zu bytes; a track file is at most %zu", name.c_str(), kMaxTrackBytes,
                           kMaxTrackBytes);
        else if (problem == sky::ReadProblem::NotRegular)
            error = name + ": " + why;
        else
            error = name + ": cannot be read";
        return false;
    }
    return buildLevel(name, text, index, out, error);
}

nlohmann::json markerList(const std::vector<BuiltLevel>& levels) {
    Json list = Json::array();
    for (const BuiltLevel& l : levels) list.push_back(l.marker);
    return {{"levels", std::move(list)}};
}

}  // namespace game::track

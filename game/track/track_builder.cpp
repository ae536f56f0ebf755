#include "game/track/track_builder.h"

#include <fstream>
#include <sstream>

#include "game/track/track_layout.h"
#include "game/track/track_output.h"

namespace game::track {

bool buildLevel(const std::string& fileName, const std::string& text, int index, BuiltLevel& out, std::string& error,
                Output output) {
    try {
        const Json doc = parseTrackText(text, fileName);
        if (!doc.is_object()) throw TrackError(fileName + ": a track file is a JSON object with \"pieces\"");
        Layout lay(fileName, doc, index);
        lay.run();
        out.level = output == Output::Template ? levelTemplate(lay) : Json();
        out.marker = levelMarker(lay);
        out.length = lay.s;
        out.pieces = doc["pieces"].size();
        return true;
    } catch (const TrackError& e) {
        error = e.what();
        return false;
    }
}

bool buildLevelFile(const std::filesystem::path& path, int index, BuiltLevel& out, std::string& error,
                    const std::string& fileName) {
    const std::string name = fileName.empty() ? path.filename().string() : fileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = name + ": cannot be read";
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > std::streamoff(kMaxTrackBytes)) {
        error = format("%s: the file is %lld bytes; a track file is at most %zu", name.c_str(), (long long)size,
                       kMaxTrackBytes);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return buildLevel(name, ss.str(), index, out, error);
}

nlohmann::json markerList(const std::vector<BuiltLevel>& levels) {
    Json list = Json::array();
    for (const BuiltLevel& l : levels) list.push_back(l.marker);
    return {{"levels", std::move(list)}};
}

}  // namespace game::track

#include "game/editor/editor_session.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"

namespace game::editor {

EditorSession& session() {
    static EditorSession s;
    return s;
}

track::CustomTrack EditorSession::customTrack() const {
    track::CustomTrack t;
    t.id = id;
    t.title = edit.document().value("title", "My track");
    t.author = author;
    t.authorTimeMs = currentAuthorTime();
    t.track = edit.document();
    return t;
}

bool storeTrack(const track::CustomTrack& t, bool published, std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const std::string prefs = sky::engine().config().prefsPath;
    if (prefs.empty()) {
        error = "this run keeps nothing on disk";
        return false;
    }
    // The file name comes from the title, reduced to letters, digits and dashes: never a path.
    std::string name;
    for (char c : t.title) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += char(std::tolower(static_cast<unsigned char>(c)));
        else if (!name.empty() && name.back() != '-') name += '-';
        if (name.size() >= 40) break;
    }
    while (!name.empty() && name.back() == '-') name.pop_back();
    if (name.empty()) name = "track";
    const fs::path folder = fs::path(prefs).parent_path() / "tracks";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / (name + ".track.json");
    const fs::path temp = folder / (name + ".track.json.tmp");
    nlohmann::json doc = t.track;
    doc["title"] = t.title;
    doc["author"] = t.author;
    doc["authorTimeMs"] = t.authorTimeMs;
    doc["published"] = published;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(1);
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        return false;
    }
    path = file.string();
    return true;
}

}  // namespace game::editor

/*
 * Decides whether a path stays inside a folder after links are resolved, and builds paths below
 * the data folder on top of that test. Nothing is created or opened here.
 */
#include "engine/io/data_path.h"

#include <filesystem>
#include <system_error>

namespace sky {

namespace fs = std::filesystem;

// The root itself counts as inside. A path that cannot be resolved is treated as outside.
bool staysInside(const std::string& root, const std::string& path) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) return false;
    const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    // Compared part by part: "/data/game2" is not inside "/data/game".
    auto b = base.begin(), t = target.begin();
    for (; b != base.end(); ++b, ++t) {
        // A root written "/data/game/" ends in an empty part that would match nothing in
        // "/data/game/x".
        if (b->empty() && std::next(b) == base.end()) break;  // a trailing "/" of the root
        if (t == target.end() || *b != *t) return false;
    }
    return true;
}

bool pathInDataFolder(const std::string& dataDir, const std::string& relative, std::string& out, std::string& why) {
    // Cleared first, so `out` is empty after every refusal.
    out.clear();
    if (dataDir.empty()) {
        why = "there is no data folder (the store is in memory)";
        return false;
    }
    const fs::path rel(relative);
    // The root tests also catch Windows forms such as "C:x", which is not absolute yet would
    // replace the data folder when joined.
    if (relative.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        why = "'" + relative + "' must be a folder inside the data folder, named relative to it";
        return false;
    }
    // Whole parts are compared: "a..b" passes, while "a/../b" is refused even though it would stay
    // inside.
    for (const fs::path& part : rel)
        if (part == "..") {
            why = "'" + relative + "' may not hold \"..\": it must stay inside the data folder";
            return false;
        }
    const std::string joined = (fs::path(dataDir) / rel).string();
    if (!staysInside(dataDir, joined)) {
        why = "'" + relative + "' leaves the data folder through a symbolic link";
        return false;
    }
    out = joined;
    return true;
}

}  // namespace sky

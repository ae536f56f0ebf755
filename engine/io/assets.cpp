/*
 * Locates the assets folder, turns relative asset names into checked paths, and loads assets
 * through per-type loaders behind a shared cache.
 */
#include "engine/io/assets.h"

#include <filesystem>
#include "engine/io/data_path.h"

namespace sky {

std::string findAssetsFolder(const std::string& exePath, const std::vector<std::string>& nearExe,
                             const std::string& fallback) {
    namespace fs = std::filesystem;
    if (exePath.empty()) return fallback;
    // With the executable /opt/game/bin/run, "../share/skyway" becomes /opt/game/share/skyway.
    const fs::path exeDir = fs::path(exePath).parent_path();
    for (const std::string& rel : nearExe) {
        fs::path dir = (exeDir / rel).lexically_normal();
        // With an error code, a candidate that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (fs::is_regular_file(dir / "build.json", ec)) {
            std::string s = dir.string();
            // A candidate such as "assets/" keeps its slash through normalising; it is cut because
            // pathOf adds its own. The size test spares a bare "/".
            if (s.size() > 1 && s.back() == '/') s.pop_back();
            return s;
        }
    }
    return fallback;
}

std::string AssetRegistry::pathOf(const std::string& relative) const {
    // A plain text search, so a name like "a..b" is refused too.
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos) return "";
    std::string path = dir_.empty() ? relative : dir_ + "/" + relative;
    // Symbolic links are followed, and what they lead to must still be in the assets folder: a scene
    // linked to a file elsewhere is not read.
    if (!staysInside(dir_.empty() ? "." : dir_, path)) return "";
    return path;
}

std::string AssetRegistry::refusal(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos)
        return relative + ": an asset is named relative to the assets folder, without \"..\"";
    if (pathOf(relative).empty()) return relative + ": a symbolic link takes it out of the assets folder; it is not read";
    return "";
}

std::shared_ptr<void> AssetRegistry::getRaw(std::type_index type, const std::string& name, std::string& error) {
    std::string k = key(type, name);
    // Looked up before the loaders, so assets stored with put() need no loader. The key includes
    // the type, so one name can serve two kinds of asset.
    if (auto it = cache_.find(k); it != cache_.end()) return it->second;
    auto lit = loaders_.find(type);
    if (lit == loaders_.end()) {
        error = "no loader for this kind of asset ('" + name + "'); register one at start-up";
        return nullptr;
    }
    auto p = lit->second(name, error);
    // Only successes are cached; a failed name is tried again on the next request.
    if (p) cache_[k] = p;
    else if (error.empty()) error = "no asset named '" + name + "'";
    return p;
}

}  // namespace sky

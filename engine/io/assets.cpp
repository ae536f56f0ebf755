#include "engine/io/assets.h"

#include <filesystem>

namespace sky {

std::string findAssetsFolder(const std::string& exePath, const std::vector<std::string>& nearExe,
                             const std::string& fallback) {
    namespace fs = std::filesystem;
    if (exePath.empty()) return fallback;
    const fs::path exeDir = fs::path(exePath).parent_path();
    for (const std::string& rel : nearExe) {
        fs::path dir = (exeDir / rel).lexically_normal();
        std::error_code ec;
        if (fs::is_regular_file(dir / "build.json", ec)) {
            std::string s = dir.string();
            if (s.size() > 1 && s.back() == '/') s.pop_back();
            return s;
        }
    }
    return fallback;
}

std::string AssetRegistry::pathOf(const std::string& relative) const {
    if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos) return "";
    return dir_.empty() ? relative : dir_ + "/" + relative;
}

std::shared_ptr<void> AssetRegistry::getRaw(std::type_index type, const std::string& name, std::string& error) {
    std::string k = key(type, name);
    if (auto it = cache_.find(k); it != cache_.end()) return it->second;
    auto lit = loaders_.find(type);
    if (lit == loaders_.end()) {
        error = "no loader for this kind of asset ('" + name + "'); register one at start-up";
        return nullptr;
    }
    auto p = lit->second(name, error);
    if (p) cache_[k] = p;
    else if (error.empty()) error = "no asset named '" + name + "'";
    return p;
}

}  // namespace sky

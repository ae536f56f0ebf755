#include "engine/io/assets.h"

#include "engine/io/data_path.h"

namespace sky {

std::string AssetRegistry::pathOf(const std::string& relative) const {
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

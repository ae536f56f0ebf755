// Shared assets (materials, clips, meshes, templates, ...) by name, loaded once and cached. Each asset
// type registers a loader; procedural assets are put in directly. Scene files name them as
// "asset:materials/red" or "template:cars/car0". Owned by the Engine; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sky {

class Template;

// The assets folder of the executable at `exePath`: the first of `nearExe` (folders relative to the
// executable's own folder, such as "../share/skyway" for an installed game or "assets" beside it) that
// holds a build list (build.json), as a normalised path; `fallback` when none does.
std::string findAssetsFolder(const std::string& exePath, const std::vector<std::string>& nearExe,
                             const std::string& fallback);

class AssetRegistry {
public:
    explicit AssetRegistry(std::string assetsDir = {}) : dir_(std::move(assetsDir)) {}

    const std::string& dir() const { return dir_; }
    void setDir(std::string d) { dir_ = std::move(d); }
    // Full path of a file under the assets folder. Names with ".." or an absolute path are refused (""),
    // and so is a name that a symbolic link takes out of the assets folder.
    std::string pathOf(const std::string& relative) const;
    // Why pathOf refuses `relative`, for messages: "" when it does not (the file may still be missing).
    std::string refusal(const std::string& relative) const;

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& name, std::string& error)>;

    template <class T>
    void registerLoader(Loader<T> loader) {
        loaders_[typeid(T)] = [loader](const std::string& n, std::string& e) -> std::shared_ptr<void> {
            return loader(n, e);
        };
    }
    template <class T>
    void put(const std::string& name, std::shared_ptr<T> asset) {
        cache_[key(typeid(T), name)] = std::move(asset);
    }
    // The cached asset, or a fresh load; nullptr with `error` set when there is no such asset.
    template <class T>
    std::shared_ptr<T> get(const std::string& name, std::string* error = nullptr) {
        std::string err;
        auto p = std::static_pointer_cast<T>(getRaw(typeid(T), name, err));
        if (!p && error) *error = err;
        return p;
    }
    // Drops one cached asset, so the next get() loads it afresh (tools that rewrite an asset file).
    template <class T>
    void forget(const std::string& name) {
        cache_.erase(key(typeid(T), name));
    }
    void clearCache() { cache_.clear(); }

private:
    std::shared_ptr<void> getRaw(std::type_index type, const std::string& name, std::string& error);
    static std::string key(std::type_index t, const std::string& name) { return std::string(t.name()) + "|" + name; }
    std::string dir_;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(const std::string&, std::string&)>> loaders_;
    std::unordered_map<std::string, std::shared_ptr<void>> cache_;
};

}  // namespace sky

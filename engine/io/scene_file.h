// Scene and template files (JSON, docs/scenes.md) turned into objects. A bad file fails whole with
// one message "FILE: at JSONPATH: PROBLEM"; nothing is half loaded. SceneBuilder works in real steps
// (parse, build objects, resolve references and load assets) so asynchronous loads report true progress.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/io/load_context.h"

namespace sky {

class AssetRegistry;

class SceneBuilder {
public:
    // `file` is relative to the assets folder.
    SceneBuilder(std::string file, int buildIndex, AssetRegistry& assets);
    ~SceneBuilder();

    // Does work for about `budgetMs` milliseconds; true once finished (successfully or not).
    bool step(double budgetMs);
    bool finished() const { return stage_ == Stage::Done; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    float progress() const;  // 0..1 of the work
    std::unique_ptr<Scene> take();  // the built, not yet live scene

    // Starts reading and parsing `file` on a worker thread, so the next build of it finds it parsed (the
    // first scene reads ahead while the window opens). One file ahead at a time; main thread only. A build
    // of that file takes the result, waiting for it if need be; the messages are those of a read here.
    static void readAhead(const std::string& file, AssetRegistry& assets);

    // Everything at once.
    static std::unique_ptr<Scene> buildNow(const std::string& file, int buildIndex, AssetRegistry& assets,
                                           std::string& error);

private:
    enum class Stage { Parse, Build, Resolve, Done };
    Stage stage_ = Stage::Parse;
    std::string file_;
    int buildIndex_;
    AssetRegistry& assets_;
    nlohmann::json doc_;
    size_t docBytes_ = 0;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<LoadContext> ctx_;
    size_t nextObject_ = 0;
    size_t totalObjects_ = 0;
    size_t builtObjects_ = 0;
    std::string error_;
};

// Builds one object description (and its children) into `scene`, not live. Used for scene roots and
// template files. Returns nullptr with `error` set ("at JSONPATH: PROBLEM").
std::unique_ptr<SceneObject> buildObject(const nlohmann::json& desc, Scene* scene, LoadContext& ctx,
                                         std::string& error);
size_t countObjects(const nlohmann::json& desc);
// Runs Component::validate on every component of the tree; false with "FILE: at object '/A/B' (Class): ..."
bool validateTree(SceneObject& root, const std::string& file, std::string& error);

}  // namespace sky

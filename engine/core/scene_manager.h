// The build list (index -> scene file; index 0 is the menu scene) and scene switching: at once (carried
// out at the end of the frame) or asynchronously in real steps across frames (parse, build objects, load
// assets), with progress and held-back activation. Owns the active scene and the scene of objects kept
// across loads. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace sky {

class SceneBuilder;

struct BuildEntry {
    std::string name;
    std::string file;  // relative to the assets folder
};

class AsyncLoad {
public:
    // 0..0.9 while loading; stays at 0.9 while activation is held; 1 once the scene has switched.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    int buildIndex = -1;
    std::unique_ptr<SceneBuilder> builder;
    std::unique_ptr<Scene> ready;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    bool activateAtEndOfFrame_ = false;
    uint64_t allowedFrame_ = 0;
    std::string error_;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void setBuildList(std::vector<BuildEntry> entries) { build_ = std::move(entries); }
    // Reads a build list file: {"scenes": [{"name": "menu", "file": "scenes/menu.json"}, ...]}.
    bool loadBuildList(const std::string& path, std::string& error);
    const std::vector<BuildEntry>& buildList() const { return build_; }
    int buildIndexOf(std::string_view name) const;  // -1 when absent

    Scene* active() const { return active_.get(); }
    Scene& persistent() { return *persistent_; }

    // Switch at the end of this frame. Returns false (and logs) for an unknown index or name.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // Loads and switches right now (the scenario runner's `scene`, start-up). False with `error` set when
    // the file is bad: the current scene stays as it was.
    bool loadSceneNow(int buildIndex, std::string& error);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    // Builds a file of the scene format (relative to the assets folder) and adds its objects to the
    // objects kept across loads, running their lifecycle at once: the app's run-wide objects, made once
    // before the first scene. False with `error` set when the file is bad; then nothing is added.
    bool addPersistentObjects(const std::string& file, std::string& error);

    // Makes `scene` the active scene (tests; builds from code).
    void setActive(std::unique_ptr<Scene> scene);
    // Engine frame hooks.
    void stepAsyncLoads();     // called once a frame (step 4): advances loaders by a time budget
    void endOfFrame();         // step 7: carries out a requested switch
    const std::string& lastError() const { return lastError_; }
    void unloadAll();          // engine shutdown: every scene's onDisable/onDestroy, then frees them

private:
    void switchTo(std::unique_ptr<Scene> next);
    std::vector<BuildEntry> build_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingIndex_ = -1;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    std::string lastError_;
};

}  // namespace sky

/*
 * Keeps one active scene and one persistent scene, and replaces the active one through switchTo.
 * loadScene only stores an index; endOfFrame acts on it, so the scene that asked is not destroyed
 * in the middle of its own call. Asynchronous loads are built and marked by stepAsyncLoads, then
 * switched in by endOfFrame, where they take precedence over a stored index. loadSceneNow and
 * setActive switch on the spot.
 */
#include "engine/core/scene_manager.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/load_limits.h"
#include "engine/io/scene_file.h"

namespace sky {

// Live from the start, so objects added later can be activated at once; -1 marks a scene outside
// the build list.
SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    persistent_->setLive(true);
}

SceneManager::~SceneManager() { unloadAll(); }

// Modules hear of each unloading while its objects still exist. A new persistent scene replaces
// the old one, so persistent() stays usable afterwards, but references taken earlier dangle.
void SceneManager::unloadAll() {
    async_.clear();
    if (active_) {
        if (Engine* e = Engine::current())
            for (auto& m : e->modules()) m->sceneUnloading(*active_);
        active_->destroyAll();
        active_.reset();
    }
    if (persistent_) {
        if (Engine* e = Engine::current())
            for (auto& m : e->modules()) m->sceneUnloading(*persistent_);
        persistent_->destroyAll();
        persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        persistent_->setLive(true);
    }
}

bool SceneManager::loadBuildList(const std::string& path, std::string& error) {
    nlohmann::json doc;
    ReadProblem problem = ReadProblem::None;
    if (!parseJsonFile(path, path, doc, error, nullptr, &problem)) {
        if (problem == ReadProblem::Missing || problem == ReadProblem::Unreadable)
            error = path + ": cannot read the build list; check the path (--build FILE)";
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = path + ": at /scenes: expected a list of {\"name\", \"file\"}";
        return false;
    }
    // Filled aside and moved in at the end, so a bad entry leaves the previous list untouched. If
    // the third entry lacks "file", the error points at /scenes/2.
    std::vector<BuildEntry> list;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        auto& e = doc["scenes"][i];
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
            !e["file"].is_string()) {
            error = path + ": at /scenes/" + std::to_string(i) + ": expected {\"name\": text, \"file\": text}";
            return false;
        }
        list.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
    }
    build_ = std::move(list);
    return true;
}

// With duplicate names the lowest index wins.
int SceneManager::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].name == name) return int(i);
    return -1;
}

bool SceneManager::loadScene(int index) {
    if (index < 0 || size_t(index) >= build_.size()) {
        logError("no scene at build index " + std::to_string(index) + " (the build list has " +
                 std::to_string(build_.size()) + "); add it to the build list");
        return false;
    }
    // The last request in a frame wins: loadScene(1) followed by loadScene(2) loads only scene 2.
    pendingIndex_ = index;
    return true;
}

bool SceneManager::loadScene(std::string_view name) {
    int i = buildIndexOf(name);
    if (i < 0) {
        logError("no scene named '" + std::string(name) + "' in the build list");
        return false;
    }
    return loadScene(i);
}

bool SceneManager::loadSceneNow(int index, std::string& error) {
    if (index < 0 || size_t(index) >= build_.size()) {
        error = "no scene at build index " + std::to_string(index);
        return false;
    }
    auto scene = SceneBuilder::buildNow(build_[index].file, index, engine().assets(), error);
    if (!scene) return false;
    scene->setFile(build_[index].file);
    if (scene->name().empty()) {}
    switchTo(std::move(scene));
    return true;
}

// Never returns null: a bad index gives a load that is already done and failed, and it is not
// queued.
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int index) {
    auto load = std::make_shared<AsyncLoad>();
    load->buildIndex = index;
    if (index < 0 || size_t(index) >= build_.size()) {
        load->failed_ = true;
        load->done_ = true;
        load->error_ = "no scene at build index " + std::to_string(index);
        logError(load->error_);
        return load;
    }
    load->builder = std::make_unique<SceneBuilder>(build_[index].file, index, engine().assets());
    async_.push_back(load);
    return load;
}

bool SceneManager::addPersistentObjects(const std::string& file, std::string& error) {
    auto built = SceneBuilder::buildNow(file, -1, engine().assets(), error);
    if (!built) return false;
    std::vector<Ref<SceneObject>> added;
    // Taking the front root until none is left keeps the file's order.
    while (!built->roots().empty()) {
        auto owned = built->detachRoot(built->roots().front().get());
        owned->setLiveRecursive(persistent_.get(), true);
        added.emplace_back(owned.get());
        persistent_->adoptRoot(std::move(owned));
    }
    // All of them are in place before the first awake, as in a scene that goes live.
    for (auto& ref : added)
        if (SceneObject* o = ref.get()) o->activateIfLive();
    return true;
}

void SceneManager::setActive(std::unique_ptr<Scene> scene) { switchTo(std::move(scene)); }

void SceneManager::stepAsyncLoads() {
    uint64_t frame = engine().time().frameCount;
    for (auto& l : async_) {
        if (l->done_ || l->activateAtEndOfFrame_) continue;
        if (l->builder) {
            // The budget is per load, so two loads in progress get 4.0 each in the same frame.
            l->builder->step(4.0);
            // The builder's share ends at 0.9, so a builder at 0.5 shows as 0.45; endOfFrame sets
            // 1 after the switch.
            l->progress_ = 0.9f * l->builder->progress();
            if (l->builder->finished()) {
                if (l->builder->failed()) {
                    l->failed_ = true;
                    l->done_ = true;
                    l->error_ = l->builder->error();
                    logError(l->error_);
                    l->builder.reset();
                    continue;
                }
                l->ready = l->builder->take();
                l->builder.reset();
                l->progress_ = 0.9f;
            }
        }
        if (l->ready) {
            // Withdrawing permission clears the remembered frame, so the wait below starts again
            // when it is given back.
            if (!l->allowSceneActivation) { l->allowedFrame_ = 0; continue; }
            if (l->allowedFrame_ == 0) l->allowedFrame_ = frame;  // first frame we see it allowed
            // Activation comes at least one frame after permission is first seen: seen in frame
            // 120, marked in 121, switched at the end of 121.
            if (frame > l->allowedFrame_) l->activateAtEndOfFrame_ = true;
        }
    }
}

void SceneManager::endOfFrame() {
    for (auto it = async_.begin(); it != async_.end();) {
        // A copy of the shared pointer, since the erase below may drop the only other owner.
        auto l = *it;
        if (l->activateAtEndOfFrame_ && l->ready) {
            it = async_.erase(it);
            l->ready->setFile(build_[size_t(l->buildIndex)].file);
            switchTo(std::move(l->ready));
            l->progress_ = 1.0f;
            l->done_ = true;
            // Drops a plain request made earlier in the frame, which would otherwise replace the
            // new scene at the next end of frame.
            pendingIndex_ = -1;
            return;  // one switch per frame
        }
        // Failed loads leave the queue here; a caller's handle still carries the error.
        if (l->done_) it = async_.erase(it);
        else ++it;
    }
    if (pendingIndex_ >= 0) {
        int index = pendingIndex_;
        // Cleared before loading, so a failed load is not retried every frame and a loadScene call
        // made while the new scene wakes is kept for the next frame's end.
        pendingIndex_ = -1;
        std::string err;
        if (!loadSceneNow(index, err)) {
            lastError_ = err;
            logError(err);
        }
    }
}

// The old scene is destroyed before the new one goes live, so the two never run together. A null
// `next` just leaves no active scene.
void SceneManager::switchTo(std::unique_ptr<Scene> next) {
    Engine* e = Engine::current();
    if (active_) {
        if (e)
            for (auto& m : e->modules()) m->sceneUnloading(*active_);
        active_->destroyAll();
        active_.reset();
    }
    active_ = std::move(next);
    if (!active_) return;
    // Runs after active_ is set, so awake code asking for the active scene gets this one; modules
    // are told once that has finished.
    active_->setLive(true);
    if (e)
        for (auto& m : e->modules()) m->sceneActivated(*active_);
}

}  // namespace sky

/*
 * Keeps the references met while a scene file is read and fills them once its objects exist.
 * deferReference notes each path with a callback, and resolve then finds the object and hands it
 * to the callback, stopping at the first error.
 */
#include "engine/io/load_context.h"

namespace sky {

std::string jsonPath(const std::vector<std::string>& segments) {
    // A path through hundreds of nested objects is cut in the middle, so the message stays readable.
    constexpr size_t kEnds = 6;
    std::string p;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments.size() > 4 * kEnds && i == kEnds) {
            // With 30 segments, 18 are skipped at i = 6; adding 17 plus the loop's own step goes
            // on at 24, so the first and last six show.
            size_t skipped = segments.size() - 2 * kEnds;
            p += "/...(" + std::to_string(skipped) + " more)...";
            i += skipped - 1;
            continue;
        }
        p += "/" + segments[i];
    }
    return p.empty() ? "/" : p;
}

std::string LoadContext::path() const { return jsonPath(path_); }

void LoadContext::deferReference(std::string ref, std::function<std::string(SceneObject*, const std::string&)> set) {
    // The JSON path is taken now, because path_ may have moved on by the time resolve() reports an
    // error.
    deferred_.push_back({std::move(ref), path(), std::move(set)});
}

SceneObject* findPathIn(const std::vector<SceneObject*>& roots, std::string_view path) {
    std::vector<std::string_view> segs = detail::splitPath(path);
    if (segs.empty()) return nullptr;
    SceneObject* cur = nullptr;
    for (SceneObject* r : roots)
        if (r->name() == segs[0]) { cur = r; break; }
    for (size_t k = 1; cur && k < segs.size(); ++k) cur = cur->find(segs[k]);
    return cur;
}

bool LoadContext::resolve(const std::vector<SceneObject*>& roots, std::string& error) {
    for (auto& d : deferred_) {
        std::string objPath = d.ref, cls;
        // "/A/B:Class" splits at its last colon into "/A/B" and "Class".
        if (auto colon = d.ref.rfind(':'); colon != std::string::npos && colon > 0) {
            objPath = d.ref.substr(0, colon);
            cls = d.ref.substr(colon + 1);
        }
        SceneObject* obj = findPathIn(roots, objPath);
        if (!obj) {
            error = file_ + ": at " + d.jsonPath + ": dangling reference \"" + d.ref +
                    "\": no object at that path in this file";
            return false;
        }
        std::string problem = d.set(obj, cls);
        if (!problem.empty()) {
            error = file_ + ": at " + d.jsonPath + ": reference \"" + d.ref + "\": " + problem;
            return false;
        }
    }
    // Cleared only on success; after an error, references before the failing one are already set.
    deferred_.clear();
    return true;
}

}  // namespace sky

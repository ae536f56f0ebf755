/*
 * Loads template assets and makes live copies of them or of existing objects. The loader resolves
 * a name to a file or a registered maker and returns a Template holding two closures, one to parse
 * ahead on a worker and one to build; they share a future. The first ready() runs the build, which
 * parses, makes objects, resolves references and validates, then keeps the tree or an error.
 * instantiate() clones a tree in two passes, structure first and fields second, and place()
 * attaches the copy before making it live.
 */
#include "engine/io/template.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/jobs.h"
#include "engine/io/assets.h"
#include "engine/io/load_limits.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"

namespace sky {
namespace {

// First pass of a clone: recreates objects and components and records each original with its copy
// in `ctx`, but leaves component fields alone. `pairs` collects the components in tree order,
// parents before children, for cloneTree to fill in. Returns an object with no parent, which the
// caller owns.
std::unique_ptr<SceneObject> copyObject(const SceneObject& src, Scene* scene, CloneContext& ctx,
                                        std::vector<std::pair<const Component*, Component*>>& pairs,
                                        uint64_t frame) {
    auto o = std::make_unique<SceneObject>(src.name(), scene);
    o->setTag(src.tag());
    o->setLayer(src.layer());
    o->setActiveSilently(src.activeSelf());
    o->transform().setLocalPosition(src.transform().localPosition());
    o->transform().setLocalRotation(src.transform().localRotation());
    o->transform().setLocalScale(src.transform().localScale());
    ctx.add(&src, o.get());
    for (auto& c : src.components()) {
        // Dead components, and below children waiting to be destroyed, are left out and get no
        // entry in `ctx`, so a reference to one has no copy to be mapped to.
        if (!c->alive()) continue;
        const ClassInfo* ci = c->classInfo();
        if (!ci || !ci->create) {
            // An unregistered class costs the copy this one component; the rest of the tree is
            // still cloned.
            logError("cannot copy a component of '" + src.path() + "': its class is not registered");
            continue;
        }
        auto copy = ci->create();
        copy->setClassInfo(ci);
        copy->setEnabled(c->enabled());
        copy->setOwner(o.get());
        copy->bornFrame = frame;
        ctx.add(c.get(), copy.get());
        pairs.emplace_back(c.get(), copy.get());
        o->mutableComponents().push_back(std::move(copy));
    }
    for (auto& ch : src.children()) {
        if (ch->destroyPending()) continue;
        o->adoptChild(copyObject(*ch, scene, ctx, pairs, frame));
    }
    return o;
}

}  // namespace

// Builds on the first call and answers from the stored result afterwards. building_ catches a
// build that comes back to its own template: the inner call reports the cycle without touching
// error_, so the outer build decides what is stored.
bool Template::ready(std::string* error) const {
    if (error_.empty() && !root_) {
        if (building_) {
            if (error) *error = "template cycle: \"" + name_ + "\" contains itself";
            return false;
        }
        building_ = true;
        std::string err;
        bool ok = build_ && build_(store_, root_, err);
        building_ = false;
        // Cleared after the call has returned, since the closure must not be destroyed while it
        // runs. Dropping both closures also lets go of what they captured, such as the shared
        // future.
        build_ = nullptr;  // the file is read once, good or bad
        prefetch_ = nullptr;
        if (!ok) {
            error_ = err.empty() ? "template \"" + name_ + "\" has nothing to build" : err;
            // A broken template copies as an empty object; whoever copies it logs the reason.
            store_ = std::make_unique<Scene>("template:" + name_, -1);
            // The placeholder takes the last part of the name: "props/crate" gives "crate".
            // Without a slash, rfind returns npos, adding 1 wraps to 0, and the whole name is
            // used.
            auto o = std::make_unique<SceneObject>(name_.substr(name_.rfind('/') + 1), store_.get());
            root_ = o.get();
            store_->adoptRoot(std::move(o));
        }
    }
    if (error_.empty()) return true;
    if (error) *error = error_;
    return false;
}

// Does nothing once the template is built or has failed, so it may be called repeatedly.
void Template::prefetch() const {
    if (prefetch_ && !root_ && error_.empty()) prefetch_();
}

// Builds if necessary and ignores the verdict: after a failed build this is the empty placeholder.
// Callers that must tell the two apart ask ready() first, as instantiate() does.
SceneObject& Template::root() const {
    ready();
    return *root_;
}

std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, Scene* scene) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    uint64_t frame = Engine::current() ? Engine::current()->time().frameCount : 0;
    auto root = copyObject(original, scene, ctx, pairs, frame);
    // Second pass: fields are copied once the whole tree exists, because a field may refer to an
    // object or component that comes later in the tree and `ctx` must already know its copy.
    std::vector<const FieldInfo*> fields;
    for (auto& [src, dst] : pairs) {
        fields.clear();
        dst->classInfo()->allFields(fields);
        for (const FieldInfo* f : fields)
            f->codec->copy(f->address(*dst), f->address(const_cast<Component&>(*src)), ctx);
    }
    return root;
}

// Shared end of both instantiate() overloads. Takes ownership of the copy, so returning null for
// want of a scene also destroys it. The given position and rotation replace those of the copied
// root; its scale stays.
static SceneObject* place(std::unique_ptr<SceneObject> copy, Vec3 pos, Quat rot, SceneObject* parent) {
    Engine& e = engine();
    Scene* scene = parent ? parent->scene() : e.scenes().active();
    if (!scene) {
        logError("cannot copy '" + copy->name() + "': no scene is loaded");
        return nullptr;
    }
    SceneObject* raw = copy.get();
    if (parent) parent->adoptChild(std::move(copy));
    else scene->adoptRoot(std::move(copy));
    // The order matters: the object is adopted first so the position is applied under its parent,
    // and it goes live and activates last, so activation finds it already in place.
    raw->transform().setPosition(pos);
    raw->transform().setRotation(rot);
    raw->setLiveRecursive(scene, parent ? parent->live() : scene->live());
    raw->activateIfLive();
    return raw;
}

SceneObject* instantiate(const Template& tpl, Vec3 position, Quat rotation, SceneObject* parent) {
    std::string err;
    if (!tpl.ready(&err)) {
        logError("cannot copy template \"" + tpl.name() + "\": " + err);
        return nullptr;
    }
    Scene* scene = parent ? parent->scene() : engine().scenes().active();
    return place(cloneTree(tpl.root(), scene), position, rotation, parent);
}

SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    Scene* scene = parent ? parent->scene() : engine().scenes().active();
    return place(cloneTree(original, scene), position, rotation, parent);
}

namespace {

// A template file read and parsed, on the main thread or ahead of it on a worker.
struct ParsedFile {
    json doc;
    std::string error;  // "" when doc holds the file
    size_t bytes = 0;   // of the text
};

// Through the checked reader scene files use, so a template meets the same size and nesting limits.
ParsedFile readTemplateFile(const std::string& path, const std::string& rel) {
    ParsedFile out;
    ReadProblem problem = ReadProblem::None;
    if (!parseJsonFile(path, rel, out.doc, out.error, &out.bytes, &problem)) {
        out.doc = json();
        // These two problems get a message that speaks of a template; others, such as a syntax
        // error, keep the reader's own text.
        if (problem == ReadProblem::Missing || problem == ReadProblem::Unreadable)
            out.error = rel + ": the template file could not be read";
    }
    return out;
}

// A template made by its maker, with the same result shape as a file read.
ParsedFile makeTemplate(const TemplateMaker& maker, const std::string& name, const std::string& rel,
                        const std::string& path) {
    ParsedFile out;
    // An exception becomes an ordinary error string, so a maker that throws on a worker is
    // reported by the build like a file that failed to parse.
    try {
        if (!maker.make(name, rel, path, out.doc, out.error)) {
            if (out.error.empty()) out.error = rel + ": the template could not be made";
            out.doc = json();
            return out;
        }
    } catch (const std::exception& ex) {
        out.error = rel + ": " + ex.what();
        out.doc = json();
        return out;
    }
    // A made level is as large as the file it stands for: freed aside, as a large file's document is.
    out.bytes = std::numeric_limits<size_t>::max();
    return out;
}

// Guards makers(), for both registration and lookup.
std::mutex& makersLock() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<const TemplateMaker>>& makers() {
    static std::map<std::string, std::shared_ptr<const TemplateMaker>> m;
    return m;
}

// The maker of "<folder>/<rest>", or null; `rest` receives the part after the folder.
std::shared_ptr<const TemplateMaker> makerOf(const std::string& name, std::string& rest) {
    // Splits at the first slash only: "a/b/c" looks up folder "a" and leaves "b/c" in `rest`. A
    // name without a slash has no maker, and `rest` is untouched when none is found.
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return nullptr;
    std::lock_guard<std::mutex> lock(makersLock());
    auto it = makers().find(name.substr(0, slash));
    if (it == makers().end()) return nullptr;
    rest = name.substr(slash + 1);
    // Shared ownership lets the caller use the maker after the lock is released, even if the
    // folder is registered again meanwhile.
    return it->second;
}

}  // namespace

void registerTemplateMaker(const std::string& folder, TemplateMaker maker) {
    std::lock_guard<std::mutex> lock(makersLock());
    // Registering a folder again replaces its maker for later loads; templates already loaded hold
    // on to the earlier one.
    makers()[folder] = std::make_shared<const TemplateMaker>(std::move(maker));
}

void registerTemplateAssets() {
    Engine& e = engine();
    AssetRegistry* assets = &e.assets();
    // Loading a template checks that its source exists but does not read it. The closures keep the
    // registry's address, so the registry must outlive the templates.
    assets->registerLoader<Template>([assets](const std::string& name, std::string& error) -> std::shared_ptr<Template> {
        std::string rest;
        std::shared_ptr<const TemplateMaker> maker = makerOf(name, rest);
        // Without a maker, "props/crate" becomes "templates/props/crate.json". An empty source
        // from a maker means it has no such template, which ends in the error below.
        std::string rel = maker ? maker->source(rest) : "templates/" + name + ".json";
        const bool fromMemory = maker && maker->fromMemory && !rel.empty();
        std::string path = rel.empty() || fromMemory ? std::string() : assets->pathOf(rel);
        std::error_code ec;
        if (!fromMemory && (path.empty() || !std::filesystem::is_regular_file(path, ec))) {
            const std::string kind = fileKindOf(path);
            const std::string refused = rel.empty() ? std::string() : assets->refusal(rel);
            // The most specific reason wins: a refusal by the registry, then a path that is
            // something other than a regular file, then the plain "no such" messages.
            error = !refused.empty() ? refused
                    : !kind.empty() ? rel + ": " + path + " is not a regular file (" + kind + ")"
                    : !maker      ? rel + ": no such template file"
                    : rel.empty() ? "template \"" + name + "\": no such template"
                                  : rel + ": no such file to make template \"" + name + "\" from";
            return nullptr;
        }
        // The file read (or the template made) off the main thread when asked ahead, else at the build.
        std::function<ParsedFile()> read = [maker, rest, path, rel] {
            // Captures are copies plus a share of the maker, so a job on a worker does not depend
            // on this call's locals.
            return maker ? makeTemplate(*maker, rest, rel, path) : readTemplateFile(path, rel);
        };
        // Read and built when first needed: a scene that lists many templates pays only for those it copies.
        auto ahead = std::make_shared<std::future<ParsedFile>>();
        auto prefetch = [ahead, read] {
            if (ahead->valid()) return;
            try {
                *ahead = startJob(read);
            } catch (const std::system_error&) {
                // No thread to be had: the file is read when the template is built.
            }
        };
        auto build = [assets, name, rel, read, ahead](std::unique_ptr<Scene>& store, SceneObject*& rootOut,
                                                      std::string& error) {
            // get() waits for a job still running and empties the future. If nothing was read
            // ahead, or no thread could be started, the future is not valid and the work happens
            // here.
            ParsedFile file = ahead->valid() ? ahead->get() : read();
            if (!file.error.empty()) {
                error = file.error;
                return false;
            }
            store = std::make_unique<Scene>("template:" + name, -1);
            LoadContext ctx(rel, *assets);
            std::string err;
            auto root = buildObject(file.doc, store.get(), ctx, err);
            releaseJson(std::move(file.doc), file.bytes);  // the parsed text goes before the references resolve
            std::vector<SceneObject*> roots;
            if (root) roots.push_back(root.get());
            if (!root || !ctx.resolve(roots, err)) {
                // Adds the file name only when the message does not already start with it, so "at
                // ..." becomes "templates/a.json: at ..." and a complete message is not prefixed
                // twice.
                error = err.rfind(rel, 0) == 0 ? err : rel + ": " + err;
                return false;
            }
            if (!validateTree(*root, rel, error)) return false;
            // Set only after building, resolving and validating have succeeded, so a failure
            // leaves the caller's root unset and `root` frees the partial tree. The pointer is
            // taken before ownership moves to the store.
            rootOut = root.get();
            store->adoptRoot(std::move(root));
            return true;
        };
        return std::make_shared<Template>(name, std::move(build), std::move(prefetch));
    });
}

}  // namespace sky

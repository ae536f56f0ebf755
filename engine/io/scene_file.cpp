/*
 * Turns a scene file into a Scene in slices that fit a time budget. The builder parses the
 * document, builds one root object after another by recursion, then resolves the references
 * between objects and validates the components, since both need the full set of objects. One
 * LoadContext runs through the whole build, carrying the JSON path for messages, the object counts
 * and the deferred references. The parse can be done ahead on a worker, through a single shared
 * slot that a later build picks up if it wants the same file. The first error ends the build and
 * discards the partial scene.
 */
#include "engine/io/scene_file.h"

#include <chrono>
#include <future>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/jobs.h"
#include "engine/io/assets.h"
#include "engine/io/load_limits.h"
#include "engine/io/registry.h"
#include "engine/io/template.h"

namespace sky {

using json = nlohmann::json;

namespace {

// Keeps the JSON path balanced across the many early returns. Errors have to be reported while the
// guard is alive, because fail() reads the path at that moment.
struct PathGuard {
    LoadContext& ctx;
    PathGuard(LoadContext& c, const std::string& seg) : ctx(c) { ctx.push(seg); }
    ~PathGuard() { ctx.pop(); }
};

// Counts the level of the object being built, 1 for a root, and steps back on every way out of
// buildObject.
struct DepthGuard {
    LoadContext& ctx;
    explicit DepthGuard(LoadContext& c) : ctx(c) { ++ctx.objectDepth; }
    ~DepthGuard() { --ctx.objectDepth; }
};

// A scene file read and parsed, here or ahead on a worker.
struct ParsedScene {
    bool opened = false;  // false: the file could not be opened (`error` may say why)
    json doc;
    std::string error;    // the parse failure, "" when doc holds the file
    size_t bytes = 0;     // of the file
};

// Works only on its arguments and returns everything by value, so it can run on a worker as well
// as in place. A file that was read but failed to parse counts as opened, with the reason in
// `error`.
ParsedScene readSceneFile(const std::string& path, const std::string& file) {
    ParsedScene out;
    if (path.empty()) return out;
    ReadProblem problem = ReadProblem::None;
    parseJsonFile(path, file, out.doc, out.error, &out.bytes, &problem);
    // Missing or unreadable: the caller says so in its own words. Anything else (a FIFO, a device, too
    // big, not JSON) has its message in `error`.
    out.opened = problem != ReadProblem::Missing && problem != ReadProblem::Unreadable;
    // With the text cleared, the builder falls back on its own message for a file it could not
    // open.
    if (!out.opened) out.error.clear();
    return out;
}

// The one read ahead (main thread only); joined at exit when no build took it.
struct SceneAhead {
    std::string path, file;
    std::future<ParsedScene> result;
};

// Holds a single read; its future is valid only while a result is waiting to be taken.
SceneAhead& sceneAhead() {
    static SceneAhead a;
    return a;
}

// Returns false so that bool functions can report and leave in one statement; those returning a
// pointer call it and then return nullptr.
bool fail(LoadContext& ctx, std::string& error, const std::string& problem) {
    error = "at " + ctx.path() + ": " + problem;
    return false;
}

// `out` is written only when all three numbers were accepted.
bool readVec3(const json& v, Vec3& out, LoadContext& ctx, std::string& error) {
    float a[3];
    std::string e;
    if (!loadFloats(v, a, 3, 3, e)) return fail(ctx, error, e);
    out = {a[0], a[1], a[2]};
    return true;
}

// Creates the component by class name, then loads each remaining key through the codec of the
// field with that name. The component joins the object only after every key has loaded, so a
// failure destroys it and leaves the object's list as it was.
bool loadComponent(const json& desc, SceneObject& obj, LoadContext& ctx, std::string& error) {
    if (!desc.is_object()) return fail(ctx, error, "a component entry is {\"class\": \"Name\", field: value, ...}");
    if (!desc.contains("class") || !desc["class"].is_string()) return fail(ctx, error, "a component entry needs a \"class\" text");
    std::string cls = desc["class"].get<std::string>();
    auto comp = Registry::get().create(cls);
    if (!comp) {
        PathGuard g(ctx, "class");
        return fail(ctx, error, "unknown class '" + cls + "'; check the spelling or register the class");
    }
    const ClassInfo* ci = comp->classInfo();
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        // Already used to create the component; without this skip it would be looked up as a field
        // and rejected.
        if (key == "class") continue;
        PathGuard g(ctx, key);
        // Handled before the field lookup, so "enabled" always means the component's own switch,
        // even if a class registers a field of that name.
        if (key == "enabled") {
            if (!it->is_boolean()) return fail(ctx, error, "expected true or false");
            comp->setEnabled(it->get<bool>());
            continue;
        }
        const FieldInfo* f = ci->field(key);
        if (!f) return fail(ctx, error, "unknown field '" + key + "' for class " + cls);
        std::string e;
        if (!f->codec->load(f->address(*comp), *it, ctx, e)) return fail(ctx, error, e + " (field '" + key + "')");
    }
    // The owner is set before the move, after which `comp` is empty.
    comp->setOwner(&obj);
    obj.mutableComponents().push_back(std::move(comp));
    return true;
}

}  // namespace

// Counts entries as written: an entry that uses a template counts as 1 plus its listed children,
// whatever the template holds. An entry with two children, one of which has a child, gives 4. The
// recursion runs before any object depth check and relies on the JSON depth limit applied at
// parsing.
size_t countObjects(const json& desc) {
    size_t n = 1;
    if (desc.is_object() && desc.contains("children") && desc["children"].is_array())
        for (auto& c : desc["children"]) n += countObjects(c);
    return n;
}

// Builds one entry and everything below it, or returns nullptr with `error` set, in which case the
// part already built is destroyed with its owner. The base object is either a template copy or a
// new one, and the keys are then applied on top, so on a copy they override the template's values,
// while listed components and children are added to it.
std::unique_ptr<SceneObject> buildObject(const json& desc, Scene* scene, LoadContext& ctx, std::string& error) {
    DepthGuard depth(ctx);
    // Each generation takes two JSON levels, the "children" list and the record, so a tree 1000
    // deep needs about 2001 levels and fits under the JSON limit of 2048; overly deep trees
    // therefore usually get this clearer message.
    if (ctx.objectDepth > limits::kMaxObjectDepth) {
        fail(ctx, error, "objects nest deeper than " + std::to_string(limits::kMaxObjectDepth) +
                             " levels; flatten the tree");
        return nullptr;
    }
    if (!desc.is_object()) {
        fail(ctx, error, "an object is {\"name\": ..., \"components\": [...], \"children\": [...]}");
        return nullptr;
    }
    static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "comment"};
    // Unknown keys are errors, so a misspelt key doesn't pass unnoticed. "comment" is on the list
    // but is otherwise ignored.
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) {
            PathGuard g(ctx, it.key());
            fail(ctx, error, "unknown key '" + it.key() + "' for an object");
            return nullptr;
        }
    }
    std::unique_ptr<SceneObject> obj;
    if (desc.contains("template")) {
        PathGuard g(ctx, "template");
        TemplateRef tpl;
        std::string e;
        if (!loadTemplateRef(tpl, desc["template"], ctx, e)) {
            fail(ctx, error, e);
            return nullptr;
        }
        // Counted before copying: templates nested in templates multiply quickly.
        TreeShape shape = shapeOf(tpl->root());
        // The copy's root takes the place of this object, hence the minus 1: at depth 3, a
        // template 4 levels deep reaches 3 - 1 + 4 = 6.
        if (ctx.objectDepth - 1 + shape.depth > limits::kMaxObjectDepth) {
            fail(ctx, error, "the copy of \"" + tpl->name() + "\" would nest objects deeper than " +
                                 std::to_string(limits::kMaxObjectDepth) + " levels; flatten the tree");
            return nullptr;
        }
        // Includes the copy's root, so this entry isn't counted again; only the branch without a
        // template adds 1.
        ctx.objectCount += shape.objects;
        if (ctx.objectCount > limits::kMaxObjectsPerFile) {
            fail(ctx, error, "with the copy of \"" + tpl->name() + "\" the file holds more than " +
                                 std::to_string(limits::kMaxObjectsPerFile) + " objects; use fewer copies");
            return nullptr;
        }
        obj = cloneTree(tpl->root(), scene);
    } else {
        // The count runs on across all roots of the file, together with the template copies.
        if (++ctx.objectCount > limits::kMaxObjectsPerFile) {
            fail(ctx, error, "the file holds more than " + std::to_string(limits::kMaxObjectsPerFile) +
                                 " objects; split it into templates");
            return nullptr;
        }
        obj = std::make_unique<SceneObject>("Object", scene);
    }
    // The name is optional only for a template copy, which then keeps the one it came with.
    if (desc.contains("name")) {
        PathGuard g(ctx, "name");
        if (!desc["name"].is_string() || desc["name"].get<std::string>().empty()) {
            fail(ctx, error, "expected a non-empty name");
            return nullptr;
        }
        std::string n = desc["name"].get<std::string>();
        // A reference such as "/Car/Wheel:Motor" is split at these characters, so a name
        // containing one could not be found.
        if (n.find('/') != std::string::npos || n.find(':') != std::string::npos) {
            fail(ctx, error, "names may not contain '/' or ':' (they separate reference paths)");
            return nullptr;
        }
        obj->setName(n);
    } else if (!desc.contains("template")) {
        fail(ctx, error, "an object needs a \"name\"");
        return nullptr;
    }
    if (desc.contains("tag")) {
        PathGuard g(ctx, "tag");
        if (!desc["tag"].is_string()) { fail(ctx, error, "expected a text"); return nullptr; }
        obj->setTag(desc["tag"].get<std::string>());
    }
    if (desc.contains("layer")) {
        PathGuard g(ctx, "layer");
        long long layer = 0;
        std::string e;
        // The type is tested first, so 3.0 is refused although its value is whole; 0 and 31 pass,
        // 32 does not.
        if (!desc["layer"].is_number_integer() || !readInteger(desc["layer"], 0, 31, layer, e)) {
            fail(ctx, error, "expected a layer number 0..31");
            return nullptr;
        }
        obj->setLayer(int(layer));
    }
    if (desc.contains("active")) {
        PathGuard g(ctx, "active");
        if (!desc["active"].is_boolean()) { fail(ctx, error, "expected true or false"); return nullptr; }
        obj->setActiveSilently(desc["active"].get<bool>());
    }
    // Reused for the three keys below; a key that is absent leaves that part of the transform
    // untouched, which matters for template copies.
    Vec3 v;
    if (desc.contains("position")) {
        PathGuard g(ctx, "position");
        if (!readVec3(desc["position"], v, ctx, error)) return nullptr;
        obj->transform().setLocalPosition(v);
    }
    if (desc.contains("rotation")) {
        PathGuard g(ctx, "rotation");
        if (!readVec3(desc["rotation"], v, ctx, error)) return nullptr;
        obj->transform().setLocalRotation(Quat::euler(v));
    }
    if (desc.contains("scale")) {
        PathGuard g(ctx, "scale");
        if (!readVec3(desc["scale"], v, ctx, error)) return nullptr;
        obj->transform().setLocalScale(v);
    }
    if (desc.contains("components")) {
        PathGuard g(ctx, "components");
        const json& comps = desc["components"];
        if (!comps.is_array()) { fail(ctx, error, "expected a list of components"); return nullptr; }
        // The index goes onto the path, so an error in the first component of the third root reads
        // "/objects/2/components/0".
        for (size_t i = 0; i < comps.size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            if (!loadComponent(comps[i], *obj, ctx, error)) return nullptr;
        }
    }
    if (desc.contains("children")) {
        PathGuard g(ctx, "children");
        const json& ch = desc["children"];
        if (!ch.is_array()) { fail(ctx, error, "expected a list of objects"); return nullptr; }
        for (size_t i = 0; i < ch.size(); ++i) {
            PathGuard gi(ctx, std::to_string(i));
            // The child is complete, with its own descendants, before it is attached; a failure at
            // any depth passes straight up and abandons the whole tree.
            auto child = buildObject(ch[i], scene, ctx, error);
            if (!child) return nullptr;
            obj->adoptChild(std::move(child));
        }
    }
    return obj;
}

// Visits an object's components before its children and stops at the first problem; `ok` makes the
// calls still pending return at once. Has to run after the references are resolved, so that
// components are checked with them in place.
bool validateTree(SceneObject& root, const std::string& file, std::string& error) {
    bool ok = true;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!ok) return;
        for (auto& c : o.components()) {
            std::string problem = c->validate();
            if (!problem.empty()) {
                error = file + ": at object '" + o.path() + "' (" + c->className() + "): " + problem;
                ok = false;
                return;
            }
        }
        for (auto& ch : o.children()) walk(*ch);
    };
    walk(root);
    return ok;
}

SceneBuilder::SceneBuilder(std::string file, int buildIndex, AssetRegistry& assets)
    : file_(std::move(file)), buildIndex_(buildIndex), assets_(assets) {}

SceneBuilder::~SceneBuilder() = default;

float SceneBuilder::progress() const {
    switch (stage_) {
        case Stage::Parse: return 0.0f;
        // Building covers the range from 0.1 to 0.9: with 5 of 10 objects built the result is 0.5.
        // A scene without objects has a total of 0 and must not be divided by.
        case Stage::Build: return totalObjects_ ? 0.1f + 0.8f * float(builtObjects_) / float(totalObjects_) : 0.1f;
        case Stage::Resolve: return 0.95f;
        case Stage::Done: return 1.0f;
    }
    return 0.0f;
}

// Returns true when the build is over, whether it succeeded or failed, and false when it needs
// another call. The budget is checked only between pieces of work, so each call gets something
// done even with a budget of 0, and one large root or the parse may overrun it. A call after the
// end does nothing and returns true.
bool SceneBuilder::step(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    auto spent = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    auto failWith = [&](const std::string& e) {
        // Some messages already begin with the file name, so it is added only when absent.
        error_ = e.rfind(file_, 0) == 0 ? e : file_ + ": " + e;
        scene_.reset();
        stage_ = Stage::Done;
        return true;
    };
    if (stage_ == Stage::Parse) {
        std::string path = assets_.pathOf(file_);
        ParsedScene parsed;
        SceneAhead& ahead = sceneAhead();
        // Both the path and the name must match, because the name is part of the error texts.
        // get() waits for the worker if it is still busy and empties the slot; a read meant for
        // another file stays there.
        if (ahead.result.valid() && ahead.path == path && ahead.file == file_) parsed = ahead.result.get();
        else parsed = readSceneFile(path, file_);
        if (!parsed.opened) {
            // A reason recorded by the asset registry takes precedence over the general message.
            if (std::string why = assets_.refusal(file_); !why.empty()) return failWith(why);
            return failWith(file_ + ": cannot read the scene file; check the build list");
        }
        if (!parsed.error.empty()) return failWith(parsed.error);
        doc_ = std::move(parsed.doc);
        docBytes_ = parsed.bytes;
        if (!doc_.is_object()) return failWith("at /: a scene file is {\"name\": ..., \"objects\": [...]}");
        for (auto it = doc_.begin(); it != doc_.end(); ++it)
            if (it.key() != "name" && it.key() != "objects" && it.key() != "comment")
                return failWith("at /" + it.key() + ": unknown key '" + it.key() + "' for a scene");
        if (!doc_.contains("objects") || !doc_["objects"].is_array())
            return failWith("at /objects: expected a list of objects");
        // The default name is the file name without folder and last extension:
        // "scenes/level1.json" gives "level1". A "name" in the file replaces it.
        std::string name = file_;
        if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
        if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
        if (doc_.contains("name")) {
            if (!doc_["name"].is_string()) return failWith("at /name: expected a text");
            name = doc_["name"].get<std::string>();
        }
        scene_ = std::make_unique<Scene>(name, buildIndex_);
        ctx_ = std::make_unique<LoadContext>(file_, assets_);
        // An early check on the entries as written, before anything is built. Template copies
        // count as one each here; their full size is added to the context's count during the
        // build.
        for (auto& o : doc_["objects"]) totalObjects_ += countObjects(o);
        if (totalObjects_ > limits::kMaxObjectsPerFile)
            return failWith("at /objects: the file holds " + std::to_string(totalObjects_) + " objects; a file may hold at most " +
                            std::to_string(limits::kMaxObjectsPerFile) + " (split it into templates)");
        // Set before the budget check, so the next call resumes with building and doesn't parse
        // again.
        stage_ = Stage::Build;
        if (spent() >= budgetMs) return false;
    }
    if (stage_ == Stage::Build) {
        const json& objs = doc_["objects"];
        // Each way out of this stage pops the segment again; otherwise a resumed build would
        // report paths such as "/objects/objects/3".
        ctx_->push("objects");
        while (nextObject_ < objs.size()) {
            ctx_->push(std::to_string(nextObject_));
            std::string err;
            auto obj = buildObject(objs[nextObject_], scene_.get(), *ctx_, err);
            ctx_->pop();
            if (!obj) {
                ctx_->pop();
                return failWith(err);
            }
            // Uses the same count as the total, so progress reaches exactly 0.9 after the last
            // root.
            builtObjects_ += countObjects(objs[nextObject_]);
            scene_->adoptRoot(std::move(obj));
            ++nextObject_;
            // Pauses only if roots remain; after the last one the stage must first move on to
            // Resolve.
            if (spent() >= budgetMs && nextObject_ < objs.size()) {
                ctx_->pop();
                return false;
            }
        }
        ctx_->pop();
        stage_ = Stage::Resolve;
        if (spent() >= budgetMs) return false;
    }
    if (stage_ == Stage::Resolve) {
        std::vector<SceneObject*> roots;
        for (auto& r : scene_->roots()) roots.push_back(r.get());
        std::string err;
        // References may point to any root, including later ones, so none can be resolved until
        // all are built.
        if (!ctx_->resolve(roots, err)) return failWith(err);
        for (SceneObject* r : roots)
            if (!validateTree(*r, file_, err)) return failWith(err);
        // Nothing reads the document from here on, and a large one is freed off this thread.
        releaseJson(std::move(doc_), docBytes_);
        stage_ = Stage::Done;
    }
    return true;
}

// Hands over the scene and leaves the builder without one; after a failure the result is null.
std::unique_ptr<Scene> SceneBuilder::take() { return std::move(scene_); }

void SceneBuilder::readAhead(const std::string& file, AssetRegistry& assets) {
    SceneAhead& ahead = sceneAhead();
    if (ahead.result.valid()) ahead.result.wait();  // one at a time; an untaken one is dropped
    ahead.path = assets.pathOf(file);
    ahead.file = file;
    try {
        ahead.result = startJob(readSceneFile, ahead.path, file);
    } catch (const std::system_error&) {
        // Clearing is needed because the path and name already describe the new file: an earlier
        // result left in the slot would be taken for it.
        ahead.result = {};  // no thread to be had: the build reads the file itself
    }
}

std::unique_ptr<Scene> SceneBuilder::buildNow(const std::string& file, int buildIndex, AssetRegistry& assets,
                                              std::string& error) {
    SceneBuilder b(file, buildIndex, assets);
    // The budget of 1e9 milliseconds is practically unlimited, so the first call normally finishes
    // the build.
    while (!b.step(1e9)) {}
    if (b.failed()) {
        error = b.error();
        return nullptr;
    }
    return b.take();
}

}  // namespace sky

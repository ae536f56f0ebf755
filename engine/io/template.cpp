#include "engine/io/template.h"

#include <fstream>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"

namespace sky {
namespace {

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
        if (!c->alive()) continue;
        const ClassInfo* ci = c->classInfo();
        if (!ci || !ci->create) {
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

std::vector<std::string>& loadingTemplates() {
    static std::vector<std::string> stack;
    return stack;
}

}  // namespace

std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, Scene* scene) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    uint64_t frame = Engine::current() ? Engine::current()->time().frameCount : 0;
    auto root = copyObject(original, scene, ctx, pairs, frame);
    std::vector<const FieldInfo*> fields;
    for (auto& [src, dst] : pairs) {
        fields.clear();
        dst->classInfo()->allFields(fields);
        for (const FieldInfo* f : fields)
            f->codec->copy(f->address(*dst), f->address(const_cast<Component&>(*src)), ctx);
    }
    return root;
}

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
    raw->transform().setPosition(pos);
    raw->transform().setRotation(rot);
    raw->setLiveRecursive(scene, parent ? parent->live() : scene->live());
    raw->activateIfLive();
    return raw;
}

SceneObject* instantiate(const Template& tpl, Vec3 position, Quat rotation, SceneObject* parent) {
    Scene* scene = parent ? parent->scene() : engine().scenes().active();
    return place(cloneTree(tpl.root(), scene), position, rotation, parent);
}

SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    Scene* scene = parent ? parent->scene() : engine().scenes().active();
    return place(cloneTree(original, scene), position, rotation, parent);
}

void registerTemplateAssets() {
    Engine& e = engine();
    AssetRegistry* assets = &e.assets();
    assets->registerLoader<Template>([assets](const std::string& name, std::string& error) -> std::shared_ptr<Template> {
        auto& stack = loadingTemplates();
        for (auto& s : stack)
            if (s == name) {
                error = "template cycle: \"" + name + "\" contains itself";
                return nullptr;
            }
        std::string rel = "templates/" + name + ".json";
        std::string path = assets->pathOf(rel);
        std::ifstream in(path);
        if (path.empty() || !in) {
            error = rel + ": no such template file";
            return nullptr;
        }
        json doc;
        try {
            doc = json::parse(in);
        } catch (const std::exception& ex) {
            error = rel + ": at /: not valid JSON (" + ex.what() + ")";
            return nullptr;
        }
        stack.push_back(name);
        auto store = std::make_unique<Scene>("template:" + name, -1);
        LoadContext ctx(rel, *assets);
        std::string err;
        auto root = buildObject(doc, store.get(), ctx, err);
        std::vector<SceneObject*> roots;
        if (root) roots.push_back(root.get());
        bool ok = root && ctx.resolve(roots, err);
        stack.pop_back();
        if (!ok) {
            error = err.rfind(rel, 0) == 0 ? err : rel + ": " + err;
            return nullptr;
        }
        std::string problem;
        if (!validateTree(*root, rel, problem)) {
            error = problem;
            return nullptr;
        }
        SceneObject* raw = root.get();
        store->adoptRoot(std::move(root));
        return std::make_shared<Template>(name, std::move(store), raw);
    });
}

}  // namespace sky

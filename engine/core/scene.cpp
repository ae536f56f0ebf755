/*
 * Owns the root objects of a scene and carries out what concerns the whole tree: creating objects,
 * finding them by tag or path, visiting them, going live and tearing down. Roots enter through
 * adoptRoot and leave through detachRoot, and structureVersion advances with both. Going live sets
 * flags on the tree before any activation callback runs. Both ways of freeing the tree first clear
 * this scene's entries from the shared destroy queues, which hold raw pointers.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace sky {

namespace {
// Depth first, skipping the whole subtree of an inactive or dying object. With `first` set it
// stops at the first match; otherwise `all` must be set, and the result stays false so the walk
// covers everything.
bool findTag(const SceneObject& o, std::string_view tag, std::vector<SceneObject*>* all, SceneObject** first) {
    if (o.destroyPending() || !o.activeSelf()) return false;
    if (o.tag() == tag) {
        if (first) { *first = const_cast<SceneObject*>(&o); return true; }
        all->push_back(const_cast<SceneObject*>(&o));
    }
    for (auto& ch : o.children())
        if (findTag(*ch, tag, all, first)) return true;
    return false;
}

// Walks by index and rereads the size, so `fn` may append children; those are visited in the same
// walk.
void visit(SceneObject& o, const std::function<void(SceneObject&)>& fn) {
    fn(o);
    for (size_t i = 0; i < o.children().size(); ++i) visit(*o.children()[i], fn);
}

// Must run while the objects still exist, since it reads each one's scene.
void purgePending(Scene* s) {
    auto& objs = detail::pendingObjectDestroys();
    objs.erase(std::remove_if(objs.begin(), objs.end(), [s](SceneObject* o) { return o->scene() == s; }), objs.end());
    auto& comps = detail::pendingComponentDestroys();
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [s](Component* c) { return c->hasOwner() && c->object().scene() == s; }),
                comps.end());
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    purgePending(this);
    // Services (physics world) go after the objects, which may still talk to them while being freed.
    roots_.clear();
    services_.clear();
}

SceneObject* Scene::create(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(std::move(name), this);
    SceneObject* raw = obj.get();
    if (parent) {
        parent->adoptChild(std::move(obj));
        raw->setLiveRecursive(parent->scene(), parent->live());
    } else {
        raw->setLiveRecursive(this, live_);
        adoptRoot(std::move(obj));
    }
    // A new root advances the version twice, here and in adoptRoot, so compare it for change, not
    // as a count.
    structureVersion++;
    return raw;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    SceneObject* first = nullptr;
    for (auto& r : roots_)
        if (findTag(*r, tag, nullptr, &first)) return first;
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> all;
    for (auto& r : roots_) findTag(*r, tag, &all, nullptr);
    return all;
}

// The first match at each level is final: with two roots named A, "/A/B" looks for B under the
// first only. Inactive objects are found too, unlike by tag.
SceneObject* Scene::findByPath(std::string_view path) const {
    auto segs = detail::splitPath(path);
    if (segs.empty()) return nullptr;
    SceneObject* cur = nullptr;
    for (auto& r : roots_)
        if (!r->destroyPending() && r->name() == segs[0]) { cur = r.get(); break; }
    for (size_t i = 1; cur && i < segs.size(); ++i) {
        SceneObject* next = nullptr;
        for (auto& ch : cur->children())
            if (!ch->destroyPending() && ch->name() == segs[i]) { next = ch.get(); break; }
        cur = next;
    }
    return cur;
}

void Scene::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    for (size_t i = 0; i < roots_.size(); ++i) visit(*roots_[i], fn);
}

void Scene::setLive(bool live) {
    if (live_ == live) return;
    live_ = live;
    for (auto& r : roots_) r->setLiveRecursive(this, live);
    if (!live) return;
    // Callbacks may add or remove roots, so activation runs over handles taken beforehand and
    // rechecks each one.
    std::vector<Ref<SceneObject>> snapshot;
    for (auto& r : roots_) snapshot.emplace_back(r.get());
    for (auto& ref : snapshot) {
        SceneObject* o = ref.get();
        if (o && o->activeSelf() && o->live()) o->propagateActivation(true);
    }
}

// An index at or past the end appends: with three roots, 1 inserts before the second and 3 goes
// last.
void Scene::adoptRoot(std::unique_ptr<SceneObject> obj, size_t index) {
    obj->parent_ = nullptr;
    if (obj->scene() != this) obj->setSceneRecursive(this);
    if (index >= roots_.size()) roots_.push_back(std::move(obj));
    else roots_.insert(roots_.begin() + long(index), std::move(obj));
    structureVersion++;
}

// Ownership passes to the caller; null when `obj` is not a root here.
std::unique_ptr<SceneObject> Scene::detachRoot(SceneObject* obj) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == obj) {
            auto p = std::move(*it);
            roots_.erase(it);
            structureVersion++;
            return p;
        }
    return nullptr;
}

void Scene::destroyAll() {
    std::vector<SceneObject*> list;
    for (auto& r : roots_) list.push_back(r.get());
    // Deactivate children first, then call onDestroy on everything.
    for (SceneObject* o : list)
        if (o->activeInHierarchy() && o->live()) o->propagateActivation(false);
    // Starts only after every listed root was deactivated, and runs parents before their children.
    for (SceneObject* o : list)
        visit(*o, [](SceneObject& x) {
            for (auto& c : x.mutableComponents()) c->runDestroy();
        });
    for (SceneObject* o : list) o->markDestroyed();
    purgePending(this);
    roots_.clear();
    live_ = false;
}

}  // namespace sky

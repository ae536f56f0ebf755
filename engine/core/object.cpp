/*
 * Keeps a tree of objects in which ownership runs downwards and poses are worked out upwards.
 * World poses are not cached: each query walks the parent links, so its cost grows with depth.
 * Pose changes draw stamps from one file-wide counter, and a second counter advances when a
 * watched transform changes or is reparented. Moving an object hands its owning pointer from the
 * old holder to the new one, then brings scene, liveness and activation into line. Destroying only
 * marks the subtree and queues its top; the memory stays valid until the queues are carried out.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"

namespace sky {
namespace {

// Shared by all transforms so that stamps can be compared across a parent chain. With separate
// counters, a parent going from 1 to 2 would be hidden behind a child already at 5.
uint64_t g_stampCounter = 0;
uint64_t g_watchedChanges = 0;

}  // namespace

namespace detail {
// The results are views into p, so the caller's text must outlive them. Empty names are dropped:
// "/A//B" gives "A" and "B", and an empty path gives an empty list.
std::vector<std::string_view> splitPath(std::string_view p) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string_view::npos) j = p.size();
        if (j > i) out.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

// Objects and components destroyed this frame, carried out at the end of the frame.
std::vector<SceneObject*>& pendingObjectDestroys() {
    // These are plain pointers; the tree still owns what they point to.
    static std::vector<SceneObject*> v;
    return v;
}
std::vector<Component*>& pendingComponentDestroys() {
    static std::vector<Component*> v;
    return v;
}
}  // namespace detail

// Transform -------------------------------------------------------------------------------------

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::touch() {
    stamp_ = ++g_stampCounter;
    // A nonzero count means that this transform or one below it is watched, so no search through
    // the children is needed.
    if (watches_) ++g_watchedChanges;
}

void Transform::addWatch() const {
    for (const Transform* t = this; t; t = t->parent()) ++t->watches_;
}

void Transform::removeWatch() const {
    // The zero check keeps the unsigned count from wrapping round if the parent chain is no longer
    // the one addWatch walked.
    for (const Transform* t = this; t; t = t->parent())
        if (t->watches_) --t->watches_;
}

uint64_t Transform::watchedChanges() { return g_watchedChanges; }

uint64_t Transform::changeStamp() const {
    // Takes the newest stamp on the chain: own 4, parent 9, grandparent 2 gives 9, and any later
    // touch on the chain gives more.
    uint64_t s = stamp_;
    for (SceneObject* p = owner_.parent(); p; p = p->parent()) s = std::max(s, p->transform().stamp_);
    return s;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->localToWorld().transformPoint(pos_) : pos_;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    // Normalizing at each level keeps rounding errors from building up down a deep chain.
    return p ? (p->rotation() * rot_).normalized() : rot_;
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    // Combines scales without regard to rotation, so the result is only approximate under a
    // rotated, unevenly scaled parent.
    return p ? scale(p->lossyScale(), scale_) : scale_;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    pos_ = p ? p->worldToLocal().transformPoint(world) : world;
    touch();
}

void Transform::setRotation(Quat world) {
    Transform* p = parent();
    // For a unit quaternion the conjugate is the inverse, so parent rotation times rot_ gives back
    // the requested world rotation.
    rot_ = (p ? p->rotation().conjugate() * world : world).normalized();
    touch();
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(pos_, rot_, scale_);
    Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

// SceneObject ------------------------------------------------------------------------------------

SceneObject::SceneObject(std::string name, Scene* scene)
    : name_(std::move(name)), scene_(scene), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components, so nothing sees a half-destroyed parent.
    children_.clear();
    // The explicit clears matter: left to the language, members go in reverse order of
    // declaration, which would take components_ before children_.
    components_.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Compares the effective state before and after, so flipping the flag beneath an inactive
    // parent runs no callbacks.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (live_ && !destroyPending_ && was != now) propagateActivation(now);
}

void SceneObject::propagateActivation(bool becameActive) {
    if (becameActive) {
        // Parent first: own components, then children that are themselves active.
        for (size_t i = 0; i < components_.size(); ++i) {
            // Indexing with a fresh size check each round tolerates callbacks that attach
            // components and make the vector reallocate.
            Component* c = components_[i].get();
            if (c->alive()) c->runActivate();
            if (!activeInHierarchy()) return;  // a callback switched us off again
        }
        for (size_t i = 0; i < children_.size(); ++i) {
            SceneObject* ch = children_[i].get();
            if (ch->activeSelf_ && !ch->destroyPending_) ch->propagateActivation(true);
            if (!activeInHierarchy()) return;
        }
    } else {
        // Children first.
        for (size_t i = 0; i < children_.size(); ++i) {
            SceneObject* ch = children_[i].get();
            // A child whose own flag is off was already inactive, so its subtree has nothing to
            // switch off.
            if (ch->activeSelf_) ch->propagateActivation(false);
        }
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->runDeactivate();
    }
}

SceneObject* SceneObject::child(size_t index) const {
    if (index >= children_.size()) {
        logError("object '" + path() + "' has no child at index " + std::to_string(index) + " (it has " +
                 std::to_string(children_.size()) + "); add the child in the scene or template");
        return nullptr;
    }
    return children_[index].get();
}

// An empty path returns this object. The first living child with a matching name is followed
// without backtracking, so a second "Body" sibling is not tried when the first lacks the rest of
// the path.
SceneObject* SceneObject::find(std::string_view relativePath) const {
    const SceneObject* cur = this;
    for (auto seg : detail::splitPath(relativePath)) {
        const SceneObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyPending_ && ch->name_ == seg) { next = ch.get(); break; }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

std::string SceneObject::path() const {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o; o = o->parent_) chain.push_back(o);
    std::string p;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p += "/" + (*it)->name_;
    return p;
}

// The caller receives ownership, and dropping the result destroys the subtree. Scene and live
// flags keep their old values.
std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* c) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == c) {
            auto p = std::move(*it);
            children_.erase(it);
            p->parent_ = nullptr;
            return p;
        }
    return nullptr;
}

// Only the parent link, scene and ownership change here; liveness and activation are left to the
// caller. An index past the end appends.
void SceneObject::adoptChild(std::unique_ptr<SceneObject> c, size_t index) {
    c->parent_ = this;
    if (c->scene_ != scene_) c->setSceneRecursive(scene_);
    if (index >= children_.size()) children_.push_back(std::move(c));
    else children_.insert(children_.begin() + long(index), std::move(c));
}

void SceneObject::setSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->setSceneRecursive(s);
}

void SceneObject::setLiveRecursive(Scene* s, bool live) {
    scene_ = s;
    const bool changed = live_ != live;
    live_ = live;
    // Relists only where liveness flipped, after live_ holds its new value; the children are
    // visited regardless, because their scene may differ.
    if (changed)
        for (auto& c : components_) c->relist();
    for (auto& ch : children_) ch->setLiveRecursive(s, live);
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // Walking up from the new parent finds a cycle before anything has been detached.
    for (SceneObject* p = newParent; p; p = p->parent_)
        if (p == this) {
            logError("cannot make '" + path() + "' a child of its own descendant; pick another parent");
            return;
        }
    // World pose and active state depend on the old ancestors, so they must be read before the
    // detach.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    Vec3 ws = transform_.lossyScale();
    bool wasActive = activeInHierarchy();
    SceneObject* oldParent = parent_;
    std::unique_ptr<SceneObject> self;
    if (parent_) self = parent_->detachChild(this);
    else if (scene_) self = scene_->detachRoot(this);
    if (!self) return;
    if (newParent) newParent->adoptChild(std::move(self));
    else if (scene_) scene_->adoptRoot(std::move(self));
    // With w = 2, an old ancestor counting 5 drops to 3 and a new one counting 1 rises to 3. The
    // change counter advances by hand because reparenting without keepWorld never calls touch().
    if (uint32_t w = transform_.watches_) {  // what is watched below moves from the old ancestors to the new
        for (SceneObject* p = oldParent; p; p = p->parent_)
            p->transform_.watches_ -= std::min(w, p->transform_.watches_);
        for (SceneObject* p = newParent; p; p = p->parent_) p->transform_.watches_ += w;
        ++g_watchedChanges;
    }
    if (keepWorld) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
        Vec3 ps = newParent ? newParent->transform().lossyScale() : Vec3{1, 1, 1};
        // Divides out the parent's scale: world 6 under parent 2 gives local 3. An axis where the
        // parent is 0 keeps the world value, avoiding a division by zero.
        transform_.setLocalScale({ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z});
    }
    bool nowLive = newParent ? newParent->live_ : live_;
    // Liveness comes first because the activation step below tests live_.
    if (nowLive != live_) setLiveRecursive(scene_, nowLive);
    bool nowActive = activeInHierarchy();
    if (live_ && wasActive != nowActive) propagateActivation(nowActive);
    if (scene_) scene_->structureVersion++;
}

// Owner, birth frame and list entry are in place before activation, so callbacks can already find
// the component. The raw pointer survives vector growth, since only the owning pointers move.
Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->setOwner(this);
    if (Engine* e = Engine::current()) raw->bornFrame = e->time().frameCount;
    components_.push_back(std::move(c));
    if (live_ && !destroyPending_ && activeInHierarchy()) raw->runActivate();
    return raw;
}

Component* SceneObject::getComponentByClass(std::string_view className) const {
    for (auto& c : components_) {
        if (!c->alive()) continue;
        const ClassInfo* ci = c->classInfo();
        if (ci && ci->isA(className)) return c.get();
    }
    return nullptr;
}

// Flags the whole subtree, though destroy() queues just its top. A later destroy() of a child in
// it therefore returns early and queues nothing twice.
void SceneObject::markDestroyed() {
    if (destroyPending_) return;
    destroyPending_ = true;
    for (auto& c : components_) c->markDestroyed();
    for (auto& ch : children_) ch->markDestroyed();
    retireHandle();
}

void SceneObject::removeDeadComponents() {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [](const std::unique_ptr<Component>& c) { return c->destroyPending(); }),
                      components_.end());
}

// Destroy ----------------------------------------------------------------------------------------

void destroy(SceneObject* object) {
    if (!object || object->destroyPending()) return;
    object->markDestroyed();
    detail::pendingObjectDestroys().push_back(object);
}

void destroy(Component* component) {
    if (!component || component->destroyPending()) return;
    component->markDestroyed();
    detail::pendingComponentDestroys().push_back(component);
}

void dontDestroyOnLoad(SceneObject* object) {
    if (!object || !object->alive()) return;
    // Climbs to the root, so passing a child moves the entire tree it belongs to.
    SceneObject* root = object;
    while (root->parent()) root = root->parent();
    Engine* e = Engine::current();
    if (!e) return;
    Scene& keep = e->scenes().persistent();
    if (root->scene() == &keep) return;
    Scene* from = root->scene();
    if (!from) return;
    auto owned = from->detachRoot(root);
    if (!owned) return;
    // Rewrites only the scene pointers; the live flags stay as they were, so this step relists no
    // components.
    owned->setSceneRecursive(&keep);
    keep.adoptRoot(std::move(owned));
}

}  // namespace sky

/*
 * Keeps flat lists of drawable components and a cached draw item for each mesh. Components join
 * from onEnable and leave from onDisable or their destructor; list_ points back to the list they
 * are in, which makes repeated calls harmless. Meshes live in two parallel arrays, meshes_ and
 * items_, that must change together, with slot_ as the shared index. Each frame refresh() compares
 * a mesh's inputs with the values saved last time and calls update() for those that differ.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/render/renderer.h"

namespace sky {

namespace {
Vec3 column(const Mat4& m, int c) { return {m.at(0, c), m.at(1, c), m.at(2, c)}; }
}  // namespace

DrawListed::~DrawListed() {
    // Normally onDisable has already cleared list_; this covers a component destroyed while still
    // listed.
    if (list_) list_->remove(*this);
}

void DrawListed::onEnable() {
    if (list_) return;
    // With no engine or renderer the component stays unlisted, and list_ stays null.
    if (Engine* e = Engine::current())
        if (auto* r = e->module<Renderer>()) r->drawList().add(*this);
}

void DrawListed::onDisable() {
    if (list_) list_->remove(*this);
}

DrawList::~DrawList() {
    // Components can outlive the list, and their destructors would otherwise call into freed
    // memory.
    for (auto& m : meshes_) static_cast<DrawListed*>(m.mesh)->list_ = nullptr;
    for (auto* c : cameras_) static_cast<DrawListed*>(c)->list_ = nullptr;
    for (auto* c : lights_) static_cast<DrawListed*>(c)->list_ = nullptr;
    for (auto* c : pointLights_) static_cast<DrawListed*>(c)->list_ = nullptr;
    for (auto* c : environments_) static_cast<DrawListed*>(c)->list_ = nullptr;
}

template <class T>
void DrawList::insert(std::vector<T*>& v, T& c) {
    v.push_back(&c);
}

template <class T>
void DrawList::erase(std::vector<T*>& v, T& c) {
    auto it = std::find(v.begin(), v.end(), &c);
    if (it != v.end()) v.erase(it);  // keeps the order members joined in
}

void DrawList::add(DrawListed& c) {
    if (c.list_) return;
    if (auto* mr = dynamic_cast<MeshRenderer*>(&c)) {
        c.slot_ = uint32_t(meshes_.size());
        MeshState s{};
        s.mesh = mr;
        // Forces the first update(), since the zeroed state could happen to match the mesh's real
        // values.
        s.fresh = true;
        meshes_.push_back(s);
        items_.push_back(DrawItem{});
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        insert(cameras_, *cam);
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        insert(lights_, *l);
    } else if (auto* pl = dynamic_cast<PointLight*>(&c)) {
        insert(pointLights_, *pl);
    } else if (auto* env = dynamic_cast<Environment*>(&c)) {
        insert(environments_, *env);
    } else {
        // Leaves list_ null, so a component of another type is not counted as a member.
        return;
    }
    c.list_ = this;
}

void DrawList::remove(DrawListed& c) {
    if (c.list_ != this) return;
    c.list_ = nullptr;
    // Called from ~DrawListed too, where the derived class is gone: members are found by address.
    const size_t slot = c.slot_;
    // Other kinds keep slot_ at 0, which may be a valid mesh index, so the address decides whether
    // this is the mesh in that slot.
    if (slot < meshes_.size() && static_cast<DrawListed*>(meshes_[slot].mesh) == &c) {
        if (slot + 1 != meshes_.size()) {
            // The last entry fills the gap, so removal costs the same at any size: taking slot 1
            // out of 4 moves slot 3 to 1. Its cached item moves too and needs no update, but its
            // slot_ must be corrected.
            meshes_[slot] = meshes_.back();
            items_[slot] = items_.back();
            static_cast<DrawListed*>(meshes_[slot].mesh)->slot_ = uint32_t(slot);
        }
        meshes_.pop_back();
        items_.pop_back();
        return;
    }
    // These lists promise join order, so they shift down instead of swapping.
    auto drop = [&](auto& v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (static_cast<DrawListed*>(v[i]) == &c) {
                v.erase(v.begin() + long(i));
                return true;
            }
        return false;
    };
    if (!drop(cameras_) && !drop(lights_) && !drop(pointLights_)) drop(environments_);
}

void DrawList::update(size_t i) {
    MeshState& s = meshes_[i];
    const MeshRenderer& mr = *s.mesh;
    SceneObject& o = mr.object();
    DrawItem& it = items_[i];
    Mat4 w = o.transform().localToWorld();
    Vec3 a = column(w, 0) * mr.size.x, b = column(w, 1) * mr.size.y, c = column(w, 2) * mr.size.z;
    // The offset is in the object's local space, so the object's rotation and scale apply to it as
    // well.
    Vec3 t = w.transformPoint(mr.offset);
    it.shape = mr.shape;
    // The fallback belongs to the list, so the pointer stays good as long as the items do.
    it.material = s.material ? s.material : &fallback_;
    float* d = it.data;
    const Vec3 cols[4] = {a, b, c, t};
    for (int col = 0; col < 4; ++col) {
        // Stored row by row, which puts the translation at indices 3, 7 and 11.
        d[0 * 4 + col] = cols[col].x;
        d[1 * 4 + col] = cols[col].y;
        d[2 * 4 + col] = cols[col].z;
    }
    it.center = t;
    // Half the diagonal of the scaled unit box: an unrotated size of (2, 2, 1) gives 0.5 * sqrt(9)
    // = 1.5.
    it.radius = 0.5f * std::sqrt(a.lengthSq() + b.lengthSq() + c.lengthSq());
    const bool water = mr.shape == MeshShape::Water;
    if (water) it.radius += 0.5f;  // wave height
    it.layer = o.layer();
    it.castShadows = mr.castShadows && !water && !it.material->transparent;
    it.blended = water || it.material->transparent;
}

bool DrawList::onScreen(const Component& c, const Scene* active, const Scene* persistent) {
    if (c.destroyPending()) return false;
    const Scene* scene = c.object().scene();
    // The null check comes first so that an object without a scene does not match a null `active`
    // or `persistent`.
    return scene && (scene == active || scene == persistent);
}

const std::vector<DrawItem>& DrawList::refresh(const Scene* active, const Scene* persistent) {
    refreshed_ = 0;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        MeshState& s = meshes_[i];
        const MeshRenderer& mr = *s.mesh;
        SceneObject& o = mr.object();
        DrawItem& it = items_[i];
        it.drawn = onScreen(mr, active, persistent);
        // A hidden mesh keeps its old item and saved values; the comparison below catches up on
        // changes once it is shown again.
        if (!it.drawn) continue;
        const uint64_t stamp = o.transform().changeStamp();
        const Material* material = mr.material.get();
        const bool transparent = material && material->transparent;
        // Transparency is compared apart from the pointer because a material can be edited in
        // place.
        if (!s.fresh && stamp == s.stamp && material == s.material && transparent == s.transparent &&
            mr.castShadows == s.castShadows && o.layer() == s.layer && mr.shape == s.shape && mr.size == s.size &&
            mr.offset == s.offset)
            continue;
        s.fresh = false;
        s.stamp = stamp;
        // Must be saved before update(), which reads the material from this state.
        s.material = material;
        s.transparent = transparent;
        s.castShadows = mr.castShadows;
        s.layer = o.layer();
        s.shape = mr.shape;
        s.size = mr.size;
        s.offset = mr.offset;
        update(i);
        it.drawn = true;
        ++refreshed_;
    }
    return items_;
}

}  // namespace sky

#include "game/gameplay/ghost_player.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

using MaterialCache = std::map<const sky::Material*, sky::MaterialRef>;

// A see-through version of a material, shared by every part that wore the original.
sky::MaterialRef ghostMaterial(const sky::MaterialRef& original, float alpha, MaterialCache& cache) {
    auto& slot = cache[original.get()];
    if (slot) return slot;
    auto m = original ? std::make_shared<sky::Material>(*original) : std::make_shared<sky::Material>();
    m->name = (original ? original->name : std::string("white")) + " (ghost)";
    m->color.a = alpha;
    m->transparent = true;
    m->emission = std::max(m->emission, 0.15f);  // a little glow, so it reads as a ghost in shade too
    slot = m;
    return slot;
}

// Whether `o` is part of the car's own look: active (effects shown only now and then, such as the
// splash or the sparkles, are not), not the neon (its material is see-through until a neon is bought,
// and a ghost copy of it shows as dark bars), and with a mesh somewhere below it.
bool isLook(const sky::SceneObject& o) {
    if (!o.activeSelf() || o.compareTag("Neon")) return false;
    if (!o.getComponents<sky::MeshRenderer>().empty()) return true;
    for (const auto& child : o.children())
        if (isLook(*child)) return true;
    return false;
}

// Copies the meshes of `from` onto `to`, and of its children that are part of the look onto new
// children of `to`.
void copyLook(const sky::SceneObject& from, sky::SceneObject& to, float alpha, MaterialCache& cache) {
    for (auto* mesh : from.getComponents<sky::MeshRenderer>()) {
        auto* copy = to.addComponent<sky::MeshRenderer>();
        copy->shape = mesh->shape;
        copy->size = mesh->size;
        copy->offset = mesh->offset;
        copy->castShadows = false;
        copy->material = ghostMaterial(mesh->material, alpha, cache);
    }
    for (const auto& child : from.children()) {
        if (!isLook(*child)) continue;
        auto* part = to.scene()->create(child->name(), &to);
        part->transform().setLocalPosition(child->transform().localPosition());
        part->transform().setLocalRotation(child->transform().localRotation());
        part->transform().setLocalScale(child->transform().localScale());
        copyLook(*child, *part, alpha, cache);
    }
}

}  // namespace

void GhostPlayer::start(GhostRun run, const sky::Template& car, float alpha) {
    clear();
    run_ = std::move(run);
    auto* scene = sky::engine().scenes().active();
    if (!scene) return;
    auto* root = scene->create("Ghost");
    MaterialCache cache;
    copyLook(car.root(), *root, alpha, cache);
    visual_ = root;
    showStep(0);
}

void GhostPlayer::clear() {
    if (auto* v = visual_.get()) sky::destroy(v);
    visual_.reset();
    run_ = GhostRun{};
}

void GhostPlayer::showStep(uint32_t step) {
    auto* v = visual_.get();
    if (!v || run_.poses.empty()) return;
    const GhostPose& pose = run_.poses[std::min<size_t>(step, run_.poses.size() - 1)];
    v->transform().setPositionAndRotation(pose.position, pose.rotation);
}

void GhostPlayer::setVisible(bool visible) {
    if (auto* v = visual_.get(); v && v->activeSelf() != visible) v->setActive(visible);
}

}  // namespace game

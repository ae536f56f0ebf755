// The renderer's standing list of what there is to draw: every MeshRenderer, Camera, Light, PointLight
// and Environment that is enabled on an active object of a live scene joins it when it is enabled and
// leaves it when it is disabled or destroyed, so a frame walks no scene tree. A mesh's draw item (its
// instance matrix, bounds and sort keys) is worked out again only when its transform, shape, size,
// offset, material or layer changed since the last frame. Owned by the Renderer; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace sky {

class DrawList;
class Scene;
enum class MeshShape;

// A component the renderer keeps in its draw list while it is enabled on an active object.
class DrawListed : public Component {
public:
    ~DrawListed() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class DrawList;
    DrawList* list_ = nullptr;
    uint32_t slot_ = 0;
};

// What the renderer draws of one MeshRenderer: a unit primitive under a 3x4 matrix.
struct DrawItem {
    MeshShape shape;
    const Material* material;
    float data[12];  // the top three rows of the model matrix (size and offset folded in)
    Vec3 center;
    float radius;
    int layer;
    bool castShadows;
    bool blended;  // transparent material or water: drawn back to front after the opaque pass
    bool drawn;    // false while its object belongs to a scene that is not on screen
};

class MeshRenderer;
class Camera;
class Light;
class PointLight;
class Environment;

class DrawList {
public:
    DrawList() = default;
    ~DrawList();  // every member forgets the list
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    void add(DrawListed& c);
    void remove(DrawListed& c);
    bool contains(const DrawListed& c) const { return c.list_ == this; }

    // Brings the mesh items up to date; items of objects outside `active` and `persistent`, or being
    // destroyed, are left out of the frame (drawn = false).
    const std::vector<DrawItem>& refresh(const Scene* active, const Scene* persistent);
    // Whether a camera, light or environment of the list takes part in this frame (same rule).
    static bool onScreen(const Component& c, const Scene* active, const Scene* persistent);
    const std::vector<DrawItem>& items() const { return items_; }
    size_t refreshedLastFrame() const { return refreshed_; }  // items worked out again by the last refresh

    // The other members, in the order they joined, of every scene.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<PointLight*>& pointLights() const { return pointLights_; }
    const std::vector<Environment*>& environments() const { return environments_; }

private:
    struct MeshState {
        MeshRenderer* mesh;
        uint64_t stamp;
        const Material* material;
        bool transparent;
        bool castShadows;
        int layer;
        MeshShape shape;
        Vec3 size, offset;
        bool fresh;  // never worked out yet
    };
    template <class T> void insert(std::vector<T*>& v, T& c);
    template <class T> void erase(std::vector<T*>& v, T& c);
    void update(size_t i);

    std::vector<MeshState> meshes_;
    std::vector<DrawItem> items_;  // one per mesh, same index
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<PointLight*> pointLights_;
    std::vector<Environment*> environments_;
    size_t refreshed_ = 0;
    Material fallback_;  // for a mesh without a material
};

}  // namespace sky

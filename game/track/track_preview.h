// TrackPreview: the live objects of a track being edited, brought up to date after each edit without
// building the whole level again. The walk and its checks run on every update (about 2 ms for 200
// pieces); then each road box whose box is the same as in the previous update (same ends, angles, width,
// rails, material and number) keeps its slab, rails, guards and wall as they are. A box that moved but
// kept its shape (width, length, rails, material, walls, finish line) takes the objects of an old box of
// that shape no longer kept, matched from the end of the track backwards, and they are moved to its
// place and renamed after its number: an edit near the start lays the same boxes further along, so they
// are moved, not made again. Only boxes of a shape no old box has get new objects.
// The rest of the level (coins, checkpoints, hazards, movers, stunts, decor, pillars, death plane,
// ground, autopilot path; a few hundred objects, with references among them) is compared part by part
// (each group of extras on its own unless groups refer to each other, then each other object): a part
// as before stays, a part that differs only in its objects' places is moved, any other is made again
// whole. The live tree has the level template's objects and names ("Level 99/Track/Road 001",
// ...): an update gives the same objects, poses and components as a fresh build of the same document.
// Main thread (scene objects).
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/track/track_layout.h"

namespace game::track {

class TrackPreview {
public:
    TrackPreview() = default;
    TrackPreview(const TrackPreview&) = delete;
    TrackPreview& operator=(const TrackPreview&) = delete;
    ~TrackPreview();

    // Lays `doc` out (as level `index`) and updates the live objects, in the active scene. False with
    // `error` (one line naming the piece) when the track does not build; the live objects then stay as
    // they were.
    bool update(const nlohmann::json& doc, std::string& error, int index = 99);
    // Destroys the live objects (at the end of the frame).
    void clear();

    // Colliders and bodies in the live objects (off by default: an editor's view needs none, and thousands
    // of static colliders make every physics step of the scene slow). Takes effect at the next update
    // that makes the objects anew (clear() first to change every one).
    void setPhysics(bool on) { physics_ = on; }
    // What the preview makes of a template's JSON object: itself, or without colliders and bodies.
    static void stripPhysics(nlohmann::json& object);

    sky::SceneObject* root() const { return root_.get(); }
    size_t reused() const { return reused_; }    // road boxes kept by the last update
    size_t moved() const { return moved_; }      // road boxes it moved to another place
    size_t rebuilt() const { return rebuilt_; }  // road boxes made by it

private:
    struct Box {
        Segment segment;
        std::vector<sky::Ref<sky::SceneObject>> objects;
    };
    bool make(const nlohmann::json& tree, const std::string& what, sky::SceneObject* parent,
              std::vector<sky::Ref<sky::SceneObject>>* out, std::string& error);

    sky::Ref<sky::SceneObject> root_, track_, rails_;
    // The rest of the level by parts (a slot per group of extras, empty when its group shares another's,
    // then each other object): their JSON as made, and their live objects.
    struct Part {
        std::vector<nlohmann::json> json;
        std::vector<sky::Ref<sky::SceneObject>> objects;
    };
    std::vector<Part> rest_;
    std::string rootName_;
    std::vector<Box> boxes_;
    size_t reused_ = 0, moved_ = 0, rebuilt_ = 0;
    bool physics_ = false;
};

}  // namespace game::track

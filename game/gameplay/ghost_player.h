// GhostPlayer: replays a loaded ghost run on a translucent copy of the car's look: the meshes of the car
// template's body and wheels, nothing else (no body, no colliders, no triggers, no sound, no tag, no
// neon, no effects), so it can touch nothing. Owned by RunRecords, which owns the copy through this class and destroys it with clear().
// The copy lives in the active scene; main thread only.
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/template.h"
#include "game/gameplay/ghost_file.h"

namespace game {

class GhostPlayer {
public:
    // Takes the run and builds its copy from the car template's meshes. Replaces what was there.
    void start(GhostRun run, const sky::Template& car, float alpha);
    void clear();  // no ghost: the copy is destroyed
    bool active() const { return !run_.poses.empty(); }
    const GhostRun& run() const { return run_; }
    // Puts the copy at the pose of step `step` (the last pose once the run is over).
    void showStep(uint32_t step);
    void setVisible(bool visible);
    sky::SceneObject* visual() const { return visual_.get(); }

private:
    GhostRun run_;
    sky::Ref<sky::SceneObject> visual_;
};

}  // namespace game

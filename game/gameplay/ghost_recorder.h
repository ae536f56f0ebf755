// GhostRecorder: the car's pose at every counted fixed step of a level run, kept in memory until the
// finish decides whether it becomes the level's ghost. Owned by RunRecords; cheap enough to call every
// step (one bounds check and an append into reserved space). A pose that is not finite or absurdly far
// away spoils the recording, which is then never saved. Main thread only.
#pragma once

#include <vector>

#include "game/gameplay/ghost_file.h"

namespace game {

class GhostRecorder {
public:
    GhostRecorder();
    void reset();  // forgets the poses, keeps the reserved space
    void record(const sky::Vec3& position, const sky::Quat& rotation) {
        if (spoiled_) return;
        const GhostPose pose{position, rotation};
        if (poses_.size() >= kGhostMaxPoses || !ghostPoseSane(pose)) {
            spoiled_ = true;
            return;
        }
        poses_.push_back(pose);
    }
    bool usable() const { return !spoiled_ && !poses_.empty(); }
    bool spoiled() const { return spoiled_; }
    const std::vector<GhostPose>& poses() const { return poses_; }

private:
    std::vector<GhostPose> poses_;
    bool spoiled_ = false;
};

}  // namespace game

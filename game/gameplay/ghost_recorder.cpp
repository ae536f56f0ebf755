#include "game/gameplay/ghost_recorder.h"

namespace game {

namespace {
constexpr size_t kReserved = 2 * 60 * 100;  // two minutes at the default fixed step
}

GhostRecorder::GhostRecorder() { poses_.reserve(kReserved); }

void GhostRecorder::reset() {
    poses_.clear();
    spoiled_ = false;
}

}  // namespace game

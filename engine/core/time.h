// Frame clock of the engine: frame duration, game time (scaled), unscaled time, time scale, fixed step
// and frame count. Written only by Engine::frame; read by everyone.
#pragma once

#include <cstdint>

namespace sky {

struct Time {
    float deltaTime = 0;          // scaled duration of this frame (the fixed step inside fixedUpdate)
    float unscaledDeltaTime = 0;  // real duration of this frame
    double time = 0;              // game time in seconds; does not advance at time scale 0
    double unscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.01f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

}  // namespace sky

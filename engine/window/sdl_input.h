// Turns SDL events into the engine's Input: keys by SDL key name, the mouse as pointer 0, touch fingers
// as their own pointers (SDL's mouse events synthesised from touch are dropped, so a tap is not also a
// click), wheel, text input and game controllers (opened as they are plugged in). Positions are in
// drawable pixels, origin top-left. Owned by the Window; main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <map>

#include "engine/core/input.h"

namespace sky {

class SdlInput {
public:
    ~SdlInput();
    // `pixelScale`: drawable pixels per window coordinate (2 on a high-DPI screen); `drawableW/H` map the
    // normalised finger positions.
    void handle(const SDL_Event& e, Input& in, float pixelScale, int drawableW, int drawableH);
    int openControllers() const { return int(pads_.size()); }
    // Hands a rumble request to every open controller that has rumble motors; the others are left alone.
    void rumble(const Input::Rumble& r);

private:
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id, Input& in);
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace sky

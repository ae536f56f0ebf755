// The size of a window as the display server has it. SDL keeps its own copy, which goes wrong when
// nobody answers a fullscreen request (no window manager: SDL then reports the display's size while the
// window stays as it was, and a frame laid out for that size is cut off). Main thread only.
#pragma once

struct SDL_Window;

namespace sky {

// True with the window's size in pixels where the platform can tell (X11); false elsewhere (use SDL's).
bool nativeWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace sky

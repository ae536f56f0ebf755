/*
 * Asks the X server for the window's attributes, and answers false in a build without X11 support.
 */
#include "engine/window/native_size.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace sky {

bool nativeWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SKY_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    // The x11 members used below are valid only under this subsystem; a Wayland window, for
    // example, stops here.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
        return false;
    width = a.width;
    height = a.height;
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace sky

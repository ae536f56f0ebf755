// A hidden GLES 3.0 context on SDL's offscreen driver, for tests that draw and read pixels back without
// a display. `error` is set when no context could be made (the test then skips).
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace skytest {

struct OffscreenGl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::string error;
    OffscreenGl(int width, int height, const char* title) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) { error = SDL_GetError(); return; }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) { error = SDL_GetError(); return; }
        gl = SDL_GL_CreateContext(window);
        if (!gl) error = SDL_GetError();
    }
    ~OffscreenGl() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;
};

}  // namespace skytest

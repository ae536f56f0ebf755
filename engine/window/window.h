// The game window: an SDL2 window with an OpenGL ES 3.0 context (the same on desktop Mesa and Android),
// or the same through SDL's offscreen video driver for headless rendering and tests (no display needed).
// Create it before the Engine's renderer and keep it alive until the engine is gone; attach() hooks it
// into an engine (input polling, drawable size, fullscreen setting, presenting frames). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_surface.h"
#include "engine/window/sdl_input.h"

namespace sky {

struct WindowDef {
    std::string title = "Skyway Stunts";
    int width = 1280;              // window size in screen coordinates (drawable may be larger: high DPI)
    int height = 720;
    bool offscreen = false;        // SDL's offscreen driver: renders without any display
    bool vsync = true;
    bool resizable = true;
    std::string videoDriver;       // "" = SDL's own choice (or SDL_VIDEODRIVER); ignored when offscreen
};

class Window : public RenderSurface {
public:
    // Opens the window and its GL context. On failure returns nullptr with `error` saying what failed
    // and that --headless or the offscreen driver can be used instead; it never throws or exits.
    static std::unique_ptr<Window> create(const WindowDef& def, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int drawableWidth() const override;
    int drawableHeight() const override;
    void makeCurrent() override;
    void present();  // swaps the back buffer to the screen

    // Hooks this window into `engine`: its pollInput reads this window's events, the drawable size is
    // reported to the platform, the stored "WindowFullscreen" setting is applied, and a "window" module
    // presents each rendered frame (with the F3 overlay on top). Call once, after installRenderer.
    void attach(Engine& engine);
    // Reads every pending SDL event into `in` (keys, pointers, touch, wheel, text, game controllers),
    // handles quit, focus, resize and the fullscreen keys (F11, Alt+Enter).
    void pollInput(Input& in);

    bool fullscreen() const { return fullscreen_; }
    // Switches between a window and desktop fullscreen; remembered in the store as "WindowFullscreen".
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // Resizes the window (an offscreen window changes its drawable size too).
    void setSize(int width, int height);

    bool offscreen() const { return offscreen_; }
    bool closeRequested() const { return closeRequested_; }
    // Called with false when the window loses focus, is minimised or the app goes to the background (the
    // input state's focus follows too, and the game pauses), and with true when it comes back.
    std::function<void(bool focused)> onFocusChanged;

    SDL_Window* sdlWindow() const { return window_; }
    const std::string& glVersion() const { return glVersion_; }

private:
    Window() = default;
    // The drawable and window sizes now (the display server's where it can tell, else SDL's).
    void measure(int& drawW, int& drawH, int& winW, int& winH) const;
    // Measures again and tells the platform when the drawable size changed.
    void reportSize();
    void focusChanged(Input& in, bool focused);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool offscreen_ = false;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    bool controllers_ = false;
    int lastW_ = 0, lastH_ = 0;
    mutable int drawW_ = 0, drawH_ = 0;  // measured once a frame (and after every size change)
    int winW_ = 0;
    std::string glVersion_;
    SdlInput input_;
};

}  // namespace sky

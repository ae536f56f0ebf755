/*
 * Opens an SDL window with an OpenGL ES 3.0 context, pumps its events into the engine and presents
 * finished frames. create either returns a complete window or null with an error; attach then
 * connects it to an engine through the input callback, a module that swaps buffers at frame end,
 * and the saved fullscreen choice. Size changes take one route, reportSize, which refreshes the
 * cached sizes and tells the platform; polling, resizing and fullscreen switches all end there.
 */
#include "engine/window/window.h"

#include <GLES3/gl3.h>

#include "engine/render/renderer.h"
#include "engine/store/pref_store.h"
#include "engine/window/native_size.h"

namespace sky {

namespace {

constexpr const char* kFullscreenKey = "WindowFullscreen";

// Picks up SDL's current error text, so call it before anything clears or replaces that text. With
// no SDL error the brackets are left out.
std::string failure(const std::string& what) {
    std::string sdl = SDL_GetError();
    return "Could not open the game window: " + what + (sdl.empty() ? "" : " (" + sdl + ")") +
           ". Without a display, run with --headless, or set SDL_VIDEODRIVER=offscreen to render offscreen.";
}

// Presents every rendered frame once all render hooks (scene, interface) have drawn.
class WindowModule : public EngineModule {
public:
    explicit WindowModule(Window& w) : window_(w) {}
    const char* name() const override { return "window"; }
    // Only notes that a frame was drawn; the swap waits for endFrame, and a frame without a render
    // pass leaves the last picture up.
    void render() override { rendered_ = true; }
    void endFrame() override {
        if (!rendered_) return;
        rendered_ = false;
        // The overlay is drawn last so it lies over everything else, and before the swap so it
        // belongs to this frame.
        if (auto* r = engine().module<Renderer>()) r->drawOverlay();
        window_.present();
    }

private:
    // Not owned: the window must outlive the engine's use of this module.
    Window& window_;
    bool rendered_ = false;
};

}  // namespace

// Until the Window object exists, a failure has to shut down the SDL subsystems by hand; after
// that, returning null lets the destructor release whatever has been made so far.
std::unique_ptr<Window> Window::create(const WindowDef& def, std::string& error) {
    // An explicit choice wins over the SDL_VIDEODRIVER environment variable.
    if (def.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else if (!def.videoDriver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, def.videoDriver.c_str(), SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Android's Back key arrives as the key "AC Back" (the game's back action) instead of ending the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Drops any older error so that failure() cannot quote an unrelated one.
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = failure("no video driver could start");
        return nullptr;
    }
    // Without a display SDL quietly falls back to its offscreen driver: a windowed game would then run
    // where nobody can see it. Only take that driver when it was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    // Offscreen can be asked for in three ways: the offscreen flag, the driver name in def, or the
    // environment variable. If none did, the fallback is treated as a missing display.
    if (!def.offscreen && driver && std::string(driver) == "offscreen" && def.videoDriver != "offscreen" &&
        !(wanted && std::string(wanted) == "offscreen")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_ClearError();
        error = failure("no display was found");
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = def.offscreen;
    // A game controller subsystem that can't start only costs the gamepad.
    w->controllers_ = !def.offscreen && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    // SDL reads these attributes when it creates the window and context, so they are set before
    // both; the reset clears values left by an earlier window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.offscreen) flags |= SDL_WINDOW_HIDDEN;
    // A zero or negative size is raised to 1 pixel.
    w->window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, def.width), std::max(1, def.height), flags);
    if (!w->window_) {
        error = failure(std::string("the ") + SDL_GetCurrentVideoDriver() + " video driver could not create a window");
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = failure("no OpenGL ES 3.0 context could be created");
        return nullptr;
    }
    // glGetString needs a current context, so this comes before the version is read.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString can return null, which must not reach a std::string.
    w->glVersion_ = version ? version : "";
    // Offscreen rendering never waits for a screen refresh, whatever def.vsync says.
    if (def.offscreen || !def.vsync) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive vsync when available
    return w;
}

// Releases in reverse order of creation: context, window, then subsystems. The checks matter
// because create can drop a half-built window, and the controller subsystem is quit only if it
// started.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::measure(int& drawW, int& drawH, int& winW, int& winH) const {
    SDL_GL_GetDrawableSize(window_, &drawW, &drawH);
    SDL_GetWindowSize(window_, &winW, &winH);
    // Where the display server can say, its size wins over SDL's copy (see native_size.h). X11 windows
    // have as many drawable pixels as window pixels.
    int nw = 0, nh = 0;
    // Both pairs take the native size, which makes the pixel scale exactly 1.
    if (!offscreen_ && nativeWindowSize(window_, nw, nh)) {
        drawW = winW = nw;
        drawH = winH = nh;
    }
}

// Measures only while no size is known; afterwards it returns the cached width, which reportSize
// keeps up to date.
int Window::drawableWidth() const {
    if (drawW_ <= 0) {
        int ww = 0, wh = 0;
        measure(drawW_, drawH_, ww, wh);
    }
    return drawW_;
}

int Window::drawableHeight() const {
    // Width and height are measured together, so asking for the width fills in this one when
    // neither is known.
    if (drawH_ <= 0) drawableWidth();
    return drawH_;
}

void Window::makeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void Window::present() { SDL_GL_SwapWindow(window_); }

void Window::reportSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    measure(dw, dh, ww, wh);
    drawW_ = dw;
    drawH_ = dh;
    winW_ = ww;
    // The cached sizes above are stored even when the drawable size is unchanged, since the window
    // width may differ on its own; the platform hears only of a new drawable size.
    if (dw == lastW_ && dh == lastH_) return;
    lastW_ = dw;
    lastH_ = dh;
    // A drawable 2560 wide in a window 1280 wide gives a density of 2; an unknown window width
    // gives 1.
    float density = ww > 0 ? float(dw) / float(ww) : 1.0f;
#ifdef __ANDROID__
    float ddpi = 0;
    // Android counts 160 dpi as density 1, so 480 dpi gives 3. If the dpi cannot be read, the
    // ratio above stands.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) density = ddpi / 160.0f;
#endif
    if (Engine* e = Engine::current()) e->platform().setScreen(ScreenSize{dw, dh, density});
}

void Window::attach(Engine& e) {
    // The callback holds this window by pointer, so the window must outlive the engine's polling.
    e.pollInput = [this](Input& in) { pollInput(in); };
    e.addModule(std::make_unique<WindowModule>(*this));
    // Forgetting the last reported size forces a report even if nothing changed. It goes to
    // Engine::current(), so e has to be the current engine for its platform to receive it.
    lastW_ = lastH_ = 0;
    reportSize();
    // The player's last choice (an offscreen window only remembers the flag).
    if (e.prefs().getInt(kFullscreenKey) == 1) setFullscreen(true);
}

// If SDL refuses, neither the flag nor the saved preference changes, so the next start does not
// restore a mode that was never reached.
void Window::setFullscreen(bool on) {
    if (!offscreen_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        logWarn(std::string("Fullscreen could not be switched: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    if (Engine* e = Engine::current()) e->prefs().setInt(kFullscreenKey, on ? 1 : 0);
    reportSize();
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    // Reported at once, so code that asks for the size straight after sees the new one without
    // waiting for the next poll.
    reportSize();
}

void Window::pollInput(Input& in) {
    SDL_Event e;
    // Measured before the events so that pointer positions are scaled by the current size, and
    // again at the end because events may have changed it.
    reportSize();
    float pixelScale = winW_ > 0 ? float(drawW_) / float(winW_) : 1.0f;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                if (Engine* eng = Engine::current()) eng->platform().quit();
                break;
            case SDL_WINDOWEVENT:
                // Another window taking the focus, or the window minimised: the game is looked away from.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    focusChanged(in, false);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    focusChanged(in, true);
                break;
            // The phone switching to another app, and back.
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                focusChanged(in, false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                focusChanged(in, true);
                break;
            case SDL_KEYDOWN:
                // F11 or Alt+Enter toggles fullscreen. Repeats are ignored, or holding the key
                // would flip the mode back and forth.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                      ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                                       (e.key.keysym.mod & KMOD_ALT))))
                    toggleFullscreen();
                break;
            default:
                break;
        }
        // Events handled above are passed on as well, so F11 still reaches the game as a key
        // press.
        input_.handle(e, in, pixelScale, drawableWidth(), drawableHeight());
    }
    // Sent after the event loop, so a controller plugged in during this poll already gets the
    // rumble.
    for (const Input::Rumble& r : in.takePendingRumble()) input_.rumble(r);
    reportSize();
}

// Input is updated before the callback runs. Minimising can bring both a minimised and a
// focus-lost event, so the callback must cope with the same value twice in a row.
void Window::focusChanged(Input& in, bool focused) {
    in.setFocused(focused);
    if (onFocusChanged) onFocusChanged(focused);
}

}  // namespace sky

// An offscreen window whose GL context is opened only when something first draws into it (a
// screenshot): a headless run that never draws never loads the GL driver and its shader compiler.
// Owned by the app like a Window; it must outlive the renderer that draws into it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_surface.h"
#include "engine/window/window.h"

namespace sky {

class DeferredWindow : public RenderSurface {
public:
    explicit DeferredWindow(WindowDef def);
    ~DeferredWindow() override;

    // Opens the offscreen window now if it is not open yet. False (and `error`, also kept in
    // openError()) when no context could be made; it is not tried again.
    bool open(std::string& error);
    bool isOpen() const { return window_ != nullptr; }
    const std::string& openError() const { return error_; }

    // The size asked for until the window is open, then the window's own.
    int drawableWidth() const override;
    int drawableHeight() const override;
    void makeCurrent() override;  // opens the window on first use
    // Resizes the window, or the one it will open; the platform hears of the new size either way.
    void setSize(int width, int height);

private:
    WindowDef def_;
    std::unique_ptr<Window> window_;
    std::string error_;
};

}  // namespace sky

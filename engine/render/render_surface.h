// What the renderer draws into: a GL ES 3 context with a default framebuffer of some drawable size.
// engine/window's Window is the real one (on screen or offscreen). The surface must outlive the
// renderer module that draws into it.
#pragma once

namespace sky {

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int drawableWidth() const = 0;   // pixels of the default framebuffer
    virtual int drawableHeight() const = 0;
    virtual void makeCurrent() = 0;          // makes its GL context current on this thread
};

}  // namespace sky

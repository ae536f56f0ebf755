#include "engine/render/screenshot.h"

#include <GLES3/gl3.h>

#include <cstring>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

// Kept private to this file so another module may compile its own copy of stb_image_write.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sky {

bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height, std::string& err) {
    Engine* e = Engine::current();
    Renderer* r = e ? e->module<Renderer>() : nullptr;
    if (!r) {
        err = "no renderer: call installRenderer(engine, window) with a window or offscreen window first";
        return false;
    }
    r->surface().makeCurrent();
    // The whole frame as the player sees it: the scene, then everything drawn after it (the interface).
    for (auto& m : e->modules()) Engine::guarded(m->name(), [&] { m->render(); });
    r->drawOverlay();  // when F3 has it on
    if (!r->ok()) {
        err = "the renderer could not start: " + r->error();
        return false;
    }
    width = r->surface().drawableWidth();
    height = r->surface().drawableHeight();
    if (width <= 0 || height <= 0) {
        err = "the window has no drawable area (minimised?)";
        return false;
    }
    r->surface().makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (GLenum ge = glGetError(); ge != GL_NO_ERROR) {
        err = "reading the frame back failed (GL error " + std::to_string(ge) + ")";
        return false;
    }
    // GL rows start at the bottom; images start at the top.
    rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&rgba[size_t(y) * row], &raw[size_t(height - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // a screenshot is opaque
    return true;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& err) {
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        err = "could not write " + path + ": check that its folder exists and is writable";
        return false;
    }
    return true;
}

bool captureFrame(const std::string& png, std::string& err) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h, err)) return false;
    return writePng(png, rgba, w, h, err);
}

}  // namespace sky

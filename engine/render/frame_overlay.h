// The frame-time overlay's drawing: a few lines of text on a dark panel in the top-left corner, built
// with stb_easy_font quads and one GLES program. Owned by the Renderer; draw only with its context current.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/program_cache.h"

namespace sky {

class FrameOverlay {
public:
    ~FrameOverlay();
    bool init(ProgramCache& programs, std::string& error);
    // Draws `lines` at `scale` (pixel size multiplier) onto a `width` x `height` framebuffer.
    void draw(const std::vector<std::string>& lines, int width, int height, float scale);
    int drawCalls() const { return 2; }

private:
    GlProgram program_;
    GLint uScreen_ = -1, uScale_ = -1;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t indexQuads_ = 0;
    std::vector<char> scratch_;
};

}  // namespace sky

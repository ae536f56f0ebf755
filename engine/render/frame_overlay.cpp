/*
 * Draws lines of text over a dark panel in a single indexed draw call. init() must succeed first;
 * until then vao_ is 0 and draw() returns at once. Each draw rebuilds the vertices on the CPU,
 * panel first and then the font's quads, and uploads them, while the index buffer is kept and
 * grows when more quads are needed.
 */
#include "engine/render/frame_overlay.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render/shaders.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sky {

namespace {
// stb_easy_font's vertex: x, y, z floats and an RGBA byte colour.
struct FontVertex {
    float x, y, z;
    unsigned char rgba[4];
};
}  // namespace

FrameOverlay::~FrameOverlay() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

bool FrameOverlay::init(ProgramCache& programs, std::string& error) {
    if (!programs.build(program_, "overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, "", error)) return false;
    uScreen_ = program_.uniform("uScreen");
    uScale_ = program_.uniform("uScale");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The shader gets x and y; the stride of 16 bytes skips z and the colour, which starts at byte
    // 12.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FontVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FontVertex), (void*)offsetof(FontVertex, rgba));
    // The vertex array remembers this binding, so draw() can fill the index buffer after binding
    // just vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    return true;
}

void FrameOverlay::draw(const std::vector<std::string>& lines, int width, int height, float scale) {
    if (!vao_ || lines.empty()) return;
    std::vector<FontVertex> verts;
    // Background panel first, as one quad.
    float panelW = 0, lineH = 11;
    for (auto& l : lines) panelW = std::max(panelW, float(stb_easy_font_width(const_cast<char*>(l.c_str()))));
    // Two lines give a panel 2 * 11 + 8 = 30 units high.
    float panelH = lineH * float(lines.size()) + 8;
    panelW += 12;
    unsigned char bg[4] = {10, 14, 24, 190};
    for (auto [x, y] : {std::pair{0.f, 0.f}, {panelW, 0.f}, {panelW, panelH}, {0.f, panelH}})
        verts.push_back({x + 4, y + 4, 0, {bg[0], bg[1], bg[2], bg[3]}});
    // Room for 64 characters a line at 270 bytes each.
    scratch_.resize(lines.size() * 64 * 270 + 1);
    float y = 10;
    for (auto& l : lines) {
        unsigned char col[4] = {235, 245, 255, 255};
        int quads = stb_easy_font_print(10, y, const_cast<char*>(l.c_str()), col, scratch_.data(), int(scratch_.size()));
        auto* v = reinterpret_cast<FontVertex*>(scratch_.data());
        // Each print starts again at the front of scratch_, so its quads are copied out before the
        // next line.
        verts.insert(verts.end(), v, v + quads * 4);
        y += lineH;
    }
    size_t quads = verts.size() / 4;
    glBindVertexArray(vao_);
    // The index pattern depends on the quad number alone, so a buffer made for more quads also
    // serves fewer. Quad 1 gives 4, 5, 6 and 4, 6, 7.
    if (quads > indexQuads_) {
        std::vector<uint16_t> idx;
        for (size_t q = 0; q < quads; ++q) {
            auto b = uint16_t(q * 4);
            idx.insert(idx.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_DYNAMIC_DRAW);
        indexQuads_ = quads;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(FontVertex)), verts.data(), GL_STREAM_DRAW);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(uScreen_, float(width), float(height));
    glUniform1f(uScale_, scale);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, nullptr);
    // Blending is switched off again, but depth testing and face culling stay off for whatever
    // draws next.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace sky

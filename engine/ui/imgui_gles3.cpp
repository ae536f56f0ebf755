/*
 * Draws ImGui's triangle lists with OpenGL ES 3.0. `init` builds the program, buffers and font
 * texture and stores that texture's name in the atlas, from where it comes back through each draw
 * command. `render` then uploads one draw list at a time into the same two buffers and issues one
 * indexed draw per visible command, between a save and a restore of the GL state it changes. A
 * nonzero `program_` marks a usable renderer: `render` does nothing without it, and `shutdown`
 * clears it with the other names.
 */
#include "engine/ui/imgui_gles3.h"

#include <GLES3/gl3.h>
#include <imgui.h>

#include <cstddef>

namespace sky {

namespace {

// GLSL ES accepts `#version` only on the first line of the source, so the text must start right
// after the opening parenthesis. Attribute locations 0, 1 and 2 are fixed here because `render`
// sets its pointers by number; change both together.
const char* kVertex = R"(#version 300 es
precision highp float;
uniform mat4 uProj;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// The atlas holds coverage only (R8); every ImGui primitive samples its white texel.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
}
)";

// Returns 0 on failure, with the driver's log in `error` and the shader object already deleted, so
// the caller has nothing to release for it. The log is cut to 1023 characters plus the terminator.
GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("interface shader failed to compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ImGuiGles3::~ImGuiGles3() { shutdown(); }

bool ImGuiGles3::init(ImFontAtlas& atlas, std::string& error) {
    // `glGetString` returns null when no context is current, which makes it a cheap test before
    // any object is created.
    if (!glGetString(GL_VERSION)) {
        error = "no GL context is current; the interface draws only in a window or offscreen context";
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragment, error);
    if (!fs) { glDeleteShader(vs); return false; }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Deleting an attached shader only flags it; GL frees it together with the program. Nothing
    // else has to remember `vs` and `fs`, whether the link worked or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "interface shader failed to link";
        glDeleteProgram(program_);
        // Back to 0 so that `ready()` stays false and neither `render` nor `shutdown` uses the
        // deleted name.
        program_ = 0;
        return false;
    }
    locProj_ = glGetUniformLocation(program_, "uProj");
    locTex_ = glGetUniformLocation(program_, "uTex");

    GLint prevVao = 0, prevBuf = 0, prevTex = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &prevBuf);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The atlas owns `pixels`: the pointer is good only until `ClearTexData` below, so the upload
    // has to come first.
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    glGenTextures(1, &fontTex_);
    glBindTexture(GL_TEXTURE_2D, fontTex_);
    // The texture has a single level, while GL's default minifying filter expects mipmaps; without
    // this line the texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are tightly packed single bytes. Under GL's default alignment of 4, a 510-pixel row
    // would be read as 512 bytes and each following row would shift by two more pixels. The
    // default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The GL name travels as ImGui's texture id; `render` casts it back the same way before
    // binding.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTex_)));
    atlas.ClearTexData();
    // The fonts are baked into the texture: the TTF copies the atlas made of every face at every size
    // (700 KiB each) are no longer needed (the bakers let go of them already; an atlas built elsewhere
    // lets go here).
    atlas.ClearInputData();

    glBindTexture(GL_TEXTURE_2D, GLuint(prevTex));
    glBindVertexArray(GLuint(prevVao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(prevBuf));
    return true;
}

// Zeroing the names makes a second call harmless, as happens when the owner calls this and the
// destructor follows.
void ImGuiGles3::shutdown() {
    // Deleting names with no current context is ignored by GL, which is what we want at exit.
    if (fontTex_) glDeleteTextures(1, &fontTex_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (program_) glDeleteProgram(program_);
    fontTex_ = vbo_ = ibo_ = vao_ = program_ = 0;
}

void ImGuiGles3::render(const ImDrawData& data, int width, int height) {
    // A width or height of zero, as a minimised window can report, leaves nothing to draw and
    // returns before any GL state is touched.
    if (!program_ || width <= 0 || height <= 0 || data.CmdListsCount == 0) return;

    // Save what we change so the 3D renderer finds its state as it left it.
    GLint prevProgram, prevVao, prevBuf, prevTex, prevActive, prevViewport[4], prevScissor[4];
    GLint prevSrcRgb, prevDstRgb, prevSrcA, prevDstA, prevEqRgb, prevEqA;
    glGetIntegerv(GL_CURRENT_PROGRAM, &prevProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &prevVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &prevBuf);
    // The active unit is read before switching to unit 0, and the 2D binding after it, so
    // `prevTex` belongs to unit 0, the one `render` binds to.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &prevActive);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &prevTex);
    glGetIntegerv(GL_VIEWPORT, prevViewport);
    glGetIntegerv(GL_SCISSOR_BOX, prevScissor);
    glGetIntegerv(GL_BLEND_SRC_RGB, &prevSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &prevDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &prevSrcA);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &prevDstA);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &prevEqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &prevEqA);
    GLboolean prevBlend = glIsEnabled(GL_BLEND), prevCull = glIsEnabled(GL_CULL_FACE);
    GLboolean prevDepth = glIsEnabled(GL_DEPTH_TEST), prevScissorOn = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean prevDepthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &prevDepthMask);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where `GL_SRC_ALPHA` would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);

    // Draw data positions are framebuffer pixels, origin top-left.
    float L = data.DisplayPos.x, R = data.DisplayPos.x + data.DisplaySize.x;
    float T = data.DisplayPos.y, B = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major, with y flipped. For a 1280x720 display at position 0,0, x 0 maps to -1 and x
    // 1280 to 2 - 1 = 1; y 0 maps to 1 (the top) and y 720 to -2 + 1 = -1.
    const float proj[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0,
                            (R + L) / (L - R), (T + B) / (B - T), 0, 1};
    glUseProgram(program_);
    glUniformMatrix4fv(locProj_, 1, GL_FALSE, proj);
    glUniform1i(locTex_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the bound vertex array, so this must follow
    // `glBindVertexArray(vao_)`; binding the previous array at the end also brings back its own
    // index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);

    // ImGui's index type is a compile-time choice, 16 bits by default, so the GL type follows its
    // size.
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        // Each list replaces the contents of both buffers. GL keeps the old data for draws already
        // issued, so reusing the buffers within a frame is correct.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)), list->VtxBuffer.Data,
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        // No real offset equals this value, so the first drawn command of a list sets the pointers
        // even when its offset is 0.
        unsigned boundOffset = ~0u;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Commands that carry a user callback are skipped without calling it.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // GLES 3.0 has no base-vertex draws: large lists are split by ImGui and we re-point the
            // attributes at each command's first vertex instead.
            if (cmd.VtxOffset != boundOffset) {
                boundOffset = cmd.VtxOffset;
                // The offset counts vertices and GL wants bytes: with ImGui's default 20-byte
                // vertex, an offset of 1000 becomes 20000.
                size_t base = size_t(cmd.VtxOffset) * sizeof(ImDrawVert);
                glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
                glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
                // The colour is four bytes; normalising maps 0..255 to the 0..1 that the shader
                // expects.
                glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                      reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
            }
            float x0 = cmd.ClipRect.x - L, y0 = cmd.ClipRect.y - T;
            float x1 = cmd.ClipRect.z - L, y1 = cmd.ClipRect.w - T;
            // An empty rectangle shows nothing, and a negative size would make `glScissor` raise
            // an error.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor from the bottom edge, ImGui from the top. In a
            // 720-pixel-high target, a clip from y 100 to 300 becomes y 720 - 300 = 420 with
            // height 200.
            glScissor(GLint(x0), GLint(float(height) - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                           reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }

    glBindVertexArray(GLuint(prevVao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(prevBuf));
    glUseProgram(GLuint(prevProgram));
    // Unit 0 is still active here, so its texture must be rebound before the previous active unit
    // is selected.
    glBindTexture(GL_TEXTURE_2D, GLuint(prevTex));
    glActiveTexture(GLenum(prevActive));
    glViewport(prevViewport[0], prevViewport[1], prevViewport[2], prevViewport[3]);
    glScissor(prevScissor[0], prevScissor[1], prevScissor[2], prevScissor[3]);
    glBlendEquationSeparate(GLenum(prevEqRgb), GLenum(prevEqA));
    glBlendFuncSeparate(GLenum(prevSrcRgb), GLenum(prevDstRgb), GLenum(prevSrcA), GLenum(prevDstA));
    if (prevBlend) glEnable(GL_BLEND); else glDisable(GL_BLEND);
    if (prevCull) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE);
    if (prevDepth) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
    if (prevScissorOn) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
    glDepthMask(prevDepthMask);
}

}  // namespace sky

// A small OpenGL ES 3.0 renderer for Dear ImGui draw data (the prebuilt ImGui OpenGL backend loads desktop
// GL entry points, which a GLES context on Android or Mesa does not provide). One shader, one vertex and
// index buffer, the font atlas as an R8 texture. Create, draw and destroy with the GL context current.
#pragma once

#include <string>

struct ImDrawData;
struct ImFontAtlas;

namespace sky {

class ImGuiGles3 {
public:
    ImGuiGles3() = default;
    ~ImGuiGles3();
    ImGuiGles3(const ImGuiGles3&) = delete;

    // Compiles the shader and uploads the atlas (sets its texture id). False with `error` on failure.
    bool init(ImFontAtlas& atlas, std::string& error);
    // Draws into the current framebuffer of `width` x `height` pixels, restoring the GL state it touches.
    void render(const ImDrawData& data, int width, int height);
    void shutdown();
    bool ready() const { return program_ != 0; }

private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, fontTex_ = 0;
    int locProj_ = -1, locTex_ = -1;
};

}  // namespace sky

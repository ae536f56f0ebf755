// A linked GLES 3 shader program built from GLSL ES 3.00 sources with optional #defines. Owned by the
// renderer; create and destroy only while its GL context is current.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with `error` holding the driver's log and the stage that failed.
    bool build(const char* label, const char* vertex, const char* fragment, const std::string& defines,
               std::string& error);
    // Links from a driver binary that binary() gave earlier; false (nothing logged) when the driver
    // refuses it, as it may after an update.
    bool loadBinary(GLenum format, const void* data, GLsizei size);
    // The linked program as the driver's binary; false when the driver offers none.
    bool binary(GLenum& format, std::vector<uint8_t>& out) const;
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    // Binds the program's uniform block `block` to binding point `binding` (no-op when absent).
    void bindBlock(const char* block, GLuint binding) const;
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

}  // namespace sky

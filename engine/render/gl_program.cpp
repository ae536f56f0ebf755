/*
 * Wraps one linked program, made either from source by build() or from a saved driver binary by
 * loadBinary(). A failure of either link leaves id_ at 0, which is also how the destructor and
 * binary() know there is nothing to handle. A binary obtained from binary() goes back to
 * loadBinary() with the same format value, and build() is the way on when the driver refuses it.
 */
#include "engine/render/gl_program.h"

#include <vector>

namespace sky {

namespace {
GLuint compile(GLenum stage, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> buf(size_t(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, buf.data());
        log = buf.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* label, const char* vertex, const char* fragment, const std::string& defines,
                      std::string& error) {
    // GLSL ES needs #version on the very first line. The defines follow unchanged, so each must
    // end with its own newline.
    std::string head = "#version 300 es\n" + defines + "precision highp float;\nprecision highp int;\n";
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertex, log);
    if (!vs) { error = std::string("shader '") + label + "' vertex stage: " + log; return false; }
    GLuint fs = compile(GL_FRAGMENT_SHADER, head + fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("shader '") + label + "' fragment stage: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    // Takes effect at link time, so it has to come before glLinkProgram for binary() to have
    // something to fetch.
    glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(id_);
    // Attached shaders are just marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(size_t(len) + 1);
        glGetProgramInfoLog(id_, len, nullptr, buf.data());
        error = std::string("shader '") + label + "' link: " + buf.data();
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

bool GlProgram::loadBinary(GLenum format, const void* data, GLsizei size) {
    // The old program goes first, so a refused binary leaves no program at all.
    if (id_) glDeleteProgram(id_);
    id_ = glCreateProgram();
    glProgramBinary(id_, format, data, size);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // Left in the queue, that error would be blamed on a later GL call; earlier pending errors are
    // discarded too.
    while (glGetError() != GL_NO_ERROR) {}  // a refused binary may also raise GL_INVALID_ENUM
    if (!ok) {
        glDeleteProgram(id_);
        id_ = 0;
    }
    return ok != 0;
}

bool GlProgram::binary(GLenum& format, std::vector<uint8_t>& out) const {
    GLint len = 0;
    if (id_) glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &len);
    if (len <= 0) return false;
    out.resize(size_t(len));
    GLsizei written = 0;
    glGetProgramBinary(id_, len, &written, &format, out.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) return false;
    // The driver may write less than it announced. After a false return `out` may already have
    // been resized.
    out.resize(size_t(written));
    return true;
}

void GlProgram::bindBlock(const char* block, GLuint binding) const {
    GLuint idx = glGetUniformBlockIndex(id_, block);
    if (idx != GL_INVALID_INDEX) glUniformBlockBinding(id_, idx, binding);
}

}  // namespace sky

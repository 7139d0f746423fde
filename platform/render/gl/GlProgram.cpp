/*
 * Turns a vertex and a fragment source into a linked program that the caller owns. linkProgram
 * sends both sources through compile, joins the results and asks for the link status. Each failure
 * path deletes the GL objects made up to then, so a result of 0 leaves nothing to free.
 */
#include "platform/render/gl/GlProgram.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tenpin::gl {
namespace {

GLuint compile(GLenum kind, const char* source, const char* what) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminating null and is 0 without a log; one byte at
        // least keeps data() a valid empty string.
        std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        Log::error(std::string("renderer: the ") + what +
                   " shader does not compile: " + text.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint linkProgram(const char* vertex, const char* fragment, const char* what) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, what);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, what);
    // Tested after both stages have compiled, so one run logs the errors of both; glDeleteShader
    // ignores the 0 of a failed one.
    if (vs == 0 || fs == 0) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Only marks them for deletion: attached shaders live as long as the program holds them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        Log::error(std::string("renderer: the ") + what + " program does not link: " + text.data());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace tenpin::gl

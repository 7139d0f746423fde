#pragma once
// Compiles and links a GLSL ES 300 program from its two sources, for the scene renderer and the
// UI renderer alike. A shader that does not compile or a program that does not link is logged
// with the compiler's message and `what` names it; the result is then 0.
#include <GLES3/gl3.h>

namespace tenpin::gl {

GLuint linkProgram(const char* vertex, const char* fragment, const char* what);

}  // namespace tenpin::gl

#pragma once
// Building small GLSL programs straight through a dispatch table, for the platform's own drawing (the
// overlay views, the window's present) outside the engine's shader system.

#include "Platform/GLES/GLDispatch.h"

#include <initializer_list>
#include <utility>

// Compiles one shader of the kind from its source; 0, with nothing left behind, when it does not compile.
GLuint CompileGLShader(const GLDispatchTable& gl, GLenum kind, const char* source);

// Links a program of a vertex and a fragment shader from their sources, with the attribute locations given
// (name and location); 0, with nothing left behind, when a shader does not compile or the program does not
// link. The shaders go once the program is linked.
GLuint BuildGLProgram(const GLDispatchTable& gl, const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<std::pair<const char*, GLuint>> attributeLocations = {});

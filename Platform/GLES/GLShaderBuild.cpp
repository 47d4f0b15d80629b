/*
 * Both builders return a usable GL name or 0, and delete what they created on the way when a stage
 * fails.
 */
#include "Platform/GLES/GLShaderBuild.h"

GLuint CompileGLShader(const GLDispatchTable& gl, GLenum kind, const char* source)
{
    const GLuint shader = gl.glCreateShader(kind);
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    gl.glDeleteShader(shader);
    return 0;
}

GLuint BuildGLProgram(const GLDispatchTable& gl, const char* vertexSource, const char* fragmentSource,
                      std::initializer_list<std::pair<const char*, GLuint>> attributeLocations)
{
    const GLuint vertex = CompileGLShader(gl, GL_VERTEX_SHADER, vertexSource);
    // No fragment shader is created once the vertex shader has failed, so only the names that
    // exist need deleting below.
    const GLuint fragment = vertex != 0 ? CompileGLShader(gl, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    GLuint program = 0;
    if (fragment != 0)
    {
        program = gl.glCreateProgram();
        gl.glAttachShader(program, vertex);
        gl.glAttachShader(program, fragment);
        // Attribute locations take effect at link time, so they must be bound before
        // glLinkProgram.
        for (const auto& [name, location] : attributeLocations)
            gl.glBindAttribLocation(program, location, name);
        gl.glLinkProgram(program);
        // GL only marks an attached shader for deletion; it lives on until the program is deleted.
        gl.glDeleteShader(fragment);
    }
    if (vertex != 0)
        gl.glDeleteShader(vertex);
    if (program == 0)
        return 0;
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    gl.glDeleteProgram(program);
    return 0;
}

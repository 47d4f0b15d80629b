#pragma once
// GLDispatch: the one table through which every OpenGL ES call of the engine goes. A back end fills it: the
// EGL back end (EGLContextGLES.h) with the running GL's entry points, or the recorder (GLRecorder.h) with
// recording fakes whose answers a test scripts. The engine never calls a gl* symbol directly, so either can
// stand under it unchanged.
//
// Members carry the GL function names (GetGL().glBindBuffer (target, name)); the list is the OpenGL ES 3.0
// core of GLFunctionList.inc. Extension entry points are not members: the engine resolves them by name
// through lookupExportedFunction, which answers only what the running GL exports.

// The extension header needs the core types first.
// clang-format off
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
// clang-format on

struct GLDispatchTable
{
#define X(ret, name, params) ret(GL_APIENTRY* name) params = nullptr;
#include "Platform/GLES/GLFunctionList.inc"
#undef X

    // Address of the named entry point as the running GL exports it, or null when it does not. Unlike
    // eglGetProcAddress, which hands out a stub for any name at all, a null here really means "absent".
    void* (*lookupExportedFunction)(const char* name) = nullptr;
};

namespace gl_dispatch_detail
{
// The installed table; read only through GetGL, written only by SetGLDispatch.
extern const GLDispatchTable* g_Current;
} // namespace gl_dispatch_detail

// The table in use. Before any back end installs one it is an empty table (every member null), so a call
// before set-up crashes at once instead of reaching a stale context. Inline: every GL call of the devices
// goes through it.
inline const GLDispatchTable& GetGL()
{
    return *gl_dispatch_detail::g_Current;
}
// Installs a table (the caller keeps it alive while it is installed); null installs the empty table again.
void SetGLDispatch(const GLDispatchTable* table);

#include "Platform/Shell/GLSurface.h"

namespace shell
{
namespace
{
GLContext* g_CurrentContext = nullptr;
} // namespace

bool GLContext::MakeCurrent()
{
    // Context switches cost a driver round trip; the frame loop asks for the same context every tick.
    if (g_CurrentContext == this)
        return true;
    if (!MakeCurrentImpl())
        return false;
    g_CurrentContext = this;
    SetGLDispatch(&GetDispatch());
    return true;
}

bool GLContext::IsCurrent() const
{
    return g_CurrentContext == this;
}

GLContext* GetCurrentGLContext()
{
    return g_CurrentContext;
}

void ClearCurrentGLContext(const GLContext* context)
{
    if (g_CurrentContext == context)
    {
        g_CurrentContext = nullptr;
        SetGLDispatch(nullptr);
    }
}
} // namespace shell

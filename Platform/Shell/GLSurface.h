#pragma once
// The GL context a back end makes for a window: OpenGL ES 3 where the platform offers it, else 2. The
// engine's GL calls go through the context's dispatch table (Platform/GLES/GLDispatch.h).

#include "Platform/GLES/GLDispatch.h"

namespace shell
{
class GLContext
{
  public:
    virtual ~GLContext() = default;
    // 3 for an OpenGL ES 3.x context, 2 for OpenGL ES 2.0.
    virtual int GetAPILevel() const = 0;
    // The drawable's size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual const GLDispatchTable& GetDispatch() const = 0;
    // Makes the context current on the calling thread; skipped when it is current already.
    bool MakeCurrent();
    bool IsCurrent() const;
    // Shows the drawable's contents (a buffer swap; headless: waits until the frame is complete).
    virtual void Present() = 0;

  protected:
    virtual bool MakeCurrentImpl() = 0;
};

// The context made current last through MakeCurrent on the main thread, or null.
GLContext* GetCurrentGLContext();
// Forgets the current context (when it is destroyed).
void ClearCurrentGLContext(const GLContext* context);
} // namespace shell

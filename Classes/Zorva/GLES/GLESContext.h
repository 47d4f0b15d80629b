#pragma once
// GLESContext: the shell's OpenGL ES context, the object the display connections render through. A context
// has an API level (2 or 3, the level asked for: Mesa may run a 2.0 request on a newer, compatible GL) and
// belongs to a share group; every context of a group sees the same textures and renderbuffers, so external
// displays can draw the main display's resources.
//
// Contexts come from a provider (GLESContextProvider): the default one makes EGL contexts on Mesa's
// surfaceless platform (Platform/GLES), tests install one over the GL recorder. Main thread only: the
// current context is one per process here, as the shell renders on the main thread alone.

#include "Platform/GLES/GLDispatch.h"

class GLESContext
{
  public:
    virtual ~GLESContext() = default;
    GLESContext(const GLESContext&) = delete;
    GLESContext& operator=(const GLESContext&) = delete;

    // 2 (OpenGL ES 2.0) or 3 (OpenGL ES 3.x).
    int GetApiLevel() const { return m_ApiLevel; }
    // The entry points of this context; installed as the dispatch table while it is current.
    virtual const GLDispatchTable& GetDispatch() const = 0;

  protected:
    explicit GLESContext(int apiLevel) : m_ApiLevel(apiLevel) {}

  private:
    friend bool SetCurrentGLESContext(GLESContext* context);
    // Makes the back end's context current on the calling thread.
    virtual bool MakeCurrentNative() = 0;

    int m_ApiLevel;
};

// Makes a context current and installs its dispatch table; null leaves no context current and installs the
// empty table, so a stray GL call fails at once. False when the back end refused (the current context is
// then none).
bool SetCurrentGLESContext(GLESContext* context);
GLESContext* GetCurrentGLESContext();

// Makes a context current for a block and puts the previous one back afterwards, each only when the two
// differ (a nested scope of the same context costs nothing).
class ContextScope
{
  public:
    explicit ContextScope(GLESContext* context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    GLESContext* m_Previous;
    GLESContext* m_Context;
};

// Where contexts come from.
class GLESContextProvider
{
  public:
    virtual ~GLESContextProvider() = default;
    // A new context of the level, in shareWith's share group when given; null when the back end cannot
    // make one of that level. The caller owns it (DestroyGLESContext).
    virtual GLESContext* CreateContext(int apiLevel, GLESContext* shareWith) = 0;
};

// The provider in use: the EGL one unless another was installed (null puts the EGL one back).
GLESContextProvider& GetGLESContextProvider();
void SetGLESContextProvider(GLESContextProvider* provider);
// The EGL provider itself (contexts with a 1 x 1 pbuffer; the system framebuffer is a renderbuffer).
GLESContextProvider& GetEGLContextProvider();

// Deletes a context; when it is the current one, no context is current afterwards.
void DestroyGLESContext(GLESContext* context);

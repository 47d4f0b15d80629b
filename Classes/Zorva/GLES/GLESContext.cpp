#include "Classes/Zorva/GLES/GLESContext.h"

#include "Platform/GLES/EGLContextGLES.h"

#include <string>

namespace
{
GLESContext* s_CurrentContext = nullptr;
GLESContextProvider* s_Provider = nullptr;

class EGLGLESContext final : public GLESContext
{
  public:
    explicit EGLGLESContext(int apiLevel) : GLESContext(apiLevel) {}
    bool Create(const EGLGLESContext* shareWith)
    {
        std::string failure;
        // The pbuffer is never drawn into: the engine renders into framebuffer objects, and the system
        // framebuffer's colour storage is a renderbuffer sized by the layer.
        return m_Context.Create(GetApiLevel(), 1, 1, &failure, shareWith != nullptr ? &shareWith->m_Context : nullptr);
    }
    const GLDispatchTable& GetDispatch() const override { return m_Context.GetDispatch(); }

  private:
    bool MakeCurrentNative() override { return m_Context.MakeCurrent(); }

    EGLContextGLES m_Context;
};

class EGLProvider final : public GLESContextProvider
{
  public:
    GLESContext* CreateContext(int apiLevel, GLESContext* shareWith) override
    {
        // A share group spans one back end; a context from another provider cannot be shared with.
        const EGLGLESContext* share = dynamic_cast<const EGLGLESContext*>(shareWith);
        if (shareWith != nullptr && share == nullptr)
            return nullptr;
        EGLGLESContext* context = new EGLGLESContext(apiLevel);
        GLESContext* previous = GetCurrentGLESContext();
        const bool created = context->Create(share);
        // EGL made the new context current while creating it; the shell's current context is unchanged.
        if (previous != nullptr)
            SetCurrentGLESContext(previous);
        if (!created)
        {
            delete context;
            return nullptr;
        }
        return context;
    }
};
} // namespace

bool SetCurrentGLESContext(GLESContext* context)
{
    if (context == nullptr)
    {
        s_CurrentContext = nullptr;
        SetGLDispatch(nullptr);
        return true;
    }
    if (!context->MakeCurrentNative())
    {
        s_CurrentContext = nullptr;
        SetGLDispatch(nullptr);
        return false;
    }
    s_CurrentContext = context;
    SetGLDispatch(&context->GetDispatch());
    return true;
}

GLESContext* GetCurrentGLESContext()
{
    return s_CurrentContext;
}

ContextScope::ContextScope(GLESContext* context) : m_Previous(s_CurrentContext), m_Context(context)
{
    if (m_Context != m_Previous)
        SetCurrentGLESContext(m_Context);
}

ContextScope::~ContextScope()
{
    if (m_Context != m_Previous)
        SetCurrentGLESContext(m_Previous);
}

GLESContextProvider& GetEGLContextProvider()
{
    static EGLProvider s_EGLProvider;
    return s_EGLProvider;
}

GLESContextProvider& GetGLESContextProvider()
{
    return s_Provider != nullptr ? *s_Provider : GetEGLContextProvider();
}

void SetGLESContextProvider(GLESContextProvider* provider)
{
    s_Provider = provider;
}

void DestroyGLESContext(GLESContext* context)
{
    if (context == nullptr)
        return;
    if (context == s_CurrentContext)
        SetCurrentGLESContext(nullptr);
    delete context;
    // A back end may release whatever context is current while tearing one down (EGL does); the shell's
    // current context stays current.
    if (s_CurrentContext != nullptr)
        SetCurrentGLESContext(s_CurrentContext);
}

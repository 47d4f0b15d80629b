/*
 * Sizes the layer's drawable and routes its storage and presents through the optional presenter,
 * falling back to plain renderbuffer storage. Allocating and releasing act on the renderbuffer
 * currently bound, so the caller binds it first.
 */
#include "Classes/Zorva/GLES/GLLayer.h"

#include "Classes/Zorva/GLES/GLESContext.h"
#include "Platform/GLES/GLDispatch.h"

namespace
{
uint32_t ScaledSide(float points, float scale)
{
    const float pixels = points * scale;
    // Truncates: 333.5 points at scale 1.5 are 500.25 pixels, so 500. Zero, negative and NaN
    // products give 0, which keeps the unsigned cast defined.
    return pixels > 0.0f ? static_cast<uint32_t>(pixels) : 0u;
}
} // namespace

uint32_t GLLayer::GetDrawableWidth() const
{
    return ScaledSide(m_BoundsWidth, m_ContentsScale);
}

uint32_t GLLayer::GetDrawableHeight() const
{
    return ScaledSide(m_BoundsHeight, m_ContentsScale);
}

bool GLLayer::AllocateStorage(GLESContext& context)
{
    if (m_Presenter != nullptr && m_Presenter->AllocateStorage(*this, context))
        return GetDrawableWidth() > 0 && GetDrawableHeight() > 0;
    const GLDispatchTable& gl = context.GetDispatch();
    const GLenum format = m_Properties.rgba8 ? GL_RGBA8 : GL_RGB565;
    gl.glRenderbufferStorage(GL_RENDERBUFFER, format, static_cast<GLsizei>(GetDrawableWidth()),
                             static_cast<GLsizei>(GetDrawableHeight()));
    // GL errors are left for the caller's error check.
    return GetDrawableWidth() > 0 && GetDrawableHeight() > 0;
}

void GLLayer::ReleaseStorage(GLESContext& context)
{
    const GLDispatchTable& gl = context.GetDispatch();
    // The zero size comes first, so the presenter frees its storage when the renderbuffer no
    // longer uses it.
    gl.glRenderbufferStorage(GL_RENDERBUFFER, m_Properties.rgba8 ? GL_RGBA8 : GL_RGB565, 0, 0);
    if (m_Presenter != nullptr)
        m_Presenter->ReleaseStorage(*this, context);
}

bool GLLayer::CanDrawIntoWindow(GLESContext& context) const
{
    return m_Presenter != nullptr && m_Presenter->CanDrawIntoWindow(*this, context);
}

bool GLLayer::Present(GLESContext& context, uint32_t renderbuffer)
{
    // Counted before the presenter is asked, so failed presents count too.
    ++m_PresentCount;
    return m_Presenter != nullptr && m_Presenter->PresentRenderbuffer(*this, context, renderbuffer);
}

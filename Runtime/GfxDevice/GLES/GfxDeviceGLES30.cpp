// GfxDeviceGLES30: the object, state invalidation, clearing, viewport and scissor, texture upload, the frame
// and the loss-and-rebuild of GL resources.
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES30.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGenerator.h"
#include "Runtime/GfxDevice/GLES/GlesCapabilitiesGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/TextureUploadGLES30.h"
#include "Runtime/GfxDevice/GLES/TransformFeedbackSkinning.h"
#include "Runtime/GfxDevice/GLES/VBOGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxResourceReload.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"

#include <cstring>
#include <limits>

namespace
{
GfxDeviceGLES30* g_GLES30Device = nullptr;

constexpr float kNoMipBias = std::numeric_limits<float>::infinity();
// The frame-start clear covers any back buffer the shell can make.
constexpr int kFrameClearExtent = 4096;
} // namespace

GfxDeviceGLES30::GfxDeviceGLES30() : GfxDeviceGLES20(SharedCodeOnly())
{
    g_GLES30Device = this;
    m_FixedFunctionGlslVersion = 300;
    m_ConstantBuffers = &m_ConstantBufferSet;
    for (float& bias : m_MipBias)
        bias = kNoMipBias;
    PrintConsoleLine("Creating OpenGL ES 3.0 graphics device\n");
    InvalidateState();
    rendererKind = kGfxRendererOpenGLES30;
    isThreadable = true;
    usesBottomLeftOrigin = true;
    usesHalfTexelOffset = false;
    m_State.currentBlendState = nullptr;
    m_State.currentStencilState = nullptr;
    m_State.currentRasterState = nullptr;
    m_BackBufferColor.colorSurface = true;
    m_BackBufferColor.backBuffer = true;
    m_BackBufferDepth.backBuffer = true;
    SetBackBufferColorSurface(&m_BackBufferColor);
    SetBackBufferDepthSurface(&m_BackBufferDepth);
}

GfxDeviceGLES30::~GfxDeviceGLES30()
{
    DestroyTransformFeedbackPrograms();
    DestroyFixedFunctionCaches();
    m_ConstantBufferSet.Clear();
    delete m_DynamicVBO;
    m_DynamicVBO = nullptr;
    delete m_FramebufferCache;
    m_FramebufferCache = nullptr;
    ReleaseImmediateQuadIndexBuffer();
    if (g_GLES30Device == this)
        g_GLES30Device = nullptr;
}

GfxDeviceGLES30* GetGLES30DeviceIfCurrent()
{
    if (g_GLES30Device == nullptr || !IsGfxDeviceCreated() || &GetGfxDevice() != g_GLES30Device)
        return nullptr;
    return g_GLES30Device;
}

void GfxDeviceGLES30::ReleaseImmediateQuadIndexBuffer()
{
    if (m_QuadIndexBuffer == nullptr)
        return;
    DataBufferPool::Get().Release(m_QuadIndexBuffer);
    m_QuadIndexBuffer = nullptr;
}

// ---- State -------------------------------------------------------------------------------------------------

void GfxDeviceGLES30::InvalidateState()
{
    // The OpenGL ES 2.0 reset with the same GL calls; its surface layer holds nothing on this device.
    GfxDeviceGLES20::InvalidateState();
    ReleaseImmediateQuadIndexBuffer();
    for (float& bias : m_MipBias)
        bias = kNoMipBias;
    // GL may still have a render texture bound: the next request for one binds it, a request for the back
    // buffer finds it active already.
    m_CurrentFramebuffer = nullptr;
    m_TargetWithoutColor = false;
}

void GfxDeviceGLES30::DisableAttributeArrays()
{
    // Vertex array 0 is the one whose arrays the enabled-array cache describes.
    if (GetGL().glBindVertexArray != nullptr)
        GetGL().glBindVertexArray(0);
    GLES30::DisableAllAttributes();
}

void GfxDeviceGLES30::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (GetGL().glClear == nullptr)
        return; // no current context: nothing to clear
    if (m_TargetWithoutColor)
        clearFlags &= ~kGfxClearColor;
    ClearTargetBuffers(clearFlags, color, depth, stencil);
}

void GfxDeviceGLES30::RegisterConstantBuffer(int bufferName, int sizeInBytes)
{
    m_ConstantBufferSet.FindOrCreate(bufferName, sizeInBytes);
}

void GfxDeviceGLES30::SetViewport(const int rect[4])
{
    std::memcpy(m_State.viewport, rect, sizeof(m_State.viewport));
    GetGL().glViewport(rect[0], rect[1], rect[2], rect[3]);
}

void GfxDeviceGLES30::SetScissorRect(const int rect[4])
{
    if (m_State.scissorEnabledGL != 1)
    {
        GetGL().glEnable(GL_SCISSOR_TEST);
        m_State.scissorEnabledGL = 1;
    }
    std::memcpy(m_State.scissorRect, rect, sizeof(m_State.scissorRect));
    GetGL().glScissor(rect[0], rect[1], rect[2], rect[3]);
}

// ---- Texture upload ----------------------------------------------------------------------------------------

void GfxDeviceGLES30::UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int, int width,
                                      int height, int format, int mipCount, uint32_t, int skipMipLevels, int,
                                      int colorSpace)
{
    UploadTexture2DGLES30(*this, texture, dimension, srcData, width, height, format, mipCount, skipMipLevels,
                          colorSpace);
}

void GfxDeviceGLES30::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int, int mipLevel, int x, int y,
                                             int width, int height, int format, int)
{
    UploadTextureSubData2DGLES30(*this, texture, srcData, mipLevel, x, y, width, height, format);
}

void GfxDeviceGLES30::UploadTextureCube(TextureID texture, const uint8_t* srcData, int, int faceDataSize, int size,
                                        int format, int mipCount, uint32_t, int colorSpace)
{
    UploadTextureCubeGLES30(*this, texture, srcData, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES30::UploadTexture3D(TextureID texture, const uint8_t* srcData, int, int width, int height, int depth,
                                      int format, int mipCount, uint32_t)
{
    UploadTexture3DGLES30(*this, texture, srcData, width, height, depth, format, mipCount);
}

// ---- Frame -------------------------------------------------------------------------------------------------

void GfxDeviceGLES30::BeginFrame()
{
    insideFrame = true;
    if (!m_Caps.clearAtFrameStart)
        return;
    if (m_CurrentFramebuffer != m_BackBufferFramebuffer)
    {
        BindBackBuffer();
        MakeActive(m_BackBufferFramebuffer);
    }
    const GLDispatchTable& gl = GetGL();
    const bool scissor = m_State.scissorEnabledGL == 1;
    if (scissor)
        gl.glDisable(GL_SCISSOR_TEST);
    // Whatever colour and depth masks GL has apply: the frame's first state sets decide them.
    gl.glViewport(0, 0, kFrameClearExtent, kFrameClearExtent);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClearStencil(0);
    gl.glClearDepthf(1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const int* viewport = m_State.viewport;
    gl.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor)
        gl.glEnable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES30::EndFrame()
{
    // The depth of the presented frame is never read again: the GPU need not write it back. The window's own
    // framebuffer (name 0) names it GL_DEPTH.
    if (m_CurrentFramebuffer == nullptr)
    {
        const bool window = m_ScreenFramebuffer == nullptr || m_ScreenFramebuffer->glName == 0;
        const GLenum depth = window ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
        GetGL().glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
    DataBufferPool::Get().AdvanceFrame();
    insideFrame = false;
}

// ---- Resources ---------------------------------------------------------------------------------------------

void GfxDeviceGLES30::ReleaseDynamicResources()
{
    // The context's objects are gone: names held before are forgotten, never deleted (a new object may have
    // the same name by now). The immediate quad indices are the device's own buffer, outside the pool.
    DataBufferPool::Get().DropAll();
    if (m_QuadIndexBuffer != nullptr)
    {
        m_QuadIndexBuffer->ForgetGLBuffer();
        delete m_QuadIndexBuffer;
        m_QuadIndexBuffer = nullptr;
    }
    // Every vertex buffer rebuilds itself from its CPU copies; the dynamic one only lets its chunk buffers go.
    for (VBOListNode* node = GetVBOList().next; node != &GetVBOList(); node = node->next)
        if (node->owner != nullptr)
            node->owner->Recreate();
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->Recreate();
    ReloadGfxResources(*this, kReloadAll);
    DestroyFixedFunctionCaches();
    if (m_FramebufferCache != nullptr)
        m_FramebufferCache->ForgetAll();
    // The shell registers its screen again; the old record went with the cache.
    m_ScreenFramebuffer = nullptr;
    InvalidateState();
}

// ---- Creation ----------------------------------------------------------------------------------------------

GfxDevice* CreateGLES30Device()
{
    InitGLES30Capabilities(GetGraphicsCaps());
    SetGlslGpuProgramFactory(&CreateGlslGpuProgramGLES);
    MarkSeamFilledByProduction("SetGlslGpuProgramFactory");
    RegisterFixedFunctionBlockNames();
    GfxDeviceGLES30* device = new GfxDeviceGLES30();
    // The depth format of the framebuffer the shell's context has bound, as the back buffer's.
    device->QueryBackBufferDepthFormat();
    return device;
}

/*
 * Runs the core of the OpenGL ES 2.0 device: creation, state reset, clearing, transforms,
 * viewport, render-target forwarding, frame boundaries and recovery after the GL objects are lost.
 * Setters compare with or write to the shadow record m_State, and framebuffer work goes to
 * m_Surfaces, which holds a requested target until ApplyRequested binds it. InvalidateState ties
 * the parts together: construction, surface destruction and resource loss end in it, so that later
 * sets are sent again instead of being skipped as redundant. Code that touches GL directly must
 * therefore update the matching shadow or mark it unknown.
 */
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GLES/DynamicVBOGLES20.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramCache.h"
#include "Runtime/GfxDevice/GLES/FixedFunctionProgramGenerator.h"
#include "Runtime/GfxDevice/GLES/GlesCapabilitiesGLES20.h"
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES/VBOGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxResourceReload.h"
#include "Runtime/GfxDevice/GpuProgramCreation.h"

#include <cstring>

namespace
{
// Built-in vector indices by name, found once in the name table.
int FindBuiltinVectorIndex(const char* name)
{
    // The loop has no upper bound of its own: it relies on the name table answering null past its
    // last entry, and that null becomes -1.
    for (int i = 0;; ++i)
    {
        const char* entry = GetBuiltinVectorName(i);
        if (entry == nullptr)
            return -1;
        if (std::strcmp(entry, name) == 0)
            return i;
    }
}

void SetBuiltinVector(BuiltinShaderParamValues& params, const char* name, float value)
{
    // A name the table lacks is skipped silently, so the callers can list names without checking
    // them first.
    const int index = FindBuiltinVectorIndex(name);
    if (index >= 0)
        params.SetVectorParam(index, Vector4f(value, value, value, value));
}

// Set by the public constructor and cleared by the destructor only if it still points at the
// object being destroyed, so a newer device's registration survives the end of an older one.
GfxDeviceGLES20* g_GLES20Device = nullptr;
} // namespace

GfxDeviceGLES20::GfxDeviceGLES20() : m_TextureIds(GetTextureIdMap()), m_Caps(GetGraphicsCaps()), m_Surfaces(*this)
{
    g_GLES20Device = this;
    ImmediateStateGLES20& immediate = m_State.immediate;
    // Each quad becomes two triangles, so the table holds 2048 * 6 = 12288 indices. They address
    // 2048 * 4 = 8192 vertices, which fits the 16-bit index type.
    immediate.quadIndices.resize(static_cast<size_t>(ImmediateStateGLES20::kQuadTableQuads) * 6);
    FillQuadIndexTable(immediate.quadIndices.data(), ImmediateStateGLES20::kQuadTableQuads);
    PrintConsoleLine("Creating OpenGLES2.0 graphics device\n");
    // The call runs inside the constructor, so the virtual DisableAttributeArrays it reaches is
    // this class's own version, even when a derived class overrides it.
    InvalidateState();
    rendererKind = kGfxRendererOpenGLES20;
    isThreadable = true;
    usesBottomLeftOrigin = true;
    usesHalfTexelOffset = false;
    m_State.currentBlendState = nullptr;
    m_State.currentStencilState = nullptr;
    m_State.currentRasterState = nullptr;
    m_State.surfaceFramebuffers[0] = 0;
    m_State.surfaceFramebuffers[1] = 0;
    backBufferColor = m_Surfaces.GetBackBufferColor();
    backBufferDepth = m_Surfaces.GetBackBufferDepth();
}

// Leaves g_GLES20Device alone, so GetGLES20DeviceIfCurrent answers null for a device built this
// way. The quad index table also stays empty.
GfxDeviceGLES20::GfxDeviceGLES20(SharedCodeOnly)
    : m_TextureIds(GetTextureIdMap()), m_Caps(GetGraphicsCaps()), m_Surfaces(*this)
{
}

GfxDeviceGLES20::~GfxDeviceGLES20()
{
    // The generated fixed-function programs belong to this device's context, and their parameter tables and
    // uniform caches come from the engine's allocators: left to the caches' static destructor they would be
    // freed after the runtime stopped, when a free is silently dropped.
    DestroyFixedFunctionCaches();
    delete m_State.dynamicVBO;
    m_State.dynamicVBO = nullptr;
    if (g_GLES20Device == this)
        g_GLES20Device = nullptr;
}

GfxDeviceGLES20* GetGLES20DeviceIfCurrent()
{
    // The creation check comes before GetGfxDevice, so the current device is only asked for once
    // one exists. Comparing addresses then rejects a registered device that is not the current
    // one.
    if (g_GLES20Device == nullptr || !IsGfxDeviceCreated() || &GetGfxDevice() != g_GLES20Device)
        return nullptr;
    return g_GLES20Device;
}

// ---- State -------------------------------------------------------------------------------------------------

void GfxDeviceGLES20::InvalidateState()
{
    const GLDispatchTable& gl = GetGL();
    DeviceStateGLES20& s = m_State;
    GetGlslProgramBinding().Invalidate();

    // None of these values equals a fog setting in normal use, so the next comparison with real
    // parameters finds a difference.
    fogParams.mode = -1;
    fogParams.color = ColorRGBAf(-1.0f, -1.0f, -1.0f, -1.0f);
    fogParams.start = -1.0f;
    fogParams.end = -1.0f;
    fogParams.density = -1.0f;

    for (int32_t& type : s.lightTypes)
        type = 1;
    s.enabledLightCount = 0;
    s.lightingEnabled = 0;
    s.separateSpecular = 0;
    s.colorMaterialMode = 255;

    // The field is an unsigned byte and cannot hold -1, so 255 is its unknown marker.
    s.alphaFunc = 255;
    s.blendEnabledGL = -1;
    for (int32_t& factor : s.blendFactorsGL)
        factor = -1;
    s.blendEquationsGL[0] = s.blendEquationsGL[1] = -1;
    s.alphaRef = -1.0f;
    s.cullModeGL = -1;
    s.normalizationMode = -1;
    s.scissorEnabledGL = -1;
    // An offset of -1 is a legal setting, so the unknown marker lies far outside the usual range.
    s.polygonOffsetGL[0] = s.polygonOffsetGL[1] = -1000.0f;
    s.colorMaskGL = -1;
    s.currentStencilRef = -1;
    s.currentRasterState = nullptr; // with the raster caches unknown, the next set resends
    s.activeTextureUnitGL = -1;
    for (TextureUnitStateGLES20& unit : s.textureUnits)
        unit.Reset();
    // With no unit in use, the inline check in SetTexture fails for every unit, and the next set
    // of each goes through ChangeTexture.
    s.activeUnitCount = 0;
    s.texGenPositionMask = 0;
    s.texGenNormalMask = 0;
    s.backfaceFlip = 0;
    s.invertFrontFace = 0;
    // Matches what ApplyFrontFace chooses when both flip flags are 0. The setters return early on
    // an unchanged flag, so GL has to agree with the zeroed flags here.
    gl.glFrontFace(GL_CW);
    s.userProgram = nullptr;
    for (int i = 0; i < 4; ++i)
        s.viewport[i] = s.scissorRect[i] = 0;
    s.boundProgram = -1;
    s.hasVertexColor = 1;
    // Passing true deletes the quad index buffer in GL, so its name must still be valid or already
    // forgotten at this point.
    ResetImmediate(true);
    DisableAttributeArrays();

    // Sets the world, view and projection bits together (1 + 2 + 4).
    s.matrixDirty = 7;

    if (IsGfxDeviceCreated())
        m_Surfaces.ApplyRequested();

    // Depth gets a known state instead of an unknown one: the object made current here describes
    // exactly the GL calls that follow it. SetDepthState compares only object pointers, so the two
    // must stay in step.
    GfxDepthState depthOff;
    depthOff.depthWrite = 0;
    depthOff.depthFunc = kFuncDisabled;
    s.currentDepthState = CreateDepthState(depthOff);
    gl.glDepthFunc(GL_NEVER);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);

    // Material values and the fixed-function colour start at one, while the alpha reference, fog
    // and texture environment colours start at zero. Each value fills all four components.
    for (const char* name : {"_glesFrontMaterial.emission", "_glesFrontMaterial.ambient", "_glesFrontMaterial.diffuse",
                             "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess", "_glesFFColor"})
        SetBuiltinVector(builtinParams, name, 1.0f);
    for (const char* name :
         {"_glesAlphaTestReference", "_glesFogColor", "_glesFogParams", "_glesTextureEnvColor0",
          "_glesTextureEnvColor1", "_glesTextureEnvColor2", "_glesTextureEnvColor3", "_glesTextureEnvColor4",
          "_glesTextureEnvColor5", "_glesTextureEnvColor6", "_glesTextureEnvColor7"})
        SetBuiltinVector(builtinParams, name, 0.0f);
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    const GLDispatchTable& gl = GetGL();
    if (gl.glClear == nullptr)
        return; // no current context: nothing to clear
    m_Surfaces.CaptureDefaultFramebuffer();
    // Binds the requested target first, because both the colour check and the clear itself must
    // apply to that target and not to the one bound before.
    m_Surfaces.ApplyRequested();
    if (!m_Surfaces.ActiveTargetHasColor())
        clearFlags &= ~kGfxClearColor;
    ClearTargetBuffers(clearFlags, color, depth, stencil);
}

void GfxDeviceGLES20::ClearTargetBuffers(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    const GLDispatchTable& gl = GetGL();
    DeviceStateGLES20& s = m_State;
    GLbitfield mask = 0;
    if ((clearFlags & kGfxClearColor) != 0)
    {
        // glClear obeys the colour mask, so all four channels (binary 1111 = 15) have to be
        // writable. Forgetting the blend state makes the next SetBlendState send its own mask
        // again, even for the same object.
        if (s.colorMaskGL != 15)
        {
            gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            s.colorMaskGL = 15;
            s.currentBlendState = nullptr;
        }
        gl.glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
    {
        // glClear also obeys the depth mask. Recording a state object that matches these calls
        // makes a later SetDepthState with the earlier object count as a change, so its settings
        // are restored.
        GfxDepthState depthWrite;
        depthWrite.depthWrite = 1;
        depthWrite.depthFunc = kFuncDisabled;
        s.currentDepthState = CreateDepthState(depthWrite);
        gl.glDepthFunc(GL_NEVER);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDepthMask(GL_TRUE);
        gl.glClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        gl.glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // With no flags left, for example a colour-only clear of a target without colour, the mask is
    // 0 and the call clears nothing.
    gl.glClear(mask);
}

// ---- Front face and transforms -----------------------------------------------------------------------------

void GfxDeviceGLES20::ApplyFrontFace()
{
    // Two flips cancel out: flags 0 and 0 or 1 and 1 give clockwise, and 1 and 0 or 0 and 1 give
    // counter-clockwise.
    GetGL().glFrontFace(m_State.backfaceFlip == m_State.invertFrontFace ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::SetInvertFrontFace(bool invert)
{
    const uint8_t value = invert ? 1 : 0;
    if (m_State.invertFrontFace == value)
        return;
    m_State.invertFrontFace = value;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetNormalizationAndBackface(int normalizationMode, bool backface)
{
    // The mode is recorded even when the backface flag is unchanged. Only a changed flag leads to
    // a GL call.
    m_State.normalizationMode = normalizationMode;
    const uint8_t value = backface ? 1 : 0;
    if (m_State.backfaceFlip == value)
        return;
    m_State.backfaceFlip = value;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.worldMatrix = matrix;
    m_State.matrixDirty |= 1;
}

void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    // Marks world and view, as the world matrix is reset to identity below. A caller therefore
    // sets the view first and the world matrix after it, or the world matrix is lost.
    m_State.matrixDirty |= 3;
    m_ViewMatrix = matrix;
    builtinParams.GetWritableMatrixParam(kShaderMatView) = matrix;
    // Uses the projection held at this moment, so the projection has to be set before the view for
    // this product to match both.
    builtinParams.GetWritableMatrixParam(kShaderMatViewProj) = m_State.projectionMatrix * matrix;
    m_State.worldMatrix.SetIdentity();
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projectionMatrix = matrix;
    builtinParams.GetWritableMatrixParam(kShaderMatProj) = matrix;
    m_State.matrixDirty |= 4;
}

const Matrix4x4f& GfxDeviceGLES20::GetWorldViewMatrix() const
{
    // Recomputed lazily: the record is the device's cache, so a const read may refresh it.
    DeviceStateGLES20& s = const_cast<DeviceStateGLES20&>(m_State);
    if ((s.matrixDirty & 3) != 0)
    {
        s.worldViewMatrix = m_ViewMatrix * s.worldMatrix;
        // Clears the world and view bits only. From 7 the mask leaves 4, so a pending projection
        // change stays marked for whoever consumes it.
        s.matrixDirty &= ~3u;
    }
    return s.worldViewMatrix;
}

// ---- Viewport and scissor ----------------------------------------------------------------------------------

void GfxDeviceGLES20::SetViewport(const int rect[4])
{
    // Keeps the rectangle as the caller gave it, which is what GetViewport returns, whatever the
    // surface layer does with it.
    std::memcpy(m_State.viewport, rect, sizeof(m_State.viewport));
    m_Surfaces.SetViewport(rect);
}

void GfxDeviceGLES20::GetViewport(int outRect[4]) const
{
    std::memcpy(outRect, m_State.viewport, sizeof(m_State.viewport));
}

void GfxDeviceGLES20::SetScissorRect(const int rect[4])
{
    // The unknown value -1 also differs from 1, so the first call after InvalidateState always
    // sends the enable.
    if (m_State.scissorEnabledGL != 1)
    {
        GetGL().glEnable(GL_SCISSOR_TEST);
        m_State.scissorEnabledGL = 1;
    }
    std::memcpy(m_State.scissorRect, rect, sizeof(m_State.scissorRect));
    m_Surfaces.SetScissorRect(rect);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_State.scissorEnabledGL != 0)
    {
        GetGL().glDisable(GL_SCISSOR_TEST);
        m_State.scissorEnabledGL = 0;
    }
}

void GfxDeviceGLES20::GetScissorRect(int outRect[4]) const
{
    std::memcpy(outRect, m_State.scissorRect, sizeof(m_State.scissorRect));
}

// ---- Render surfaces ---------------------------------------------------------------------------------------

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height, int dimension,
                                                              int format, uint32_t createFlags)
{
    // The device interface has no sample count: render textures are single-sampled on this path.
    return m_Surfaces.CreateColorSurface(texture, width, height, 1, dimension, format, createFlags);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height, int,
                                                              int depthFormat, uint32_t createFlags)
{
    return m_Surfaces.CreateDepthSurface(texture, width, height, 1, depthFormat, createFlags);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    // A true answer from the surface layer means the shadowed state can no longer be relied on, so
    // all of it is marked unknown.
    if (m_Surfaces.DestroySurface(surface))
        InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                       int mipLevel, int cubeFace, uint32_t)
{
    // Generates the framebuffer name for slot 0 before the surface layer is given the new target.
    EnsureSurfaceFramebuffer(0);
    if (m_Surfaces.SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace))
        m_State.currentBlendState = nullptr; // the colour mask is decided again for the new target
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    EnsureSurfaceFramebuffer(0);
    EnsureSurfaceFramebuffer(1);
    m_Surfaces.ResolveColorSurface(source, destination);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
    ReportMessage("3D textures are not supported by OpenGLES!", 0, "", 0, kModeError);
}

uint32_t GfxDeviceGLES20::EnsureSurfaceFramebuffer(int which)
{
    // Taken by reference so that glGenFramebuffers writes straight into the slot. Zero means not
    // generated yet, and it is also what the caller gets back when render to texture is missing.
    uint32_t& name = m_State.surfaceFramebuffers[which];
    if (name == 0 && GetGraphicsCaps().hasRenderToTexture)
        GetGL().glGenFramebuffers(1, &name);
    return name;
}

void GfxDeviceGLES20::QueryBackBufferDepthFormat()
{
    GLint bits = 0;
    GetGL().glGetIntegerv(GL_DEPTH_BITS, &bits);
    // Anything other than 0 or 16 bits counts as 24, so a 32-bit depth buffer is reported as
    // kBackBufferDepth24 too.
    backBufferDepthFormat = bits == 0 ? kBackBufferDepthNone : bits == 16 ? kBackBufferDepth16 : kBackBufferDepth24;
}

// ---- Frame -------------------------------------------------------------------------------------------------

void GfxDeviceGLES20::BeginFrame()
{
    insideFrame = true;
    m_Surfaces.BeginFrame();
}

void GfxDeviceGLES20::EndFrame()
{
    // A frame that drew nothing still gets the back buffer's clear of the frame start: the pending setup is
    // applied before the frame ends, so the presented image is never the undefined contents of an earlier
    // frame.
    m_Surfaces.ApplyRequested();
    m_Surfaces.EndFrame();
    insideFrame = false;
}

void GfxDeviceGLES20::PresentBackBuffer()
{
    GetGfxShell().PresentFrame();
}

void GfxDeviceGLES20::FinishRendering()
{
    if (GetGL().glFinish != nullptr)
        GetGL().glFinish();
}

// ---- Read-back ---------------------------------------------------------------------------------------------

bool GfxDeviceGLES20::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    // Reads the framebuffer bound now: the shell calls it with the frame's resolved framebuffer bound.
    const GLDispatchTable& gl = GetGL();
    if (gl.glReadPixels == nullptr)
        return false;
    // Tight rows, as the destination is laid out.
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The destination must hold width * height * 4 bytes: 100 by 50 pixels need 20000. GL delivers
    // the bottom row first.
    gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle surface, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    EnsureSurfaceFramebuffer(0);
    EnsureSurfaceFramebuffer(1);
    // Applies a pending target change before the grab, so that the pixels come from the target
    // last requested.
    m_Surfaces.ApplyRequested();
    m_Surfaces.GrabIntoRenderTexture(surface, x, y, width, height);
}

// ---- Resources ---------------------------------------------------------------------------------------------

void GfxDeviceGLES20::ReleaseDynamicResources()
{
    // Every vertex buffer forgets its GL names (its mesh re-uploads it), the dynamic buffer makes fresh
    // ones; generated fixed-function programs are made again on their next draw; the engine's textures,
    // shaders and render textures are rebuilt through the reload seam. The immediate quad index buffer
    // was lost too: it is forgotten, never deleted (its old name may belong to a new buffer by now).
    VBOListNode& list = GetVBOList();
    // The list is circular with the list head as its end marker, so an empty list runs no
    // iteration. The next link is read after the call, so MarkBuffersLost must not remove or free
    // its node.
    for (VBOListNode* node = list.next; node != &list; node = node->next)
        node->owner->MarkBuffersLost();
    if (m_State.dynamicVBO != nullptr)
        m_State.dynamicVBO->Recreate();
    // Has to come before InvalidateState below, which resets immediate mode with deletion on and
    // would otherwise delete a buffer by its lost name.
    ResetImmediate(false);
    DestroyFixedFunctionCaches();
    ReloadGfxResources(*this, kReloadAll);
    // The lost framebuffer names are dropped before InvalidateState, because that call applies the
    // requested target again. The zeroed slots let EnsureSurfaceFramebuffer generate new names.
    m_Surfaces.ForgetFramebuffers();
    m_State.surfaceFramebuffers[0] = 0;
    m_State.surfaceFramebuffers[1] = 0;
    InvalidateState();
}

int GfxDeviceGLES20::GetDefaultRenderTextureFormat()
{
    const int format = m_Surfaces.GetDefaultFormat();
    // The range tests come first because the format indexes the support table. A format out of
    // range or unsupported falls back to 0.
    if (format < 0 || format >= kGfxRenderTextureFormatSlots || !GetGraphicsCaps().supportsRenderTextureFormat[format])
        return 0;
    return format;
}

int GfxDeviceGLES20::GetDefaultHdrRenderTextureFormat()
{
    if (GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf])
        return kRTFormatARGBHalf;
    return GetDefaultRenderTextureFormat();
}

// ---- Creation ----------------------------------------------------------------------------------------------

GfxDevice* CreateGLES20Device()
{
    // Capabilities are read from the current GL, so a context must already be current when this
    // function is called.
    InitGLES20Capabilities(GetGraphicsCaps());
    SetGlslGpuProgramFactory(&CreateGlslGpuProgramGLES);
    MarkSeamFilledByProduction("SetGlslGpuProgramFactory");
    RegisterFixedFunctionBlockNames();
    // The caller receives the raw pointer and with it the ownership of the device.
    GfxDeviceGLES20* device = new GfxDeviceGLES20();
    // The shell registers its own back buffer, so the surface layer never captures (and queries) a default
    // framebuffer: the depth format is asked for once here, of the framebuffer the shell's context has bound.
    device->QueryBackBufferDepthFormat();
    return device;
}

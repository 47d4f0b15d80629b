/*
 * Gives rendering-surface tests a known start and undoes what they change in process-wide state:
 * hooks, capability flags, context provider, current context, extension string and graphics
 * device. A test takes a context first, may then make a device, and fills in and builds the one
 * surface member that all steps share. Teardown goes the other way round, since releasing a
 * surface needs its context and its device.
 */
#include "Tests/Classes/Zorva/GLES/RenderingSurfaceTestSupport.h"

#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <map>
#include <memory>

void RenderingSurfaceTest::SetUp()
{
    GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
    GetGLESSurfaceCapabilities() = GLESSurfaceCapabilities{};
    SetGLESContextProvider(nullptr);
    SetCurrentGLESContext(nullptr);
    ResetGLExtensionString();
}

void RenderingSurfaceTest::TearDown()
{
    // The surface goes before the device that made its engine surfaces, and only while its context
    // is current. Tests with a local context destroy the surface themselves and leave no context
    // current, which skips this.
    if (surface.context != nullptr && GetCurrentGLESContext() == surface.context)
        DestroyWholeRenderingSurface(&surface);
    if (m_Device != nullptr)
    {
        SetGfxDevice(nullptr);
        delete m_Device;
        m_Device = nullptr;
        GetGraphicsCaps() = m_SavedCaps;
    }
    SetCurrentGLESContext(nullptr);
    GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
    GetGLESSurfaceCapabilities() = GLESSurfaceCapabilities{};
    SetGLESContextProvider(nullptr);
    ResetGLExtensionString();
}

GLESContext* RenderingSurfaceTest::UseMesaContext(int apiLevel)
{
    static std::map<int, std::unique_ptr<GLESContext>> s_Contexts;
    auto found = s_Contexts.find(apiLevel);
    // A failed creation is stored as null too, so later tests skip without trying again.
    if (found == s_Contexts.end())
        found = s_Contexts.emplace(apiLevel, GetEGLContextProvider().CreateContext(apiLevel, nullptr)).first;
    GLESContext* context = found->second.get();
    if (context == nullptr || !SetCurrentGLESContext(context))
        return nullptr;
    ResetGLExtensionString();
    return context;
}

void RenderingSurfaceTest::PrepareSurface(GLESContext* context, float width, float height, float scale)
{
    layer.SetBounds(width, height);
    layer.SetContentsScale(scale);
    surface = ZorvaRenderingSurface{};
    surface.layer = &layer;
    surface.context = context;
    surface.systemW = layer.GetDrawableWidth();
    surface.systemH = layer.GetDrawableHeight();
}

GfxDevice* RenderingSurfaceTest::UseDevice(int apiLevel)
{
    if (m_Device != nullptr)
        return m_Device;
    m_SavedCaps = GetGraphicsCaps();
    {
        ScopedConsoleCapture quiet;
        m_Device = apiLevel == 3 ? CreateGLES30Device() : CreateGLES20Device();
    }
    SetGfxDevice(m_Device);
    return m_Device;
}

void RenderingSurfaceTest::BuildAll()
{
    CreateSystemRenderingSurface(&surface);
    CreateRenderingSurface(&surface);
    CreateSharedDepthbuffer(&surface);
    CreateEngineRenderBuffers(&surface);
}

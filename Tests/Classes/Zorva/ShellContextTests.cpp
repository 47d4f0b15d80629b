// The main display on the shell's own window context (the headless back end's): adopted by the main
// connection, its device made, built, drawn at a lower resolution, presented into the window's framebuffer and read
// back there.

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/ShellGLESContext.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(ShellContextTest, MainDisplayPresentsIntoTheWindowContextsFramebuffer)
{
    ResetDisplayScreens();
    GetDisplayShellServices() = MakeDefaultDisplayShellServices();
    GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
    ResetGLExtensionString();
    shell::Application application(shell::CreateHeadlessBackend(),
                                   shell::ParseShellSettings("headless", "96x64", "1", nullptr, "1", nullptr, nullptr));
    std::string failure;
    shell::GLContext* windowContext = application.CreateMainGLContext(3, &failure);
    if (windowContext == nullptr)
        GTEST_SKIP() << failure;

    SetMainDisplayScreen(96.0f, 64.0f, 1.0f);
    static std::shared_ptr<ZorvaView> s_View;
    s_View = ZorvaView::InitFromMainScreen();
    GetDisplayShellServices().initZorvaView = []() -> std::shared_ptr<shell::View> { return s_View; };
    DisplayManager::Initialize();
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    main->createView(true);
    auto context = std::make_unique<ShellGLESContext>(*windowContext);
    main->adoptContext(context.get(), false);
    ShellWindowPresenter presenter(*windowContext);
    s_View->GetLayer().SetPresenter(&presenter);
    ASSERT_TRUE(SetCurrentGLESContext(context.get()));
    CheckGLESExtensions(context->GetApiLevel());
    // As the shell starts: the device on the context first, then the surfaces from its entry points.
    const GfxCapabilities savedCaps = GetGraphicsCaps();
    std::unique_ptr<GfxDevice> device;
    {
        ScopedConsoleCapture quiet;
        device.reset(context->GetApiLevel() == 3 ? CreateGLES30Device() : CreateGLES20Device());
    }
    SetGfxDevice(device.get());

    RenderingSurfaceParams params;
    params.renderW = 48;
    params.renderH = 32;
    params.msaaSampleCount = 4;
    ScopedConsoleCapture console;
    main->recreateSurface(params);
    ASSERT_NE(main->surface().targetFB, 0u);
    SetEngineBackBuffer(&main->surface());
    const GLDispatchTable& gl = GetGL();
    gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    main->present();
    EXPECT_EQ(s_View->GetLayer().GetPresentCount(), 1u);

    // The window's own framebuffer (the pbuffer) shows the frame at the window's size.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(ImageMatches(
        ReadPixelsRGBA(0, 0, 96, 64),
        [](int, int, uint8_t out[4])
        {
            out[0] = 255;
            out[1] = 0;
            out[2] = 0;
            out[3] = 255;
        },
        2, "window_present"));
    EXPECT_EQ(console.GetText(), "");

    DisplayManager::Destroy();
    SetGfxDevice(nullptr);
    device.reset();
    GetGraphicsCaps() = savedCaps;
    s_View->GetLayer().SetPresenter(nullptr);
    s_View.reset();
    SetCurrentGLESContext(nullptr);
    GetDisplayShellServices() = MakeDefaultDisplayShellServices();
    ResetDisplayScreens();
}

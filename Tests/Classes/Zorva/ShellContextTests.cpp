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

namespace
{
std::shared_ptr<ZorvaView> s_View;

// The headless application with its window context, the main display adopting it with a device made on it, as
// the shell starts; a window of 96 x 64 pixels over a main screen of the size given.
class ShellContextTest : public ::testing::Test
{
  protected:
    // False (the test skips) when the machine has no such context.
    bool Start(float screenWidth, float screenHeight)
    {
        ResetDisplayScreens();
        GetDisplayShellServices() = MakeDefaultDisplayShellServices();
        GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
        ResetGLExtensionString();
        m_Application = std::make_unique<shell::Application>(
            shell::CreateHeadlessBackend(),
            shell::ParseShellSettings("headless", "96x64", "1", nullptr, "1", nullptr, nullptr));
        std::string failure;
        m_WindowContext = m_Application->CreateMainGLContext(3, &failure);
        if (m_WindowContext == nullptr)
            return false;

        SetMainDisplayScreen(screenWidth, screenHeight, 1.0f);
        s_View = ZorvaView::InitFromMainScreen();
        GetDisplayShellServices().initZorvaView = []() -> std::shared_ptr<shell::View> { return s_View; };
        DisplayManager::Initialize();
        m_Main = DisplayManager::Instance().mainDisplay();
        m_Main->createView(true);
        m_Context = std::make_unique<ShellGLESContext>(*m_WindowContext);
        m_Main->adoptContext(m_Context.get(), false);
        m_Presenter = std::make_unique<ShellWindowPresenter>(*m_WindowContext);
        s_View->GetLayer().SetPresenter(m_Presenter.get());
        EXPECT_TRUE(SetCurrentGLESContext(m_Context.get()));
        CheckGLESExtensions(m_Context->GetApiLevel());
        // As the shell starts: the device on the context first, then the surfaces from its entry points.
        m_SavedCaps = GetGraphicsCaps();
        {
            ScopedConsoleCapture quiet;
            m_Device.reset(m_Context->GetApiLevel() == 3 ? CreateGLES30Device() : CreateGLES20Device());
        }
        SetGfxDevice(m_Device.get());
        m_Started = true;
        return true;
    }

    void TearDown() override
    {
        if (m_Started)
        {
            DisplayManager::Destroy();
            SetGfxDevice(nullptr);
            m_Device.reset();
            GetGraphicsCaps() = m_SavedCaps;
            s_View->GetLayer().SetPresenter(nullptr);
            s_View.reset();
            SetCurrentGLESContext(nullptr);
            GetDisplayShellServices() = MakeDefaultDisplayShellServices();
            ResetDisplayScreens();
        }
        m_Started = false;
        m_Presenter.reset();
        m_Context.reset();
        m_WindowContext = nullptr;
        m_Application.reset();
    }

    // Clears the surface's frame red, presents it and checks that the whole window shows it.
    void PresentRedAndCheckTheWindow(const char* imageName)
    {
        const GLDispatchTable& gl = GetGL();
        gl.glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        const uint32_t presents = s_View->GetLayer().GetPresentCount();
        m_Main->present();
        EXPECT_EQ(s_View->GetLayer().GetPresentCount(), presents + 1);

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
            2, imageName));
    }

    std::unique_ptr<shell::Application> m_Application;
    shell::GLContext* m_WindowContext = nullptr;
    std::unique_ptr<ShellGLESContext> m_Context;
    std::unique_ptr<ShellWindowPresenter> m_Presenter;
    std::unique_ptr<GfxDevice> m_Device;
    DisplayConnection* m_Main = nullptr;
    GfxCapabilities m_SavedCaps;
    bool m_Started = false;
};
} // namespace

TEST_F(ShellContextTest, MainDisplayPresentsIntoTheWindowContextsFramebuffer)
{
    if (!Start(96.0f, 64.0f))
        GTEST_SKIP() << "no headless GL context";
    RenderingSurfaceParams params;
    params.renderW = 48;
    params.renderH = 32;
    params.msaaSampleCount = 4;
    ScopedConsoleCapture console;
    m_Main->recreateSurface(params);
    ASSERT_NE(m_Main->surface().targetFB, 0u);
    SetEngineBackBuffer(&m_Main->surface());
    PresentRedAndCheckTheWindow("window_present");
    EXPECT_EQ(console.GetText(), "");
}

// Preparing the present before the first one, for a layer the window's size (the unscaled blit, prepared from a
// few pixels) and for a smaller one (scaled onto the window): the GL reports no error, the bindings come back as
// they were, and the first present then covers the whole window.
TEST_F(ShellContextTest, PreparingThePresentKeepsTheBindingsAndTheFirstPresentCoversTheWindow)
{
    struct Case
    {
        float screenWidth;
        float screenHeight;
        const char* imageName;
    };
    for (const Case& c :
         {Case{96.0f, 64.0f, "prepared_unscaled_present"}, Case{48.0f, 32.0f, "prepared_scaled_present"}})
    {
        SCOPED_TRACE(c.imageName);
        TearDown();
        if (!Start(c.screenWidth, c.screenHeight))
            GTEST_SKIP() << "no headless GL context";
        ScopedConsoleCapture console;
        m_Main->recreateSurface(RenderingSurfaceParams{});
        ASSERT_NE(m_Main->surface().systemFB, 0u);
        SetEngineBackBuffer(&m_Main->surface());
        GLLayer& layer = s_View->GetLayer();
        EXPECT_EQ(layer.GetDrawableWidth(), static_cast<uint32_t>(c.screenWidth));

        const GLDispatchTable& gl = GetGL();
        GLuint framebuffer = 0;
        GLuint renderbuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glGenRenderbuffers(1, &renderbuffer);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Main->surface().systemFB);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        while (gl.glGetError() != GL_NO_ERROR)
        {
        }
        m_Presenter->PreparePresent(layer, *m_Context);
        EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLint read = 0;
        GLint draw = 0;
        GLint bound = 0;
        gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
        EXPECT_EQ(read, static_cast<GLint>(m_Main->surface().systemFB));
        EXPECT_EQ(draw, static_cast<GLint>(framebuffer));
        EXPECT_EQ(bound, static_cast<GLint>(renderbuffer));
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteRenderbuffers(1, &renderbuffer);

        SetEngineBackBuffer(&m_Main->surface());
        PresentRedAndCheckTheWindow(c.imageName);
        EXPECT_EQ(console.GetText(), "");
    }
}

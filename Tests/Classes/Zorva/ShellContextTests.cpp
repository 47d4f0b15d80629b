// The main display on the shell's own window context (the headless back end's): adopted by the main
// connection, its device made, built, drawn at a lower resolution, presented into the window's framebuffer and read
// back there; drawn straight into the window's framebuffer where the application lets it and the copy would
// change nothing.

#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/ShellGLESContext.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Platform/GLES/GLShaderBuild.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

    // Clears coloured bands into the bound framebuffer (96 x 64): one pixel wide along the edges, the top row half
    // transparent, a block inside; the scissor test stays on. Answers the framebuffer read back.
    static RGBAImage DrawBands()
    {
        const GLDispatchTable& gl = GetGL();
        gl.glViewport(0, 0, 96, 64);
        struct Band
        {
            int x, y, width, height;
            float r, g, b, a;
        };
        gl.glEnable(GL_SCISSOR_TEST);
        for (const Band& band :
             {Band{0, 0, 96, 64, 0.1f, 0.2f, 0.3f, 1.0f}, Band{0, 0, 1, 64, 1.0f, 0.0f, 0.0f, 1.0f},
              Band{95, 0, 1, 64, 0.0f, 1.0f, 0.0f, 1.0f}, Band{0, 0, 96, 1, 0.0f, 0.0f, 1.0f, 1.0f},
              Band{0, 63, 96, 1, 1.0f, 1.0f, 0.0f, 0.5f}, Band{10, 20, 30, 7, 0.6f, 0.3f, 0.9f, 1.0f}})
        {
            gl.glScissor(band.x, band.y, band.width, band.height);
            gl.glClearColor(band.r, band.g, band.b, band.a);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        const RGBAImage frame = ReadPixelsRGBA(0, 0, 96, 64);
        EXPECT_EQ(frame.At(0, 10)[0], 255);  // the left column
        EXPECT_EQ(frame.At(50, 63)[3], 128); // the top row, half transparent
        return frame;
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

// A layer the window's size gets the presenter's storage (a texture the renderbuffer shares), and the present
// draws it into the window pixel for pixel: a frame of coloured bands, one pixel wide along the edges, reads
// back the same from the window as from the system framebuffer. The GL state the engine set around the present
// is the same afterwards (its device keeps its own record of it). When the storage goes with the surface, a new
// surface gets new storage.
TEST_F(ShellContextTest, AnUnscaledPresentDrawsTheLayersStoragePixelForPixelAndKeepsTheState)
{
    if (!Start(96.0f, 64.0f))
        GTEST_SKIP() << "no headless GL context";
    if (m_Context->GetApiLevel() < 3)
        GTEST_SKIP() << "no OpenGL ES 3 context";
    ScopedConsoleCapture console;
    m_Main->recreateSurface(RenderingSurfaceParams{});
    const ZorvaRenderingSurface& surface = m_Main->surface();
    ASSERT_NE(surface.systemFB, 0u);
    ASSERT_EQ(surface.targetFB, 0u);
    ASSERT_TRUE(m_Presenter->GaveStorageTo(surface.systemColorRB));
    SetEngineBackBuffer(&m_Main->surface());

    const GLDispatchTable& gl = GetGL();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    const RGBAImage frame = DrawBands();

    // The state the engine leaves at the present: its own program, texture, vertex array, viewport and switches.
    GLuint texture = 0;
    GLuint vertexArray = 0;
    gl.glGenTextures(1, &texture);
    gl.glGenVertexArrays(1, &vertexArray);
    const GLuint program =
        BuildGLProgram(gl, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                       "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    ASSERT_NE(program, 0u);
    gl.glUseProgram(program);
    gl.glActiveTexture(GL_TEXTURE3);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glActiveTexture(GL_TEXTURE3);
    gl.glBindVertexArray(vertexArray);
    gl.glViewport(2, 3, 40, 30);
    gl.glScissor(1, 1, 5, 5);
    gl.glEnable(GL_BLEND);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }

    const uint32_t presents = s_View->GetLayer().GetPresentCount();
    m_Main->present();
    EXPECT_EQ(s_View->GetLayer().GetPresentCount(), presents + 1);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint value = 0;
    gl.glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, static_cast<GLint>(program));
    gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE3);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, static_cast<GLint>(texture));
    gl.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, static_cast<GLint>(vertexArray));
    GLint viewport[4] = {};
    gl.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 2);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_TRUE(gl.glIsEnabled(GL_BLEND));
    EXPECT_TRUE(gl.glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(gl.glIsEnabled(GL_SCISSOR_TEST));
    GLboolean mask[4] = {};
    gl.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[1], GL_FALSE);
    EXPECT_EQ(mask[2], GL_TRUE);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(value, static_cast<GLint>(texture));

    // The window shows the frame exactly.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const RGBAImage window = ReadPixelsRGBA(0, 0, 96, 64);
    EXPECT_TRUE(ImageMatches(
        window, [&frame](int x, int y, uint8_t out[4]) { std::copy(frame.At(x, y), frame.At(x, y) + 4, out); }, 0,
        "unscaled_present_drawn"));

    gl.glUseProgram(0);
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vertexArray);
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteProgram(program);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // A new surface: its renderbuffer gets the presenter's storage anew.
    m_Main->recreateSurface(RenderingSurfaceParams{});
    EXPECT_TRUE(m_Presenter->GaveStorageTo(m_Main->surface().systemColorRB));
    SetEngineBackBuffer(&m_Main->surface());
    PresentRedAndCheckTheWindow("unscaled_present_after_new_surface");
    EXPECT_EQ(console.GetText(), "");
}

// Where the application lets it, a surface the window's size and formats is drawn straight into the window's
// framebuffer: the device's back buffer is framebuffer 0 with its GL_BACK buffer, the frame ends and presents
// without a GL error, the present leaves the window exactly as drawn (coloured bands one pixel wide along the
// edges, a half transparent row), and the device's screenshot and the shell's screenshot hook read it there.
TEST_F(ShellContextTest, AWindowSizedSurfaceIsDrawnStraightIntoTheWindowAndReadBackThere)
{
    if (!Start(96.0f, 64.0f))
        GTEST_SKIP() << "no headless GL context";
    if (m_Context->GetApiLevel() < 3)
        GTEST_SKIP() << "no OpenGL ES 3 context";
    m_Presenter->AllowDrawingIntoWindow(true);
    ScopedConsoleCapture console;
    m_Main->recreateSurface(RenderingSurfaceParams{});
    const ZorvaRenderingSurface& surface = m_Main->surface();
    ASSERT_NE(surface.systemFB, 0u);
    ASSERT_TRUE(surface.drawsIntoWindow);
    EXPECT_TRUE(s_View->GetLayer().IsDrawnIntoWindow());
    SetEngineBackBuffer(&m_Main->surface());

    const GLDispatchTable& gl = GetGL();
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }
    GLint value = -1;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    gl.glGetIntegerv(GL_DRAW_BUFFER0, &value);
    EXPECT_EQ(value, GL_BACK);

    GetGfxDevice().BeginFrame();
    const RGBAImage frame = DrawBands();
    gl.glDisable(GL_SCISSOR_TEST);
    std::vector<uint8_t> shot(96 * 64 * 4);
    EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 96, 64, shot.data()));
    EXPECT_TRUE(std::equal(shot.begin(), shot.end(), frame.pixels.begin()));
    GetGfxDevice().EndFrame();

    // The shell's screenshot hook reads with the frame's framebuffer bound: the window's.
    GLint screenshotFramebuffer = -1;
    static GLint* s_ScreenshotFramebuffer = nullptr;
    s_ScreenshotFramebuffer = &screenshotFramebuffer;
    m_Main->surface().allowScreenshot = true;
    GetRenderingSurfaceHooks().isScreenshotPending = [] { return true; };
    GetRenderingSurfaceHooks().captureScreenshot = []
    { GetGL().glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, s_ScreenshotFramebuffer); };
    const uint32_t presents = s_View->GetLayer().GetPresentCount();
    m_Main->present();
    EXPECT_EQ(s_View->GetLayer().GetPresentCount(), presents + 1);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(screenshotFramebuffer, 0);
    GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();

    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(ImageMatches(
        ReadPixelsRGBA(0, 0, 96, 64),
        [&frame](int x, int y, uint8_t out[4]) { std::copy(frame.At(x, y), frame.At(x, y) + 4, out); }, 0,
        "window_drawn_present"));
    EXPECT_EQ(console.GetText(), "");
}

// The frames go through the layer's renderbuffer and are copied into the window (as without the permission)
// whenever the copy would change them or the application did not allow it: a layer smaller than the window
// (scaled onto it), a lower rendering resolution, multisampling, 16-bit colour or depth. Each case still
// presents its frame over the whole window, and a surface rebuilt at the window's size and formats is drawn
// into the window again.
TEST_F(ShellContextTest, SurfacesTheCopyWouldChangeKeepTheirFramesInTheLayersRenderbuffer)
{
    struct Case
    {
        const char* name;
        bool allowed;
        float screenWidth;
        float screenHeight;
        RenderingSurfaceParams params;
    };
    const auto params = [](int32_t samples, int32_t width, int32_t height, bool colour32, bool depth24)
    {
        RenderingSurfaceParams made;
        made.msaaSampleCount = samples;
        made.renderW = width;
        made.renderH = height;
        made.use32bitColor = colour32;
        made.use24bitDepth = depth24;
        return made;
    };
    for (const Case& c : {Case{"not_allowed", false, 96.0f, 64.0f, params(0, 0, 0, true, true)},
                          Case{"scaled_layer", true, 48.0f, 32.0f, params(0, 0, 0, true, true)},
                          Case{"lower_resolution", true, 96.0f, 64.0f, params(0, 48, 32, true, true)},
                          Case{"multisampled", true, 96.0f, 64.0f, params(4, 0, 0, true, true)},
                          Case{"colour_16", true, 96.0f, 64.0f, params(0, 0, 0, false, true)},
                          Case{"depth_16", true, 96.0f, 64.0f, params(0, 0, 0, true, false)}})
    {
        SCOPED_TRACE(c.name);
        TearDown();
        if (!Start(c.screenWidth, c.screenHeight))
            GTEST_SKIP() << "no headless GL context";
        if (m_Context->GetApiLevel() < 3)
            GTEST_SKIP() << "no OpenGL ES 3 context";
        m_Presenter->AllowDrawingIntoWindow(c.allowed);
        ScopedConsoleCapture console;
        m_Main->recreateSurface(c.params);
        EXPECT_FALSE(m_Main->surface().drawsIntoWindow);
        EXPECT_FALSE(s_View->GetLayer().IsDrawnIntoWindow());
        SetEngineBackBuffer(&m_Main->surface());
        GLint bound = 0;
        GetGL().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        EXPECT_NE(bound, 0);
        PresentRedAndCheckTheWindow((std::string("copied_") + c.name).c_str());

        if (c.allowed && c.screenWidth == 96.0f)
        {
            m_Main->recreateSurface(RenderingSurfaceParams{});
            EXPECT_TRUE(m_Main->surface().drawsIntoWindow);
            SetEngineBackBuffer(&m_Main->surface());
            GetGL().glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
            EXPECT_EQ(bound, 0);
            PresentRedAndCheckTheWindow((std::string("drawn_after_") + c.name).c_str());
        }
        EXPECT_EQ(console.GetText(), "");
    }
}

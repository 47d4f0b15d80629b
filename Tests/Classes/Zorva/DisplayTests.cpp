// Display connections, the display manager and the main view on Mesa: building and presenting surfaces,
// external screens with their deferred rendering resolution, connecting and disconnecting screens, the
// script display list, rotation with and without a size change, the rebuild test of the main view, and the
// view's touch path (mouse as finger).

#include "Classes/Zorva/DisplayBindings.h"
#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayManager.h"
#include "Classes/Zorva/DisplayScreen.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GLESContext.h"
#include "Classes/Zorva/GLES/GlesHelper.h"
#include "Classes/Zorva/GLES/RenderingSurfaceHooks.h"
#include "Classes/Zorva/ZorvaView.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Platform/Shell/PointerTouchEmulation.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// What the display code told its neighbours during a test.
struct Recorded
{
    std::vector<std::string> assertions;
    // One inner list for each update sent to the scripts. The screen pointers are copied out of
    // the passed array, so they can be compared after the call has returned.
    std::vector<std::vector<void*>> displayLists;
    // One log shared by the service lambdas and the notification observer, so a test can compare
    // the order of events across both.
    std::vector<std::string> calls;
    int frames = 0;
    // Set through setSkipPresent and read by runFrame, which labels the frame in the log with it.
    bool skipPresent = false;
    bool appReady = false;
    bool useNonZorvaView = false;
    // The rendering size the services report. A test changes it to play the part of a newly
    // requested resolution.
    int renderW = 0;
    int renderH = 0;
    int antiAliasing = 0;
    // The size last passed to surfaceSizeChanged, handed back by getSystemSurfaceSize; 0 x 0 until
    // the first report.
    int surfaceW = 0;
    int surfaceH = 0;
    // Each release adds the color handle and then the depth handle, so one released display makes
    // two entries.
    std::vector<RenderSurfaceHandle> released;
    std::vector<std::pair<unsigned, unsigned>> resolutionRequests;
};
// The service lambdas capture nothing and find the running test's record through this pointer. It
// must be set while the recording services are installed: SetUp sets it first, and TearDown clears
// it last, after the default services are back.
Recorded* s_Recorded = nullptr;

std::shared_ptr<shell::View> MakeMainView()
{
    // Read at the time of the call, so a test can set the flag after SetUp as long as it does so
    // before createView.
    if (s_Recorded->useNonZorvaView)
        return std::make_shared<shell::View>(10, 10, 1.0f);
    return ZorvaView::InitFromMainScreen();
}

void InstallRecordingServices()
{
    DisplayShellServices& services = GetDisplayShellServices();
    // Starting from the defaults drops anything an earlier test installed and leaves every service
    // not replaced below with its default.
    services = MakeDefaultDisplayShellServices();
    services.assertionFailed = [](const char* message) { s_Recorded->assertions.emplace_back(message); };
    services.recreateDisplayListInScripts = [](void* const* screens, int count)
    { s_Recorded->displayLists.emplace_back(screens, screens + count); };
    services.initZorvaView = &MakeMainView;
    services.isRenderingInited = [] { return true; };
    services.isAppReady = [] { return s_Recorded->appReady; };
    services.runFrame = []
    {
        ++s_Recorded->frames;
        s_Recorded->calls.push_back(s_Recorded->skipPresent ? "frame (not presented)" : "frame");
        return 0;
    };
    services.finishRendering = [] { s_Recorded->calls.push_back("finish"); };
    services.setSkipPresent = [](bool skip) { s_Recorded->skipPresent = skip; };
    services.getRenderingSize = [](int& w, int& h)
    {
        w = s_Recorded->renderW;
        h = s_Recorded->renderH;
    };
    services.getSystemSurfaceSize = [](int& w, int& h)
    {
        w = s_Recorded->surfaceW;
        h = s_Recorded->surfaceH;
    };
    services.surfaceSizeChanged = [](int w, int h, int orientation)
    {
        // The size is stored as well as logged, so a later getSystemSurfaceSize agrees with what
        // was last reported.
        s_Recorded->surfaceW = w;
        s_Recorded->surfaceH = h;
        s_Recorded->calls.push_back("surface " + std::to_string(w) + "x" + std::to_string(h) + " orientation " +
                                    std::to_string(orientation));
    };
    services.setRenderingSize = [](int w, int h)
    { s_Recorded->calls.push_back("rendering size " + std::to_string(w) + "x" + std::to_string(h)); };
    // The quality level passed in is ignored: whatever level is asked for, the answer is the count
    // the test has set.
    services.antiAliasingLevel = [](int) { return s_Recorded->antiAliasing; };
    services.releaseDisplayRenderTargets = [](RenderSurfaceHandle color, RenderSurfaceHandle depth)
    {
        s_Recorded->released.push_back(color);
        s_Recorded->released.push_back(depth);
    };
    services.requestRenderingResolution = [](unsigned w, unsigned h)
    { s_Recorded->resolutionRequests.emplace_back(w, h); };
    services.onOrientationChange = [](int orientation)
    { s_Recorded->calls.push_back("delegate orientation " + std::to_string(orientation)); };
    services.onBeforeMainDisplaySurfaceRecreate = [](const RenderingSurfaceParams&)
    { s_Recorded->calls.push_back("delegate before recreate"); };
    services.onAfterMainDisplaySurfaceRecreate = [] { s_Recorded->calls.push_back("delegate after recreate"); };
}

// Gives each test fresh global state: recording services, default hooks and capabilities, and one
// main screen. Tests that draw call BuildMainDisplay and skip when it returns false; the others
// call DisplayManager::Initialize themselves. TearDown undoes both cases.
class DisplayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The record has to be in place before the services that write to it are installed.
        s_Recorded = &recorded;
        InstallRecordingServices();
        GetRenderingSurfaceHooks() = MakeDefaultRenderingSurfaceHooks();
        GetGLESSurfaceCapabilities() = GLESSurfaceCapabilities{};
        ResetGLExtensionString();
        ResetDisplayScreens();
        // 80 x 60 points at scale 2: 160 x 120 pixels.
        mainScreen = SetMainDisplayScreen(80.0f, 60.0f, 2.0f);
        // 80 * 2 by 60 * 2, the same as the screen in pixels, so at the start no lower rendering
        // resolution is in play.
        recorded.renderW = 160;
        recorded.renderH = 120;
        // The observer picks out the two rotation notifications by name and logs them between the
        // service calls. It captures the fixture, so TearDown has to remove it before the fixture
        // goes away.
        rotationToken = shell::NotificationCenter::Default().AddObserver("",
                                                                         [this](const shell::Notification& note)
                                                                         {
                                                                             if (note.name == kZorvaViewWillRotate ||
                                                                                 note.name == kZorvaViewDidRotate)
                                                                                 recorded.calls.push_back(note.name);
                                                                         });
    }
    void TearDown() override
    {
        shell::NotificationCenter::Default().RemoveObserver(rotationToken);
        // The displays go while the device, the recording services and the record still exist,
        // since taking a display down may call into them.
        DisplayManager::Destroy();
        // The device exists only if BuildMainDisplay got past its context check. The capabilities
        // were saved just before the device was made, so in the other case there is nothing to
        // restore.
        if (m_Device != nullptr)
        {
            // The global device pointer is cleared before the device it points to is destroyed.
            SetGfxDevice(nullptr);
            m_Device.reset();
            GetGraphicsCaps() = m_SavedCaps;
        }
        SetCurrentGLESContext(nullptr);
        ResetDisplayScreens();
        GetDisplayShellServices() = MakeDefaultDisplayShellServices();
        GetGLESSurfaceCapabilities() = GLESSurfaceCapabilities{};
        s_Recorded = nullptr;
    }

    // The main display with its view and a first surface on a Mesa context; false (skip) without EGL.
    bool BuildMainDisplay()
    {
        // The steps build on each other: the manager supplies the main display, the view comes
        // before the context, the context must be current before extensions are checked and the
        // device is created, and the surface is built last.
        DisplayManager::Initialize();
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        main->createView(true);
        main->createContext(nullptr);
        // Without a context the method stops before a device is made, which TearDown recognises by
        // the null m_Device.
        if (main->surface().context == nullptr)
            return false;
        SetCurrentGLESContext(main->surface().context);
        // The context may come out as level 3 or lower. The level steers both the extension check
        // and the choice of device class below.
        const int level = main->surface().context->GetApiLevel();
        CheckGLESExtensions(level);
        // As the shell starts: the device on the new context first, then the surfaces from its entry points.
        m_SavedCaps = GetGraphicsCaps();
        {
            // Holds back console output while the device is created; the inner block ends the
            // capture right afterwards.
            ScopedConsoleCapture quiet;
            m_Device.reset(level == 3 ? CreateGLES30Device() : CreateGLES20Device());
        }
        SetGfxDevice(m_Device.get());
        RenderingSurfaceParams params;
        // With -1 for both, the surface takes the system size: the first test finds targetW at 160
        // and no separate target framebuffer.
        params.renderW = -1;
        params.renderH = -1;
        main->recreateSurface(params);
        return true;
    }
    // Null when the main display has no view or a view that isn't a ZorvaView, so tests check the
    // result before relying on it.
    ZorvaView* MainView() const { return dynamic_cast<ZorvaView*>(DisplayManager::Instance().mainDisplay()->view()); }

    Recorded recorded;
    DisplayScreen* mainScreen = nullptr;
    int rotationToken = 0;
    std::unique_ptr<GfxDevice> m_Device;
    GfxCapabilities m_SavedCaps;
};

// Reads what was presented, not the engine's render target, at the surface's system size. The
// system framebuffer stays bound afterwards.
RGBAImage ReadSystemFramebuffer(const ZorvaRenderingSurface& surface)
{
    GetGL().glBindFramebuffer(GL_FRAMEBUFFER, surface.systemFB);
    return ReadPixelsRGBA(0, 0, static_cast<int>(surface.systemW), static_cast<int>(surface.systemH));
}
} // namespace

TEST_F(DisplayTest, MainDisplayGetsItsViewWindowAndSurfaceAndPresents)
{
    if (!BuildMainDisplay())
        GTEST_SKIP() << "no Mesa OpenGL ES context through EGL";
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    ASSERT_NE(MainView(), nullptr);
    EXPECT_TRUE(main->isWindowShown());
    EXPECT_EQ(main->window()->GetRootView(), main->view());
    // Screen sizes are in pixels: 80 x 60 points at scale 2 give 160 x 120.
    EXPECT_EQ(main->screenSize()[0], 160.0f);
    EXPECT_EQ(main->screenSize()[1], 120.0f);
    const ZorvaRenderingSurface& surface = main->surface();
    EXPECT_EQ(surface.systemW, 160u);
    EXPECT_EQ(surface.systemH, 120u);
    EXPECT_EQ(surface.targetW, 160u);
    // Rendering at the system size needs no framebuffer of its own, so the target's name stays 0.
    // The tests with a lower resolution expect a nonzero name here.
    EXPECT_EQ(surface.targetFB, 0u);
    EXPECT_TRUE(MainView()->IsMultipleTouchEnabled());
    EXPECT_TRUE(MainView()->IsExclusiveTouch());

    // A frame cleared to blue is on the system framebuffer after the present.
    SetEngineBackBuffer(&main->surface());
    const GLDispatchTable& gl = GetGL();
    gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    // The clear went to the engine's back buffer. The present carries it to the system
    // framebuffer, and the layer counts it once.
    main->present();
    EXPECT_EQ(main->surface().layer->GetPresentCount(), 1u);
    EXPECT_TRUE(ImageMatches(
        ReadSystemFramebuffer(surface),
        [](int, int, uint8_t out[4])
        {
            out[0] = 0;
            out[1] = 0;
            out[2] = 255;
            out[3] = 255;
        },
        2, "main_display_present"));
}

TEST_F(DisplayTest, InitializeTwiceAndAPlainMainViewAreFailedAssertions)
{
    DisplayManager::Initialize();
    // The address is kept to show that the second Initialize reports an assertion but leaves the
    // existing manager in place.
    DisplayManager* first = &DisplayManager::Instance();
    DisplayManager::Initialize();
    EXPECT_EQ(&DisplayManager::Instance(), first);
    // createView asks the initZorvaView service for the view, so the flag has to be set before
    // that call.
    recorded.useNonZorvaView = true;
    DisplayManager::Instance().mainDisplay()->createView(true);
    EXPECT_EQ(recorded.assertions,
              std::vector<std::string>({"[DisplayManager Initialize] called after creating handler",
                                        "You MUST use ZorvaView subclass as zorva view"}));
    // The rejected view isn't kept: the display stays without one after the failed assertion.
    EXPECT_EQ(DisplayManager::Instance().mainDisplay()->view(), nullptr);
}

TEST_F(DisplayTest, ScreensConnectAndDisconnectWithTheScriptListFollowing)
{
    DisplayManager::Initialize();
    DisplayManager& manager = DisplayManager::Instance();
    // The main screen is counted from the start, before anything is connected.
    EXPECT_EQ(ShellDisplayCount(), 1);
    ShellUpdateDisplayListInScripts();
    ASSERT_EQ(recorded.displayLists.size(), 1u);
    EXPECT_EQ(recorded.displayLists[0], std::vector<void*>({mainScreen}));

    // The screen lives on the test's stack and the manager knows it by address, so it has to be
    // disconnected before the test returns.
    DisplayScreen external;
    external.boundsWidth = 64.0f;
    external.boundsHeight = 32.0f;
    external.hasPreferredMode = true;
    external.preferredModeWidth = 64.0f;
    external.preferredModeHeight = 32.0f;
    external.offersOverscanCompensation = true;
    ConnectDisplayScreen(&external);
    EXPECT_EQ(ShellDisplayCount(), 2);
    EXPECT_TRUE(ShellIsDisplayAvailable(&external));
    EXPECT_EQ(external.overscanCompensation, 2);
    EXPECT_EQ(manager.display(&external)->screenSize()[0], 64.0f);
    // Connecting sends the new list by itself; the explicit update above accounts for the first
    // entry only. The main screen stays first and the new one follows.
    ASSERT_EQ(recorded.displayLists.size(), 2u);
    EXPECT_EQ(recorded.displayLists[1], std::vector<void*>({mainScreen, &external}));

    // Never built: disconnecting only removes it and updates the scripts.
    DisconnectDisplayScreen(&external);
    EXPECT_FALSE(ShellIsDisplayAvailable(&external));
    // This screen was connected but never given a surface, so there are no render targets to hand
    // back.
    EXPECT_TRUE(recorded.released.empty());
    ASSERT_EQ(recorded.displayLists.size(), 3u);
    EXPECT_EQ(recorded.displayLists[2], std::vector<void*>({mainScreen}));
}

TEST_F(DisplayTest, ExternalDisplayIsPreparedOnFirstUseAndItsResolutionChangesAfterItsNextPresent)
{
    if (!BuildMainDisplay())
        GTEST_SKIP() << "no Mesa OpenGL ES context through EGL";
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    DisplayScreen external;
    external.boundsWidth = 64.0f;
    external.boundsHeight = 48.0f;
    ConnectDisplayScreen(&external);
    DisplayConnection* connection = DisplayManager::Instance().display(&external);

    int width = 0, height = 0;
    // Connecting alone builds nothing. Asking for the system size is the first use, and it creates
    // the view, context and surface that the next checks look at.
    ShellGetDisplaySystemSize(&external, &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    ASSERT_NE(connection->view(), nullptr);
    EXPECT_NE(dynamic_cast<GLView*>(connection->view()), nullptr);
    EXPECT_NE(connection->surface().context, main->surface().context);
    // Preparing the external display gives it a context of its own, but the main display's context
    // has to be current again afterwards, or later drawing would go to the wrong one.
    EXPECT_EQ(GetCurrentGLESContext(), main->surface().context);
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    // Color and depth are fetched in separate calls to show that either output pointer may be
    // null.
    ShellGetDisplayRenderSurfaces(&external, &color, nullptr);
    ShellGetDisplayRenderSurfaces(&external, nullptr, &depth);
    EXPECT_EQ(color, connection->surface().zorvaColorBuffer);
    EXPECT_EQ(depth, connection->surface().zorvaDepthBuffer);

    // The request is only noted: the display is marked for a rebuild while its target stays 64
    // wide. The surface changes in the next present.
    ShellSetDisplayRenderingResolution(&external, 32, 24);
    EXPECT_TRUE(connection->needRecreateSurface());
    EXPECT_EQ(connection->surface().targetW, 64u);
    // Presents the external display and then rebuilds it at 32 x 24. That is below its 64 x 48
    // system size, so it now has a target framebuffer of its own.
    DisplayManager::Instance().presentAllButMain();
    EXPECT_FALSE(connection->needRecreateSurface());
    EXPECT_EQ(connection->surface().targetW, 32u);
    EXPECT_EQ(connection->surface().targetH, 24u);
    EXPECT_EQ(connection->requestedRenderingSize()[0], 32.0f);
    EXPECT_NE(connection->surface().targetFB, 0u);
    EXPECT_EQ(GetCurrentGLESContext(), main->surface().context);
    // Presenting all but the main display must leave the main layer's count at 0.
    EXPECT_EQ(main->surface().layer->GetPresentCount(), 0u);

    // The main screen's resolution goes through the entry surface.
    ShellSetDisplayRenderingResolution(mainScreen, 100, 50);
    // A request for the main screen is passed on to the requestRenderingResolution service instead
    // of marking a connection for a rebuild.
    ASSERT_EQ(recorded.resolutionRequests.size(), 1u);
    EXPECT_EQ(recorded.resolutionRequests[0], std::make_pair(100u, 50u));

    // A built screen releases the engine's targets on it when it goes.
    const RenderSurfaceHandle builtColor = connection->surface().zorvaColorBuffer;
    // The color handle was copied beforehand because the connection can't be relied on once its
    // screen is disconnected.
    DisconnectDisplayScreen(&external);
    // One color and one depth handle from the single built display, in that order.
    ASSERT_EQ(recorded.released.size(), 2u);
    EXPECT_EQ(recorded.released[0], builtColor);
    EXPECT_EQ(GetCurrentGLESContext(), main->surface().context);
}

TEST_F(DisplayTest, TheScriptDisplayCallsReadTheSystemSizeAsRenderingSizeAlsoAfterAResolutionRequest)
{
    if (!BuildMainDisplay())
        GTEST_SKIP() << "no Mesa OpenGL ES context through EGL";
    // The calls are looked up by name below, so they have to be registered first.
    RegisterDisplayInternalCalls();
    using Ext = void (*)(void*, int32_t*, int32_t*);
    using Resolution = void (*)(void*, int32_t, int32_t);
    // Matches the memory the buffer call writes to: a 32-bit ID followed by a pointer. Changing
    // the order or types of the fields would move the handle to the wrong place.
    struct Buffer
    {
        int32_t instanceID;
        void* buffer;
    };
    using Buffers = void (*)(void*, Buffer*, Buffer*);
    // The lookup returns an untyped address. The compiler can't check these casts, so the function
    // types above must agree with the registered calls.
    const auto systemExt =
        reinterpret_cast<Ext>(scripthost::LookupInternalCall("ZorvaEngine.Display::GetSystemExtImpl"));
    const auto renderingExt =
        reinterpret_cast<Ext>(scripthost::LookupInternalCall("ZorvaEngine.Display::GetRenderingExtImpl"));
    const auto setResolution =
        reinterpret_cast<Resolution>(scripthost::LookupInternalCall("ZorvaEngine.Display::SetRenderingResolutionImpl"));
    const auto buffers =
        reinterpret_cast<Buffers>(scripthost::LookupInternalCall("ZorvaEngine.Display::GetRenderingBuffersImpl"));
    ASSERT_TRUE(systemExt != nullptr && renderingExt != nullptr && setResolution != nullptr && buffers != nullptr);

    DisplayScreen external;
    external.boundsWidth = 64.0f;
    external.boundsHeight = 48.0f;
    ConnectDisplayScreen(&external);
    // The same steps run for both kinds of screen: the main one passes its request to a service,
    // the external one applies it in presentAllButMain.
    for (void* screen : {static_cast<void*>(mainScreen), static_cast<void*>(&external)})
    {
        // The rendering size starts at -1 and the system size at 0, so a call that writes nothing
        // can't pass the comparisons.
        int32_t systemW = 0, systemH = 0, renderW = -1, renderH = -1;
        systemExt(screen, &systemW, &systemH);
        renderingExt(screen, &renderW, &renderH);
        EXPECT_GT(systemW, 0);
        EXPECT_EQ(renderW, systemW);
        EXPECT_EQ(renderH, systemH);
        setResolution(screen, 16, 8);
        DisplayManager::Instance().presentAllButMain();
        renderingExt(screen, &renderW, &renderH);
        // For the external screen the answer stays 64 after the request for 16 x 8, as the call
        // reports the system size and not the target's.
        EXPECT_EQ(renderW, systemW) << "the rendering size reads the surface's system size";
        EXPECT_EQ(renderH, systemH);
    }
    // The buffer handles go into the second word; the first stays 0.
    Buffer color{0, nullptr}, depth{0, nullptr};
    buffers(&external, &color, &depth);
    EXPECT_EQ(color.instanceID, 0);
    EXPECT_EQ(color.buffer, DisplayManager::Instance().display(&external)->surface().zorvaColorBuffer);
    EXPECT_EQ(depth.buffer, DisplayManager::Instance().display(&external)->surface().zorvaDepthBuffer);
    // Both screens asked for 16 x 8, but just the main screen's request goes through the service,
    // so there is one entry and not two.
    ASSERT_EQ(recorded.resolutionRequests.size(), 1u);
    EXPECT_EQ(recorded.resolutionRequests[0], std::make_pair(16u, 8u));
    DisconnectDisplayScreen(&external);
}

TEST_F(DisplayTest, RotationRebuildsOnlyAfterASizeChangeDuringLayoutAndRunsOneExtraFrame)
{
    if (!BuildMainDisplay())
        GTEST_SKIP() << "no Mesa OpenGL ES context through EGL";
    ZorvaView* view = MainView();
    const ZorvaRenderingSurface& surface = DisplayManager::Instance().mainDisplay()->surface();
    // With the app ready, a rebuild also runs frames. The next test leaves this false, and the
    // same kind of rebuild logs no frame there.
    recorded.appReady = true;

    // Same size: the layout reports it, nothing is rebuilt, no frame runs.
    recorded.calls.clear();
    // A rotation is these three calls in this order: willRotateTo announces the orientation,
    // layoutSubviews reports the size, and didRotate finishes and rebuilds if the size has
    // changed.
    view->willRotateTo(3);
    view->layoutSubviews();
    view->didRotate();
    EXPECT_EQ(recorded.calls, std::vector<std::string>({"delegate orientation 3", "kZorvaViewWillRotate",
                                                        "surface 160x120 orientation 3", "kZorvaViewDidRotate"}));
    EXPECT_EQ(view->contentOrientation(), 3);

    // A new size during layout: rebuilt at didRotate, with the not-presented frame of the rebuild and one more.
    recorded.calls.clear();
    // The rendering size turns with the screen. Left at 160 x 120, it would no longer match the
    // rotated surface.
    recorded.renderW = 120;
    recorded.renderH = 160;
    view->willRotateTo(1);
    // Bounds are in points: 60 x 80 at scale 2 becomes the 120 x 160 pixels that layout reports.
    view->SetBoundsSize(60.0f, 80.0f);
    view->layoutSubviews();
    // Layout does no more than mark the view. The rebuild waits for didRotate, which clears the
    // mark.
    EXPECT_TRUE(view->NeedsRecreateView());
    view->didRotate();
    EXPECT_FALSE(view->NeedsRecreateView());
    // The rebuild sits between its two delegate calls. The first frame fills the new surface
    // without being shown, rendering is finished, and the second frame is presented before the
    // rotation is announced as done.
    EXPECT_EQ(recorded.calls, std::vector<std::string>(
                                  {"delegate orientation 1", "kZorvaViewWillRotate", "surface 120x160 orientation 1",
                                   "delegate before recreate", "rendering size 120x160", "delegate after recreate",
                                   "frame (not presented)", "finish", "frame", "kZorvaViewDidRotate"}));
    EXPECT_EQ(surface.systemW, 120u);
    EXPECT_EQ(surface.systemH, 160u);
    // Skipping must be switched off again after the hidden frame, or later frames would not be
    // shown either.
    EXPECT_FALSE(recorded.skipPresent);
}

TEST_F(DisplayTest, MainViewRebuildsOnlyWhenTheComparedSettingsDiffer)
{
    if (!BuildMainDisplay())
        GTEST_SKIP() << "no Mesa OpenGL ES context through EGL";
    ZorvaView* view = MainView();
    // Set after the build, which may have filled in the real capabilities, so the result doesn't
    // depend on what the driver supports.
    GetGLESSurfaceCapabilities().multisampleSupported = false;
    recorded.calls.clear();
    view->recreateGLESSurfaceIfNeeded();
    // Nothing has changed since the surface was built, so the check must leave it alone: an empty
    // log means that no rebuild started.
    EXPECT_TRUE(recorded.calls.empty());
    // Without multisampling the sample count is not compared.
    recorded.antiAliasing = 4;
    view->recreateGLESSurfaceIfNeeded();
    EXPECT_TRUE(recorded.calls.empty());
    // A new rendering size rebuilds at a lower resolution.
    recorded.renderW = 80;
    // 80 x 60 is half of the 160 x 120 system size in each direction, so the rebuild needs a
    // separate target framebuffer.
    recorded.renderH = 60;
    view->recreateGLESSurfaceIfNeeded();
    EXPECT_EQ(recorded.calls, std::vector<std::string>(
                                  {"delegate before recreate", "rendering size 80x60", "delegate after recreate"}));
    const ZorvaRenderingSurface& surface = DisplayManager::Instance().mainDisplay()->surface();
    EXPECT_EQ(surface.targetW, 80u);
    EXPECT_NE(surface.targetFB, 0u);
    // The rebuilt pair is the device's back buffer: its framebuffer is the target's.
    const GfxDeviceGLES30* device = GetGLES30DeviceIfCurrent();
    // The GLES 3.0 device exposes its back buffer framebuffer. With the older device the pointer
    // is null, and the test compares the color surface instead.
    if (device != nullptr)
    {
        ASSERT_NE(device->GetBackBufferFramebuffer(), nullptr);
        EXPECT_EQ(device->GetBackBufferFramebuffer()->glName, surface.targetFB);
    }
    else
        EXPECT_EQ(GetGfxDevice().GetBackBufferColorSurface(), surface.zorvaColorBuffer);
}

TEST_F(DisplayTest, MouseAndFingersOfTheMainViewReachTheTouchTable)
{
    // The table scales touches to the rendering size, so the screen manager and its 160 x 120 size
    // must be in place before the first event. No graphics context is needed here, and the test
    // doesn't skip without one.
    CreateScreenManager();
    ResetScreenState();
    ScreenSetRenderingSize(160, 120);
    ResetTouches();
    DisplayManager::Initialize();
    DisplayManager::Instance().mainDisplay()->createView(true);
    ZorvaView* view = MainView();
    ASSERT_NE(view, nullptr);

    // Mouse button 0 at pixel (40, 30) of the view: a finger at point (20, 15).
    shell::PointerEvent down;
    down.action = shell::PointerAction::kDown;
    down.button = 0;
    down.x = 40.0f;
    down.y = 30.0f;
    down.timestamp = 1.0;
    view->GetInputEventHandler()->OnPointerEvent(down);
    // Events are fed in first, and the table is read after this update, as at the start of a
    // frame.
    UpdateTouchPhases();
    ASSERT_EQ(GetTouchCount(), 1);
    Touch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchBegan);
    // The raw position is in points, 40 / 2 = 20. The scaled one is in rendering pixels, 20 / 80 *
    // 160 = 40, and its y axis runs upward.
    EXPECT_FLOAT_EQ(touch.rawPosition[0], 20.0f);
    EXPECT_FLOAT_EQ(touch.position[0], 40.0f);
    EXPECT_FLOAT_EQ(touch.position[1], 90.0f); // (1 - 15 / 60) * 120

    // A real finger while the mouse is held does not make the mouse finger stale.
    shell::TouchEvent finger;
    finger.phase = shell::TouchPhase::kBegan;
    shell::TouchPoint point;
    point.id = 5;
    // A finger that has just landed hasn't moved, so its previous position equals its current one.
    point.x = point.previousX = 100.0f;
    point.y = point.previousY = 100.0f;
    point.timestamp = 1.1;
    finger.changedTouches.push_back(point);
    finger.allTouches.push_back(point);
    view->GetInputEventHandler()->OnTouchEvent(finger);
    UpdateTouchPhases();
    // The event lists the real finger alone, yet the mouse finger must survive it, which gives two
    // active touches.
    EXPECT_EQ(GetActiveTouchCount(), 2);

    // Copying the press keeps the same button and position, so the release ends the finger that
    // the press began.
    shell::PointerEvent up = down;
    up.action = shell::PointerAction::kUp;
    up.timestamp = 1.2;
    view->GetInputEventHandler()->OnPointerEvent(up);
    UpdateTouchPhases();
    // The mouse finger is gone and the real finger, which was never lifted, remains.
    EXPECT_EQ(GetActiveTouchCount(), 1);
    // The touch table and the screen manager are global and are put back for later tests.
    ResetTouches();
    DestroyScreenManager();
}

TEST(PointerTouchEmulation, HeldButtonsAreFingers)
{
    // One emulation object runs through the whole test, so each step depends on the buttons still
    // held from the steps before.
    shell::PointerTouchEmulation emulation;
    shell::TouchEvent event;
    shell::PointerEvent pointer;
    pointer.action = shell::PointerAction::kMove;
    pointer.button = -1;
    EXPECT_FALSE(emulation.Translate(pointer, event)); // nothing held

    pointer.action = shell::PointerAction::kDown;
    pointer.button = 0;
    pointer.x = 1.0f;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    EXPECT_EQ(event.phase, shell::TouchPhase::kBegan);
    ASSERT_EQ(event.changedTouches.size(), 1u);
    EXPECT_EQ(event.changedTouches[0].id, shell::kPointerTouchIdBase);
    // A second press of a held button gives no event, so one button can't make two fingers.
    EXPECT_FALSE(emulation.Translate(pointer, event)); // already held

    pointer.button = 1;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    // The second button adds a finger beside the first, and both are listed as touching.
    EXPECT_EQ(event.allTouches.size(), 2u);

    pointer.action = shell::PointerAction::kMove;
    // The button number doesn't matter for a move: both held fingers follow the pointer, so both
    // are listed as changed. The first goes from x 1 to x 5.
    pointer.button = 0;
    pointer.x = 5.0f;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    ASSERT_EQ(event.changedTouches.size(), 2u);
    EXPECT_EQ(event.changedTouches[0].previousX, 1.0f);
    EXPECT_EQ(event.changedTouches[0].x, 5.0f);

    pointer.action = shell::PointerAction::kUp;
    pointer.button = 1;
    ASSERT_TRUE(emulation.Translate(pointer, event));
    EXPECT_EQ(event.phase, shell::TouchPhase::kEnded);
    // A finger's ID is the base plus its button number, so button 1 ends the finger with base + 1
    // and leaves button 0 alone.
    EXPECT_EQ(event.changedTouches[0].id, shell::kPointerTouchIdBase + 1);
    // The lifted finger is still in the ending event's full list, making two, while the held list
    // is already down to one.
    EXPECT_EQ(event.allTouches.size(), 2u);
    EXPECT_EQ(emulation.GetHeldTouches().size(), 1u);
    EXPECT_FALSE(emulation.Translate(pointer, event)); // not held any more
}

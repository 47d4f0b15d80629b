// Render-plugin delegates and listener registration through the running headless shell with the real engine
// in this process: the delegate the controller attaches learns of the main display's surface, its rebuilds,
// rotations and resolved frames and becomes a life-cycle listener; an array delegate forwards to render
// delegates only; an app-delegate listener receives the controller's URL and notification posts; a movie plays
// into textures on the main display's context, through the texture cache as this system's version allows and
// through the two textures below OS 5.0.

#include "Classes/EngineEntrySurface.h"
#include "Classes/PluginBase/AppDelegateListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellRegistration.h"
#include "Classes/Zorva/DisplayConnection.h"
#include "Classes/Zorva/DisplayShellServices.h"
#include "Classes/Zorva/GLES/GLLayer.h"
#include "Classes/Zorva/GLES/RenderingSurfaceRebuild.h"
#include "Classes/Zorva/GLES/ShellTextureCache.h"
#include "Classes/Zorva/VideoPlayer.h"
#include "Classes/ZorvaAppController.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/Media/MediaPlayback.h"
#include "Platform/Shell/NotificationCenter.h"
#include "Runtime/Input/DeviceInformation.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes every event it receives as a line ("onOrientationChange: 3").
class RecordingRenderDelegate final : public RenderPluginDelegate
{
  public:
    // With recordFrames false the frame selector stays unimplemented, which gives the array test a
    // render delegate that cannot answer it.
    explicit RecordingRenderDelegate(bool recordFrames = true)
    {
        implementSelector(kMainDisplayInited,
                          [this](const std::any& argument)
                          {
                              ZorvaRenderingSurface* surface = std::any_cast<ZorvaRenderingSurface*>(argument);
                              inited.push_back(surface);
                              events.push_back(kMainDisplayInited);
                              mainDisplayInited(surface);
                          });
        implementSelector(kOnBeforeMainDisplaySurfaceRecreate,
                          [this](const std::any& argument)
                          {
                              // The selector constant already ends in a colon, so a 160 by 120
                              // rebuild is stored as "onBeforeMainDisplaySurfaceRecreate:
                              // 160x120".
                              const RenderingSurfaceParams params = std::any_cast<RenderingSurfaceParams>(argument);
                              events.push_back(std::string(kOnBeforeMainDisplaySurfaceRecreate) + " " +
                                               std::to_string(params.renderW) + "x" + std::to_string(params.renderH));
                          });
        implementSelector(kOnAfterMainDisplaySurfaceRecreate,
                          [this](const std::any&) { events.push_back(kOnAfterMainDisplaySurfaceRecreate); });
        implementSelector(kOnOrientationChange,
                          [this](const std::any& argument) {
                              events.push_back(std::string(kOnOrientationChange) + " " +
                                               std::to_string(std::any_cast<int>(argument)));
                          });
        // Frames are counted rather than written to events, because the tests use positions in
        // events as marks and a line per frame would shift them.
        if (recordFrames)
            implementSelector(kOnFrameResolved, [this](const std::any&) { ++framesResolved; });
        for (const char* handler : {"didBecomeActive:", "willResignActive:", "willTerminate:"})
        {
            const std::string name = handler;
            implementSelector(name, [this, name](const std::any&) { events.push_back(name); });
        }
    }

    std::vector<std::string> events;
    std::vector<ZorvaRenderingSurface*> inited;
    int framesResolved = 0;
};

// Not a render delegate, though it answers the frame handler.
class PlainResponder final : public SelectorResponder
{
  public:
    // Because this class does answer the frame selector, a forwarder that asked only whether a
    // member implements it would raise calls; a count of 0 shows that the member's type is checked
    // too.
    PlainResponder()
    {
        implementSelector(kOnFrameResolved, [this](const std::any&) { ++calls; });
    }
    int calls = 0;
};

class DelegateAttachingController final : public ZorvaAppController
{
  public:
    // Has to be set before the run, because shouldAttachRenderDelegate() hands over whatever it
    // holds at that moment.
    std::shared_ptr<SelectorResponder> toAttach;
    void shouldAttachRenderDelegate() override { setRenderDelegate(toAttach); }
};

// Gives 0 when there is no main display or no layer yet, so a caller that compares this with
// another counter also needs to check that the count is above zero.
long long MainPresents(const ZorvaAppController& controller)
{
    const DisplayConnection* main = controller.mainDisplay();
    return main != nullptr && main->surface().layer != nullptr ? main->surface().layer->GetPresentCount() : 0;
}

std::vector<std::string> g_Assertions;
} // namespace

// The probe requests a change after a known number of frames and notes how long events was just
// before; that length is the index at which the change's first event lands. The script's resign
// and return at ticks 3 and 4 come before the rebuild requested at 5 and the rotation at 6, so the
// marks do not mix with them.
TEST(RenderDelegateTest, TheAttachedDelegateLearnsOfTheSurfaceItsRebuildsRotationsAndResolvedFrames)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    auto delegate = std::make_shared<RecordingRenderDelegate>();
    DelegateAttachingController controller;
    controller.toAttach = delegate;
    size_t eventsBeforeRebuild = 0, eventsAfterRebuild = 0, eventsBeforeRotation = 0;
    long long presentsAtEnd = 0;
    int resolvedAtEnd = 0;
    ZorvaRenderingSurface* mainSurface = nullptr;
    RunHeadlessFrames(controller, "320x240", 8, "3:resign;4:active",
                      [&](long long frames)
                      {
                          // The probe can run more than once for the same frame count. The mark
                          // doubles as a guard: kMainDisplayInited is recorded by now, so the size
                          // stored here is above 0 and a repeated turn does not request the
                          // rebuild again.
                          if (frames == 5 && eventsBeforeRebuild == 0)
                          {
                              eventsBeforeRebuild = delegate->events.size();
                              ShellRequestRenderingResolution(160, 120);
                          }
                          // The sixth frame has run since the request, so the rebuild's two events
                          // are expected between the two marks. The size is taken before
                          // orientZorva(3), which makes the rotation's event the next entry.
                          if (frames == 6 && eventsAfterRebuild == 0)
                          {
                              eventsAfterRebuild = delegate->events.size();
                              eventsBeforeRotation = eventsAfterRebuild;
                              controller.orientZorva(3);
                          }
                          // Both counters are read in one turn, between two frames, so they cover
                          // the same frames; the eighth frame still runs afterwards. A repeated
                          // turn just stores the values again.
                          if (frames == 7)
                          {
                              mainSurface = &controller.mainDisplay()->surface();
                              presentsAtEnd = MainPresents(controller);
                              resolvedAtEnd = delegate->framesResolved;
                          }
                      });
    const std::vector<std::string>& events = delegate->events;

    // Once, with the main display's surface, before the graphics start's own rebuild; the delegate keeps it.
    ASSERT_EQ(delegate->inited.size(), 1u);
    EXPECT_EQ(delegate->inited[0], mainSurface);
    EXPECT_EQ(delegate->mainDisplaySurface(), mainSurface);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], kMainDisplayInited);
    EXPECT_EQ(events[1], "onBeforeMainDisplaySurfaceRecreate: 320x240");
    EXPECT_EQ(events[2], kOnAfterMainDisplaySurfaceRecreate);

    // It became a life-cycle listener: the graphics start runs on the turn after the first activation, so
    // the script's resign and return and the termination reach it.
    std::vector<std::string> lifeCycle;
    for (const std::string& event : events)
    {
        // Keeps the life-cycle names alone. rfind with position 0 can match only at the start, so
        // it is a prefix test. "onOrientationChange: 3" ends in a digit and is dropped, while
        // "willResignActive:" ends in a colon, does not start with "on" and is kept.
        if (event.back() == ':' && event.rfind("on", 0) != 0 && event != kMainDisplayInited)
            lifeCycle.push_back(event);
    }
    const std::vector<std::string> expectedLifeCycle = {"willResignActive:", "didBecomeActive:", "willTerminate:"};
    EXPECT_EQ(lifeCycle, expectedLifeCycle);

    // Every before has its after, around the rebuild at the lower resolution.
    int open = 0;
    // The counter is 1 between a before and its after and 0 elsewhere. Two befores in a row meet
    // it at 1 and fail, and a before left without an after shows in the final check.
    for (const std::string& event : events)
    {
        if (event.rfind(kOnBeforeMainDisplaySurfaceRecreate, 0) == 0)
        {
            EXPECT_EQ(open, 0) << "nested rebuild";
            ++open;
        }
        else if (event == kOnAfterMainDisplaySurfaceRecreate)
        {
            EXPECT_EQ(open, 1) << "an after without its before";
            --open;
        }
    }
    EXPECT_EQ(open, 0);
    // Stops the test here if the rebuild's two events are absent, since the next lines index them.
    // With a mark of 5, positions 5 and 6 must be filled, so the second mark must be at least 7.
    ASSERT_GE(eventsAfterRebuild, eventsBeforeRebuild + 2);
    EXPECT_EQ(events[eventsBeforeRebuild], "onBeforeMainDisplaySurfaceRecreate: 160x120");
    EXPECT_EQ(events[eventsBeforeRebuild + 1], kOnAfterMainDisplaySurfaceRecreate);

    // The rotation (the controller's update also tells the start-up orientation).
    ASSERT_GT(events.size(), eventsBeforeRotation);
    EXPECT_EQ(events[eventsBeforeRotation], "onOrientationChange: 3");
    EXPECT_NE(std::find(events.begin(), events.end(), "onOrientationChange: 1"), events.end());

    // One resolved frame for each presented one.
    EXPECT_GT(resolvedAtEnd, 0);
    EXPECT_EQ(resolvedAtEnd, presentsAtEnd);
}

// The plain responder stands between the two render delegates, so events reaching the last member
// show that forwarding carries on past one it refuses. One delegate leaves out the frame selector
// and the other has it, which shows that a member without a handler does not hold up the next.
TEST(RenderDelegateTest, AnArrayDelegateForwardsInOrderToRenderDelegatesOnly)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    GetDisplayShellServices().assertionFailed = [](const char* message) { g_Assertions.push_back(message); };
    auto array = std::make_shared<RenderPluginArrayDelegate>();
    auto withoutFrames = std::make_shared<RecordingRenderDelegate>(false);
    auto plain = std::make_shared<PlainResponder>();
    auto withFrames = std::make_shared<RecordingRenderDelegate>(true);
    array->setDelegateArray({withoutFrames, plain, withFrames});
    DelegateAttachingController controller;
    controller.toAttach = array;
    long long presents = 0;
    RunHeadlessFrames(controller, "320x240", 4, nullptr,
                      [&](long long frames)
                      {
                          if (frames == 3)
                              presents = MainPresents(controller);
                      });

    // The array ran the base class's step (kept the surface) and forwarded it.
    EXPECT_NE(array->mainDisplaySurface(), nullptr);
    ASSERT_EQ(withoutFrames->inited.size(), 1u);
    EXPECT_EQ(withoutFrames->inited[0], array->mainDisplaySurface());
    EXPECT_EQ(withFrames->inited, withoutFrames->inited);
    // Only the second delegate implements onFrameResolved; the plain member never hears anything.
    EXPECT_EQ(withoutFrames->framesResolved, 0);
    EXPECT_GT(withFrames->framesResolved, 0);
    // Not an equality: presents was read with three frames run, while framesResolved goes on
    // counting through the fourth.
    EXPECT_GE(withFrames->framesResolved, presents);
    EXPECT_EQ(plain->calls, 0);
    // Both delegates heard the same surface and orientation events.
    auto delegateEvents = [](const std::vector<std::string>& events)
    {
        std::vector<std::string> kept;
        for (const std::string& event : events)
        {
            // Drops the life-cycle names, which begin with "did" or "will", and leaves the surface
            // and orientation events in the order they came. Frames are not in the list, so the
            // delegates' different frame handling cannot upset the comparison.
            if (event.rfind("on", 0) == 0 || event == kMainDisplayInited)
                kept.push_back(event);
        }
        return kept;
    };
    EXPECT_EQ(delegateEvents(withoutFrames->events), delegateEvents(withFrames->events));
    // The plain member fails the assertion every time something is forwarded.
    ASSERT_FALSE(g_Assertions.empty());
    for (const std::string& message : g_Assertions)
        EXPECT_EQ(message, "only render delegates can be added to RenderPluginArrayDelegate");
}

namespace
{
// Records the notifications of the app-delegate handlers with their user information.
class RecordingAppListener final : public SelectorResponder
{
  public:
    // The two vectors grow together, so the same index in received and in notifications means the
    // same post. The notification is cast to a value, so the copy can be read after the post is
    // over.
    RecordingAppListener()
    {
        for (const char* handler : {"onOpenURL:", "didReceiveLocalNotification:", "didReceiveRemoteNotification:",
                                    "didRegisterForRemoteNotificationsWithDeviceToken:",
                                    "didFailToRegisterForRemoteNotificationsWithError:", "didBecomeActive:"})
        {
            const std::string name = handler;
            implementSelector(name,
                              [this, name](const std::any& argument)
                              {
                                  received.push_back(name);
                                  notifications.push_back(std::any_cast<shell::Notification>(argument));
                              });
        }
    }
    std::vector<std::string> received;
    std::vector<shell::Notification> notifications;
};

class OnlyTerminate final : public SelectorResponder
{
  public:
    OnlyTerminate()
    {
        implementSelector("willTerminate:", [this](const std::any&) { ++calls; });
    }
    int calls = 0;
};

std::string TextOf(const shell::Notification& notification, const char* key)
{
    auto found = notification.userInfo.find(key);
    return found != notification.userInfo.end() ? std::any_cast<std::string>(found->second) : "<none>";
}
} // namespace

// The listeners are registered by hand before the controller runs, so unlike an attached render
// delegate they hear the first activation. They are declared before the controller and therefore
// destroyed after it, so their addresses stay valid while it can post.
TEST(RenderDelegateTest, AnAppDelegateListenerReceivesTheControllersPostsWithTheirUserInformation)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    RecordingAppListener listener;
    ShellRegisterAppDelegateListener(&listener);
    EXPECT_EQ(listener.getNotificationObservationCount(), 6u);
    OnlyTerminate terminate;
    ShellRegisterLifeCycleListener(&terminate);
    EXPECT_EQ(terminate.getNotificationObservationCount(), 1u);
    OnlyTerminate twice;
    ShellRegisterAppDelegateListener(&twice);
    ShellRegisterAppDelegateListener(&twice);
    EXPECT_EQ(twice.getNotificationObservationCount(), 2u);

    ZorvaAppController controller;
    RunHeadlessFrames(controller, "320x240", 3, nullptr,
                      [&](long long frames)
                      {
                          if (frames != 2)
                              return;
                          // The calls follow the order of the expected list. The annotation is
                          // std::nullopt to test a key that is left out.
                          controller.openURL("tumblecrest://shop?item=7", std::string("com.example.mail"),
                                             std::nullopt);
                          controller.didReceiveLocalNotification(std::string("daily-reward"));
                          controller.didReceiveRemoteNotification(std::string("{\"aps\":{}}"));
                          controller.didRegisterForRemoteNotificationsWithDeviceToken(std::string("c0ffee"));
                          controller.didFailToRegisterForRemoteNotificationsWithError(std::string("no network"));
                      });

    const std::vector<std::string> expected = {"didBecomeActive:",
                                               "onOpenURL:",
                                               "didReceiveLocalNotification:",
                                               "didReceiveRemoteNotification:",
                                               "didRegisterForRemoteNotificationsWithDeviceToken:",
                                               "didFailToRegisterForRemoteNotificationsWithError:"};
    EXPECT_EQ(listener.received, expected);
    // The indices 1 to 5 used below need this size. Index 0 is the activation, so the URL post is
    // at 1 and the failed registration at 5.
    ASSERT_EQ(listener.notifications.size(), expected.size());
    const shell::Notification& url = listener.notifications[1];
    EXPECT_EQ(url.name, kZorvaOnOpenURL);
    EXPECT_EQ(url.object, static_cast<void*>(&controller));
    EXPECT_EQ(TextOf(url, "url"), "tumblecrest://shop?item=7");
    EXPECT_EQ(TextOf(url, "sourceApplication"), "com.example.mail");
    EXPECT_EQ(url.userInfo.count("annotation"), 0u) << "a missing argument leaves its key out";
    EXPECT_EQ(TextOf(listener.notifications[2], "notification"), "daily-reward");
    EXPECT_EQ(TextOf(listener.notifications[3], "payload"), "{\"aps\":{}}");
    EXPECT_EQ(TextOf(listener.notifications[4], "deviceToken"), "c0ffee");
    EXPECT_EQ(TextOf(listener.notifications[5], "error"), "no network");
    EXPECT_EQ(terminate.calls, 1);
    EXPECT_EQ(twice.calls, 2) << "registered twice, told twice";

    // Removing itself ends the observations.
    listener.removeFromNotificationCenter();
    controller.openURL("tumblecrest://again", std::nullopt, std::nullopt);
    EXPECT_EQ(listener.received.size(), expected.size());
}

namespace
{
// The texture's first pixel through a framebuffer it is attached to.
std::vector<uint8_t> FirstPixelOf(GLuint texture)
{
    // Needs a current context in which the texture exists, as in the probe's turn. The pixel
    // starts as zeros and glReadPixels writes nothing when it fails, so a failed read gives 0, 0,
    // 0, 0, which no frame of the movie matches.
    const GLDispatchTable& gl = GetGL();
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixel(4, 0);
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // Puts the caller's binding back before the delete, because the shell draws its next frame
    // after this and deleting a bound framebuffer would leave binding 0.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl.glDeleteFramebuffers(1, &framebuffer);
    return pixel;
}
} // namespace

// Plays the same movie twice inside one probe turn, with the flags of the real version and then of
// 4.3, each time with a new player. The work is done in the probe because it needs the running
// shell's GL context.
TEST(RenderDelegateTest, AMoviePlaysIntoTexturesOnTheMainContextByTheSystemsVersionFlag)
{
    const ShellTestBundle& bundle = ShellTestBundle::Get();
    ASSERT_FALSE(bundle.bundle.empty());
    StartShellProcess(bundle);
    SetOSVersionFlags(ShellSystemVersion());
    media::MediaSource::Shared().Reset();
    media::MovieScript movie;
    movie.tracks = {{media::TrackKind::kVideo, 1, 2.0f, 2.0f}};
    movie.duration = media::MakeMediaTime(1, 1);
    for (int frame = 0; frame < 4; ++frame)
    {
        // B, G, R, A: the frame's number in blue.
        std::vector<uint8_t> bytes;
        // Four pixels of four bytes fill the 2 x 2 buffer. The blue value is 0, 40, 80 or 120, so
        // the pixel read back tells which frame was shown.
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(40 * frame), 10, 20, 255});
        movie.frames.push_back({media::MakeMediaTime(frame, 4), media::PixelBuffer::WithBytes(2, 2, bytes)});
    }
    media::MediaSource::Shared().AddMovie("file:///movie.mp4", movie);

    // The two flags start at the opposite of what is expected, so the test fails if the probe
    // never gets to set them.
    bool cacheOnThisSystem = false;
    bool cacheBelow5 = true;
    std::vector<uint8_t> cachePixel, twoTexturePixel;
    void* cacheUsed = nullptr;
    GLuint twoTexturesFirst = 0;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, "320x240", 4, nullptr,
                      [&](long long frames)
                      {
                          if (frames != 2)
                              return;
                          for (const char* version : {ShellSystemVersion(), "4.3"})
                          {
                              // The flags have to be set before the query and before the player is
                              // built, so that both see the same version.
                              SetOSVersionFlags(version);
                              const bool cache = ShellCanUseTextureCache();
                              VideoPlayer player;
                              player.loadVideo("file:///movie.mp4");
                              media::MediaSource::Shared().DeliverPendingEvents();
                              player.playToTexture();
                              // 0.3 s is past frame 1 at 0.25 s and short of frame 2 at 0.5 s;
                              // showing the wrong neighbour would read back as blue 40 in place of
                              // 80.
                              player.player()->AdvanceTime(0.3); // frame 2 (at 0.5 s) is the next one
                              const GLuint texture = player.curFrameTexture();
                              if (version == std::string("4.3"))
                              {
                                  cacheBelow5 = cache;
                                  twoTexturesFirst = player.videoSampling().glTex[0];
                                  // A texture of 0 gives an empty vector, which cannot equal the
                                  // four expected bytes, so a missing frame fails the check
                                  // without a read.
                                  twoTexturePixel = texture != 0 ? FirstPixelOf(texture) : std::vector<uint8_t>{};
                              }
                              else
                              {
                                  cacheOnThisSystem = cache;
                                  cacheUsed = player.videoSampling().cvTextureCache;
                                  cachePixel = texture != 0 ? FirstPixelOf(texture) : std::vector<uint8_t>{};
                              }
                          }
                          // The real version's flags go back in place for the remaining frames and
                          // the shutdown.
                          SetOSVersionFlags(ShellSystemVersion());
                      });
    // Frame 2 was written as B 80, G 10, R 20, A 255 and is read as R, G, B, A, hence 20, 10, 80,
    // 255.
    const std::vector<uint8_t> frame2 = {20, 10, 80, 255};
    EXPECT_TRUE(cacheOnThisSystem) << "this machine's system version has texture caches";
    EXPECT_NE(cacheUsed, nullptr);
    EXPECT_EQ(cachePixel, frame2);
    EXPECT_FALSE(cacheBelow5);
    EXPECT_NE(twoTexturesFirst, 0u);
    EXPECT_EQ(twoTexturePixel, frame2);
    media::MediaSource::Shared().Reset();
}

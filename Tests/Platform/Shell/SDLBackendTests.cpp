// The SDL2 back end on SDL's offscreen video driver (a real SDL window and EGL context, no display server):
// window focus and close events become the application's life cycle, mouse, finger and back-key events reach
// the root view, or the overlay (a screen the shell draws over the game) that is under a press or takes the
// back key.

#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
using namespace shell;

class SDLRecordingDelegate : public ApplicationDelegate, public InputEventHandler
{
  public:
    bool DidFinishLaunching(Application& application) override
    {
        trace.push_back("launch");
        application.GetMainWindow().GetRootView()->SetInputEventHandler(this);
        return true;
    }
    void DidBecomeActive(Application&) override { trace.push_back("active"); }
    void WillResignActive(Application&) override { trace.push_back("resign"); }
    void DidEnterBackground(Application&) override { trace.push_back("background"); }
    void WillEnterForeground(Application&) override { trace.push_back("foreground"); }
    void WillTerminate(Application&) override { trace.push_back("terminate"); }
    void OnPointerEvent(const PointerEvent& event) override
    {
        trace.push_back("pointer " + std::to_string(static_cast<int>(event.action)) + " button " +
                        std::to_string(event.button));
    }
    void OnKeyEvent(const KeyEvent& event) override
    {
        trace.push_back("key " + std::to_string(event.key) + (event.down ? " down" : " up"));
    }
    void OnTouchEvent(const TouchEvent& event) override
    {
        trace.push_back("touch " + std::to_string(static_cast<int>(event.phase)) + " at " +
                        std::to_string(static_cast<int>(event.changedTouches.at(0).x)));
    }
    std::vector<std::string> trace;
};

void PushWindowEvent(Uint8 kind)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    SDL_PushEvent(&event);
}

// Under AddressSanitizer: Mesa's software driver keeps a block it allocates once in its globals, and SDL's
// video shutdown (through EGL's clean-up) unloads the driver before the leak check runs at exit. The block
// then looks lost, and its allocation frames have no module left that a suppression could name. Held open
// here for the rest of the process, the driver stays mapped and its block reachable, so the check still
// covers everything the back end itself allocates.
void KeepGLDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    static void* const driver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    (void)driver;
#endif
}

TEST(SDLBackendTest, FocusMinimiseCloseAndInputBecomeLifeCycleAndViewEvents)
{
    KeepGLDriverLoaded();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string failure;
    std::unique_ptr<Backend> backend = CreateSDLBackend(&failure);
    ASSERT_NE(backend, nullptr) << failure;
    const ShellSettings settings = ParseShellSettings("sdl", "200x100", nullptr, nullptr, "1", nullptr, nullptr);
    Application application(std::move(backend), settings);
    SDLRecordingDelegate delegate;
    // After the first turn's activation: the events arrive in the next turns' pumps.
    RunLoop& loop = application.GetRunLoop();
    loop.PerformAfterDelay(0.0, [&] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); });
    loop.PerformAfterDelay(0.01, [&] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
    loop.PerformAfterDelay(0.02,
                           [&]
                           {
                               SDL_Event button = {};
                               button.type = SDL_MOUSEBUTTONDOWN;
                               button.button.button = SDL_BUTTON_RIGHT;
                               button.button.x = 10;
                               button.button.y = 20;
                               SDL_PushEvent(&button);
                               SDL_Event finger = {};
                               finger.type = SDL_FINGERDOWN;
                               finger.tfinger.fingerId = 4;
                               finger.tfinger.x = 0.5f;
                               finger.tfinger.y = 0.5f;
                               SDL_PushEvent(&finger);
                               // Escape is the device's back key; other keys (but the tilting arrows) go
                               // nowhere.
                               for (const SDL_Keycode code : {SDLK_ESCAPE, SDLK_a})
                                   for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
                                   {
                                       SDL_Event key = {};
                                       key.type = type;
                                       key.key.keysym.sym = code;
                                       SDL_PushEvent(&key);
                                   }
                               PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
                               PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
                               PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                               PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
                           });
    EXPECT_EQ(application.Run(delegate), 0);
    const std::vector<std::string> expected = {
        "launch",         "active",      "resign",    "active", "pointer 0 button 1",
        "touch 0 at 100", "key 27 down", "key 27 up", "resign", "background",
        "foreground",     "active",      "terminate",
    };
    EXPECT_EQ(delegate.trace, expected);
    EXPECT_EQ(application.GetMainWindow().GetWidth(), 200);
}

// A screen the shell draws over the game: it takes the mouse presses on it and the back key.
class BackKeyCard : public OverlayView
{
  public:
    explicit BackKeyCard(std::vector<std::string>& trace) : OverlayView("Card"), m_Trace(trace) {}
    void OnTouchEvent(const TouchEvent& event) override
    {
        m_Trace.push_back("card touch " + std::to_string(static_cast<int>(event.phase)));
    }
    bool OnBackKey() override
    {
        m_Trace.push_back("card back");
        return true;
    }

  private:
    std::vector<std::string>& m_Trace;
};

TEST(SDLBackendTest, AnOverlayTakesTheMousePressesOnItAndTheBackKey)
{
    KeepGLDriverLoaded();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string failure;
    std::unique_ptr<Backend> backend = CreateSDLBackend(&failure);
    ASSERT_NE(backend, nullptr) << failure;
    const ShellSettings settings = ParseShellSettings("sdl", "200x100", nullptr, nullptr, "1", nullptr, nullptr);
    Application application(std::move(backend), settings);
    SDLRecordingDelegate delegate;
    BackKeyCard card(delegate.trace);
    card.SetFrame(Rect{0, 0, 100, 100});
    application.GetRunLoop().PerformAfterDelay(
        0.0,
        [&]
        {
            card.AddToWindow(application.GetMainWindow());
            // Pressed and let go on the card, then beside it.
            for (const int x : {20, 150})
                for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
                {
                    SDL_Event button = {};
                    button.type = type;
                    button.button.button = SDL_BUTTON_LEFT;
                    button.button.x = x;
                    button.button.y = 50;
                    SDL_PushEvent(&button);
                }
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
            {
                SDL_Event key = {};
                key.type = type;
                key.key.keysym.sym = SDLK_ESCAPE;
                SDL_PushEvent(&key);
            }
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        });
    EXPECT_EQ(application.Run(delegate), 0);
    const std::vector<std::string> expected = {
        "launch",    "active",    "card touch 0", "card touch 3", "pointer 0 button 0", "pointer 2 button 0",
        "card back", "terminate",
    };
    EXPECT_EQ(delegate.trace, expected);
}
} // namespace

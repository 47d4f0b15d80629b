// The SDL2 back end: a real window with an OpenGL ES context (3.0 where the driver offers it, else 2.0),
// EGL underneath so the GL library is the same one the headless path uses. Focus loss and regain are
// resign and become active; minimising enters the background; closing the window terminates. Mouse events
// arrive as pointer events and finger events as touch events on the main window, which hands them to the
// overlay under them (a screen the shell draws over the game) or to its root view; so does Escape, the back
// key. The arrow keys tilt the device (while the on-screen keyboard is down), SDL2's game controllers are the
// platform's extended game pads (the guide and start buttons press pause), and text input types into the
// on-screen keyboard's editor (Return is its return key), or while it is down into a field the shell draws (a
// prompt's: Backspace, Tab and Return edit it).

#include "Platform/Clock/Clock.h"
#include "Platform/GLES/EGLContextGLES.h"
#include "Platform/Shell/GameController.h"
#include "Platform/Shell/MotionManager.h"
#include "Platform/Shell/ShellApplication.h"
#include "Platform/Shell/ShellBackend.h"
#include "Platform/Shell/TextInput.h"
#include "Platform/Shell/TouchTracking.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace shell
{
namespace
{
// The engine's key code of the escape key.
constexpr int kEscapeKeyCode = 27;

class SDLGLContext final : public GLContext
{
  public:
    SDLGLContext(SDL_Window* window, SDL_GLContext context, int level)
        : m_Window(window), m_Context(context), m_Level(level)
    {
#define X(ret, name, params)                                                                                           \
    m_Dispatch.name = reinterpret_cast<decltype(m_Dispatch.name)>(SDL_GL_GetProcAddress(#name));
#include "Platform/GLES/GLFunctionList.inc"
#undef X
        m_Dispatch.lookupExportedFunction = &LookupExportedGLFunction;
    }
    ~SDLGLContext() override
    {
        ClearCurrentGLContext(this);
        SDL_GL_DeleteContext(m_Context);
    }

    int GetAPILevel() const override
    {
        return m_Level;
    }
    int GetWidth() const override
    {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(m_Window, &width, &height);
        return width;
    }
    int GetHeight() const override
    {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(m_Window, &width, &height);
        return height;
    }
    const GLDispatchTable& GetDispatch() const override
    {
        return m_Dispatch;
    }
    void Present() override
    {
        SDL_GL_SwapWindow(m_Window);
    }

  protected:
    bool MakeCurrentImpl() override
    {
        return SDL_GL_MakeCurrent(m_Window, m_Context) == 0;
    }

  private:
    SDL_Window* m_Window;
    SDL_GLContext m_Context;
    int m_Level;
    GLDispatchTable m_Dispatch;
};

class SDLBackend final : public Backend
{
  public:
    ~SDLBackend() override
    {
        for (auto& entry : m_Pads)
        {
            DisconnectGameController(entry.second.pad.get());
            SDL_GameControllerClose(entry.second.sdl);
        }
        if (m_Window != nullptr)
            SDL_DestroyWindow(m_Window);
        if (m_HasControllers)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    const char* GetName() const override { return "sdl"; }

    bool Start(Application& application, std::string* failure) override
    {
        const ShellSettings& settings = application.GetSettings();
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        m_Window = SDL_CreateWindow("Tumblecrest", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.windowWidth,
                                    settings.windowHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (m_Window == nullptr)
        {
            if (failure != nullptr)
                *failure = SDL_GetError();
            return false;
        }
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(m_Window), &mode) == 0 && mode.refresh_rate > 0)
            m_RefreshPeriod = 1.0 / mode.refresh_rate;
        // The keyboard's screen is the window in points.
        softkeyboard::SetScreenSize(static_cast<float>(settings.windowWidth),
                                    static_cast<float>(settings.windowHeight));
        // Pads are optional: without SDL's controller system there are none.
        m_HasControllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        return true;
    }

    void GetScreenSize(int& outWidth, int& outHeight) const override
    {
        SDL_GL_GetDrawableSize(m_Window, &outWidth, &outHeight);
    }

    std::unique_ptr<GLContext> CreateGLContext(int maxLevel, int width, int height, std::string* failure) override
    {
        (void)width;
        (void)height;
        for (int level = maxLevel >= 3 ? 3 : 2; level >= 2; --level)
        {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, level);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
            SDL_GLContext context = SDL_GL_CreateContext(m_Window);
            if (context != nullptr)
            {
                // The engine paces itself through the display link; a blocking swap would pace twice.
                SDL_GL_SetSwapInterval(0);
                return std::make_unique<SDLGLContext>(m_Window, context, level);
            }
        }
        if (failure != nullptr)
            *failure = SDL_GetError();
        return nullptr;
    }

    void PumpEvents(Application& application) override
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
        {
            Handle(application, event);
            if (application.GetRunLoop().IsStopped())
                return;
        }
    }

    void WaitUntil(double time) override
    {
        const double wait = time - GetTimeSinceStartup();
        if (wait <= 0.0)
            return;
        // A null event only waits: the event stays queued for the next turn's pump.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000.0) + 1);
    }

    double GetRefreshPeriod() const override { return m_RefreshPeriod; }

  private:
    void Handle(Application& application, const SDL_Event& event)
    {
        View* view = application.GetMainWindow().GetRootView();
        switch (event.type)
        {
        case SDL_QUIT:
            application.Terminate();
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                application.SendBecomeActive();
                return;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                application.SendResignActive();
                return;
            case SDL_WINDOWEVENT_MINIMIZED:
                application.SendEnterBackground();
                return;
            case SDL_WINDOWEVENT_RESTORED:
                application.SendEnterForeground();
                return;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            {
                int width = 0;
                int height = 0;
                SDL_GL_GetDrawableSize(m_Window, &width, &height);
                application.GetMainWindow().SetSize(width, height);
                return;
            }
            case SDL_WINDOWEVENT_CLOSE:
                application.Terminate();
                return;
            default:
                return;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (event.button.which == SDL_TOUCH_MOUSEID || view == nullptr)
                return; // SDL's own copy of a finger; the finger event carries it
            PointerEvent pointer;
            pointer.action = event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::kDown : PointerAction::kUp;
            pointer.button = event.button.button == SDL_BUTTON_RIGHT    ? 1
                             : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                        : 0;
            ToPixels(event.button.x, event.button.y, pointer.x, pointer.y);
            pointer.timestamp = GetTimeSinceStartup();
            // The shell's overlays (the screens it draws over the game) take the presses on them.
            application.GetMainWindow().DeliverPointerEvent(pointer);
            return;
        }
        case SDL_MOUSEMOTION:
        {
            if (event.motion.which == SDL_TOUCH_MOUSEID || view == nullptr)
                return;
            PointerEvent pointer;
            pointer.action = PointerAction::kMove;
            const Uint32 state = event.motion.state;
            pointer.button = (state & SDL_BUTTON_LMASK)   ? 0
                             : (state & SDL_BUTTON_RMASK) ? 1
                             : (state & SDL_BUTTON_MMASK) ? 2
                                                          : -1;
            ToPixels(event.motion.x, event.motion.y, pointer.x, pointer.y);
            pointer.timestamp = GetTimeSinceStartup();
            application.GetMainWindow().DeliverPointerEvent(pointer);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger, event.type, view, application.GetMainWindow());
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key, application.GetMainWindow());
            return;
        case SDL_TEXTINPUT:
            if (softkeyboard::IsShown())
                softkeyboard::Type(event.text.text);
            else
                application.GetMainWindow().DeliverTextInput(event.text.text);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            OpenPad(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(event.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandlePadButton(event.cbutton);
            return;
        case SDL_CONTROLLERAXISMOTION:
            HandlePadAxis(event.caxis);
            return;
        default:
            return;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& key, Window& window)
    {
        const bool down = key.type == SDL_KEYDOWN;
        if (softkeyboard::IsShown())
        {
            if (down && (key.keysym.sym == SDLK_RETURN || key.keysym.sym == SDLK_KP_ENTER))
                softkeyboard::PressReturn();
            return;
        }
        // Editing keys go to a field the shell draws (a prompt's), repeats included.
        if (down && (key.keysym.sym == SDLK_BACKSPACE || key.keysym.sym == SDLK_TAB || key.keysym.sym == SDLK_RETURN ||
                     key.keysym.sym == SDLK_KP_ENTER))
        {
            window.DeliverTextInput(key.keysym.sym == SDLK_BACKSPACE ? "\b" : key.keysym.sym == SDLK_TAB ? "\t" : "\n");
            return;
        }
        if (key.repeat != 0)
            return;
        switch (key.keysym.sym)
        {
        case SDLK_ESCAPE:
            // The device's back key: a screen the shell draws over the game takes it first.
            window.DeliverKeyEvent(KeyEvent{kEscapeKeyCode, down});
            return;
        case SDLK_LEFT:
            m_TiltLeft = down;
            break;
        case SDLK_RIGHT:
            m_TiltRight = down;
            break;
        case SDLK_UP:
            m_TiltUp = down;
            break;
        case SDLK_DOWN:
            m_TiltDown = down;
            break;
        default:
            return;
        }
        // Half a g along each held direction, the rest of gravity into the screen.
        const double x = 0.5 * ((m_TiltRight ? 1.0 : 0.0) - (m_TiltLeft ? 1.0 : 0.0));
        const double y = 0.5 * ((m_TiltUp ? 1.0 : 0.0) - (m_TiltDown ? 1.0 : 0.0));
        motionhardware::SetAcceleration(x, y, -std::sqrt(1.0 - x * x - y * y));
    }

    struct Pad
    {
        SDL_GameController* sdl = nullptr;
        std::shared_ptr<GameController> pad;
    };

    void OpenPad(int deviceIndex)
    {
        SDL_GameController* sdl = SDL_GameControllerOpen(deviceIndex);
        if (sdl == nullptr)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(sdl));
        if (m_Pads.count(id) != 0)
        {
            SDL_GameControllerClose(sdl);
            return;
        }
        Pad entry;
        entry.sdl = sdl;
        entry.pad = std::make_shared<GameController>(GamepadProfile::kExtended);
        ConnectGameController(entry.pad);
        m_Pads[id] = entry;
    }

    void ClosePad(SDL_JoystickID id)
    {
        auto found = m_Pads.find(id);
        if (found == m_Pads.end())
            return;
        DisconnectGameController(found->second.pad.get());
        SDL_GameControllerClose(found->second.sdl);
        m_Pads.erase(found);
    }

    void HandlePadButton(const SDL_ControllerButtonEvent& button)
    {
        auto found = m_Pads.find(button.which);
        if (found == m_Pads.end())
            return;
        GameController& pad = *found->second.pad;
        GamepadState& state = pad.GetState();
        const bool pressed = button.state == SDL_PRESSED;
        switch (button.button)
        {
        case SDL_CONTROLLER_BUTTON_A:
            state.buttonA = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_B:
            state.buttonB = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_X:
            state.buttonX = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_Y:
            state.buttonY = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            state.leftShoulder = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            state.rightShoulder = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            state.dpadUp = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            state.dpadRight = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            state.dpadDown = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            state.dpadLeft = pressed;
            return;
        case SDL_CONTROLLER_BUTTON_GUIDE:
        case SDL_CONTROLLER_BUTTON_START:
            if (pressed)
                pad.PressPause();
            return;
        default:
            return;
        }
    }

    void HandlePadAxis(const SDL_ControllerAxisEvent& axis)
    {
        auto found = m_Pads.find(axis.which);
        if (found == m_Pads.end())
            return;
        GamepadState& state = found->second.pad->GetState();
        const float value = axis.value < 0 ? axis.value / 32768.0f : axis.value / 32767.0f;
        // SDL's y axes point down; the pad's point up. Triggers count as pressed past half-way.
        switch (axis.axis)
        {
        case SDL_CONTROLLER_AXIS_LEFTX:
            state.leftStickX = value;
            return;
        case SDL_CONTROLLER_AXIS_LEFTY:
            state.leftStickY = -value;
            return;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            state.rightStickX = value;
            return;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            state.rightStickY = -value;
            return;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            state.leftTrigger = value > 0.5f;
            return;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            state.rightTrigger = value > 0.5f;
            return;
        default:
            return;
        }
    }

    void ToPixels(int windowX, int windowY, float& outX, float& outY) const
    {
        int windowW = 1;
        int windowH = 1;
        int pixelW = 1;
        int pixelH = 1;
        SDL_GetWindowSize(m_Window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(m_Window, &pixelW, &pixelH);
        outX = windowW > 0 ? static_cast<float>(windowX) * pixelW / windowW : static_cast<float>(windowX);
        outY = windowH > 0 ? static_cast<float>(windowY) * pixelH / windowH : static_cast<float>(windowY);
    }

    void HandleFinger(const SDL_TouchFingerEvent& finger, Uint32 type, View* view, Window& window)
    {
        if (view == nullptr)
            return;
        int pixelW = 0;
        int pixelH = 0;
        SDL_GL_GetDrawableSize(m_Window, &pixelW, &pixelH);
        const TouchPhase phase = type == SDL_FINGERDOWN ? TouchPhase::kBegan
                                 : type == SDL_FINGERUP ? TouchPhase::kEnded
                                                        : TouchPhase::kMoved;
        TouchEvent touch;
        // SDL reports fingers normalised to 0..1.
        if (!m_Touches.Track(static_cast<intptr_t>(finger.fingerId), phase, finger.x * pixelW, finger.y * pixelH,
                             GetTimeSinceStartup(), touch))
            return;
        // The window's overlays (a movie's touch catcher) take the touches over them.
        window.DeliverTouchEvent(touch);
    }

    SDL_Window* m_Window = nullptr;
    double m_RefreshPeriod = 1.0 / 60.0;
    TouchTracker m_Touches;
    bool m_TiltLeft = false;
    bool m_TiltRight = false;
    bool m_TiltUp = false;
    bool m_TiltDown = false;
    bool m_HasControllers = false;
    std::map<SDL_JoystickID, Pad> m_Pads;
};
} // namespace

std::unique_ptr<Backend> CreateSDLBackend(std::string* failure, const char* videoDriver)
{
    // EGL under X11 too, so the GL library matches the headless path's; mouse and fingers stay apart.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Only this start asks for the driver: SDL2 would otherwise go on to drivers without a display (and a
    // window nobody sees) when the display named cannot open. The user's own SDL_VIDEODRIVER wins.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool asks = videoDriver != nullptr && (chosen == nullptr || *chosen == '\0');
    if (asks)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDriver);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (asks)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started)
    {
        if (failure != nullptr)
            *failure = SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SDLBackend>();
}

std::string GetSDLVideoDriverName()
{
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}
} // namespace shell

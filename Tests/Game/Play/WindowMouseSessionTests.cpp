// The screens the shell draws over the game, left with the mouse and with Escape in a real SDL2 window: the
// game in the test's process on the SDL back end, its window on an X server of its own (Xvfb), played with the
// X server's mouse and keyboard (xdotool), as a player at a desktop plays it. The goals screen and the News
// button's page are drawn in the window (its pixels, as the X server has them, are the screens' pictures); the
// goals and scores screens close with their "Done" and with Escape; the news page takes a press on its text and
// closes with "Close" and with Escape; each time the player is back on the running menu.
//
// Every wait is on a condition: the display number Xvfb prints when it is ready, the SDL event queue holding
// the press or release xdotool sent, and the screen shown or gone within a number of the game's frames. With
// ZORVA_SCREEN_GALLERY set to a folder the X server's screen is written there (xwd files) while each screen is
// shown over the game, to be looked at.

#include "Classes/GameCenter/GameNetworkScreen.h"
#include "Classes/Pellucet/PellucetWebPageView.h"
#include "Classes/ZorvaAppController.h"
#include "Game/Flow/SlopeGameManager.h"
#include "Game/UI/Screens/MenuManager.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/Shell/PNGImage.h"
#include "Platform/Shell/ShellBackend.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"
#include "Tests/Game/Play/PlaySessionSupport.h"
#include "Tests/Game/Play/PlaySessionTest.h"
#include "Tests/GfxDevice/GLES/Support/GlesTestHarness.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
using playsession::CurrentScreenName;
using playsession::Finger;
namespace api = ZorvaEngine;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;

// An X server of its own on a display it picks; stopped when the object goes.
class VirtualDisplay
{
  public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        // The screen is the window's size: the centred window lies at the screen's origin.
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        m_Pid = fork();
        if (m_Pid == 0)
        {
            close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the display's number once it takes clients; nothing (end of file) when it did not start.
        FILE* in = fdopen(fds[0], "r");
        int number = -1;
        if (in != nullptr && std::fscanf(in, "%d", &number) == 1)
            m_Name = ":" + std::to_string(number);
        if (in != nullptr)
            std::fclose(in);
    }
    ~VirtualDisplay()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":<number>", empty when the server did not start.
    const std::string& GetName() const { return m_Name; }

  private:
    pid_t m_Pid = -1;
    std::string m_Name;
};

bool RunQuiet(const std::string& command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// Waits until SDL's queue holds an event of the type (the X server's answer to what xdotool sent). The bound
// only gives up on a server that never answers.
bool AwaitQueued(Uint32 type)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        SDL_PumpEvents();
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, type, type) > 0)
            return true;
        SDL_WaitEventTimeout(nullptr, 5);
    }
    return false;
}

// The X server's mouse and keyboard, in window pixels from the top left.
struct XInput
{
    bool Press(int x, int y) const
    {
        return RunQuiet("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1") &&
               AwaitQueued(SDL_MOUSEBUTTONDOWN);
    }
    bool Release() const { return RunQuiet("xdotool mouseup 1") && AwaitQueued(SDL_MOUSEBUTTONUP); }
    bool Escape() const { return RunQuiet("xdotool key Escape") && AwaitQueued(SDL_KEYUP); }
};

// The X server's screen (xwd's picture of the root window), as RGB rows top to bottom; empty when xwd gave
// none it could read.
std::vector<uint8_t> ReadScreen(int& outWidth, int& outHeight)
{
    const std::string file = std::filesystem::temp_directory_path() / ("window-test-" + std::to_string(getpid()));
    std::vector<uint8_t> rgb;
    if (!RunQuiet("xwd -root -silent -out '" + file + "'"))
        return rgb;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    if (data.size() < 100)
        return rgb;
    const auto word = [&data](size_t index)
    {
        const size_t at = index * 4;
        return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
               static_cast<uint32_t>(data[at + 2]) << 8 | static_cast<uint32_t>(data[at + 3]);
    };
    const uint32_t headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7),
                   bitsPerPixel = word(11), lineBytes = word(12), colours = word(19);
    const size_t offset = headerSize + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || offset + static_cast<size_t>(lineBytes) * height > data.size())
        return rgb;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* pixel = &data[offset + static_cast<size_t>(y) * lineBytes + x * 4];
            // Least significant byte first: blue, green, red; else the other way round.
            rgb.insert(rgb.end(), byteOrder == 0 ? std::initializer_list<uint8_t>{pixel[2], pixel[1], pixel[0]}
                                                 : std::initializer_list<uint8_t>{pixel[1], pixel[2], pixel[3]});
        }
    outWidth = static_cast<int>(width);
    outHeight = static_cast<int>(height);
    return rgb;
}

// Whether the window (at the screen's origin) shows the picture of the file, which fills it, at points spread
// over it: the shell drew the screen into the window, over the game.
bool WindowShows(const std::string& pictureFile)
{
    shell::RGBAImage picture;
    int width = 0, height = 0;
    if (!shell::LoadPNGFile(pictureFile, picture) || picture.width != kWidth || picture.height != kHeight)
        return false;
    const std::vector<uint8_t> screen = ReadScreen(width, height);
    if (width < kWidth || height < kHeight)
        return false;
    for (const auto& [x, y] : {std::pair{91, 44}, std::pair{kWidth - 100, 48}, std::pair{300, 200},
                               std::pair{kWidth / 2, kHeight / 2}, std::pair{800, kHeight - 30}})
        for (int c = 0; c < 3; ++c)
        {
            const int shown = screen[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3 + c];
            const int drawn = picture.pixels[(static_cast<size_t>(y) * static_cast<size_t>(kWidth) + x) * 4 + c];
            if (std::abs(shown - drawn) > 3)
                return false;
        }
    return true;
}

// The screen of the X server as an xwd file in the gallery folder, when there is one.
void KeepScreen(const char* name)
{
    const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
    if (gallery == nullptr || *gallery == '\0')
        return;
    std::filesystem::create_directories(gallery);
    RunQuiet("xwd -root -silent -out '" + (std::filesystem::path(gallery) / name).string() + "'");
}

// Runs the game on the SDL back end, unpaced on the manual clock; at each new tick the clock advances a frame
// and the finger a step, then the body sees the tick.
void RunWindowTicks(ZorvaAppController& controller, long long frames, ManualClock& clock, Finger& finger,
                    const std::function<void(long long)>& body)
{
    std::string failure;
    std::unique_ptr<shell::Backend> backend = shell::CreateSDLBackend(&failure, "x11");
    ASSERT_NE(backend, nullptr) << failure;
    const std::string count = std::to_string(frames);
    const shell::ShellSettings settings =
        shell::ParseShellSettings("sdl", "1136x640", count.c_str(), nullptr, "1", nullptr, nullptr);
    shell::Application application(std::move(backend), settings);
    long long lastTick = -1;
    auto step = std::make_shared<std::function<void()>>();
    *step = [&, step]
    {
        const long long tick = application.GetTickCount();
        if (tick != lastTick)
        {
            clock.Advance(1.0 / 60.0);
            lastTick = tick;
            finger.Step(tick);
            body(tick);
        }
        application.GetRunLoop().PerformAfterDelay(0.0, *step);
    };
    application.GetRunLoop().PerformAfterDelay(0.0, *step);
    EXPECT_EQ(application.Run(controller), 0);
    *step = nullptr;
}

class WindowMouseSessionTest : public PlaySessionTest
{
};

TEST_F(WindowMouseSessionTest, TheGoalsScreenAndTheNewsPageCloseWithTheMouseAndWithEscapeInTheWindow)
{
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!RunQuiet(std::string("command -v ") + tool))
            GTEST_SKIP() << tool << " is not installed (Tools/Scripts/setup.sh installs it)";
    VirtualDisplay display;
    ASSERT_FALSE(display.GetName().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.GetName().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");

    playsession::StepSession session;
    ScopedConsoleCapture console;
    const XInput input;
    ZorvaAppController controller;
    std::vector<std::string>& missing = session.missing;
    std::vector<std::string> seen;
    std::string menuScreen;

    // The actions after the tutorial, one after the other; each answers true once it is done.
    long long waitedFrom = -1;
    std::vector<std::function<bool(long long)>> actions;
    // A press on the point, held for a few frames, released.
    const auto click = [&](std::function<bool(int&, int&)> where, const char* name)
    {
        actions.push_back(
            [&input, &missing, where, name, pressed = false, at = 0LL](long long tick) mutable
            {
                if (!pressed)
                {
                    int x = 0, y = 0;
                    if (!where(x, y) || !input.Press(x, y))
                    {
                        missing.push_back(std::string("a press on ") + name);
                        return true;
                    }
                    pressed = true;
                    at = tick;
                    return false;
                }
                if (tick < at + 4)
                    return false;
                if (!input.Release())
                    missing.push_back(std::string("the release on ") + name);
                return true;
            });
    };
    const auto clickObject = [&](const char* name)
    {
        click(
            [name](int& x, int& y)
            {
                api::GameObject* object = Finger::FindActive(name);
                api::Camera* camera = Finger::InterfaceCamera();
                if (object == nullptr || camera == nullptr)
                    return false;
                const api::Vector3 at = camera->WorldToScreenPoint(object->get_transform()->get_position());
                x = static_cast<int>(at.x);
                y = kHeight - static_cast<int>(at.y);
                return true;
            },
            name);
    };
    const auto clickAt = [&](int x, int y, const char* name)
    {
        click(
            [x, y](int& outX, int& outY)
            {
                outX = x;
                outY = y;
                return true;
            },
            name);
    };
    const auto escape = [&]
    {
        actions.push_back(
            [&](long long)
            {
                if (!input.Escape())
                    missing.push_back("Escape");
                return true;
            });
    };
    // Waits up to the frames for the condition, then notes what is seen.
    const auto await = [&](std::function<bool()> condition, const char* shown, long long frames = 180)
    {
        actions.push_back(
            [&, condition, shown, frames](long long tick)
            {
                if (waitedFrom < 0)
                    waitedFrom = tick;
                if (!condition() && tick < waitedFrom + frames)
                    return false;
                seen.push_back(condition() ? shown : std::string("not ") + shown);
                waitedFrom = -1;
                return true;
            });
    };
    const auto note = [&](std::function<void()> what)
    {
        actions.push_back(
            [what](long long)
            {
                what();
                return true;
            });
    };
    const auto menuRunning = [&]
    {
        return !IsGameNetworkScreenShown() && !IsPellucetWebPageShown() && GetEnginePause() == kEngineRunning &&
               CurrentScreenName() == menuScreen;
    };

    note([&] { menuScreen = CurrentScreenName(); });
    clickObject("Achievements Button");
    await([] { return IsGameNetworkScreenShown(); }, "goals");
    await([] { return WindowShows(GetGameNetworkScreenFile()); }, "goals in the window", 120);
    note([] { KeepScreen("window goals.xwd"); });
    // "Done" sits in the screen's top bar at the right.
    clickAt(kWidth - 100, 48, "Done");
    await(menuRunning, "menu after Done");
    clickObject("Leaderboard Button");
    await([] { return IsGameNetworkScreenShown(); }, "scores");
    escape();
    await(menuRunning, "menu after Escape");
    clickObject("Web Page Button");
    await([] { return IsPellucetWebPageShown(); }, "news");
    await([] { return WindowShows(GetPellucetWebPageFile()); }, "news in the window", 120);
    note([] { KeepScreen("window news.xwd"); });
    // A press on the page's text is the page's, not the game's: the page stays and the menu does not change.
    clickAt(kWidth / 2, 300, "the page's text");
    await([] { return false; }, "nothing", 30);
    note([&] { seen.push_back(IsPellucetWebPageShown() && CurrentScreenName() == menuScreen ? "news" : "no news"); });
    // "Close" is at the left of the title bar.
    clickAt(16 + 75, 14 + 30, "Close");
    await(menuRunning, "menu after Close");
    clickObject("Web Page Button");
    await([] { return IsPellucetWebPageShown(); }, "news");
    escape();
    await(menuRunning, "menu after Escape");

    size_t action = 0;
    RunWindowTicks(controller, 60 * 60, session.clock, session.finger,
                   session.Steps(
                       [&](long long tick)
                       {
                           if (action < actions.size() && actions[action](tick))
                               ++action;
                           if (action == actions.size())
                           {
                               ++action;
                               playsession::EndSession();
                           }
                       }));
    EXPECT_EQ(std::vector<std::string>(), missing);
    EXPECT_EQ((std::vector<std::string>{"goals", "goals in the window", "menu after Done", "scores",
                                        "menu after Escape", "news", "news in the window", "not nothing", "news",
                                        "menu after Close", "news", "menu after Escape"}),
              seen);
    EXPECT_EQ(std::vector<std::string>(), playsession::FailureLines(console.GetText()));
    RemoveGameNetworkScreen();
    RemovePellucetWebPageView();
}
} // namespace

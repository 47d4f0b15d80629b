#include "Classes/GameCenter/GameNetworkScreen.h"

#include "Platform/Core/ApplicationFolders.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/GameNetwork/GameNetworkScreens.h"
#include "Platform/Shell/InputEvents.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/PNGImage.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/Shell/ViewCompositor.h"
#include "Runtime/Serialize/Player/PlayerInitialization.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

namespace
{
class GameNetworkScreenView : public shell::ImageView
{
  public:
    GameNetworkScreenView() : shell::ImageView("GameNetworkScreen") {}

    gamenet::GameViewControllerPtr shown;
    gamenet::ScreenImage picture;
    std::string file;

    bool Touch(float x, float y)
    {
        const shell::Rect frame = GetFrame();
        const double scaleX = frame.width > 0.0f ? picture.width / static_cast<double>(frame.width) : 1.0;
        const double scaleY = frame.height > 0.0f ? picture.height / static_cast<double>(frame.height) : 1.0;
        if (!picture.IsDoneAt((x - frame.x) * scaleX, (y - frame.y) * scaleY))
            return false;
        // The delegate dismisses the view; the picture goes at the next tick.
        gamenet::GetService().SimulateViewDone();
        return true;
    }

    void OnTouchEvent(const shell::TouchEvent& event) override
    {
        for (const shell::TouchPoint& touch : event.changedTouches)
            if (touch.phase == shell::TouchPhase::kEnded && Touch(touch.x, touch.y))
                return;
    }
};

std::unique_ptr<GameNetworkScreenView>& View()
{
    static auto* view = new std::unique_ptr<GameNetworkScreenView>(); // outlives the window's static teardown
    return *view;
}

std::string PictureFile()
{
    const std::string caches = GetCachesPath();
    return (caches.empty() ? std::filesystem::temp_directory_path().string() : caches) + "/GameNetworkScreen.png";
}

void Show(shell::Window& window, const gamenet::GameViewControllerPtr& presented)
{
    auto view = std::make_unique<GameNetworkScreenView>();
    view->shown = presented;
    view->picture = gamenet::DrawGameView(gamenet::GetService(), *presented, window.GetWidth(), window.GetHeight());
    shell::RGBAImage image;
    image.width = view->picture.width;
    image.height = view->picture.height;
    image.pixels = view->picture.rgba;
    view->file = PictureFile();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(view->file).parent_path(), ignored);
    const std::vector<uint8_t> png = shell::EncodePNG(image);
    std::ofstream(view->file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    view->ShowImageFile(view->file);
    view->SetFrame(
        shell::Rect{0.0f, 0.0f, static_cast<float>(window.GetWidth()), static_cast<float>(window.GetHeight())});
    view->AddToWindow(window);
    View() = std::move(view);
}
} // namespace

void RemoveGameNetworkScreen()
{
    if (View() != nullptr)
        View()->RemoveFromWindow();
    View().reset();
}

void UpdateGameNetworkScreen(shell::Window& window, shell::GLContext* context, double seconds)
{
    const gamenet::GameViewControllerPtr presented = gamenet::GetService().GetPresentedViewController();
    if (View() != nullptr && View()->shown != presented)
        RemoveGameNetworkScreen();
    if (presented == nullptr)
        return;
    if (View() == nullptr)
        Show(window, presented);
    // A paused engine drew no frame: the window shows the screen alone.
    if (context != nullptr && GetEnginePause() != kEngineRunning)
        shell::PresentLaunchViews(*context, window, seconds);
}

bool IsGameNetworkScreenShown()
{
    return View() != nullptr;
}

const char* GetGameNetworkScreenFile()
{
    return View() != nullptr ? View()->file.c_str() : "";
}

bool TouchGameNetworkScreen(float x, float y)
{
    return View() != nullptr && View()->Touch(x, y);
}

#include "Classes/GameCenter/GameNetworkScreen.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Core/ApplicationFolders.h"
#include "Platform/GameNetwork/GameNetwork.h"
#include "Platform/GameNetwork/GameNetworkScreens.h"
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
class GameNetworkScreenView : public PictureButtonView
{
  public:
    GameNetworkScreenView() : PictureButtonView("GameNetworkScreen") {}

    gamenet::GameViewControllerPtr shown;
    gamenet::ScreenImage picture;

  protected:
    int PictureWidth() const override { return picture.width; }
    int PictureHeight() const override { return picture.height; }
    bool IsButtonAt(double x, double y) const override { return picture.IsDoneAt(x, y); }
    // The delegate dismisses the view; the picture goes at the next tick.
    void Press() override { gamenet::GetService().SimulateViewDone(); }
};

std::unique_ptr<GameNetworkScreenView>& View()
{
    static auto* view = new std::unique_ptr<GameNetworkScreenView>(); // outlives the window's static teardown
    return *view;
}

void Show(shell::Window& window, const gamenet::GameViewControllerPtr& presented)
{
    auto view = std::make_unique<GameNetworkScreenView>();
    view->shown = presented;
    view->picture = gamenet::DrawGameView(gamenet::GetService(), *presented, window.GetWidth(), window.GetHeight());
    view->file = OverlayPictureFile("GameNetworkScreen.png");
    ShowPictureOverWindow(*view, window, view->picture.width, view->picture.height, view->picture.rgba, view->file);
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

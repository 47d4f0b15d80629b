/*
 * Keeps one overlay picture in step with the view controller the game network presents. Each
 * update compares the controller the picture was drawn for with the one presented now, removes an
 * outdated picture and then draws a new one if needed. A press only tells the service that the
 * view is done; the picture itself goes when a later update sees the change. The overlay slot is
 * the only state, and the query, touch and removal functions all go through it.
 */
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

    // The controller this picture was drawn for; the update compares it by identity to find a
    // replaced view.
    gamenet::GameViewControllerPtr shown;
    gamenet::ScreenImage picture;

  protected:
    int PictureWidth() const override { return picture.width; }
    int PictureHeight() const override { return picture.height; }
    bool IsButtonAt(double x, double y) const override { return picture.IsDoneAt(x, y); }
    // The delegate dismisses the view; the picture goes at the next tick.
    void Press() override { gamenet::GetService().SimulateViewDone(); }
};

using ScreenSlot = OverlaySlot<GameNetworkScreenView>;

// Draws the picture once, at the window's size at this moment. It is drawn again only after the
// slot has been emptied.
void Show(shell::Window& window, const gamenet::GameViewControllerPtr& presented)
{
    auto view = std::make_unique<GameNetworkScreenView>();
    view->shown = presented;
    view->picture = gamenet::DrawGameView(gamenet::GetService(), *presented, window.GetWidth(), window.GetHeight());
    ShowOverlayView(std::move(view), window, "GameNetworkScreen.png");
}
} // namespace

void RemoveGameNetworkScreen()
{
    ScreenSlot::Remove();
}

void UpdateGameNetworkScreen(shell::Window& window, shell::GLContext* context, double seconds)
{
    const gamenet::GameViewControllerPtr presented = gamenet::GetService().GetPresentedViewController();
    // Runs before the null check, so a dismissed view loses its picture too, and a replaced one is
    // removed and shown anew within the same update.
    if (ScreenSlot::IsShown() && ScreenSlot::Get()->shown != presented)
        ScreenSlot::Remove();
    if (presented == nullptr)
        return;
    if (!ScreenSlot::IsShown())
        Show(window, presented);
    // A paused engine drew no frame: the window shows the screen alone.
    if (context != nullptr && GetEnginePause() != kEngineRunning)
        shell::PresentLaunchViews(*context, window, seconds);
}

bool IsGameNetworkScreenShown()
{
    return ScreenSlot::IsShown();
}

const char* GetGameNetworkScreenFile()
{
    return ScreenSlot::File();
}

bool TouchGameNetworkScreen(float x, float y)
{
    return ScreenSlot::Touch(x, y);
}

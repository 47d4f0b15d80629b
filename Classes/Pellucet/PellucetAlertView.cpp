#include "Classes/Pellucet/PellucetAlertView.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Pellucet/PellucetAlertScreen.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
class AlertPictureView : public shell::ImageView
{
  public:
    AlertPictureView() : shell::ImageView("PellucetAlert") {}

    int32_t viewId = 0;
    std::string file;
    pellucet::AlertPicture picture;

    bool Touch(float x, float y)
    {
        const auto [px, py] = PicturePoint(*this, picture.width, picture.height, x, y);
        const int index = picture.ButtonAt(px, py);
        return index >= 0 && pellucet::Service::Get().PressButton(index);
    }

    void OnTouchEvent(const shell::TouchEvent& event) override
    {
        for (const shell::TouchPoint& touch : event.changedTouches)
            if (touch.phase == shell::TouchPhase::kEnded && Touch(touch.x, touch.y))
                return;
    }

    // The back key is the first button's (an alert's cancel button comes first).
    bool OnBackKey() override
    {
        if (!picture.buttons.empty())
            pellucet::Service::Get().PressButton(0);
        return true;
    }
};

std::unique_ptr<AlertPictureView>& AlertView()
{
    static auto* view = new std::unique_ptr<AlertPictureView>(); // outlives the window's static teardown
    return *view;
}

// The oldest pending alert or prompt when it is an alert (the buttons answer the oldest of both), or null.
const pellucet::PendingView* OldestAlert(const std::vector<pellucet::PendingView>& views)
{
    for (const pellucet::PendingView& view : views)
        if (view.kind == pellucet::ViewKind::kAlert || view.kind == pellucet::ViewKind::kPrompt)
            return view.kind == pellucet::ViewKind::kAlert ? &view : nullptr;
    return nullptr;
}
} // namespace

void RemovePellucetAlertView()
{
    if (AlertView() != nullptr)
        AlertView()->RemoveFromWindow();
    AlertView().reset();
}

void UpdatePellucetAlertView(shell::Window& window)
{
    const std::vector<pellucet::PendingView> pending = pellucet::Service::Get().GetPendingViews();
    const pellucet::PendingView* alert = OldestAlert(pending);
    if (AlertView() != nullptr && (alert == nullptr || AlertView()->viewId != alert->id))
        RemovePellucetAlertView();
    if (alert == nullptr || AlertView() != nullptr)
        return;
    auto view = std::make_unique<AlertPictureView>();
    view->viewId = alert->id;
    view->picture = pellucet::DrawAlert(*alert, window.GetWidth(), window.GetHeight());
    view->file = OverlayPictureFile("PellucetAlert.png");
    ShowPictureOverWindow(*view, window, view->picture.width, view->picture.height, view->picture.rgba, view->file);
    AlertView() = std::move(view);
}

bool IsPellucetAlertShown()
{
    return AlertView() != nullptr;
}

const char* GetPellucetAlertFile()
{
    return AlertView() != nullptr ? AlertView()->file.c_str() : "";
}

bool TouchPellucetAlert(float x, float y)
{
    return AlertView() != nullptr && AlertView()->Touch(x, y);
}

#include "Classes/Pellucet/PellucetWebPageView.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Pellucet/PellucetWebPageScreen.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
class WebPagePictureView : public PictureButtonView
{
  public:
    WebPagePictureView() : PictureButtonView("PellucetWebPage") {}

    int32_t viewId = 0;
    pellucet::WebPagePicture picture;

  protected:
    int PictureWidth() const override { return picture.width; }
    int PictureHeight() const override { return picture.height; }
    bool IsButtonAt(double x, double y) const override { return picture.IsCloseAt(x, y); }
    void Press() override { pellucet::Service::Get().CloseViewWithId(viewId); }
};

std::unique_ptr<WebPagePictureView>& PageView()
{
    static auto* view = new std::unique_ptr<WebPagePictureView>(); // outlives the window's static teardown
    return *view;
}

// The oldest pending web page, or null.
const pellucet::PendingView* OldestWebPage(const std::vector<pellucet::PendingView>& views)
{
    for (const pellucet::PendingView& view : views)
        if (view.kind == pellucet::ViewKind::kWebPage)
            return &view;
    return nullptr;
}
} // namespace

void RemovePellucetWebPageView()
{
    if (PageView() != nullptr)
        PageView()->RemoveFromWindow();
    PageView().reset();
}

void UpdatePellucetWebPageView(shell::Window& window)
{
    const std::vector<pellucet::PendingView> pending = pellucet::Service::Get().GetPendingViews();
    const pellucet::PendingView* page = OldestWebPage(pending);
    if (PageView() != nullptr && (page == nullptr || PageView()->viewId != page->id))
        RemovePellucetWebPageView();
    if (page == nullptr || PageView() != nullptr)
        return;
    auto view = std::make_unique<WebPagePictureView>();
    view->viewId = page->id;
    view->picture = pellucet::DrawWebPage(*page, window.GetWidth(), window.GetHeight());
    view->file = OverlayPictureFile("PellucetWebPage.png");
    ShowPictureOverWindow(*view, window, view->picture.width, view->picture.height, view->picture.rgba, view->file);
    PageView() = std::move(view);
}

bool IsPellucetWebPageShown()
{
    return PageView() != nullptr;
}

const char* GetPellucetWebPageFile()
{
    return PageView() != nullptr ? PageView()->file.c_str() : "";
}

bool TouchPellucetWebPage(float x, float y)
{
    return PageView() != nullptr && PageView()->Touch(x, y);
}

/*
 * Shows the first pending web page of the plugin service as a picture with a close button, one
 * page at a time. The update compares the held view's id with the list and swaps the view when
 * they differ. Pressing the button tells the service to close that id; the picture itself stays
 * until a later update no longer finds the page first in the list.
 */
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
// Supplies the size, hit test and action that PictureButtonView needs; touch conversion and the
// back key are handled there, and both end in Press.
class WebPagePictureView : public PictureButtonView
{
  public:
    WebPagePictureView() : PictureButtonView("PellucetWebPage") {}

    // Ties the picture to its page: the update compares it and Press closes by it.
    int32_t viewId = 0;
    pellucet::WebPagePicture picture;

  protected:
    int PictureWidth() const override { return picture.width; }
    int PictureHeight() const override { return picture.height; }
    bool IsButtonAt(double x, double y) const override { return picture.IsCloseAt(x, y); }
    void Press() override { pellucet::Service::Get().CloseViewWithId(viewId); }
};

using WebPageSlot = OverlaySlot<WebPagePictureView>;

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
    WebPageSlot::Remove();
}

void UpdatePellucetWebPageView(shell::Window& window)
{
    // The list must stay alive to the end of the function, because page points into it.
    const std::vector<pellucet::PendingView> pending = pellucet::Service::Get().GetPendingViews();
    const pellucet::PendingView* page = OldestWebPage(pending);
    if (WebPageSlot::IsShown() && (page == nullptr || WebPageSlot::Get()->viewId != page->id))
        WebPageSlot::Remove();
    // A page already shown is not drawn again, so its picture keeps the window size it was made
    // with.
    if (page == nullptr || WebPageSlot::IsShown())
        return;
    auto view = std::make_unique<WebPagePictureView>();
    view->viewId = page->id;
    // The picture has to be complete before ShowOverlayView, which writes its pixels to the file
    // and takes over the view.
    view->picture = pellucet::DrawWebPage(*page, window.GetWidth(), window.GetHeight());
    ShowOverlayView(std::move(view), window, "PellucetWebPage.png");
}

bool IsPellucetWebPageShown()
{
    return WebPageSlot::IsShown();
}

const char* GetPellucetWebPageFile()
{
    return WebPageSlot::File();
}

bool TouchPellucetWebPage(float x, float y)
{
    return WebPageSlot::Touch(x, y);
}

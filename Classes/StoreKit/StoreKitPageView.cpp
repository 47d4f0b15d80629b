/*
 * Keeps one overlay picture in step with the page the store kit reports as shown. Each update
 * compares the service's page with the overlay slot, drops a stale picture and draws a new one
 * when needed. A press on the close area only tells the service to close the page; the next update
 * then finds no page and removes the view.
 */
#include "Classes/StoreKit/StoreKitPageView.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"
#include "Platform/StoreKit/StoreKitPageScreen.h"
#include "Platform/StoreKit/StoreKitService.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace
{
class StoreKitPagePictureView : public PictureButtonView
{
  public:
    StoreKitPagePictureView() : PictureButtonView("StoreKitPage") {}

    int32_t pageId = 0;
    storekit::PagePicture picture;

  protected:
    int PictureWidth() const override { return picture.width; }
    int PictureHeight() const override { return picture.height; }
    bool IsButtonAt(double x, double y) const override { return picture.IsCloseAt(x, y); }
    void Press() override { storekit::Service::Get().ClosePage(); }
};

using PageView = OverlaySlot<StoreKitPagePictureView>;
} // namespace

void RemoveStoreKitPageView()
{
    PageView::Remove();
}

void UpdateStoreKitPageView(shell::Window& window)
{
    const std::optional<storekit::ShownPage> shown = storekit::Service::Get().GetShownPage();
    // The id tells one page from another: going from page 3 to page 4 removes the old view here
    // and builds the new one below in the same call.
    if (PageView::IsShown() && (!shown || PageView::Get()->pageId != shown->id))
        PageView::Remove();
    if (!shown || PageView::IsShown())
        return;
    auto view = std::make_unique<StoreKitPagePictureView>();
    view->pageId = shown->id;
    // The picture is drawn once, at the window's size at this moment; while the same id stays
    // shown, later updates return early and do not redraw it.
    view->picture = storekit::DrawStorePage(*shown, window.GetWidth(), window.GetHeight());
    ShowOverlayView(std::move(view), window, "StoreKitPage.png");
}

bool IsStoreKitPageShown()
{
    return PageView::IsShown();
}

const char* GetStoreKitPageFile()
{
    return PageView::File();
}

bool TouchStoreKitPage(float x, float y)
{
    return PageView::Touch(x, y);
}

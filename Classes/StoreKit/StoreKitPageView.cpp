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

std::unique_ptr<StoreKitPagePictureView>& PageView()
{
    static auto* view = new std::unique_ptr<StoreKitPagePictureView>(); // outlives the window's static teardown
    return *view;
}
} // namespace

void RemoveStoreKitPageView()
{
    if (PageView() != nullptr)
        PageView()->RemoveFromWindow();
    PageView().reset();
}

void UpdateStoreKitPageView(shell::Window& window)
{
    const std::optional<storekit::ShownPage> shown = storekit::Service::Get().GetShownPage();
    if (PageView() != nullptr && (!shown || PageView()->pageId != shown->id))
        RemoveStoreKitPageView();
    if (!shown || PageView() != nullptr)
        return;
    auto view = std::make_unique<StoreKitPagePictureView>();
    view->pageId = shown->id;
    view->picture = storekit::DrawStorePage(*shown, window.GetWidth(), window.GetHeight());
    view->file = OverlayPictureFile("StoreKitPage.png");
    ShowPictureOverWindow(*view, window, view->picture.width, view->picture.height, view->picture.rgba, view->file);
    PageView() = std::move(view);
}

bool IsStoreKitPageShown()
{
    return PageView() != nullptr;
}

const char* GetStoreKitPageFile()
{
    return PageView() != nullptr ? PageView()->file.c_str() : "";
}

bool TouchStoreKitPage(float x, float y)
{
    return PageView() != nullptr && PageView()->Touch(x, y);
}

#include "Classes/Ads/BrandrelContentView.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Ads/BrandrelContentScreen.h"
#include "Platform/Ads/BrandrelService.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
class BrandrelContentPictureView : public PictureButtonView
{
  public:
    BrandrelContentPictureView() : PictureButtonView("BrandrelContent") {}

    int32_t requestId = 0;
    brandrel::ContentPicture picture;

  protected:
    int PictureWidth() const override { return picture.width; }
    int PictureHeight() const override { return picture.height; }
    bool IsButtonAt(double x, double y) const override { return picture.IsCloseAt(x, y); }
    void Press() override { brandrel::Service::Get().DismissContent("NativeCloseButtonTriggeredDismiss"); }
};

std::unique_ptr<BrandrelContentPictureView>& ContentView()
{
    static auto* view = new std::unique_ptr<BrandrelContentPictureView>(); // outlives the window's static teardown
    return *view;
}

void ShowContent(shell::Window& window, const brandrel::ShownContent& content)
{
    auto view = std::make_unique<BrandrelContentPictureView>();
    view->requestId = content.requestId;
    view->picture = brandrel::DrawContent(content, window.GetWidth(), window.GetHeight());
    view->file = OverlayPictureFile("BrandrelContent.png");
    ShowPictureOverWindow(*view, window, view->picture.width, view->picture.height, view->picture.rgba, view->file);
    ContentView() = std::move(view);
}
} // namespace

void RemoveBrandrelContentView()
{
    if (ContentView() != nullptr)
        ContentView()->RemoveFromWindow();
    ContentView().reset();
}

void UpdateBrandrelContentView(shell::Window& window)
{
    const std::vector<brandrel::ShownContent> shown = brandrel::Service::Get().GetShownContent();
    if (ContentView() != nullptr && (shown.empty() || ContentView()->requestId != shown.front().requestId))
        RemoveBrandrelContentView();
    if (!shown.empty() && ContentView() == nullptr)
        ShowContent(window, shown.front());
}

bool IsBrandrelContentShown()
{
    return ContentView() != nullptr;
}

const char* GetBrandrelContentFile()
{
    return ContentView() != nullptr ? ContentView()->file.c_str() : "";
}

bool TouchBrandrelContent(float x, float y)
{
    return ContentView() != nullptr && ContentView()->Touch(x, y);
}

/*
 * Keeps one picture over the window in step with the first entry of the ads service's shown
 * content. Each update compares the request id stored in the view with that entry's id, takes down
 * a picture that no longer matches and puts up the current one. A press on the close area only
 * asks the service to dismiss; the view itself is taken down by a later update.
 */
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

using ContentView = OverlaySlot<BrandrelContentPictureView>;

void ShowContent(shell::Window& window, const brandrel::ShownContent& content)
{
    // Filled in completely before the hand-over: after the std::move the local pointer is empty.
    auto view = std::make_unique<BrandrelContentPictureView>();
    view->requestId = content.requestId;
    view->picture = brandrel::DrawContent(content, window.GetWidth(), window.GetHeight());
    ShowOverlayView(std::move(view), window, "BrandrelContent.png");
}
} // namespace

void RemoveBrandrelContentView()
{
    ContentView::Remove();
}

void UpdateBrandrelContentView(shell::Window& window)
{
    const std::vector<brandrel::ShownContent> shown = brandrel::Service::Get().GetShownContent();
    // Removal comes before the test below, so a replacement takes one call: with request 7 on show
    // and 8 now in front, 7 goes and 8 is drawn at once. front() is reached only when the list has
    // an entry.
    if (ContentView::IsShown() && (shown.empty() || ContentView::Get()->requestId != shown.front().requestId))
        ContentView::Remove();
    if (!shown.empty() && !ContentView::IsShown())
        ShowContent(window, shown.front());
}

bool IsBrandrelContentShown()
{
    return ContentView::IsShown();
}

const char* GetBrandrelContentFile()
{
    return ContentView::File();
}

bool TouchBrandrelContent(float x, float y)
{
    return ContentView::Touch(x, y);
}

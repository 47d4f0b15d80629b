#include "Classes/Ads/BrandrelContentView.h"

#include "Classes/PictureOverlay.h"
#include "Platform/Ads/BrandrelContentScreen.h"
#include "Platform/Ads/BrandrelService.h"
#include "Platform/Shell/InputEvents.h"
#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
class BrandrelContentPictureView : public shell::ImageView
{
  public:
    BrandrelContentPictureView() : shell::ImageView("BrandrelContent") {}

    int32_t requestId = 0;
    brandrel::ContentPicture picture;
    std::string file;

    bool Touch(float x, float y)
    {
        const auto [px, py] = PicturePoint(*this, picture.width, picture.height, x, y);
        if (!picture.IsCloseAt(px, py))
            return false;
        brandrel::Service::Get().DismissContent("NativeCloseButtonTriggeredDismiss");
        return true;
    }

    void OnTouchEvent(const shell::TouchEvent& event) override
    {
        for (const shell::TouchPoint& touch : event.changedTouches)
            if (touch.phase == shell::TouchPhase::kEnded && Touch(touch.x, touch.y))
                return;
    }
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

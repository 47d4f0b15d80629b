// The ad banner's placement in its parent without the engine: plain banners are centred horizontally and use
// only bit 0 of the vertical place, medium rectangles use both places, manual layout takes the user centre,
// and a banner that is not showing sits below the parent. Also the content-size identifiers below OS 4.2, and
// URL opening, which records the request and starts nothing.

#include "Classes/EngineEntrySurface.h"
#include "Classes/ShellRegistration.h"
#include "Classes/ZorvaADBanner.h"
#include "Platform/Shell/OverlayViews.h"
#include "Runtime/Input/TouchInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(AdBannerLayoutTest, CentresFollowTheLayoutCodeAndTheAdType)
{
    SetOSVersionFlags("7.0");
    shell::View parent(320, 480);
    struct Case
    {
        int type;
        int layout;
        float userX, userY;
        float expectedX, expectedY; // with the banner's own size w, h filled in below
        const char* note;
    };
    // Sizes: a plain banner in portrait 320 x 50, a medium rectangle 300 x 250.
    const Case cases[] = {
        {0, 9, 0, 0, 160.0f, 480.0f - 25.0f, "plain, bottom centre"},
        {0, 5, 0, 0, 160.0f, 480.0f - 25.0f, "plain ignores the horizontal place"},
        {0, 2, 0, 0, 160.0f, 25.0f, "plain masks the vertical place with 1: centre reads as top"},
        {0, -1, 40, 300, 160.0f, 300.0f, "plain manual: y from the user, x centred"},
        {1, 10, 0, 0, 160.0f, 240.0f, "rectangle, centre centre"},
        {1, 0, 0, 0, 150.0f, 125.0f, "rectangle, top left"},
        {1, 5, 0, 0, 320.0f - 150.0f, 480.0f - 125.0f, "rectangle, bottom right"},
        {1, 15, 33, 44, 33.0f, 44.0f, "rectangle, places 3 take the user centre"},
        {1, -1, 70, 80, 70.0f, 80.0f, "rectangle, manual"},
    };
    for (const Case& c : cases)
    {
        ZorvaADBanner banner(&parent, c.layout, c.type);
        banner.positionForUserLayout(c.userX, c.userY);
        // Not showing: below the parent's bottom edge.
        EXPECT_FLOAT_EQ(banner.view()->centerY, 480.0f + banner.view()->size.height) << c.note;
        banner.showBanner(true);
        EXPECT_FLOAT_EQ(banner.view()->centerX, c.expectedX) << c.note;
        EXPECT_FLOAT_EQ(banner.view()->centerY, c.expectedY) << c.note;
        banner.showBanner(false);
        EXPECT_FLOAT_EQ(banner.view()->centerY, 480.0f + banner.view()->size.height) << c.note;
    }
}

TEST(AdBannerLayoutTest, ABannerRegistersWithTheTouchTableAndSizesByOrientation)
{
    shell::View parent(480, 320);
    const shell::View* registered = nullptr;
    {
        SetOSVersionFlags("4.1");
        ZorvaADBanner old(&parent, 1);
        // Below OS 4.2 the fixed identifiers stand for portrait and landscape.
        EXPECT_EQ(old.view()->GetCurrentContentSizeIdentifier(), shell::kBannerContentSize320x50);
        old.orientBannerImpl(4);
        EXPECT_EQ(old.view()->GetCurrentContentSizeIdentifier(), shell::kBannerContentSize480x32);
        registered = old.view();
        EXPECT_TRUE(IsTouchViewRegistered(registered));
    }
    EXPECT_FALSE(IsTouchViewRegistered(registered));
    SetOSVersionFlags("7.0");
    ZorvaADBanner banner(&parent, 1);
    for (int orientation : {1, 2, 3, 4})
    {
        banner.orientBannerImpl(orientation);
        banner.layoutBanner(1);
        const bool portrait = orientation <= 2;
        EXPECT_EQ(banner.view()->GetCurrentContentSizeIdentifier(),
                  portrait ? shell::kBannerContentSizePortrait : shell::kBannerContentSizeLandscape);
        EXPECT_FLOAT_EQ(banner.view()->size.width, portrait ? 320.0f : 480.0f);
        EXPECT_FLOAT_EQ(banner.view()->size.height, portrait ? 50.0f : 32.0f);
    }
    SetOSVersionFlags("6.0");
}

TEST(OpenURLTest, ARequestIsRecordedAndATextThatIsNoURLIsDropped)
{
    shell::ClearOpenedURLs();
    struct Case
    {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://tumblecrest.example/review?id=1", true},
        {"mailto:help@tumblecrest.example", true},
        {"itms-apps://itunes.example/app/id1", true},
        {"no scheme here", false},
        {":missing", false},
        {"1http://digit.first", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        ShellOpenURL(c.url);
        if (c.opened)
            expected.emplace_back(c.url);
    }
    ShellOpenURL(nullptr);
    EXPECT_EQ(shell::GetOpenedURLs(), expected);
    shell::ClearOpenedURLs();
}
} // namespace

// The full-screen web page's picture: which page an address shows (the in-process set, never the network), and
// the title bar's "Close" inside the picture at the window's sizes. With ZORVA_SCREEN_GALLERY set to a folder
// the news page's raw picture is written there as "pellucet-web-page.rgba" (1136x640), to be looked at.

#include "Platform/Pellucet/PellucetService.h"
#include "Platform/Pellucet/PellucetWebPageScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace
{
// Reads red, green and blue and leaves out the fourth byte. Pixels lie row after row without
// padding, so (1135, 0) in a picture 1136 wide starts at byte 4540. Nothing is checked here: x and
// y must lie inside the picture.
std::array<int, 3> PixelAt(const pellucet::WebPagePicture& picture, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

// Builds a page view by hand, so the drawing can be tested without the service. Fields other than
// the kind and the address keep their defaults.
pellucet::PendingView Page(const std::string& url)
{
    pellucet::PendingView view;
    view.kind = pellucet::ViewKind::kWebPage;
    view.url = url;
    return view;
}

TEST(PellucetWebPageScreenTest, AnAddressShowsItsPageFromTheInProcessSetAndAnyOtherSaysItCannotBeShown)
{
    // Three outcomes are told apart. A known address gives its page, with the case of scheme and
    // host and a trailing slash ignored. A well-formed web address outside the set "can't be
    // shown". An empty host, another scheme or an empty text "can't be opened".
    const struct
    {
        const char* url;
        const char* heading;
    } cases[] = {
        {"https://www.tumblecrest.example/news", "Tumblecrest News"},
        {"https://www.tumblecrest.example/news/", "Tumblecrest News"},
        {"HTTPS://WWW.Tumblecrest.Example/news", "Tumblecrest News"},
        {"http://www.tumblecrest.example/", "Tumblecrest"},
        {"https://www.tumblecrest.example/NEWS", "This page can't be shown"}, // the path keeps its case
        {"https://elsewhere.test/news", "This page can't be shown"},
        {"https://", "This address can't be opened"},
        {"javascript:alert(1)", "This address can't be opened"},
        {"file:///etc/passwd", "This address can't be opened"},
        {"", "This address can't be opened"},
    };
    for (const auto& c : cases)
    {
        const pellucet::WebPageContent page = pellucet::WebPageFor(c.url);
        EXPECT_EQ(page.heading, c.heading) << c.url;
        // The two refusal pages have text below the heading as well, so the drawing gets at least
        // one section in these cases.
        EXPECT_FALSE(page.sections.empty()) << c.url;
    }
    EXPECT_EQ(pellucet::WebPageFor("https://www.tumblecrest.example/news").sections.size(), 3u);
}

TEST(PellucetWebPageScreenTest, TheTitleBarsCloseButtonIsInsideThePictureAtEverySize)
{
    // Landscape, a half-size window, portrait and a window far too small. The last one tests the
    // lower limit: a request for 10x10 gives a picture of 64x64.
    for (const auto& [width, height] :
         {std::pair{1136, 640}, std::pair{568, 320}, std::pair{640, 1136}, std::pair{10, 10}})
    {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const pellucet::WebPagePicture picture =
            pellucet::DrawWebPage(Page("https://www.tumblecrest.example/news"), width, height);
        // Each side is raised to at least 64, so code that uses the pixels must take the size from
        // the picture and not from its own request. For 10x10 the buffer holds 64 * 64 * 4 = 16384
        // bytes.
        ASSERT_EQ(picture.width, std::max(width, 64));
        ASSERT_EQ(picture.height, std::max(height, 64));
        ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
        EXPECT_GT(picture.closeWidth, 0);
        EXPECT_GT(picture.closeHeight, 0);
        EXPECT_GE(picture.closeLeft, 0);
        EXPECT_GE(picture.closeTop, 0);
        EXPECT_LE(picture.closeLeft + picture.closeWidth, picture.width);
        // The button must end within the top quarter: 160 rows at a height of 640, 16 rows at the
        // smallest size.
        EXPECT_LE(picture.closeTop + picture.closeHeight, picture.height / 4) << "in the title bar";
        EXPECT_TRUE(picture.IsCloseAt(picture.closeLeft + picture.closeWidth / 2, picture.closeTop + 1));
        // The right edge is exclusive. With left 10 and width 20, x = 29 is still on the button
        // and x = 30 is not.
        EXPECT_FALSE(picture.IsCloseAt(picture.closeLeft + picture.closeWidth, picture.closeTop));
        EXPECT_FALSE(picture.IsCloseAt(picture.width / 2, picture.height / 2));
        // The bar's colour at its top right corner, the page's white in the lower right corner, the button's
        // colour just inside its rounded left end.
        EXPECT_EQ(PixelAt(picture, picture.width - 1, 0), (std::array<int, 3>{243, 245, 248}));
        EXPECT_EQ(PixelAt(picture, picture.width - 1, picture.height * 3 / 4), (std::array<int, 3>{255, 255, 255}));
        // Of the four sizes just the 64x64 picture is left out, where the button has too few
        // pixels for a dependable sample.
        if (width >= 568)
        {
            // Half the button's height in from the left lies past the curve of a rounded end, so
            // two rows down the sample falls on the button's fill and not on the bar behind it.
            EXPECT_EQ(PixelAt(picture, picture.closeLeft + picture.closeHeight / 2, picture.closeTop + 2),
                      (std::array<int, 3>{47, 123, 246}));
        }
    }
    // An unset and an empty variable both mean that nothing is written, so a normal run leaves no
    // files behind.
    if (const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY"); gallery != nullptr && *gallery != '\0')
    {
        const pellucet::WebPagePicture picture =
            pellucet::DrawWebPage(Page("https://www.tumblecrest.example/news"), 1136, 640);
        std::filesystem::create_directories(gallery);
        // The file is bare pixels with no header, 1136 * 640 * 4 = 2908160 bytes, so a viewer has
        // to be told the size and the four-byte pixel format. Binary mode keeps the bytes from
        // being changed as line ends.
        std::ofstream(std::filesystem::path(gallery) / "pellucet-web-page.rgba", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.rgba.data()),
                   static_cast<std::streamsize>(picture.rgba.size()));
    }
}
} // namespace

// The shown content's picture: the card over the backdrop with its "Close" button where the picture says, at
// the window's size. With ZORVA_SCREEN_GALLERY set to a folder the raw picture is written there as
// "brandrel-content.rgba" (1136x640), to be looked at.

#include "Platform/Ads/BrandrelContentScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{
std::array<int, 3> PixelAt(const brandrel::ContentPicture& picture, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

TEST(BrandrelContentScreenTest, TheCardShowsItsCloseButtonInsideThePictureOverTheBackdrop)
{
    for (const auto& [width, height] : {std::pair{1136, 640}, std::pair{568, 320}, std::pair{10, 10}})
    {
        SCOPED_TRACE(width);
        const brandrel::ContentPicture picture =
            brandrel::DrawContent(brandrel::ShownContent{1, "more_games"}, width, height);
        ASSERT_EQ(picture.width, std::max(width, 64));
        ASSERT_EQ(picture.height, std::max(height, 64));
        ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
        EXPECT_GT(picture.closeWidth, 0);
        EXPECT_GE(picture.closeLeft, 0);
        EXPECT_LE(picture.closeLeft + picture.closeWidth, picture.width);
        EXPECT_LE(picture.closeTop + picture.closeHeight, picture.height);
        EXPECT_TRUE(picture.IsCloseAt(picture.closeLeft + 1, picture.closeTop + picture.closeHeight / 2));
        EXPECT_FALSE(picture.IsCloseAt(picture.closeLeft - 1, picture.closeTop));
        EXPECT_FALSE(picture.IsCloseAt(0, 0));
        // The backdrop at the corner, the button's colour just inside its rounded left end.
        EXPECT_EQ(PixelAt(picture, 0, 0), (std::array<int, 3>{26, 34, 52}));
        if (width >= 568)
        {
            EXPECT_EQ(PixelAt(picture, picture.closeLeft + picture.closeHeight / 2, picture.closeTop + 2),
                      (std::array<int, 3>{47, 123, 246}));
        }
    }
    if (const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY"); gallery != nullptr && *gallery != '\0')
    {
        const brandrel::ContentPicture picture =
            brandrel::DrawContent(brandrel::ShownContent{1, "more_games"}, 1136, 640);
        std::filesystem::create_directories(gallery);
        std::ofstream(std::filesystem::path(gallery) / "brandrel-content.rgba", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture.rgba.data()),
                   static_cast<std::streamsize>(picture.rgba.size()));
    }
}
} // namespace

// The shown content's picture: the card over the backdrop with its "Close" button where the picture says, at
// the window's size. With ZORVA_SCREEN_GALLERY set to a folder the raw picture is written there as
// "brandrel-content.rgba" (1136x640), to be looked at.

#include "Platform/Ads/BrandrelContentScreen.h"
#include "Tests/Platform/Image/NoticeCardChecks.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
TEST(BrandrelContentScreenTest, TheCardShowsItsCloseButtonInsideThePictureOverTheBackdrop)
{
    for (const auto& [width, height] : {std::pair{1136, 640}, std::pair{568, 320}, std::pair{10, 10}})
    {
        SCOPED_TRACE(width);
        const brandrel::ContentPicture picture =
            brandrel::DrawContent(brandrel::ShownContent{1, "more_games"}, width, height);
        ASSERT_NO_FATAL_FAILURE(
            noticecardchecks::ExpectNoticeCard(picture, width, height, {26, 34, 52}, {47, 123, 246}));
    }
    noticecardchecks::KeepRawPicture(brandrel::DrawContent(brandrel::ShownContent{1, "more_games"}, 1136, 640),
                                     "brandrel-content.rgba");
}
} // namespace

// The drawing steps the platform layers' own screens share: sizes that follow the picture's height, the picture
// sized to the window, text broken into lines, and the notice card's frame as its band's decoration sees it
// with the "Close" button at the card's foot.

#include "Platform/Image/ScreenDrawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
TEST(ScreenDrawingTest, SizesFollowTheHeightOfTheDefaultWindow)
{
    EXPECT_EQ(screencanvas::Scale(640)(28.0f), 28);
    EXPECT_EQ(screencanvas::Scale(1280)(28.0f), 56);
    // Rounded to the nearest pixel, halves away from zero.
    EXPECT_EQ(screencanvas::Scale(320)(3.0f), 2);
    EXPECT_EQ(screencanvas::Scale(64)(28.0f), 3);

    screencanvas::ClosablePicture picture;
    screencanvas::SizePicture(picture, 10, 300, 7);
    EXPECT_EQ(picture.width, 64);
    EXPECT_EQ(picture.height, 300);
    ASSERT_EQ(picture.rgba.size(), 64u * 300u * 4u);
    EXPECT_EQ(picture.rgba.front(), 7);
    EXPECT_EQ(picture.rgba.back(), 7);
}

TEST(ScreenDrawingTest, TextBreaksIntoLinesNoWiderThanTheWidthAndALongWordStandsAlone)
{
    if (screencanvas::FontFile(false).empty())
        GTEST_SKIP() << "neither DejaVu Sans nor Liberation Sans is installed";
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    screencanvas::Canvas canvas(64, 64, rgba);
    const int twoWords = canvas.Measure("one two", 24, false);
    ASSERT_GT(twoWords, canvas.Measure("one", 24, false));
    struct Case
    {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", 1000, {}},
        {"  one   two  ", 1000, {"one two"}},
        {"one two three", twoWords, {"one two", "three"}},
        {"one two three", twoWords - 1, {"one", "two", "three"}},
        {"one two three", 1, {"one", "two", "three"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        EXPECT_EQ(screencanvas::WrapText(canvas, c.text, 24, false, c.width), c.lines);
    }
}

TEST(ScreenDrawingTest, TheNoticeCardLiesInTheMiddleWithItsBandOverItsTopAndCloseAtItsFoot)
{
    screencanvas::NoticeCard notice;
    notice.backdrop = {10, 20, 30};
    notice.band = {40, 50, 60};
    notice.height = 440.0f;
    notice.bandHeight = 120.0f;
    notice.title = "Title";
    notice.lines = {{"A line", 66.0f, 34.0f, true, {0, 0, 0}}};
    std::vector<screencanvas::CardFrame> frames;
    notice.decorateBand = [&frames](screencanvas::Canvas&, const screencanvas::Scale&,
                                    const screencanvas::CardFrame& card) { frames.push_back(card); };
    const screencanvas::ClosablePicture picture = screencanvas::DrawNoticeCard(notice, 1136, 640);
    ASSERT_EQ(frames.size(), 1u);
    const screencanvas::CardFrame& card = frames.front();
    // 720 pixels wide at most, in the middle of the picture.
    EXPECT_EQ(card.width, 720);
    EXPECT_EQ(card.height, 440);
    EXPECT_EQ(card.left, (1136 - 720) / 2);
    EXPECT_EQ(card.top, (640 - 440) / 2);
    EXPECT_EQ(card.bandHeight, 120);
    // The button is centred, 40 pixels above the card's foot.
    EXPECT_EQ(picture.closeLeft + picture.closeWidth / 2, 1136 / 2);
    EXPECT_EQ(picture.closeTop + picture.closeHeight, card.top + card.height - 40);
    const auto pixel = [&picture](int x, int y)
    {
        const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * 1136 + static_cast<size_t>(x)) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{10, 20, 30, 255}));
    // The band's lower corners are square; the card below it is white.
    EXPECT_EQ(pixel(card.left, card.top + card.bandHeight - 1), (std::vector<int>{40, 50, 60, 255}));
    EXPECT_EQ(pixel(card.left + 2, card.top + card.bandHeight + 2), (std::vector<int>{255, 255, 255, 255}));

    // At another height the card keeps its proportions; it is never wider than the picture less its margins.
    frames.clear();
    const screencanvas::ClosablePicture narrow = screencanvas::DrawNoticeCard(notice, 320, 1280);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.front().width, 320 - 160);
    EXPECT_EQ(frames.front().height, 880);
    EXPECT_LE(narrow.closeTop + narrow.closeHeight, frames.front().top + frames.front().height);
}
} // namespace

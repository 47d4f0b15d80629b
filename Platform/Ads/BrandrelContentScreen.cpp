/*
 * Fills in a notice card for one piece of shown content and hands it to the shared card drawing,
 * whose picture is returned unchanged. The content's notice flag picks the wording; sizes, colours
 * and the band picture are the same for both. DrawRidge goes along as a callback that paints the
 * band from the frame and scale it is given.
 */
#include "Platform/Ads/BrandrelContentScreen.h"

#include "Platform/Image/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brandrel
{
namespace
{
using screencanvas::Canvas;
using screencanvas::CardFrame;
using screencanvas::Colour;
using screencanvas::Scale;
using screencanvas::palette::kInk;

constexpr Colour kBackdrop{26, 34, 52};
constexpr Colour kBand{47, 123, 246};
constexpr Colour kMuted{110, 116, 128};
constexpr Colour kSnow{226, 236, 250};
constexpr Colour kSlope{160, 190, 230};

// The unit's picture on the band: a snowy ridge, the far one's shadow side behind it.
void DrawRidge(Canvas& canvas, const Scale& px, const CardFrame& card)
{
    for (int column = 0; column < card.width; ++column)
    {
        const float t = static_cast<float>(column) / static_cast<float>(std::max(card.width, 1));
        // At their extremes the two waves keep the ridge between 106 and 178, inside the 190 high
        // band, so every column gets some snow.
        const float ridge = 142.0f + 24.0f * std::sin(t * 6.0f) + 12.0f * std::sin(t * 15.0f + 1.0f);
        canvas.Fill(card.left + column, card.top + px(ridge), 1, card.bandHeight - px(ridge), kSnow);
        const float far = ridge + 18.0f + 10.0f * std::sin(t * 9.0f + 2.0f);
        // The far line runs 8 to 28 below the ridge and is filled after the snow, covering its
        // lower part. It can reach 206, where the fill's height would be negative, hence the test;
        // at column 0 it is about 179 and is drawn.
        if (far < 190.0f)
            canvas.Fill(card.left + column, card.top + px(far), 1, card.bandHeight - px(far), kSlope);
    }
}
} // namespace

ContentPicture DrawContent(const ShownContent& content, int width, int height)
{
    screencanvas::NoticeCard card;
    card.backdrop = kBackdrop;
    card.band = kBand;
    card.height = 520.0f;
    card.bandHeight = 190.0f;
    card.title = "More games";
    card.decorateBand = &DrawRidge;
    if (content.notice)
        // Without the service's account nothing can be loaded: say so, and let the player go back.
        card.lines = {{"Nothing to show here", 66.0f, 34.0f, true, kInk},
                      {"More games can't be shown in this copy", 112.0f, 28.0f, false, kMuted},
                      {"of the game.", 150.0f, 28.0f, false, kMuted}};
    else
        card.lines = {{"Tumblecrest: Night Run", 66.0f, 34.0f, true, kInk},
                      {"Ride the avalanche under the stars.", 112.0f, 28.0f, false, kMuted},
                      {"Placement: " + content.placement, 154.0f, 26.0f, false, kMuted}};
    return screencanvas::DrawNoticeCard(card, width, height);
}
} // namespace brandrel

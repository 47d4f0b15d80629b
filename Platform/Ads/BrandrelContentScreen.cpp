#include "Platform/Ads/BrandrelContentScreen.h"

#include "Platform/Image/ScreenCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brandrel
{
namespace
{
using screencanvas::Canvas;
using screencanvas::Colour;

constexpr Colour kBackdrop{26, 34, 52};
constexpr Colour kCard{255, 255, 255};
constexpr Colour kBand{47, 123, 246};
constexpr Colour kInk{28, 31, 38};
constexpr Colour kMuted{110, 116, 128};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kSnow{226, 236, 250};
constexpr Colour kSlope{160, 190, 230};
} // namespace

ContentPicture DrawContent(const ShownContent& content, int width, int height)
{
    ContentPicture picture;
    picture.width = std::max(width, 64);
    picture.height = std::max(height, 64);
    picture.rgba.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4, 255);
    Canvas canvas(picture.width, picture.height, picture.rgba);
    // Sizes follow the height: 640 pixels is the window's default.
    const float s = static_cast<float>(picture.height) / 640.0f;
    const auto px = [s](float value) { return static_cast<int>(std::lround(value * s)); };
    const int W = picture.width, H = picture.height;

    canvas.Fill(0, 0, W, H, kBackdrop);
    const int cardWidth = std::min(W - px(80), px(720));
    const int cardHeight = px(520);
    const int cardLeft = (W - cardWidth) / 2, cardTop = (H - cardHeight) / 2;
    canvas.Fill(cardLeft, cardTop, cardWidth, cardHeight, kCard, static_cast<float>(px(28)));
    // The unit's picture: a band with a snowy ridge.
    const int bandHeight = px(190);
    canvas.Fill(cardLeft, cardTop, cardWidth, bandHeight, kBand, static_cast<float>(px(28)));
    canvas.Fill(cardLeft, cardTop + bandHeight - px(28), cardWidth, px(28), kBand);
    for (int column = 0; column < cardWidth; ++column)
    {
        const float t = static_cast<float>(column) / static_cast<float>(std::max(cardWidth, 1));
        const float ridge = 142.0f + 24.0f * std::sin(t * 6.0f) + 12.0f * std::sin(t * 15.0f + 1.0f);
        canvas.Fill(cardLeft + column, cardTop + px(ridge), 1, bandHeight - px(ridge), kSnow);
        // The far ridge's shadow side.
        const float far = ridge + 18.0f + 10.0f * std::sin(t * 9.0f + 2.0f);
        if (far < 190.0f)
            canvas.Fill(cardLeft + column, cardTop + px(far), 1, bandHeight - px(far), kSlope);
    }
    const std::string title = "More games";
    const int titleSize = px(46);
    canvas.Text(title, (W - canvas.Measure(title, titleSize, true)) / 2, cardTop + px(78), titleSize, true, kWhite,
                cardWidth - px(40));

    const int textLeft = cardLeft + px(48), textWidth = cardWidth - px(96);
    if (content.notice)
    {
        // Without the service's account nothing can be loaded: say so, and let the player go back.
        canvas.Text("Nothing to show here", textLeft, cardTop + bandHeight + px(66), px(34), true, kInk, textWidth);
        canvas.Text("More games can't be shown in this copy", textLeft, cardTop + bandHeight + px(112), px(28), false,
                    kMuted, textWidth);
        canvas.Text("of the game.", textLeft, cardTop + bandHeight + px(150), px(28), false, kMuted, textWidth);
    }
    else
    {
        canvas.Text("Tumblecrest: Night Run", textLeft, cardTop + bandHeight + px(66), px(34), true, kInk, textWidth);
        canvas.Text("Ride the avalanche under the stars.", textLeft, cardTop + bandHeight + px(112), px(28), false,
                    kMuted, textWidth);
        canvas.Text("Placement: " + content.placement, textLeft, cardTop + bandHeight + px(154), px(26), false, kMuted,
                    textWidth);
    }

    picture.closeWidth = px(240);
    picture.closeHeight = px(76);
    picture.closeLeft = (W - picture.closeWidth) / 2;
    picture.closeTop = cardTop + cardHeight - px(40) - picture.closeHeight;
    canvas.Fill(picture.closeLeft, picture.closeTop, picture.closeWidth, picture.closeHeight, kBand,
                static_cast<float>(px(38)));
    const std::string close = "Close";
    const int closeSize = px(32);
    canvas.Text(close, (W - canvas.Measure(close, closeSize, true)) / 2, picture.closeTop + px(50), closeSize, true,
                kWhite);
    return picture;
}
} // namespace brandrel

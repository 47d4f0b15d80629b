#include "Platform/StoreKit/StoreKitPageScreen.h"

#include "Platform/Image/ScreenCanvas.h"

#include <algorithm>
#include <cmath>

namespace storekit
{
namespace
{
using screencanvas::Canvas;
using screencanvas::Colour;

constexpr Colour kBackdrop{24, 28, 36};
constexpr Colour kCard{255, 255, 255};
constexpr Colour kBand{30, 136, 229};
constexpr Colour kInk{28, 31, 38};
constexpr Colour kMuted{110, 116, 128};
constexpr Colour kWhite{255, 255, 255};
} // namespace

std::string ProductLine(const ShownPage& page)
{
    return page.productId.empty() ? std::string("No product named") : "Product " + page.productId;
}

PagePicture DrawStorePage(const ShownPage& page, int width, int height)
{
    PagePicture picture;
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
    const int cardHeight = px(440);
    const int cardLeft = (W - cardWidth) / 2, cardTop = (H - cardHeight) / 2;
    canvas.Fill(cardLeft, cardTop, cardWidth, cardHeight, kCard, static_cast<float>(px(28)));
    // The store's title band, its lower corners square.
    const int bandHeight = px(120);
    canvas.Fill(cardLeft, cardTop, cardWidth, bandHeight, kBand, static_cast<float>(px(28)));
    canvas.Fill(cardLeft, cardTop + bandHeight - px(28), cardWidth, px(28), kBand);
    const std::string title = "Store";
    const int titleSize = px(46);
    canvas.Text(title, (W - canvas.Measure(title, titleSize, true)) / 2, cardTop + px(78), titleSize, true, kWhite,
                cardWidth - px(40));

    const int textLeft = cardLeft + px(48), textWidth = cardWidth - px(96);
    canvas.Text(ProductLine(page), textLeft, cardTop + bandHeight + px(66), px(34), true, kInk, textWidth);
    canvas.Text("The store can't be reached from this copy", textLeft, cardTop + bandHeight + px(112), px(28), false,
                kMuted, textWidth);
    canvas.Text("of the game.", textLeft, cardTop + bandHeight + px(150), px(28), false, kMuted, textWidth);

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
} // namespace storekit

#pragma once
// What the platform layers' own screens (drawn on ScreenCanvas.h) have in common: the picture sized to the
// window, sizes that follow its height, text centred in a span or broken into lines, the page under a title
// bar, and the notice card (a card with a title band, a few lines and a "Close" button at its foot) that the
// store's page and the ads service's content are. The screens keep their own colours and contents.

#include "Platform/Image/ClosablePicture.h"
#include "Platform/Image/ScreenCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace screencanvas
{
// The colours the platform's screens share: their text, the white of cards and captions, the rules between
// their parts and the accent of their buttons.
namespace palette
{
constexpr Colour kInk{28, 31, 38};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kRule{200, 204, 210};
constexpr Colour kAccent{47, 123, 246};
} // namespace palette

// Sizes on a screen follow its height: a size is given for the window's default height of 640 pixels.
class Scale
{
  public:
    explicit Scale(int height) : m_Factor(static_cast<float>(height) / 640.0f) {}
    // The size in pixels at this height, rounded to the nearest pixel.
    int operator()(float value) const { return static_cast<int>(std::lround(value * m_Factor)); }

  private:
    float m_Factor;
};

// Gives the picture (any record with `width`, `height` and RGBA `rgba`) the size, at least 64 x 64, every byte
// of its pixels `fill`.
template <typename Picture> void SizePicture(Picture& picture, int width, int height, uint8_t fill = 255)
{
    picture.width = std::max(width, 64);
    picture.height = std::max(height, 64);
    picture.rgba.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4, fill);
}

// Draws the text centred in the span of `width` pixels from `left`, cut at `maxWidth` as Canvas::Text cuts.
void CentredText(Canvas& canvas, const std::string& text, int left, int width, int baseline, int size, bool bold,
                 Colour colour, int maxWidth = 1 << 20);

// The text broken into lines no wider than `width` at the size (a word wider than that gets a line of its own).
std::vector<std::string> WrapText(Canvas& canvas, const std::string& text, int size, bool bold, int width);

// Fills the picture of `width` x `height` pixels with the page's colour under a bar of `barHeight` pixels
// across its top, a rule below the bar.
void DrawBarredPage(Canvas& canvas, const Scale& px, int width, int height, int barHeight, Colour page, Colour bar,
                    Colour rule);

// Where a notice card lies on its picture, in pixels.
struct CardFrame
{
    int left = 0, top = 0, width = 0, height = 0;
    int bandHeight = 0; // the title band over the card's top
};

// A line of a notice card's text, below its band.
struct NoticeLine
{
    std::string text;
    float below = 0.0f; // the baseline's distance below the band (at 640 pixels high)
    float size = 0.0f;  // the letters' size (at 640 pixels high)
    bool bold = false;
    Colour colour{0, 0, 0};
};

// A card in the middle of a backdrop that fills the picture: a band of colour over its top with the title,
// the lines below, and a "Close" button in the band's colour at the card's foot. Sizes are at 640 pixels high.
struct NoticeCard
{
    Colour backdrop{0, 0, 0};
    Colour band{0, 0, 0};
    float height = 440.0f;
    float bandHeight = 120.0f;
    std::string title;
    std::vector<NoticeLine> lines;
    // Draws a picture over the band, before the title goes on it (optional).
    std::function<void(Canvas&, const Scale&, const CardFrame&)> decorateBand;
};

// The notice card's picture at the size (pixels; at least 64 x 64), with its "Close" button.
ClosablePicture DrawNoticeCard(const NoticeCard& notice, int width, int height);
} // namespace screencanvas

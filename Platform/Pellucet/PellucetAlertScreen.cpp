#include "Platform/Pellucet/PellucetAlertScreen.h"

#include "Platform/Image/ScreenCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pellucet
{
namespace
{
using screencanvas::Canvas;
using screencanvas::Colour;

constexpr Colour kAlertCard{250, 250, 252};
constexpr Colour kAlertRule{200, 204, 210};
constexpr Colour kAlertAccent{47, 123, 246};
constexpr Colour kAlertInk{28, 31, 38};
constexpr Colour kAlertMuted{96, 102, 114};
constexpr Colour kAlertWhite{255, 255, 255};
// How much of the game shows through around the card.
constexpr uint8_t kAlertDimAlpha = 128;

// The text broken into lines no wider than `width` (a word wider than that gets a line of its own).
std::vector<std::string> WrapAlertText(Canvas& canvas, const std::string& text, int size, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size())
    {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && canvas.Measure(longer, size, false) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = longer;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
} // namespace

AlertPicture DrawAlert(const PendingView& alert, int width, int height)
{
    AlertPicture picture;
    picture.width = std::max(width, 64);
    picture.height = std::max(height, 64);
    const int W = picture.width, H = picture.height;
    // Black everywhere, see-through around the card.
    picture.rgba.assign(static_cast<size_t>(W) * static_cast<size_t>(H) * 4, 0);
    Canvas canvas(W, H, picture.rgba);
    const float s = static_cast<float>(H) / 640.0f;
    const auto px = [s](float value) { return std::max(1, static_cast<int>(std::lround(value * s))); };

    const int cardWidth = std::min(W - px(40), px(560));
    const int inner = cardWidth - px(64);
    const std::vector<std::string> message = WrapAlertText(canvas, alert.message, px(24), inner);
    const size_t shownLines = std::min<size_t>(message.size(), 6);
    const int buttonHeight = px(60);
    const int cardHeight =
        std::min(H - px(40), px(40) + px(40) + static_cast<int>(shownLines) * px(34) + px(30) + buttonHeight + px(28));
    const int cardLeft = (W - cardWidth) / 2;
    const int cardTop = (H - cardHeight) / 2;
    const float radius = static_cast<float>(px(24));
    canvas.Fill(cardLeft, cardTop, cardWidth, cardHeight, kAlertCard, radius);

    int baseline = cardTop + px(56);
    const int titleSize = px(30);
    canvas.Text(alert.title, cardLeft + (cardWidth - std::min(canvas.Measure(alert.title, titleSize, true), inner)) / 2,
                baseline, titleSize, true, kAlertInk, inner);
    for (size_t i = 0; i < shownLines; ++i)
    {
        baseline += px(34);
        const int lineWidth = std::min(canvas.Measure(message[i], px(24), false), inner);
        canvas.Text(message[i], cardLeft + (cardWidth - lineWidth) / 2, baseline, px(24), false, kAlertMuted, inner);
    }

    // The buttons share the row below the text, in index order from the left.
    const int rowTop = cardTop + cardHeight - px(28) - buttonHeight;
    canvas.Fill(cardLeft, rowTop - px(16), cardWidth, px(2), kAlertRule);
    const int count = static_cast<int>(alert.buttons.size());
    const int gap = px(16);
    const int rowLeft = cardLeft + px(32);
    const int buttonWidth = count > 0 ? std::max((inner - gap * (count - 1)) / count, 1) : 0;
    for (int i = 0; i < count; ++i)
    {
        AlertPicture::Button button;
        button.left = rowLeft + i * (buttonWidth + gap);
        button.top = rowTop;
        button.width = buttonWidth;
        button.height = buttonHeight;
        canvas.Fill(button.left, button.top, button.width, button.height, kAlertAccent, static_cast<float>(px(30)));
        const std::string& title = alert.buttons[static_cast<size_t>(i)];
        const int size = px(26);
        const int textWidth = std::min(canvas.Measure(title, size, true), buttonWidth - px(16));
        canvas.Text(title, button.left + (buttonWidth - textWidth) / 2, button.top + px(40), size, true, kAlertWhite,
                    buttonWidth - px(16));
        picture.buttons.push_back(button);
    }

    // Opaque where the canvas drew (it makes those pixels opaque), dimmed black elsewhere.
    for (size_t at = 3; at < picture.rgba.size(); at += 4)
        if (picture.rgba[at] != 255)
            picture.rgba[at] = kAlertDimAlpha;
    return picture;
}
} // namespace pellucet

/*
 * Builds shared page parts and a complete notice picture on top of the canvas primitives. Layout
 * lengths go through a scale made from the picture's height, and each later fill covers what lies
 * beneath it. The notice picture is returned with the rectangle of its button, which hit tests
 * rely on.
 */
#include "Platform/Image/ScreenDrawing.h"

namespace screencanvas
{
void CentredText(Canvas& canvas, const std::string& text, int left, int width, int baseline, int size, bool bold,
                 Colour colour, int maxWidth)
{
    canvas.Text(text, left + (width - canvas.Measure(text, size, bold)) / 2, baseline, size, bold, colour, maxWidth);
}

std::vector<std::string> WrapText(Canvas& canvas, const std::string& text, int size, bool bold, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size())
    {
        // Only spaces separate words; a failed search gives the end of the text, and end + 1 then
        // stops the loop. Repeated spaces yield empty words, which are skipped.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // A word that is too wide by itself gets its own line unbroken. At a width of 100, "aa bb"
        // measuring 90 stays together, and if "aa bb cc" measures 140, "cc" starts the next line.
        if (!line.empty() && canvas.Measure(longer, size, bold) > width)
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

void DrawBarredPage(Canvas& canvas, const Scale& px, int width, int height, int barHeight, Colour page, Colour bar,
                    Colour rule)
{
    canvas.Fill(0, 0, width, height, page);
    canvas.Fill(0, 0, width, barHeight, bar);
    // The rule lies directly below the bar and keeps at least one pixel in a small picture.
    canvas.Fill(0, barHeight, width, std::max(1, px(2)), rule);
}

ClosablePicture DrawNoticeCard(const NoticeCard& notice, int width, int height)
{
    ClosablePicture picture;
    SizePicture(picture, width, height);
    Canvas canvas(picture.width, picture.height, picture.rgba);
    const Scale px(picture.height);
    const int W = picture.width, H = picture.height;

    canvas.Fill(0, 0, W, H, notice.backdrop);
    CardFrame card;
    card.width = std::min(W - px(80), px(720));
    card.height = px(notice.height);
    card.left = (W - card.width) / 2;
    card.top = (H - card.height) / 2;
    canvas.Fill(card.left, card.top, card.width, card.height, palette::kWhite, static_cast<float>(px(28)));
    // The title band, its lower corners square.
    card.bandHeight = px(notice.bandHeight);
    canvas.Fill(card.left, card.top, card.width, card.bandHeight, notice.band, static_cast<float>(px(28)));
    // This strip is as high as the corner radius, so it squares off exactly the band's rounded
    // lower corners.
    canvas.Fill(card.left, card.top + card.bandHeight - px(28), card.width, px(28), notice.band);
    // Runs after the band is filled and before the title, so the title stays on top of the
    // decoration.
    if (notice.decorateBand)
        notice.decorateBand(canvas, px, card);
    CentredText(canvas, notice.title, 0, W, card.top + px(78), px(46), true, palette::kWhite, card.width - px(40));

    const int textLeft = card.left + px(48), textWidth = card.width - px(96);
    for (const NoticeLine& line : notice.lines)
        canvas.Text(line.text, textLeft, card.top + card.bandHeight + px(line.below), px(line.size), line.bold,
                    line.colour, textWidth);

    picture.closeWidth = px(240);
    picture.closeHeight = px(76);
    picture.closeLeft = (W - picture.closeWidth) / 2;
    picture.closeTop = card.top + card.height - px(40) - picture.closeHeight;
    canvas.Fill(picture.closeLeft, picture.closeTop, picture.closeWidth, picture.closeHeight, notice.band,
                static_cast<float>(px(38)));
    // Centring over the full width matches the button, which is itself centred in the picture.
    CentredText(canvas, "Close", 0, W, picture.closeTop + px(50), px(32), true, palette::kWhite);
    return picture;
}
} // namespace screencanvas

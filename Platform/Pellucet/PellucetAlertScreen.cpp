/*
 * Lays out a pending view as a card and paints it into an RGBA picture. DrawAlert first settles
 * the text lines and field count, since the card's height follows from them, then works downwards
 * from the title through the message to the fields, while the button row is anchored to the card's
 * bottom edge. Button rectangles are recorded as they are painted, so AlertPicture::ButtonAt tests
 * the same areas the player sees. Transparency is settled last, in one pass over the alpha bytes,
 * and therefore has to stay after all drawing.
 */
#include "Platform/Pellucet/PellucetAlertScreen.h"

#include "Platform/Image/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace pellucet
{
namespace
{
using screencanvas::Canvas;
using screencanvas::Colour;
using namespace screencanvas::palette;
using screencanvas::WrapText;

constexpr Colour kAlertCard{250, 250, 252};
constexpr Colour kAlertMuted{96, 102, 114};
// How much of the game shows through around the card.
constexpr uint8_t kAlertDimAlpha = 128;
} // namespace

// A composer's captions are fixed, whatever view.buttons holds: index 0 is Cancel and 1 is Send.
// DrawAlert takes its captions from here, so button indices agree with this list.
std::vector<std::string> CardButtons(const PendingView& view)
{
    if (view.kind == ViewKind::kMailComposer || view.kind == ViewKind::kSmsComposer)
        return {"Cancel", "Send"};
    return view.buttons;
}

AlertPicture DrawAlert(const PendingView& alert, int width, int height, const std::vector<std::string>& typed,
                       int focusedField)
{
    AlertPicture picture;
    // Black everywhere, see-through around the card.
    screencanvas::SizePicture(picture, width, height, 0);
    // The layout uses the picture's own size rather than the arguments, so the canvas matches the
    // buffer it paints into.
    const int W = picture.width, H = picture.height;
    Canvas canvas(W, H, picture.rgba);
    const screencanvas::Scale scale(H);
    // Turns a design length into pixels by the window's height. The floor of one pixel keeps thin
    // parts, such as the rule above the buttons, from vanishing in a small window.
    const auto px = [&scale](float value) { return std::max(1, scale(value)); };

    const bool composer = alert.kind == ViewKind::kMailComposer || alert.kind == ViewKind::kSmsComposer;
    const std::string title = alert.kind == ViewKind::kMailComposer  ? "New Mail"
                              : alert.kind == ViewKind::kSmsComposer ? "New Message"
                                                                     : alert.title;
    // A narrow window limits the card to its width less a margin. At a scale of 1 and W = 1280 a
    // composer gets min(1240, 760) = 760, and inner is 696, which leaves 32 of padding on each
    // side.
    const int cardWidth = std::min(W - px(40), composer ? px(760) : px(560));
    const int inner = cardWidth - px(64);
    std::vector<std::string> message;
    if (composer)
    {
        const auto join = [](const std::vector<std::string>& parts)
        {
            // The separator depends on the text so far being non-empty: {"a", "b"} gives "a, b",
            // and an empty first part adds no leading comma.
            std::string text;
            for (const std::string& part : parts)
                text += (text.empty() ? "" : ", ") + part;
            return text;
        };
        message.push_back("To: " + (alert.kind == ViewKind::kMailComposer ? alert.to : join(alert.recipients)));
        if (alert.kind == ViewKind::kMailComposer)
            message.push_back("Subject: " + alert.subject);
        if (!alert.attachmentName.empty())
            message.push_back("Attached: " + alert.attachmentName);
        // An HTML body shows its text: the tags go (the card shows no markup).
        std::string body;
        bool inTag = false;
        for (const char c : alert.body)
        {
            // "<b>Hi</b>" comes out as "Hi". A '>' outside a tag is kept as text, and without
            // isHtml inTag never becomes true, so the body passes unchanged.
            if (alert.isHtml && (c == '<' || (inTag && c == '>')))
                inTag = c == '<';
            else if (!inTag)
                body += c;
        }
        for (const std::string& line : WrapText(canvas, body, px(24), false, inner))
            message.push_back(line);
    }
    else
        message = WrapText(canvas, alert.message, px(24), false, inner);
    // Lines past the cap are neither drawn nor counted in the card's height.
    const size_t shownLines = std::min<size_t>(message.size(), composer ? 8 : 6);
    // A prompt without placeholders still gets one field to type into; other kinds get none.
    const int fields =
        alert.kind == ViewKind::kPrompt ? static_cast<int>(std::max<size_t>(alert.placeholders.size(), 1)) : 0;
    const int fieldHeight = px(52);
    const int buttonHeight = px(60);
    // At a scale of 1, a two-line alert takes 40 + 40 + 2 * 34 + 30 + 60 + 28 = 266, and each
    // prompt field would add 52 + 12 = 64.
    const int cardHeight = std::min(H - px(40), px(40) + px(40) + static_cast<int>(shownLines) * px(34) +
                                                    fields * (fieldHeight + px(12)) + px(30) + buttonHeight + px(28));
    const int cardLeft = (W - cardWidth) / 2;
    const int cardTop = (H - cardHeight) / 2;
    const float radius = static_cast<float>(px(24));
    canvas.Fill(cardLeft, cardTop, cardWidth, cardHeight, kAlertCard, radius);

    int baseline = cardTop + px(56);
    const int titleSize = px(30);
    // Clamping the measured width to inner makes an overlong title start at the card's padding
    // instead of left of it.
    canvas.Text(title, cardLeft + (cardWidth - std::min(canvas.Measure(title, titleSize, true), inner)) / 2, baseline,
                titleSize, true, kInk, inner);
    for (size_t i = 0; i < shownLines; ++i)
    {
        baseline += px(34);
        // A composer's lines start at the left, as a message does; an alert's are centred.
        const int lineWidth = std::min(canvas.Measure(message[i], px(24), false), inner);
        const int left = composer ? cardLeft + px(32) : cardLeft + (cardWidth - lineWidth) / 2;
        canvas.Text(message[i], left, baseline, px(24), false, kAlertMuted, inner);
    }
    // A prompt's fields: what was typed, else the placeholder in grey.
    int fieldTop = baseline + px(20);
    for (int i = 0; i < fields; ++i)
    {
        const bool focused = i == focusedField;
        // Painted before the white field and slightly larger on all sides, so only a ring of it
        // stays visible. An index that matches no field, such as -1, outlines none.
        if (focused)
            canvas.Fill(cardLeft + px(30), fieldTop - px(2), inner + px(4), fieldHeight + px(4), kAccent,
                        static_cast<float>(px(12)));
        canvas.Fill(cardLeft + px(32), fieldTop, inner, fieldHeight, kWhite, static_cast<float>(px(10)));
        // The typed list may be shorter than the number of fields; a missing entry counts as
        // empty.
        std::string text = static_cast<size_t>(i) < typed.size() ? typed[static_cast<size_t>(i)] : std::string();
        // The second of two fields is the password's (a name and a password): a dot stands for each character.
        if (i == 1)
        {
            std::string dots;
            // Skips UTF-8 continuation bytes (10xxxxxx), so a two-byte character such as C3 A9
            // yields one dot, not two.
            for (const char c : text)
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                    dots += "\xE2\x80\xA2";
            text = dots;
        }
        const std::string placeholder =
            static_cast<size_t>(i) < alert.placeholders.size() ? alert.placeholders[static_cast<size_t>(i)] : "";
        // Masking touched only the typed text, so an empty password field still shows its
        // placeholder in readable form.
        canvas.Text(text.empty() ? placeholder : text, cardLeft + px(48), fieldTop + px(35), px(24), false,
                    text.empty() ? kRule : kInk, inner - px(32));
        fieldTop += fieldHeight + px(12);
    }

    // The buttons share the row below the text, in index order from the left.
    const int rowTop = cardTop + cardHeight - px(28) - buttonHeight;
    canvas.Fill(cardLeft, rowTop - px(16), cardWidth, px(2), kRule);
    const std::vector<std::string> titles = CardButtons(alert);
    const int count = static_cast<int>(titles.size());
    const int gap = px(16);
    const int rowLeft = cardLeft + px(32);
    // With inner = 496 and a gap of 16, two buttons get (496 - 16) / 2 = 240 each. The count test
    // avoids dividing by zero when there are no buttons.
    const int buttonWidth = count > 0 ? std::max((inner - gap * (count - 1)) / count, 1) : 0;
    for (int i = 0; i < count; ++i)
    {
        AlertPicture::Button button;
        button.left = rowLeft + i * (buttonWidth + gap);
        button.top = rowTop;
        button.width = buttonWidth;
        button.height = buttonHeight;
        canvas.Fill(button.left, button.top, button.width, button.height, kAccent, static_cast<float>(px(30)));
        const std::string& caption = titles[static_cast<size_t>(i)];
        const int size = px(26);
        const int textWidth = std::min(canvas.Measure(caption, size, true), buttonWidth - px(16));
        canvas.Text(caption, button.left + (buttonWidth - textWidth) / 2, button.top + px(40), size, true, kWhite,
                    buttonWidth - px(16));
        // Pushed in caption order, so the index ButtonAt returns is also the index into
        // CardButtons.
        picture.buttons.push_back(button);
    }

    // Opaque where the canvas drew (it makes those pixels opaque), dimmed black elsewhere.
    for (size_t at = 3; at < picture.rgba.size(); at += 4)
        if (picture.rgba[at] != 255)
            picture.rgba[at] = kAlertDimAlpha;
    return picture;
}
} // namespace pellucet

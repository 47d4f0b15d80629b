/*
 * Turns a pending web page into a picture, using a fixed set of pages held in memory instead of
 * loading anything. DrawWebPage takes the address from the view, and WebPageFor reduces it with
 * PageKey and looks it up in KnownPages. An address that is no web address, or is not in the set,
 * gets a page of its own that says so, which means there is always something to draw. The picture
 * also carries the rectangle of its Close button, set from the same numbers that draw it.
 */
#include "Platform/Pellucet/PellucetWebPageScreen.h"

#include "Platform/Image/ScreenDrawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace pellucet
{
namespace
{
using screencanvas::Canvas;
using screencanvas::CentredText;
using screencanvas::Colour;
using namespace screencanvas::palette;
using screencanvas::WrapText;

constexpr Colour kPage{255, 255, 255};
constexpr Colour kBar{243, 245, 248};
constexpr Colour kField{226, 230, 236};
constexpr Colour kMuted{96, 102, 114};

// The pages of the in-process set, by address without its scheme and trailing slashes.
struct KnownPage
{
    const char* address;
    WebPageContent content;
};

// Built on the first call and shared afterwards. Each address must be written the way PageKey
// returns it, with a lower-case host, no scheme and no trailing slash, or the comparison in
// WebPageFor will never match it.
const std::vector<KnownPage>& KnownPages()
{
    static const std::vector<KnownPage> pages = {
        {"www.tumblecrest.example/news",
         {"Tumblecrest News",
          {{"Starry Night is here", "A new slope theme: ride under the stars. Pick it under Themes in the main menu."},
           {"Beat your best",
            "Every run's score goes to the Best runs board. Tap Scores in the menu to see where you stand."},
           {"A gift every day", "Come back each day for coins. Six days in a row bring the biggest gift."}}}},
        {"www.tumblecrest.example",
         {"Tumblecrest",
          {{"A downhill skiing game", "Tap and hold to jump, land clean, and stay ahead of the avalanche."},
           {"News", "The latest from the slopes is on the news page."}}}},
    };
    return pages;
}

// The address without "http://" or "https://" and without trailing slashes; empty for any other scheme.
std::string PageKey(const std::string& url)
{
    const auto lower = [](std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::string rest;
    // The scheme is matched in any letter case. A bare scheme with nothing after it fails the size
    // test and leaves rest empty, just as an unknown scheme does.
    for (const std::string scheme : {"https://", "http://"})
        if (url.size() > scheme.size() && lower(url.substr(0, scheme.size())) == scheme)
        {
            rest = url.substr(scheme.size());
            break;
        }
    while (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    // The host is not case-sensitive; the path is.
    const size_t slash = std::min(rest.find('/'), rest.size());
    // With no slash, find gives npos and min turns it into the full length, so the whole text
    // counts as host and the second substr is empty. "HOST/News" becomes "host/News".
    return lower(rest.substr(0, slash)) + rest.substr(slash);
}
} // namespace

WebPageContent WebPageFor(const std::string& url)
{
    const std::string key = PageKey(url);
    // An empty key covers both an address with another scheme and one with no host or path left
    // after the scheme.
    if (key.empty())
        return {"This address can't be opened",
                {{"Not a web page", "Only web addresses (http and https) open in the game's web view."}}};
    // The match is exact, so a query or a further path segment after a known address leads to the
    // fallback page below.
    for (const KnownPage& page : KnownPages())
        if (key == page.address)
            return page.content;
    return {"This page can't be shown",
            {{"Not reachable from the game", "The game shows its own pages only, and this is not one of them."}}};
}

WebPagePicture DrawWebPage(const PendingView& page, int width, int height)
{
    WebPagePicture picture;
    screencanvas::SizePicture(picture, width, height);
    Canvas canvas(picture.width, picture.height, picture.rgba);
    // Layout numbers go through this scale, which is built from the picture's height, so the page
    // keeps its proportions at other sizes. Width only affects the address field, the column and
    // the centring.
    const screencanvas::Scale px(picture.height);
    const int W = picture.width, H = picture.height;

    // The title bar: "Close", then the address in its field.
    const int barHeight = px(88);
    screencanvas::DrawBarredPage(canvas, px, W, H, barHeight, kPage, kBar, kRule);
    // The rectangle is stored in the picture before it is drawn, so the button's place can be read
    // from the result and matches what is seen.
    picture.closeLeft = px(16);
    picture.closeWidth = px(150);
    picture.closeHeight = px(60);
    picture.closeTop = (barHeight - picture.closeHeight) / 2;
    canvas.Fill(picture.closeLeft, picture.closeTop, picture.closeWidth, picture.closeHeight, kAccent,
                static_cast<float>(px(30)));
    CentredText(canvas, "Close", picture.closeLeft, picture.closeWidth, picture.closeTop + px(40), px(28), true,
                kWhite);
    const int fieldLeft = picture.closeLeft + picture.closeWidth + px(20);
    // A narrow picture could leave no room to the right of the button; the field is then kept one
    // pixel wide instead of negative.
    const int fieldWidth = std::max(W - px(20) - fieldLeft, 1);
    const int fieldHeight = px(52);
    const int fieldTop = (barHeight - fieldHeight) / 2;
    canvas.Fill(fieldLeft, fieldTop, fieldWidth, fieldHeight, kField, static_cast<float>(px(14)));
    canvas.Text(page.url, fieldLeft + px(20), fieldTop + px(35), px(24), false, kInk, fieldWidth - px(40));

    // The page: its heading with a rule, then each section's title and paragraph.
    const WebPageContent content = WebPageFor(page.url);
    // The column leaves 60 units on either side until it reaches 880, and beyond that it stays
    // centred with wider margins.
    const int columnWidth = std::min(W - px(120), px(880));
    const int left = (W - columnWidth) / 2;
    // From here baseline runs down the page and is moved on before each text is drawn. Before
    // scaling, the heading sits at 88 + 74 = 162, the rule at 184 and the first section title at
    // 244.
    int baseline = barHeight + px(74);
    canvas.Text(content.heading, left, baseline, px(44), true, kInk, columnWidth);
    baseline += px(22);
    canvas.Fill(left, baseline, std::min(px(120), columnWidth), std::max(1, px(5)), kAccent);
    baseline += px(20);
    const int footerTop = H - px(56);
    for (const WebPageContent::Section& section : content.sections)
    {
        // A title that would pass the footer's rule ends the page, so sections that don't fit are
        // left out.
        if (baseline + px(40) > footerTop)
            break;
        baseline += px(40);
        canvas.Text(section.title, left, baseline, px(30), true, kInk, columnWidth);
        for (const std::string& line : WrapText(canvas, section.text, px(24), false, columnWidth))
        {
            // This break leaves only the paragraph. The baseline is by then so low that the title
            // check, which needs more room than a line does, stops the outer loop as well.
            if (baseline + px(34) > footerTop)
                break;
            baseline += px(34);
            canvas.Text(line, left, baseline, px(24), false, kMuted, columnWidth);
        }
        baseline += px(12);
    }

    canvas.Fill(0, footerTop, W, std::max(1, px(2)), kRule);
    CentredText(canvas, "Tap Close to go back to the game", 0, W, footerTop + px(36), px(22), false, kMuted,
                W - px(40));
    return picture;
}
} // namespace pellucet

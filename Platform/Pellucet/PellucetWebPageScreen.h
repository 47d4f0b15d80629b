#pragma once
// The full-screen web page as the player sees it. This platform has no browser and the game never goes to the
// network for it: the page comes from a small in-process set of pages (the game's news page; any other web
// address shows that it cannot be reached from here). The picture has a title bar with a "Close" button and
// the page's address, and the page below it. Drawn in software into an RGBA picture of the window's size; the
// shell lays the picture over its window while the page is shown.

#include "Platform/Image/ClosablePicture.h"
#include "Platform/Pellucet/PellucetService.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pellucet
{
// A page of the in-process set: a heading, then sections of a title and a paragraph.
struct WebPageContent
{
    struct Section
    {
        std::string title;
        std::string text;
    };
    std::string heading;
    std::vector<Section> sections;
};

// The page the address shows. Only http and https addresses are pages; the address is only looked up, never
// fetched.
WebPageContent WebPageFor(const std::string& url);

using WebPagePicture = screencanvas::ClosablePicture;

// The pending web page's picture at the size (pixels; at least 64 x 64).
WebPagePicture DrawWebPage(const PendingView& page, int width, int height);
} // namespace pellucet

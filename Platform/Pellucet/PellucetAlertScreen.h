#pragma once
// An alert of the device-utilities plugin (a plain alert or a review prompt), a text prompt or a mail or text
// message composer as the player sees it: a card in the middle of the window with the title, the message (a
// composer's recipients, subject and text), a prompt's fields and a row of buttons, over the game dimmed
// behind it. Drawn in software into an RGBA picture of the window's size (the dimmed part half transparent);
// the shell lays the picture over its window while the view is pending.

#include "Platform/Pellucet/PellucetService.h"

#include <cstdint>
#include <vector>

namespace pellucet
{
struct AlertPicture
{
    struct Button
    {
        int left = 0, top = 0, width = 0, height = 0;
    };
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;   // width * height * 4 bytes, rows top to bottom
    std::vector<Button> buttons; // in the alert's index order

    // The index of the button at the point (pixels from the top left), or -1.
    int ButtonAt(double x, double y) const
    {
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const Button& b = buttons[i];
            if (x >= b.left && y >= b.top && x < b.left + b.width && y < b.top + b.height)
                return static_cast<int>(i);
        }
        return -1;
    }
};

// The buttons a card shows, in index order: an alert's and a prompt's own, a composer's "Cancel" and "Send".
std::vector<std::string> CardButtons(const PendingView& view);

// The pending view's picture at the size (pixels; at least 64 x 64). An alert without buttons gets none. A
// prompt's fields show the texts typed into them (their placeholders while empty; the second of two, the
// password's, a dot for each character), the focused one outlined.
AlertPicture DrawAlert(const PendingView& alert, int width, int height, const std::vector<std::string>& typed = {},
                       int focusedField = 0);
} // namespace pellucet

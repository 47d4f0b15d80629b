#pragma once
// An alert of the device-utilities plugin (a plain alert or a review prompt) as the player sees it: a card in
// the middle of the window with the title, the message and a row of buttons, over the game dimmed behind
// it. Drawn in software into an RGBA picture of the window's size (the dimmed part half transparent); the
// shell lays the picture over its window while the alert is pending.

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

// The pending alert's picture at the size (pixels; at least 64 x 64). An alert without buttons gets none.
AlertPicture DrawAlert(const PendingView& alert, int width, int height);
} // namespace pellucet

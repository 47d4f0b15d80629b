#pragma once
// The platform's own game network screens as the player sees them: the leaderboard (the ranks, aliases and
// scores of its table, the local player's row marked) and the achievements (each title with its progress),
// under a bar with the screen's title and the "Done" button that hands the screen back to the game. Drawn
// in software into an RGBA picture of the window's size from what the network holds now; the shell lays
// the picture over its window while the view is presented.
//
// Letters come from the system's DejaVu Sans (Liberation Sans when it is missing); without either the
// screen is drawn without its texts.

#include "Platform/GameNetwork/GameNetwork.h"

#include <cstdint>
#include <vector>

namespace gamenet
{
struct ScreenImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
    // The "Done" button, in pixels from the top left corner.
    int doneLeft = 0, doneTop = 0, doneWidth = 0, doneHeight = 0;

    bool IsDoneAt(double x, double y) const
    {
        return x >= doneLeft && y >= doneTop && x < doneLeft + doneWidth && y < doneTop + doneHeight;
    }
};

// The screen of the presented view, drawn at the size (pixels; at least 64 x 64).
ScreenImage DrawGameView(const Service& service, const GameViewController& view, int width, int height);
} // namespace gamenet

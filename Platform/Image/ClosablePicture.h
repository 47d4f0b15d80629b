#pragma once
// A screen the platform layers draw themselves (ScreenCanvas.h) with its "Close" button, as the shell lays it
// over its window.

#include <cstdint>
#include <vector>

namespace screencanvas
{
struct ClosablePicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
    // The "Close" button, in pixels from the top left corner.
    int closeLeft = 0, closeTop = 0, closeWidth = 0, closeHeight = 0;

    bool IsCloseAt(double x, double y) const
    {
        return x >= closeLeft && y >= closeTop && x < closeLeft + closeWidth && y < closeTop + closeHeight;
    }
};
} // namespace screencanvas

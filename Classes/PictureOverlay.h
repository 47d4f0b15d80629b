#pragma once
// The pictures the platform layers draw themselves (the game network's screens, the ads service's content),
// laid over the shell's window: written as a PNG file, shown by an image view over the whole window, and the
// window points of a touch turned into the picture's pixels.

#include "Platform/Shell/OverlayViews.h"
#include "Platform/Shell/ShellWindow.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The file in the caches folder (the temporary folder when there is none) that holds the picture.
std::string OverlayPictureFile(const char* name);
// Writes the picture (RGBA, rows top to bottom) to the file and shows it on the view over the whole window.
void ShowPictureOverWindow(shell::ImageView& view, shell::Window& window, int width, int height,
                           const std::vector<uint8_t>& rgba, const std::string& file);
// The window point in the shown picture's pixels.
std::pair<double, double> PicturePoint(const shell::ImageView& view, int pictureWidth, int pictureHeight, float x,
                                       float y);

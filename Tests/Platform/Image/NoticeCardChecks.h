#pragma once
// What every notice card's picture (ScreenDrawing.h) shows at any size, for the tests of the screens drawn as
// one: the picture at the size asked for (at least 64 x 64), its "Close" button inside it and found where it
// is, the backdrop at the corner and the band's colour on the button. And the raw picture kept in the screen
// gallery folder, to be looked at.

#include "Platform/Image/ClosablePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace noticecardchecks
{
inline std::array<int, 3> PixelAt(const screencanvas::ClosablePicture& picture, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

// Checks the card drawn at width x height; its button's colour is checked from 568 pixels wide on, where the
// button's rounded end leaves room for it. Use through ASSERT_NO_FATAL_FAILURE.
inline void ExpectNoticeCard(const screencanvas::ClosablePicture& picture, int width, int height,
                             const std::array<int, 3>& backdrop, const std::array<int, 3>& band)
{
    ASSERT_EQ(picture.width, std::max(width, 64));
    ASSERT_EQ(picture.height, std::max(height, 64));
    ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
    EXPECT_GT(picture.closeWidth, 0);
    EXPECT_GE(picture.closeLeft, 0);
    EXPECT_LE(picture.closeLeft + picture.closeWidth, picture.width);
    EXPECT_LE(picture.closeTop + picture.closeHeight, picture.height);
    EXPECT_TRUE(picture.IsCloseAt(picture.closeLeft + 1, picture.closeTop + picture.closeHeight / 2));
    EXPECT_FALSE(picture.IsCloseAt(picture.closeLeft - 1, picture.closeTop));
    EXPECT_FALSE(picture.IsCloseAt(0, 0));
    // The backdrop at the corner, the button's colour just inside its rounded left end.
    EXPECT_EQ(PixelAt(picture, 0, 0), backdrop);
    if (width >= 568)
    {
        EXPECT_EQ(PixelAt(picture, picture.closeLeft + picture.closeHeight / 2, picture.closeTop + 2), band);
    }
}

// With ZORVA_SCREEN_GALLERY set to a folder, writes the picture's raw RGBA bytes there under the name.
inline void KeepRawPicture(const screencanvas::ClosablePicture& picture, const std::string& name)
{
    const char* gallery = std::getenv("ZORVA_SCREEN_GALLERY");
    if (gallery == nullptr || *gallery == '\0')
        return;
    std::filesystem::create_directories(gallery);
    std::ofstream(std::filesystem::path(gallery) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.rgba.data()), static_cast<std::streamsize>(picture.rgba.size()));
}
} // namespace noticecardchecks

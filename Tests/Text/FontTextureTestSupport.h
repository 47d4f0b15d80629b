#pragma once
// Checks of a dynamic font's texture shared by the font texture tests: the cell each glyph takes in the
// texture (from its uv), and that every cell lies inside the texture and none overlaps another.

#include "Runtime/Text/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The cell of a glyph in texture pixels, from its uv.
struct GlyphCell
{
    int x, y, width, height;
};
inline GlyphCell CellOf(const CharacterInfo& glyph, int textureWidth, int textureHeight)
{
    const float w = static_cast<float>(textureWidth);
    const float h = static_cast<float>(textureHeight);
    const int height = static_cast<int>(std::lround(-glyph.uv.height * h));
    return GlyphCell{static_cast<int>(std::lround(glyph.uv.x * w)),
                     static_cast<int>(std::lround(glyph.uv.y * h)) - height,
                     static_cast<int>(std::lround(glyph.uv.width * w)), height};
}

inline ::testing::AssertionResult CellsInsideAndApart(Font& font)
{
    const FontTexturePackerState& packer = font.GetPackerState();
    std::vector<GlyphCell> cells;
    for (const CharacterInfo& glyph : font.GetCharacterRects())
        cells.push_back(CellOf(glyph, packer.textureWidth, packer.textureHeight));
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const GlyphCell& a = cells[i];
        if (a.x < 0 || a.y < 0 || a.x + a.width > packer.textureWidth || a.y + a.height > packer.textureHeight)
            return ::testing::AssertionFailure() << "cell " << i << " leaves the texture";
        for (size_t j = i + 1; j < cells.size(); ++j)
        {
            const GlyphCell& b = cells[j];
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                return ::testing::AssertionFailure() << "cells " << i << " and " << j << " overlap";
        }
    }
    return ::testing::AssertionSuccess();
}

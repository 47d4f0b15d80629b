/*
 * Supplies the outline tests with inputs and with checks that don't rely on the tracer. Text rows
 * become an RGBA block whose bytes go to the tracer's Trace, while MakeOutlineVertices builds an
 * outline directly for tests that skip tracing. The area, winding and triangle helpers work from
 * coordinates alone, so they can judge the tracer's answers independently. No state is kept
 * between calls, and the speckle block starts from a fixed seed, so every run sees the same
 * pixels.
 */
#pragma once
// Pixel blocks for the outline tests, drawn as text (row 0 first): '#' opaque, '.' clear, '1'..'9' alpha
// 25..225, plus the geometric checks the tests share (point in outline, point in triangle list).

#include "Runtime/Core/Geometry/SpriteOutlineTracer.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Texels are stored row by row, four bytes each with no padding, so rgba must hold width * height
// * 4 bytes.
struct OutlineTestBlock
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;

    // At width 17, texel (2, 1) reads byte (17 + 2) * 4 + 3 = 79. There is no range check: x equal
    // to width reads the first texel of the next row instead.
    uint8_t Alpha(int32_t x, int32_t y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

inline OutlineTestBlock MakeOutlineBlock(const std::vector<std::string>& rows)
{
    OutlineTestBlock block;
    block.height = static_cast<int32_t>(rows.size());
    // The first row sets the width for all rows. A longer row is cut off, and a shorter one would
    // be read past its end, so rows must have equal length. An empty list gives a 0 x 0 block.
    block.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    block.rgba.assign(static_cast<size_t>(block.width) * block.height * 4, 0);
    for (int32_t y = 0; y < block.height; ++y)
        for (int32_t x = 0; x < block.width; ++x)
        {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            uint8_t* texel = &block.rgba[(static_cast<size_t>(y) * block.width + x) * 4];
            // Clear texels get the same colour as opaque ones, so alpha alone tells them apart.
            texel[0] = 200;
            texel[1] = 100;
            texel[2] = 50;
            // '4' gives 100 and '9' gives 225, so no digit reaches the 255 of '#'. Any other
            // character, '0' included, is clear.
            texel[3] = c == '#' ? 255 : (c >= '1' && c <= '9' ? static_cast<uint8_t>((c - '0') * 25) : 0);
        }
    return block;
}

// A filled rectangle of width x height with optional clear rectangle inside (hx, hy, hw, hh), in a margin.
inline OutlineTestBlock MakeOutlineRing(int32_t size, int32_t margin, int32_t holeX, int32_t holeY, int32_t holeSize)
{
    // Both the block and its solid part are square. Size 12 with margin 1 fills 1..10 on each
    // axis, and a hole at 4 of size 4 clears 4..7 again.
    std::vector<std::string> rows(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
    for (int32_t y = margin; y < size - margin; ++y)
        for (int32_t x = margin; x < size - margin; ++x)
        {
            const bool inHole = x >= holeX && x < holeX + holeSize && y >= holeY && y < holeY + holeSize;
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = inHole ? '.' : '#';
        }
    return MakeOutlineBlock(rows);
}

inline OutlineVertexList MakeOutlineVertices(std::initializer_list<std::pair<float, float>> points)
{
    OutlineVertexList list;
    for (const auto& [x, y] : points)
    {
        // Only the position is set here; tests that depend on costs, signs or normals assign them
        // afterwards.
        OutlineVertex v;
        v.x = x;
        v.y = y;
        list.push_back(v);
    }
    return list;
}

// Shoelace sum, positive for counter-clockwise order with y pointing up. The square (0, 0), (4,
// 0), (4, 4), (0, 4) adds 0 + 8 + 8 + 0 = 16, and the reverse order gives -16. The modulo closes
// the outline from the last vertex to the first.
template <class Vertices> float OutlineSignedArea(const Vertices& vertices)
{
    float area = 0.0f;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const auto& a = vertices[i];
        const auto& b = vertices[(i + 1) % vertices.size()];
        area += (a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

// Winding number of the closed outline around (px, py).
template <class Vertices> int OutlineWinding(const Vertices& vertices, float px, float py)
{
    int winding = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const auto& a = vertices[i];
        const auto& b = vertices[(i + 1) % vertices.size()];
        const float side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
        // One end of the y test is inclusive and the other strict, so a vertex level with the
        // point is not counted twice and horizontal edges never count. For (2, 2) in a 4 x 4
        // counter-clockwise square, only the right edge adds 1.
        if (a.y <= py && b.y > py && side > 0)
            ++winding;
        else if (a.y > py && b.y <= py && side < 0)
            --winding;
    }
    return winding;
}

inline bool OutlineInTriangle(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    const auto side = [](const Vector2f& u, const Vector2f& v, const Vector2f& w)
    { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
    const float d1 = side(a, b, p);
    const float d2 = side(b, c, p);
    const float d3 = side(c, a, p);
    // Accepts either winding, because a point is outside only when the sides have mixed signs. A
    // zero counts as neither sign, so points on an edge or corner are inside.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The blocks the coverage tests run over: shapes with diagonals, holes, islands, thin parts and soft alpha.
inline std::vector<std::pair<const char*, OutlineTestBlock>> OutlineCoverageBlocks()
{
    std::vector<std::pair<const char*, OutlineTestBlock>> blocks;
    blocks.emplace_back("rectangle", MakeOutlineBlock({"......", ".####.", ".####.", ".####.", "......"}));
    blocks.emplace_back("cross", MakeOutlineBlock({".#.", "###", ".#."}));
    blocks.emplace_back("ring", MakeOutlineRing(12, 1, 4, 4, 4));
    // Nests three levels: a solid frame touching the block's edge, a clear area, and a 2 x 2 solid
    // island.
    blocks.emplace_back("island in a ring", MakeOutlineBlock({
                                                "##########",
                                                "#........#",
                                                "#........#",
                                                "#...##...#",
                                                "#...##...#",
                                                "#........#",
                                                "#........#",
                                                "##########",
                                            }));
    // Consecutive rows of the diagonal share a column, so it is joined along texel sides and not
    // just at corners. The stem in column 8 is one texel wide.
    blocks.emplace_back("diagonal and thin", MakeOutlineBlock({
                                                 "#.........",
                                                 "##........",
                                                 ".##.......",
                                                 "..##....#.",
                                                 "...##...#.",
                                                 "....##..#.",
                                                 ".....##.#.",
                                                 "......###.",
                                             }));
    blocks.emplace_back("soft disc", MakeOutlineBlock({
                                         "...1221...",
                                         "..246642..",
                                         ".3689#863.",
                                         "1579###975",
                                         "26######62",
                                         "26######62",
                                         "1579###975",
                                         ".3689#863.",
                                         "..246642..",
                                         "...1221...",
                                     }));
    // A fixed pseudo-random speckle with every alpha level.
    OutlineTestBlock speckle;
    speckle.width = 17;
    speckle.height = 13;
    speckle.rgba.assign(static_cast<size_t>(17 * 13 * 4), 0);
    uint32_t state = 12345u;
    for (size_t i = 0; i < speckle.rgba.size(); i += 4)
    {
        // Unsigned arithmetic wraps, which keeps the sequence the same on every platform. Alpha is
        // taken from bits 16 to 23 because the low bits of such a generator repeat after short
        // periods.
        state = state * 1103515245u + 12345u;
        speckle.rgba[i + 3] = static_cast<uint8_t>(state >> 16);
    }
    blocks.emplace_back("speckle", speckle);
    return blocks;
}

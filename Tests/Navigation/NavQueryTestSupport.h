#pragma once
// Shared by the query tests: queries owned by the test, the fixture meshes (corridors, an L-shape, islands
// joined by an off-mesh connection) and text forms of points, references and status words, so a failing case
// prints what the query answered.

#include "Runtime/Navigation/NavMeshQuery.h"
#include "Tests/Navigation/NavigationTestSupport.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

struct NavQueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { destroyNavMeshQuery(query); }
};
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;

inline std::string PointText(const float* p)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.4g, %.4g, %.4g)", p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f);
    return text;
}

inline std::string StatusText(dtStatusWord status)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08x", status);
    return text;
}

// A tile of one row of cells along x (z from 0 to the tile depth), optionally leaving cells out.
inline NavFixtureTile CorridorTile(int x, int cells, std::function<bool(int)> present = {})
{
    NavFixtureTile tile = TestTile(x, 0);
    tile.cellsX = cells;
    tile.cellsZ = 1;
    if (present)
        tile.cellPresent = [present](int i, int) { return present(i); };
    return tile;
}

// A 2 x 2 tile of 2-unit cells without cell (1, 1): the L runs from cell (1, 0) through (0, 0) to (0, 1),
// bending round the inner corner (2, 0, 2).
inline NavFixtureTile LShapeTile()
{
    NavFixtureTile tile = TestTile(0, 0);
    tile.cellPresent = [](int i, int k) { return !(i == 1 && k == 1); };
    return tile;
}

// Two islands, cells 0 (x 0..1) and 3 (x 3..4) of a 4-cell corridor, joined by an off-mesh connection from
// (0.5, 0, 2) to (3.5, 0, 2): polygons 0 and 1 are the islands, polygon 2 the connection.
inline NavFixtureTile IslandsTile()
{
    NavFixtureTile islands = CorridorTile(0, 4, [](int i) { return i == 0 || i == 3; });
    NavFixtureOffMeshLink link;
    link.start[0] = 0.5f, link.start[2] = 2.0f;
    link.end[0] = 3.5f, link.end[2] = 2.0f;
    islands.offMeshLinks.push_back(link);
    return islands;
}

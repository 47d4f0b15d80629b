#pragma once
// Shared by the crowd tests and the crowd benchmark: a crowd over an open square tile of 1-unit cells with
// a block of cells left out in the middle, and a text form of every agent's state for frame-by-frame
// comparisons.

#include "Runtime/Navigation/NavCrowd.h"
#include "Tests/Navigation/NavQueryTestSupport.h"

#include <cstdio>
#include <memory>
#include <string>

struct CrowdWorld
{
    NavMeshPtr mesh;
    dtPolyRef base = 0;
    std::unique_ptr<dtAgentCrowd> crowd;
    int cells = 0;

    // cells x cells polygons; with a hole the cells (h..h+3, h..h+1), h = cells / 2 - 2, are left out.
    explicit CrowdWorld(int cellCount = 8, bool hole = false, int agentCapacity = 4, int pathBudget = 100)
        : CrowdWorld(GridTile(cellCount, hole), agentCapacity, pathBudget)
    {
    }

    CrowdWorld(const NavFixtureTile& tile, int agentCapacity, int pathBudget) : cells(tile.cellsX)
    {
        mesh.reset(CreateSingleTileNavMesh(tile, &base));
        crowd = std::make_unique<dtAgentCrowd>();
        crowd->init(agentCapacity, pathBudget);
        crowd->setNavMesh(mesh.get(), 0.5f);
    }

    static NavFixtureTile GridTile(int cellCount, bool hole)
    {
        NavFixtureTile tile = TestTile(0, 0);
        tile.tileWidth = tile.tileDepth = static_cast<float>(cellCount);
        tile.cellsX = tile.cellsZ = cellCount;
        tile.bvTree = true;
        if (hole)
        {
            const int h = cellCount / 2 - 2;
            tile.cellPresent = [h](int i, int k) { return !(i >= h && i < h + 4 && k >= h && k < h + 2); };
        }
        return tile;
    }

    int add(float x, float z, const dtAgentParams& params = dtAgentParams())
    {
        const float point[3] = {x, 0.0f, z};
        int handle = -1;
        crowd->addAgent(&handle, point, params);
        return handle;
    }

    bool target(int handle, float x, float z)
    {
        const float point[3] = {x, 0.0f, z};
        const float extents[3] = {1.0f, 1.0f, 1.0f};
        dtPolyRef ref = 0;
        float nearest[3];
        crowd->query()->findNearestPoly(point, extents, crowd->getAgentFilter(handle), &ref, nearest);
        return ref != 0 && crowd->requestMoveTarget(handle, ref, nearest);
    }
};

// Exact (hexadecimal) positions, velocities, states, corners and remaining distances of all agents.
inline std::string CrowdStateText(const dtAgentCrowd& crowd)
{
    std::string text;
    char line[160];
    for (int h = 0; h < crowd.agentCapacity(); ++h)
    {
        const dtAgentRecord& agent = crowd.getAgent(h);
        if (agent.active == 0)
            continue;
        std::snprintf(line, sizeof(line), "%d s%d p(%a %a %a) v(%a %a) d%a c%d", h, agent.state, agent.position[0],
                      agent.position[1], agent.position[2], agent.velocity[0], agent.velocity[2],
                      agent.remainingDistance, agent.cornerCount);
        text += line;
        for (int c = 0; c < agent.cornerCount; ++c)
        {
            std::snprintf(line, sizeof(line), " (%a %a)/%d", agent.cornerPoints[c * 3], agent.cornerPoints[c * 3 + 2],
                          agent.cornerFlags[c]);
            text += line;
        }
        text += "\n";
    }
    return text;
}

#pragma once
// What the terrain read's fuzz target does with a TerrainData read from outside bytes, shared with the test
// that replays damaged fixtures: the consistency check, the heightmap's validation and queries, every detail
// patch checked and (with each layer given the grass quad) built in every render mode, and the splat
// weights and base map at a small resolution. Nothing here may crash, hang or read outside the data.

#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>

inline void InspectTerrainRead(TerrainData& terrain)
{
    terrain.CheckConsistency();

    Heightmap& heightmap = terrain.GetHeightmap();
    if (heightmap.Validate())
    {
        const int levels = heightmap.GetLevels();
        for (int level = 0; level <= levels; ++level)
        {
            const int side = std::min(1 << (levels - level), 8);
            for (int z = 0; z < side; ++z)
                for (int x = 0; x < side; ++x)
                {
                    (void)heightmap.PatchError(x, z, level);
                    (void)heightmap.PatchBounds(x, z, level);
                }
        }
    }
    for (float u : {-1.0f, 0.0f, 0.37f, 1.0f, 2.0f})
    {
        (void)heightmap.SampleHeightInterpolated(u, 1.0f - u);
        (void)heightmap.SampleNormalInterpolated(u, u);
    }
    (void)heightmap.SampleHeight(-5, 1 << 20);
    (void)heightmap.SampleNormal(3, -3);

    DetailDatabase& details = terrain.GetDetailDatabase();
    for (DetailPrototype& prototype : details.GetPrototypes())
    {
        prototype.vertices = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
        prototype.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        prototype.colors.assign(4, ColorRGBA32(255, 255, 255, 255));
        prototype.triangles = {0, 1, 2, 2, 3, 0};
    }
    const int patches = std::clamp(details.GetPatchCount(), 0, 64);
    for (int z = 0; z < patches; ++z)
        for (int x = 0; x < patches; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
            {
                DetailDatabase::PatchGeometry geometry;
                if (details.BuildPatchGeometry(x, z, heightmap.TerrainSize(), mode, 1.0f, geometry) &&
                    geometry.vertices.size() > DetailDatabase::kMaxPatchVertices)
                    __builtin_trap();
            }
        }

    SplatDatabase& splats = terrain.GetSplatDatabase();
    splats.SetAlphamapResolution(std::clamp(splats.GetAlphamapResolution(), 0, 32));
    splats.SetBaseMapResolution(std::clamp(splats.GetBaseMapResolution(), 1, 32));
    core::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    splats.GenerateBaseMap(false);
}

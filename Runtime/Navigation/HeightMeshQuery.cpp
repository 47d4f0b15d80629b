/*
 * Answers a height question in two independent passes, one over the polygon's detail triangles and
 * one over the listed heightmaps. Both compare against the same query point, raised by the
 * vertical offset, and keep the candidate nearest to that raised y; GetHeight then settles between
 * the two winners by the same measure. Init keeps only the pointer to the list, so the list must
 * outlive its use here.
 */
#include "Runtime/Navigation/HeightMeshQuery.h"

#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Navigation/NavGeometry.h"

#include <cmath>

void HeightMeshQuery::Init(const HeightmapData* heightmaps, size_t heightmapCount, float verticalOffset)
{
    m_heightmaps = heightmaps;
    m_heightmapCount = heightmaps != nullptr ? heightmapCount : 0;
    m_verticalOffset = verticalOffset;
}

bool HeightMeshQuery::DetailHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* query,
                                   float* outHeight) const
{
    // The index comes from pointer subtraction, so poly must point into this tile's own polygon
    // array. A polygon past the detail mesh count has no detail triangles and answers false.
    const int polyIndex = static_cast<int>(poly - tile->polys);
    if (tile->detailMeshes == nullptr || polyIndex < 0 || polyIndex >= tile->header->detailMeshCount)
        return false;
    const dtDetailSubMesh& mesh = tile->detailMeshes[polyIndex];
    bool found = false;
    float best = 0.0f;
    for (int t = 0; t < mesh.triCount; ++t)
    {
        const uint16_t* tri = &tile->detailTris[(mesh.triBase + static_cast<uint32_t>(t)) * kNavDetailTriStride];
        const float* v[3];
        // Indices below vertCount name the polygon's own corners, the rest the extra detail
        // vertices. With vertCount 4, index 5 reads detail vertex vertBase + 1.
        for (int k = 0; k < 3; ++k)
            v[k] = tri[k] < poly->vertCount ? &tile->verts[poly->verts[tri[k]] * 3]
                                            : &tile->detailVerts[(mesh.vertBase + tri[k] - poly->vertCount) * 3];
        float height;
        if (heightOnTriangle(query, v[0], v[1], v[2], &height) &&
            (!found || std::fabs(query[1] - height) < std::fabs(query[1] - best)))
        {
            best = height;
            found = true;
        }
    }
    if (found)
        *outHeight = best;
    return found;
}

bool HeightMeshQuery::TerrainHeight(const float* query, float* outHeight) const
{
    ITerrainManager* terrains = GetITerrainManager();
    if (m_heightmaps == nullptr || terrains == nullptr)
        return false;
    const Vector3f point(query);
    bool found = false;
    float best = 0.0f;
    for (size_t i = 0; i < m_heightmapCount; ++i)
    {
        const HeightmapData& record = m_heightmaps[i];
        // A terrain whose data no longer resolves is skipped, and the others can still answer.
        Object* terrainData = InstanceIDToObjectThreadSafe(record.terrainData.GetInstanceID());
        float height;
        if (terrainData != nullptr && terrains->SampleTerrainHeight(terrainData, record.position, point, height) &&
            (!found || std::fabs(query[1] - height) < std::fabs(query[1] - best)))
        {
            best = height;
            found = true;
        }
    }
    if (found)
        *outHeight = best;
    return found;
}

dtStatusWord HeightMeshQuery::GetHeight(const dtMeshTile* tile, const dtPolygon* poly, const float* pos,
                                        float* outHeight) const
{
    // Example: position y 10 and offset 0.5 ask at 10.5. Detail at 10.2 is 0.3 away and terrain at
    // 8 is 2.5 away, so detail wins; an exact tie goes to the terrain.
    const float query[3] = {pos[0], pos[1] + m_verticalOffset, pos[2]};
    float detail = 0.0f, terrain = 0.0f;
    const bool haveDetail = tile != nullptr && poly != nullptr && DetailHeight(tile, poly, query, &detail);
    const bool haveTerrain = TerrainHeight(query, &terrain);
    float height = pos[1];
    dtStatusWord status = kStatusSuccess;
    if (haveDetail && haveTerrain)
        height = std::fabs(query[1] - detail) < std::fabs(query[1] - terrain) ? detail : terrain;
    else if (haveDetail)
        height = detail;
    else if (haveTerrain)
        height = terrain;
    else
        status = kStatusFailure;
    if (outHeight != nullptr)
        *outHeight = height;
    return status;
}

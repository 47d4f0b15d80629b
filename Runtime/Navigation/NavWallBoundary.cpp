/*
 * Keeps a short list of nearby walls, sorted by distance, for one agent. An update starts by
 * emptying the list, then asks the query for the polygons around the agent's polygon and for the
 * wall segments of each. Segments within range go through addSegment, which alone keeps the order
 * and the size limit. The distances are measured from the centre that the same update stored, so
 * centre and list belong together.
 */
#include "Runtime/Navigation/NavWallBoundary.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"

void dtWallBoundary::reset()
{
    m_centre[0] = m_centre[1] = m_centre[2] = kEmptyCentre;
    m_segmentCount = 0;
}

// Once the list is full, a segment no nearer than the last one is dropped, and a nearer one pushes
// the last one out.
void dtWallBoundary::addSegment(float distanceSq, const float* segment)
{
    int at;
    if (m_segmentCount == 0)
        at = 0;
    else if (distanceSq >= m_segments[m_segmentCount - 1].distanceSq)
    {
        if (m_segmentCount >= kMaxSegments)
            return;
        at = m_segmentCount;
    }
    else
    {
        at = 0;
        while (at < m_segmentCount && distanceSq > m_segments[at].distanceSq)
            ++at;
        // With 8 held and at = 2, moved is 8 - 2 - 1 = 5: entries 2 to 6 go to 3 to 7 and the old
        // last one is overwritten.
        const int moved = m_segmentCount - at - (m_segmentCount >= kMaxSegments ? 1 : 0);
        for (int i = at + moved; i > at; --i)
            m_segments[i] = m_segments[i - 1];
    }
    Segment& s = m_segments[at];
    s.distanceSq = distanceSq;
    for (int i = 0; i < 3; ++i)
    {
        s.start[i] = segment[i];
        s.end[i] = segment[3 + i];
    }
    if (m_segmentCount < kMaxSegments)
        ++m_segmentCount;
}

void dtWallBoundary::update(dtPolyRef ref, const float* point, float range, dtNavMeshQuery& query,
                            const dtQueryFilter& filter)
{
    if (ref == 0)
    {
        reset();
        return;
    }
    m_centre[0] = point[0];
    m_centre[1] = point[1];
    m_centre[2] = point[2];
    m_segmentCount = 0;
    dtPolyRef local[kMaxLocalPolys];
    int localCount = 0;
    query.collectLocalPolys(ref, point, range, filter, local, nullptr, &localCount, kMaxLocalPolys);
    const dtNavMesh& mesh = *query.navMesh();
    const float rangeSq = range * range;
    for (int k = 0; k < localCount; ++k)
    {
        dtWallSegment segments[kMaxPolySegments];
        dtPolyRef neighbours[kMaxPolySegments];
        int count = 0;
        query.wallSegments(local[k], filter, segments, neighbours, &count, kMaxPolySegments);
        for (int j = 0; j < count; ++j)
        {
            // A neighbour whose reference no longer resolves counts as a wall, like an edge
            // without a neighbour.
            if (neighbours[j] != 0)
            {
                const dtMeshTile* tile = nullptr;
                const dtPolygon* poly = nullptr;
                if (dtStatusSucceeded(mesh.resolveRef(neighbours[j], &tile, &poly)) &&
                    (poly->flags & filter.includeMask) != 0)
                    continue;
            }
            float t;
            const float distanceSq = pointSegmentDistanceSq2D(point, segments[j].start, segments[j].end, &t);
            if (distanceSq > rangeSq)
                continue;
            float segment[6] = {segments[j].start[0], segments[j].start[1], segments[j].start[2],
                                segments[j].end[0],   segments[j].end[1],   segments[j].end[2]};
            addSegment(distanceSq, segment);
        }
    }
}

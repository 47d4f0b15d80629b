#pragma once
// dtWallBoundary, the wall segments near one crowd agent, nearest first, so that avoidance keeps it off the
// mesh border. The crowd refreshes it only after the agent moved a quarter of the collection range since
// the last collection.

#include "Runtime/Navigation/NavStatus.h"
#include "Runtime/Navigation/NavTileFormat.h"

#include <cstdint>

class dtNavMeshQuery;
struct dtQueryFilter;

class dtWallBoundary
{
  public:
    static constexpr int kMaxSegments = 8;
    static constexpr int kMaxLocalPolys = 16;
    static constexpr int kMaxPolySegments = 18;
    static constexpr float kEmptyCentre = 3.4028235e38f;

    struct Segment
    {
        float start[3];
        float end[3];
        float distanceSq; // squared 2D distance from the centre
    };

    void init() { reset(); }
    void reset();
    // Collects the walls of the polygons around ref within range of point: edges without a neighbour or
    // towards a polygon the filter's walkable mask refuses.
    void update(dtPolyRef ref, const float* point, float range, dtNavMeshQuery& query, const dtQueryFilter& filter);
    // Keeps the segments in ascending distance; an equal distance goes after the held ones of that distance
    // only when it equals the last.
    void addSegment(float distanceSq, const float* segment);

    const float* centre() const { return m_centre; }
    int segmentCount() const { return m_segmentCount; }
    const Segment& segment(int i) const { return m_segments[i]; }

  private:
    float m_centre[3] = {kEmptyCentre, kEmptyCentre, kEmptyCentre};
    Segment m_segments[kMaxSegments];
    int32_t m_segmentCount = 0;
};

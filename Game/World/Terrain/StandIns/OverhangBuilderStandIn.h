#pragma once
// OverhangBuilderStandIn: what the terrain world reads of an overhang piece until the overhang builder
// lands: its top line and underside (sampled every columnWidth along x, same count), the x-range of the
// sampled lines (GetEdgeBounds: first to last top point, minimum inclusive, maximum exclusive) and its overall
// x-range (GetBounds; the sampled range unless set).

#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class OverhangBuilderStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(OverhangBuilderStandIn, ZorvaEngine::MonoBehaviour, "", "OverhangBuilderStandIn")
  public:
    std::vector<ZorvaEngine::Vector3> topPoints;
    std::vector<ZorvaEngine::Vector3> undersidePoints;
    float columnWidth = 1.0f;
    // Set when the overall range is wider than the sampled lines.
    bool hasBounds = false;
    float boundsMin = 0.0f;
    float boundsMax = 0.0f;

    int32_t GetEdgePointCount() const { return static_cast<int32_t>(topPoints.size()); }
    void GetEdgeBounds(float& min, float& max) const
    {
        min = topPoints.empty() ? 0.0f : topPoints.front().x;
        max = topPoints.empty() ? 0.0f : topPoints.back().x;
    }
    void GetBounds(float& min, float& max) const
    {
        if (hasBounds)
        {
            min = boundsMin;
            max = boundsMax;
            return;
        }
        GetEdgeBounds(min, max);
    }
    bool EdgeRangeHolds(float x) const
    {
        float min = 0.0f;
        float max = 0.0f;
        GetEdgeBounds(min, max);
        return !topPoints.empty() && x >= min && x < max;
    }
};

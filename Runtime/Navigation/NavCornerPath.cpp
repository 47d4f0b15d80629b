/*
 * Turns a corridor of connected polygons into the corners a walker passes between the start and
 * the end point. The walk keeps a funnel of one apex and two side points and narrows it with the
 * portals between neighbouring polygons. When the funnel closes, one side becomes a corner and the
 * walk restarts from there. CornerOutput collects the corners in the caller's arrays and tells the
 * walk when to stop. The end point counts as a last portal of zero width, so the same funnel steps
 * handle it.
 */
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Navigation/NavQueryInternal.h"

using namespace navquery;

namespace
{
// Twice the signed area of triangle abc in the ground plane; its sign says on which side of a-b c lies.
float TriArea2D(const float* a, const float* b, const float* c)
{
    // With a at the origin and b at (0, 0, 1), c at (1, 0, 1) gives 1 and c at (-1, 0, 1) gives
    // -1, so a positive result lies on the side the funnel calls right.
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}

// Writes into arrays the caller owns; flags and refs may be null, points may not. Each array given
// must hold maxCount entries, and count stays at or below that.
struct CornerOutput
{
    float* points;
    uint8_t* flags;
    dtPolyRef* refs;
    int count;
    int maxCount;

    bool full() const { return count >= maxCount; }
    void write(int index, const float* point, uint8_t flag, dtPolyRef ref)
    {
        Copy(&points[index * 3], point);
        if (flags != nullptr)
            flags[index] = flag;
        if (refs != nullptr)
            refs[index] = ref;
    }
    void append(const float* point, uint8_t flag, dtPolyRef ref)
    {
        if (full())
            return;
        write(count++, point, flag, ref);
    }
    // True when the walk must end: the end point was appended or the arrays are full.
    bool emit(const float* point, uint8_t flag, dtPolyRef ref)
    {
        // A corner at the same spot as the last one replaces its flag and polygon instead of
        // adding a zero-length leg. The walk goes on even when this is the end point, which
        // cornerPath then writes after the loop.
        if (count > 0 && SamePoint(&points[(count - 1) * 3], point))
        {
            if (flags != nullptr)
                flags[count - 1] = flag;
            if (refs != nullptr)
                refs[count - 1] = ref;
            return false;
        }
        append(point, flag, ref);
        return flag == kCornerEnd || full();
    }
};
} // namespace

dtStatusWord dtNavMeshQuery::cornerPath(const float* startPos, const float* endPos, const dtPolyRef* corridor,
                                        int corridorCount, float* outPoints, uint8_t* outFlags, dtPolyRef* outRefs,
                                        int* outCount, int maxCount) const
{
    *outCount = 0;
    if (corridor == nullptr || corridorCount <= 0 || corridor[0] == 0)
        return kStatusFailure | kStatusInvalidParam;
    if (maxCount <= 0)
        return kStatusSuccess | kStatusBufferTooSmall;
    CornerOutput out{outPoints, outFlags, outRefs, 0, maxCount};
    out.append(startPos, kCornerStart, corridor[0]);

    bool ended = false;
    if (corridorCount >= 2)
    {
        float apex[3], left[3], right[3];
        Copy(apex, startPos);
        Copy(left, startPos);
        Copy(right, startPos);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        dtPolyRef leftRef = corridor[0], rightRef = corridor[0];
        uint8_t leftType = kNavPolyTypeGround, rightType = kNavPolyTypeGround;
        // The funnel closed past one side: that side's point becomes the apex and a corner; the walk restarts
        // from it. True when the walk must end.
        const auto collapseOnto = [&](const float* side, int sideIndex, dtPolyRef sideRef, uint8_t sideType)
        {
            Copy(apex, side);
            apexIndex = sideIndex;
            // A zero polygon stands for the portal made of the end point, so it marks the end
            // whatever the type says.
            const uint8_t flag = sideRef == 0 ? kCornerEnd : (sideType == kNavPolyTypeOffMesh ? kCornerOffMesh : 0);
            const bool endWalk = out.emit(apex, flag, sideRef);
            Copy(left, apex);
            Copy(right, apex);
            leftIndex = rightIndex = apexIndex;
            return endWalk;
        };

        for (int i = 0; i < corridorCount && !ended; ++i)
        {
            float portalLeft[3], portalRight[3];
            uint8_t nextType = kNavPolyTypeGround;
            if (i + 1 < corridorCount)
            {
                uint8_t fromType;
                if (dtStatusFailed(
                        portalPoints(corridor[i], corridor[i + 1], portalLeft, portalRight, &fromType, &nextType)))
                {
                    // The corridor no longer matches the mesh: stop at the border of the last polygon reached.
                    float closest[3];
                    if (dtStatusFailed(closestPointOnBoundary(corridor[i], endPos, closest)))
                    {
                        *outCount = 0;
                        return kStatusFailure | kStatusInvalidParam;
                    }
                    out.append(closest, 0, corridor[i]);
                    *outCount = out.count;
                    return kStatusSuccess | kStatusPartialResult | (out.full() ? kStatusBufferTooSmall : 0u);
                }
            }
            else
            {
                Copy(portalLeft, endPos);
                Copy(portalRight, endPos);
            }

            if (i == 0)
            {
                float t;
                // A start within about 0.001 of the first portal gives the funnel no usable
                // direction, so that portal is skipped.
                if (pointSegmentDistanceSq2D(apex, portalLeft, portalRight, &t) < 1.0000001e-6f)
                    continue;
            }

            const dtPolyRef following = i + 1 < corridorCount ? corridor[i + 1] : 0;
            if (TriArea2D(apex, right, portalRight) <= 0.0f)
            {
                // The new right point is taken while the right side still sits on the apex, or
                // while the point stays right of the left side. With the apex at (0, 0) and left
                // at (-1, 1) in x and z, a portal right at (-2, 1) gives -1: it has crossed over,
                // and left becomes the next corner.
                if (SamePoint(apex, right) || TriArea2D(apex, left, portalRight) > 0.0f)
                {
                    Copy(right, portalRight);
                    rightIndex = i;
                    rightRef = following;
                    rightType = nextType;
                }
                else
                {
                    ended = collapseOnto(left, leftIndex, leftRef, leftType);
                    // The loop's increment resumes at the portal after the one that gave the new
                    // apex, so later portals are scanned again with the fresh funnel.
                    i = apexIndex;
                    continue;
                }
            }
            if (TriArea2D(apex, left, portalLeft) >= 0.0f)
            {
                if (SamePoint(apex, left) || TriArea2D(apex, right, portalLeft) < 0.0f)
                {
                    Copy(left, portalLeft);
                    leftIndex = i;
                    leftRef = following;
                    leftType = nextType;
                }
                else
                {
                    ended = collapseOnto(right, rightIndex, rightRef, rightType);
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    if (!ended)
    {
        // The end replaces a last corner at the same spot, so a start and end at one point yield a
        // single corner with the end flag.
        if (out.count > 0 && SamePoint(&out.points[(out.count - 1) * 3], endPos))
            --out.count;
        out.append(endPos, kCornerEnd, 0);
    }
    *outCount = out.count;
    return kStatusSuccess | (out.full() ? kStatusBufferTooSmall : 0u);
}

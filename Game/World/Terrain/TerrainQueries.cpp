// The terrain world's ground and segment queries: overhang pieces first, then ground line colliders, then
// the world's own chunks. Off the terrain they answer false (or none) and write zero vectors.

#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

namespace
{
// The column of x on a piece's sampled lines and the fraction past it.
struct PieceColumn
{
    int32_t i = 0;
    float f = 0.0f;
};
// Needs at least one top point, which PieceHolds ensures first. With the first point at x 10 and
// columnWidth 2, x 15 gives 2.5, so column 2 and fraction 0.5.
PieceColumn ColumnOf(const OverhangBuilder& piece, float x)
{
    const float at = (x - piece.topPoints[0].x) / piece.columnWidth;
    PieceColumn column;
    column.i = Mathf::FloorToInt(at);
    column.f = at - static_cast<float>(column.i);
    return column;
}
// The piece's sampled range holds x and both of x's samples exist.
bool PieceHolds(const OverhangBuilder* piece, float x)
{
    if (!IsLive(const_cast<OverhangBuilder*>(piece)) || !piece->EdgeRangeHolds(x))
        return false;
    const int32_t i = ColumnOf(*piece, x).i;
    // The range comes from the points' x but the column from columnWidth, so the two can disagree.
    // Both lines must hold samples i and i + 1, because callers read them without another check.
    return i >= 0 && i + 1 < piece->GetEdgePointCount() && static_cast<size_t>(i) + 1 < piece->topPoints.size() &&
           static_cast<size_t>(i) + 1 < piece->undersidePoints.size();
}
// Takes the first segment that spans x, in collider and segment order, with no comparison of
// heights. point and normal are written only on success.
bool SampleGroundLine(const std::vector<LineCollider*>& colliders, float x, bool wantNormal, bool skipDestroyed,
                      Vector3& point, Vector3& normal)
{
    for (LineCollider* collider : colliders)
    {
        if (skipDestroyed && !IsLive(collider))
            continue;
        // With skipDestroyed off, a null entry can still get this far, hence the second null test.
        std::vector<LineSegment*>* segments = collider != nullptr ? collider->GetSegments() : nullptr;
        if (segments == nullptr)
            continue;
        for (LineSegment* s : *segments)
        {
            const Vector3 a = s->start;
            const Vector3 b = s->end;
            // Both ends count, so a shared joint goes to the earlier segment. The strict last test
            // drops vertical and reversed segments and keeps the division below from dividing by
            // zero.
            if (a.x <= x && x <= b.x && a.x < b.x)
            {
                const float f = (x - a.x) / (b.x - a.x);
                point = Vector3::Lerp(a, b, f);
                normal = wantNormal ? GeometryUtils::SegmentNormal(a, b) : Vector3::get_zero();
                return true;
            }
        }
    }
    return false;
}
} // namespace

// The shared lookup behind SampleGround and SampleGroundContact. The first source that holds x
// answers, even if another surface there is higher.
bool TerrainWorld::SampleSurface(float x, bool wantNormal, bool skipPieces, Vector3& point, Vector3& normal)
{
    if (!skipPieces)
        for (OverhangBuilder* piece : pieces)
        {
            if (!PieceHolds(piece, x))
                continue;
            const PieceColumn c = ColumnOf(*piece, x);
            const Vector3 a = piece->topPoints[static_cast<size_t>(c.i)];
            const Vector3 b = piece->topPoints[static_cast<size_t>(c.i) + 1];
            point = Vector3::Lerp(a, b, c.f);
            normal = wantNormal ? GeometryUtils::SegmentNormal(a, b) : Vector3::get_zero();
            return true;
        }
    if (SampleGroundLine(groundColliders, x, wantNormal, true, point, normal))
        return true;
    // With step 2, x 25 gives column 12 and fx 12.5. In a chunk starting at column 10 that is
    // local column 2 with fraction 0.5, halfway between points 2 and 3.
    int32_t idx = Mathf::FloorToInt(x / step);
    float fx = x / step;
    for (Chunk* chunk : activeChunks)
    {
        // endIndex is exclusive. Taking the first chunk that ends after the column relies on
        // activeChunks running in ascending column order.
        if (idx >= chunk->endIndex)
            continue;
        // x lies before this chunk, so the answer snaps to the chunk's first point with fraction
        // 0. Any x left of the first chunk therefore still succeeds.
        if (idx < chunk->firstIndex)
        {
            idx = chunk->firstIndex;
            fx = static_cast<float>(chunk->firstIndex);
        }
        const size_t j = static_cast<size_t>(idx - chunk->firstIndex);
        const float f = fx - static_cast<float>(idx);
        point = Vector3::Lerp(chunk->points[j], chunk->points[j + 1], f);
        // The blend is not normalized, so between differing normals it can be shorter than unit
        // length; SampleSurfaceBelow normalizes its own.
        normal = wantNormal ? Vector3::Lerp(chunk->normals[j], chunk->normals[j + 1], f) : Vector3::get_zero();
        return true;
    }
    point = Vector3::get_zero();
    normal = Vector3::get_zero();
    return false;
}

bool TerrainWorld::SampleGround(float x, float& y)
{
    Vector3 point;
    Vector3 normal;
    const bool found = SampleSurface(x, false, false, point, normal);
    // When nothing is found y becomes 0, so callers must check the result before trusting the
    // height.
    y = point.y;
    return found;
}

bool TerrainWorld::SampleGroundContact(float x, float& y, Vector3& normal, bool skipPieces)
{
    Vector3 point;
    // skipPieces lets the caller read the ground under an overhang instead of the overhang's top.
    const bool found = SampleSurface(x, true, skipPieces, point, normal);
    y = point.y;
    return found;
}

bool TerrainWorld::SampleSurfaceBelow(Vector3 position, Vector3& point, Vector3& normal)
{
    const float x = position.x;
    for (OverhangBuilder* piece : pieces)
    {
        if (!PieceHolds(piece, x))
            continue;
        const PieceColumn c = ColumnOf(*piece, x);
        const size_t i = static_cast<size_t>(c.i);
        // Decides which side of the piece the position is on by the middle of its thickness at the
        // left sample. With top 12 and underside 8, a y of 11 lands on the piece, while 9 passes
        // on to the next piece or the ground.
        if ((piece->topPoints[i].y + piece->undersidePoints[i].y) * 0.5f < position.y)
        {
            const Vector3 a = piece->topPoints[i];
            const Vector3 b = piece->topPoints[i + 1];
            point = Vector3::Lerp(a, b, c.f);
            normal = GeometryUtils::SegmentNormal(a, b);
            return true;
        }
    }
    // A destroyed collider that is still registered is read as usual here.
    if (SampleGroundLine(groundColliders, x, true, false, point, normal))
        return true;
    // The chunk result ignores position.y, so the ground point returned may lie above the
    // position.
    int32_t idx = Mathf::FloorToInt(x / step);
    float fx = x / step;
    for (Chunk* chunk : activeChunks)
    {
        if (idx >= chunk->endIndex)
            continue;
        if (idx < chunk->firstIndex)
        {
            idx = chunk->firstIndex;
            fx = static_cast<float>(chunk->firstIndex);
        }
        const size_t j = static_cast<size_t>(idx - chunk->firstIndex);
        const float f = fx - static_cast<float>(idx);
        point = Vector3::Lerp(chunk->points[j], chunk->points[j + 1], f);
        normal = Vector3::Lerp(chunk->normals[j], chunk->normals[j + 1], f).get_normalized();
        return true;
    }
    point = Vector3::get_zero();
    normal = Vector3::get_zero();
    return false;
}

bool TerrainWorld::SampleGroundBelow(Vector3 position, float& y, Vector3& normal)
{
    Vector3 point;
    const bool found = SampleSurfaceBelow(position, point, normal);
    y = point.y;
    return found;
}

bool TerrainWorld::HeightAboveChord(Vector3 position, float& height)
{
    const int32_t idx = Mathf::FloorToInt(position.x / step);
    for (Chunk* chunk : activeChunks)
    {
        if (idx >= chunk->endIndex)
            continue;
        if (idx < chunk->firstIndex)
            return true;
        // Fraction of the way along the chunk: from column 10 with 21 points, a position at column
        // 15 gives 5 / 20, or 0.25. The chord is the straight line from first to last point, so
        // bumps in between do not count.
        const float t = (static_cast<float>(idx - chunk->firstIndex) + (position.x / step - static_cast<float>(idx))) /
                        static_cast<float>(chunk->points.size() - 1);
        const Vector3 chord = Vector3::Lerp(chunk->points.front(), chunk->points.back(), t);
        height = position.y - chord.y;
        return true;
    }
    return false;
}

bool TerrainWorld::IsAboveSurface(Vector3 position)
{
    for (OverhangBuilder* piece : pieces)
    {
        if (!PieceHolds(piece, position.x))
            continue;
        const size_t i = static_cast<size_t>(ColumnOf(*piece, position.x).i);
        // Being level with the lower of the two top samples is enough: with tops 10 and 12, a y of
        // 11 passes. The first piece that holds x decides, and the ground is not consulted.
        return position.y >= piece->topPoints[i].y || position.y >= piece->topPoints[i + 1].y;
    }
    return false;
}

bool TerrainWorld::IsAtOrBelowSurface(Vector3 position)
{
    for (OverhangBuilder* piece : pieces)
    {
        if (!PieceHolds(piece, position.x))
            continue;
        const size_t i = static_cast<size_t>(ColumnOf(*piece, position.x).i);
        // The mirror test on the underside, where being level with the higher of the two samples
        // is enough.
        return piece->undersidePoints[i].y >= position.y || piece->undersidePoints[i + 1].y >= position.y;
    }
    return false;
}

bool TerrainWorld::HasPieceAt(int32_t x)
{
    const float fx = static_cast<float>(x);
    // Tests the range alone, without the sample checks of PieceHolds, since no point is read.
    return std::any_of(pieces.begin(), pieces.end(),
                       [fx](OverhangBuilder* piece) { return IsLive(piece) && piece->EdgeRangeHolds(fx); });
}

// Answers 1 when no live piece's overall bounds hold x, 2 when x is also on the sampled lines, and
// 3 when it is inside the bounds but off those lines. The first piece whose bounds hold x decides.
int32_t TerrainWorld::ClassifyPieceAt(float x)
{
    for (OverhangBuilder* piece : pieces)
    {
        if (!IsLive(piece))
            continue;
        ZorvaEngine::Vector2 min;
        ZorvaEngine::Vector2 max;
        piece->GetBounds(min, max);
        if (x >= min.x && x < max.x)
            return piece->EdgeRangeHolds(x) ? 2 : 3;
    }
    return 1;
}

bool TerrainWorld::IsRetainedX(float x)
{
    if (activeChunks.empty())
        return false;
    // Checks the trailing side only: an x beyond the last chunk also counts as retained.
    return Mathf::FloorToInt(x / step) >= activeChunks.front()->firstIndex;
}

// The result holds positions in activeChunks and segments, not pointers, so it goes stale once
// either list changes.
std::optional<TerrainWorld::SegmentRef> TerrainWorld::GetSegmentAt(int32_t x)
{
    const int32_t idx = Mathf::FloorToInt(static_cast<float>(x) / step);
    for (size_t k = 0; k < activeChunks.size(); ++k)
    {
        const Chunk* c = activeChunks[k];
        if (idx >= c->endIndex)
            continue;
        // Unlike the surface sampling, a column before the chunk is not snapped forward; it has no
        // segment.
        if (idx < c->firstIndex || c->segments.empty())
            return std::nullopt;
        if (idx == 0)
            return SegmentRef{this, static_cast<int32_t>(k), 0};
        const int32_t local = idx - c->firstIndex;
        // The first later start closes the segment before it. With starts 0, 8 and 20, local
        // column 12 stops at 20 and yields entry 1; past the last start, the last entry answers.
        for (size_t e = 1; e < c->segments.size(); ++e)
            if (c->segments[e].localStart > local)
                return SegmentRef{this, static_cast<int32_t>(k), static_cast<int32_t>(e) - 1};
        return SegmentRef{this, static_cast<int32_t>(k), static_cast<int32_t>(c->segments.size()) - 1};
    }
    return std::nullopt;
}

std::string TerrainWorld::GetSegmentKindAt(int32_t x)
{
    const std::optional<SegmentRef> found = GetSegmentAt(x);
    if (!found)
        return std::string();
    SlopeSegmentTemplate* t = activeChunks[static_cast<size_t>(found->chunkIndex)]
                                  ->segments[static_cast<size_t>(found->entryIndex)]
                                  .segmentTemplate;
    // No segment and a destroyed template both read as empty text, so callers cannot tell them
    // apart.
    return IsLive(t) ? t->GetKind() : std::string();
}

// Walks forward from the referenced segment; x only helps to set where the walk ends. The starting
// segment is tested whatever the distance.
bool TerrainWorld::SegmentRef::HasSegmentKind(const std::vector<std::string>& kinds, int32_t x, int32_t distance) const
{
    const std::vector<Chunk*>& chunks = world->activeChunks;
    auto kindOf = [&](size_t k, size_t e)
    {
        SlopeSegmentTemplate* t = chunks[k]->segments[e].segmentTemplate;
        return IsLive(t) ? t->GetKind() : std::string();
    };
    auto listed = [&](const std::string& kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
    size_t k = static_cast<size_t>(chunkIndex);
    size_t e = static_cast<size_t>(entryIndex);
    // The casts turn negative indices into huge values, so this one test rejects those as well as
    // stale references.
    if (k >= chunks.size() || e >= chunks[k]->segments.size())
        return false;
    if (distance == 0)
        return listed(kindOf(k, e));
    // With step 2, x 100 and distance 50 the last column is 75: a segment starting at 75 is still
    // tested, one starting at 76 ends the search.
    const int32_t end = Mathf::FloorToInt(static_cast<float>(x + distance) / world->step);
    while (true)
    {
        if (listed(kindOf(k, e)))
            return true;
        e += 1;
        if (e >= chunks[k]->segments.size())
        {
            k += 1;
            e = 0;
            // Running out of chunks, or meeting one without segments, ends the search even if the
            // distance reaches further.
            if (k >= chunks.size() || chunks[k]->segments.empty())
                return false;
        }
        // localStart counts from the chunk's first column, so the two are added before comparing
        // with the world column in end.
        const int32_t start = chunks[k]->firstIndex + chunks[k]->segments[e].localStart;
        if (end < start)
            return false;
    }
}

// The terrain world's circle sweep: line colliders, overhang pieces and chunk segments in that order, at most
// maxContacts candidates in the world's preallocated buffer, the nearest (face contacts over end points)
// chosen; far outside the view, or when nothing is hit, the ground probe answers.

#include "Game/World/Terrain/OverhangBuilder.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Game/World/Terrain/ViewCheck.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

using terraintext::IsLive;
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

// Returns a position in activeChunks, not a point index. The chunks lie in rising order without
// gaps, so only the first one whose endIndex exceeds idx can hold it. A point shared by two chunks
// goes to the later one: with chunks 0..10 and 10..20, index 10 gives position 1.
int32_t TerrainWorld::FindChunkIndex(int32_t idx) const
{
    for (size_t k = 0; k < activeChunks.size(); ++k)
        if (idx < activeChunks[k]->endIndex)
            return idx >= activeChunks[k]->firstIndex ? static_cast<int32_t>(k) : kNoChunk;
    return kNoChunk;
}

// Settles the slot at count, which a sweep test has just filled. A candidate clearly farther than
// the caller's contact is dropped and its slot serves the next test. False means the buffer is
// full and the search must stop.
bool TerrainWorld::KeepCandidate(ContactInfo& contact, int32_t& count)
{
    ContactInfo& candidate = contactBuffer[static_cast<size_t>(count)];
    if (contact.distance < candidate.distance - geometry::kZeroLength)
    {
        // Dropped: the slot is tested again, so clear what the dropped hit left in it.
        candidate.Reset();
        return true;
    }
    count += 1;
    if (count >= static_cast<int32_t>(contactBuffer.size()))
        return false;
    contactBuffer[static_cast<size_t>(count)].Reset();
    return true;
}

// contact is input and result at once: the distance it brings limits which candidates are kept,
// and the best of them then overwrites it.
bool TerrainWorld::SweepCircle(Vector3 p, float r, Vector3 v, float dt, int32_t moverLayer, ContactInfo& contact)
{
    SweepRecord record;
    if (activeChunks.empty())
        return false;
    const float speed = v.get_magnitude();
    if (speed <= geometry::kZeroLength)
        return false;
    if (!ViewCheck::IsWithinViewRange(p))
    {
        const bool found = ProbeGround(p, r, v, contact);
        if (found)
            contact.offscreenProbe = true;
        return found;
    }
    const Vector3 dir = v / speed;
    const float maxDistance = speed * dt;
    const Vector3 end = p + dir * maxDistance;
    // Box around the whole path of the circle; its x range later picks the overhang columns and
    // ground points to test. A path from x 10 to 12 with radius 0.5 gives 9.5 to 12.5.
    const Vector3 min = Vector3::Min(p, end) - Vector3(r, r, 0.0f);
    const Vector3 max = Vector3::Max(p, end) + Vector3(r, r, 0.0f);
    int32_t count = 0;
    contactBuffer[0].Reset();
    record.position = p;
    record.radius = r;
    record.velocity = v;
    record.time = dt;
    record.retiredChunks = retiredChunks;
    const uint32_t bit = 1u << (static_cast<uint32_t>(moverLayer) & 31u);
    bool testing = true;

    for (size_t c = 0; testing && c < lineColliders.size(); ++c)
    {
        LineCollider* line = lineColliders[c];
        if (!IsLive(line) || !(line->minSpeed < speed) || (static_cast<uint32_t>(line->layerMask) & bit) == 0)
            continue;
        std::vector<LineSegment*>* segments = line->GetSegments();
        if (segments == nullptr)
            continue;
        for (size_t s = 0; testing && s < segments->size(); ++s)
        {
            LineSegment* seg = (*segments)[s];
            ContactInfo& slot = contactBuffer[static_cast<size_t>(count)];
            if (!GeometryUtils::SweepCircleSegment(p, dir, maxDistance, r, seg->start, seg->end,
                                                   line->collideWithEndPoints, slot))
                continue;
            // The same test as in KeepCandidate, so collider and segment are noted only for a hit
            // that will stay.
            if (!(contact.distance < slot.distance - geometry::kZeroLength))
            {
                slot.collider = line;
                slot.segment = seg;
            }
            testing = KeepCandidate(contact, count);
        }
    }

    for (size_t k = 0; testing && k < pieces.size(); ++k)
    {
        OverhangBuilder* piece = pieces[k];
        const int32_t points = IsLive(piece) ? piece->GetEdgePointCount() : 0;
        if (points <= 0 || piece->undersidePoints.size() < static_cast<size_t>(points))
            continue;
        const auto& top = piece->topPoints;
        const auto& under = piece->undersidePoints;
        // Columns under the box, clamped so that j + 1 is still a valid point. With top[0].x at
        // 10, a width of 2 and a box from 13 to 15, they run from floor(1.5) = 1 to ceil(2.5) = 3.
        const int32_t i0 = Mathf::Max(0, Mathf::FloorToInt((min.x - top[0].x) / piece->columnWidth));
        const int32_t i1 = Mathf::Min(points - 2, Mathf::CeilToInt((max.x - top[0].x) / piece->columnWidth));
        for (int32_t j = i0; testing && j <= i1; ++j)
        {
            const bool ends = j == 0;
            ContactInfo& slot = contactBuffer[static_cast<size_t>(count)];
            if (GeometryUtils::SweepCircleSegment(p, dir, maxDistance, r, top[static_cast<size_t>(j)],
                                                  top[static_cast<size_t>(j) + 1], ends, slot))
            {
                slot.segment = nullptr;
                testing = KeepCandidate(contact, count);
                continue;
            }
            // The underside is passed from j + 1 back to j, opposite to the top edge. It is tried
            // only when the top missed, so a column yields one candidate at most.
            if (GeometryUtils::SweepCircleSegment(p, dir, maxDistance, r, under[static_cast<size_t>(j) + 1],
                                                  under[static_cast<size_t>(j)], ends, slot))
            {
                slot.segment = nullptr;
                testing = KeepCandidate(contact, count);
            }
        }
    }

    record.minIndex = Mathf::FloorToInt(min.x / step);
    record.maxIndex = Mathf::CeilToInt(max.x / step);
    int32_t chunkIndex = FindChunkIndex(record.minIndex);
    record.chunkIndex = chunkIndex;
    if (chunkIndex != kNoChunk && testing)
        for (int32_t e = record.minIndex;
             testing && e <= record.maxIndex && chunkIndex < static_cast<int32_t>(activeChunks.size()); ++e)
        {
            const Chunk* chunk = activeChunks[static_cast<size_t>(chunkIndex)];
            const size_t k = static_cast<size_t>(e - chunk->firstIndex);
            ContactInfo& slot = contactBuffer[static_cast<size_t>(count)];
            if (GeometryUtils::SweepCircleSegment(p, dir, maxDistance, r, chunk->points[k], chunk->points[k + 1], false,
                                                  slot))
            {
                slot.segment = nullptr;
                testing = KeepCandidate(contact, count);
            }
            // The segment from endIndex - 1 ends on the point shared with the next chunk, so the
            // walk changes chunks here.
            if (e >= chunk->endIndex - 1)
                chunkIndex += 1;
        }

    record.contacts = contactBuffer.data();
    record.contactCount = count;
    record.complete = true;

    const ContactInfo* best = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        const ContactInfo& candidate = contactBuffer[static_cast<size_t>(i)];
        // A nearer candidate takes over, and so does a face hit when the best so far is an end
        // point: after an end point at 0.2, a face hit at 0.5 wins.
        if (best == nullptr || candidate.distance < best->distance || (!candidate.hitEndPoint && best->hitEndPoint))
            best = &candidate;
    }
    if (best != nullptr)
        contact = *best;
    if (contact.distance != geometry::kNoContact)
    {
        // Kept for hits only. Its contacts pointer leads into contactBuffer, so the next sweep
        // overwrites the candidates it shows.
        lastSweep = record;
        return true;
    }
    return ProbeGround(p, r, v, contact);
}

// Reports a hit when the circle's bottom is below the ground and v points into the surface.
// distance is the depth: p.y 1.25, r 0.5 and ground 1 give 0.25.
bool TerrainWorld::ProbeGround(Vector3 p, float r, Vector3 v, ContactInfo& contact)
{
    float g = 0.0f;
    Vector3 n;
    if (!SampleGroundBelow(p, g, n))
        return false;
    const float bottom = p.y - r;
    if (!(bottom < g))
        return false;
    if (Vector3::Dot(v, n) >= 0.0f)
        return false;
    // On a slope a touching circle has its centre r / n.y above the ground, measured straight up:
    // r 0.4 and n.y 0.8 give 0.5.
    contact.point = Vector3(p.x, g + r / n.y, p.z);
    contact.normal = n;
    contact.distance = g - bottom;
    return true;
}

// Counterpart of ProbeGround for a circle still above the ground and moving towards it. distance
// comes out negative: p.y 2, r 0.5 and ground 1 give -0.5.
bool TerrainWorld::ProbeGroundAbove(Vector3 p, float r, Vector3 v, ContactInfo& contact)
{
    float g = 0.0f;
    Vector3 n;
    if (!SampleGroundBelow(p, g, n))
        return false;
    const float bottom = p.y - r;
    if (!(g < bottom))
        return false;
    if (Vector3::Dot(v, n) >= 0.0f)
        return false;
    contact.point = Vector3(p.x, g + r / n.y, p.z);
    contact.normal = n;
    contact.distance = g - bottom;
    return true;
}

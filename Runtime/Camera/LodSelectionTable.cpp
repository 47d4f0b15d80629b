/*
 * Precomputes the switching distances of each LOD group, so that choosing levels for a camera is
 * one pass over a flat array. Groups hold an index into the table, and the mask and fade arrays
 * use the same index. Removal moves the last entry into the gap, so indices and earlier results
 * hold only until the next removal. The table has to be made before the reference accessor is
 * used.
 */
#include "Runtime/Camera/LodSelectionTable.h"

#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>

namespace
{
LodSelectionTable* g_LodSelectionTable = nullptr;
} // namespace

LodSelectionTable::LodSelectionTable()
{
    // Real entries start at 1, so an index of 0 can stand for a group without an entry.
    m_Entries.emplace_back(); // the reserved entry 0
}

// The caller has to store the returned index in the group; that is not done here.
int LodSelectionTable::AddEntry(LODGroup& group, const Vector3f& worldPoint, float worldSize)
{
    const int index = static_cast<int>(m_Entries.size());
    m_Entries.emplace_back();
    RefreshEntry(index, group, worldPoint, worldSize);
    // A refresh leaves the forced mask alone, so a forced level outlasts later changes to the
    // group; only a new entry clears it.
    m_Entries[index].forcedLODMask = 0;
    return index;
}

void LodSelectionTable::RefreshEntry(int index, LODGroup& group, const Vector3f& worldPoint, float worldSize)
{
    if (index <= 0 || index >= static_cast<int>(m_Entries.size()))
        return; // the reserved entry never changes
    LodSelectionEntry& entry = m_Entries[index];
    entry.worldReferencePoint = worldPoint;
    entry.owner = &group;
    const int count = std::min(static_cast<int>(group.m_LODs.size()), kMaximumLODLevels);
    entry.lodCount = count;
    float largest = 0.0f;
    for (int i = 0; i < kMaximumLODLevels; ++i)
    {
        // A level with no screen height would stop at an infinite distance: it is never chosen instead.
        const float height = i < count ? group.m_LODs[i].screenRelativeHeight : 0.0f;
        // Distance at which the group shrinks to the level's screen height, before the camera's
        // factor: size 2 with heights 0.5 and 0.1 gives 4 and 20.
        entry.lodDistances[i] = height > 0.0f ? worldSize / height : 0.0f;
        largest = std::max(largest, entry.lodDistances[i]);
    }
    // Kept squared so that culling needs no square root. The largest distance is used because
    // levels without a height hold 0.
    entry.squaredCullDistance = count > 0 ? largest * largest : 0.0f;

    entry.fadeDistance = 0.0f;
    // The fade band is measured at the first level and used for all of them. Size 2, first height
    // 0.5 and transition 0.1 give 2 / 0.4 - 2 / 0.5 = 1.
    const float transition = group.m_ScreenRelativeTransitionHeight;
    if (transition > 0.00001f && count > 0)
    {
        const float first = group.m_LODs[0].screenRelativeHeight;
        // Equal heights (or a band wider than the first level) leave no fade band rather than divide by zero.
        if (first > 0.0f && first - transition > 0.0f)
            entry.fadeDistance = worldSize / (first - transition) - worldSize / first;
    }
}

// The distances depend on size and heights only, so a group that merely moves needs no full
// refresh.
void LodSelectionTable::MovePoint(int index, const Vector3f& worldPoint)
{
    if (index > 0 && index < static_cast<int>(m_Entries.size()))
        m_Entries[index].worldReferencePoint = worldPoint;
}

void LodSelectionTable::RemoveEntry(LODGroup& group)
{
    const int index = group.GetGroupIndex();
    // The owner check keeps a stale index from removing another group's entry.
    if (index <= 0 || index >= static_cast<int>(m_Entries.size()) || m_Entries[index].owner != &group)
        return;
    const int last = static_cast<int>(m_Entries.size()) - 1;
    // With entries 0 to 4, removing 2 copies entry 4 into place 2 and tells its owner the new
    // index before the array shrinks.
    if (index != last)
    {
        m_Entries[index] = m_Entries[last];
        if (m_Entries[index].owner != nullptr)
            m_Entries[index].owner->StoreEntryIndex(index);
    }
    m_Entries.pop_back();
}

void LodSelectionTable::SetLODBias(float bias)
{
    // The bias is a divisor in ChooseLevels. A NaN fails the comparison and also ends up as the
    // minimum.
    m_LODBias = bias > kMinimumLODBias ? bias : kMinimumLODBias;
}

namespace
{
// The first level from the maximum level upwards whose distance exceeds the measure (compared squared in
// perspective, where q is the squared measure), with its fade; mask 0 and fade 0 when none does.
template <bool Orthographic>
inline void PickLevel(const LodSelectionEntry& entry, uint32_t maximum, uint32_t firstBit, float measure, float q,
                      uint32_t& mask, float& fade)
{
    uint32_t bit = firstBit;
    for (int i = static_cast<int>(maximum); i < entry.lodCount; ++i, bit <<= 1)
    {
        const float distance = entry.lodDistances[i];
        if (Orthographic ? !(measure < distance) : !(q < distance * distance))
            continue;
        const float t = distance - measure;
        // Close to the switch both this level and the next are shown. With distance 4, band 1 and
        // measure 3.75, t is 0.25: two bits are set and the fade is 0.25.
        if (entry.fadeDistance != 0.0f && t < entry.fadeDistance)
        {
            mask = bit | (bit << 1);
            fade = t / entry.fadeDistance;
        }
        else
        {
            mask = bit;
            fade = 1.0f;
        }
        return;
    }
}

template <bool Orthographic>
void ChooseAll(const std::vector<LodSelectionEntry>& entries, const Vector3f& position, float k, uint32_t maximum,
               uint8_t* masks, float* fades)
{
    // Shifting by 32 or more would be undefined. With a maximum this high PickLevel's loop does
    // not run either, so only forced entries get a mask.
    const uint32_t firstBit = maximum < kMaximumLODLevels ? (1u << maximum) : 0u;
    const int count = static_cast<int>(entries.size());
    for (int e = 1; e < count; ++e)
    {
        const LodSelectionEntry& entry = entries[e];
        uint32_t mask = 0;
        float fade = 0.0f;
        // A forced mask skips both the distance tests and the maximum level.
        if (entry.forcedLODMask != 0)
        {
            mask = static_cast<uint32_t>(entry.forcedLODMask);
            fade = 1.0f;
        }
        else if (Orthographic)
        {
            // The constant k stands in for the distance: no cull-distance test.
            PickLevel<true>(entry, maximum, firstBit, k, k * k, mask, fade);
        }
        else
        {
            const Vector3f d = entry.worldReferencePoint - position;
            // q is the squared distance times k². The square root is taken only for groups that
            // pass the cull test.
            const float q = k * k * Dot(d, d);
            if (q <= entry.squaredCullDistance)
                PickLevel<false>(entry, maximum, firstBit, std::sqrt(q), q, mask, fade);
        }
        masks[e] = static_cast<uint8_t>(mask);
        fades[e] = fade;
    }
}
} // namespace

void LodSelectionTable::ChooseLevels(const LodCullingParameters& camera, uint8_t* masks, float* fades) const
{
    const float halfExtent = camera.orthographic ? camera.orthographicSize
                                                 : std::tan(camera.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
    // A distance times k compares directly with the stored distances. At a 90 degree field of view
    // and bias 1, k is 2: a group 5 away measures 10, past 4 but below 20, so level 1 is chosen.
    // Bias 2 halves k and doubles the switching distances.
    const float k = 2.0f * halfExtent / m_LODBias;
    // Both arrays need room for every entry, the reserved one included.
    masks[0] = 0;
    fades[0] = 0.0f;
    if (camera.orthographic)
        ChooseAll<true>(m_Entries, camera.position, k, m_MaximumLODLevel, masks, fades);
    else
        ChooseAll<false>(m_Entries, camera.position, k, m_MaximumLODLevel, masks, fades);
}

LodSelectionTable& GetLodSelectionTable()
{
    // Dereferences without a check; where the table may not exist, the pointer accessor is the one
    // to use.
    return *g_LodSelectionTable;
}

LodSelectionTable* GetLodSelectionTablePtr()
{
    return g_LodSelectionTable;
}

void MakeLodSelectionTable()
{
    if (g_LodSelectionTable == nullptr)
        g_LodSelectionTable = new LodSelectionTable;
}

void DisposeLodSelectionTable()
{
    delete g_LodSelectionTable;
    // Resetting the pointer lets the pointer accessor report that the table is gone and allows a
    // new one to be made.
    g_LodSelectionTable = nullptr;
}

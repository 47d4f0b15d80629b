#pragma once
// LodSelectionTable: one entry per registered LOD group (entry 0 is reserved and all zero, so real groups
// start at 1) with the group's world reference point, its squared cull distance, the distance at which each
// level stops being used and the width of the cross-fade band. For each camera ChooseLevels turns the entries
// into one LOD mask byte and one fade value per group; culling keeps a renderer when its level bits meet its
// group's mask.

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

class LODGroup;

constexpr int kMaximumLODLevels = 8;
// The smallest LOD bias the table keeps (the bias divides the camera's screen factor).
constexpr float kMinimumLODBias = 1e-6f;

struct LodSelectionEntry
{
    Vector3f worldReferencePoint{0.0f, 0.0f, 0.0f};
    float squaredCullDistance = 0.0f;
    float lodDistances[kMaximumLODLevels] = {};
    int lodCount = 0;
    float fadeDistance = 0.0f;
    LODGroup* owner = nullptr;
    int forcedLODMask = 0; // 0 = not forced
};

// What ChooseLevels reads of a camera.
struct LodCullingParameters
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f; // degrees
    float orthographicSize = 5.0f;
    bool orthographic = false;
};

class LodSelectionTable
{
  public:
    LodSelectionTable();

    // Appends an entry for the group and answers its index (the entry count before the append).
    int AddEntry(LODGroup& group, const Vector3f& worldPoint, float worldSize);
    void RefreshEntry(int index, LODGroup& group, const Vector3f& worldPoint, float worldSize);
    void MovePoint(int index, const Vector3f& worldPoint);
    // Swap-removes the group's entry; the group that moves into the slot takes its index.
    void RemoveEntry(LODGroup& group);
    // One mask and one fade per entry (entry 0 gets 0 and 0); both arrays hold GetEntryCount() values.
    void ChooseLevels(const LodCullingParameters& camera, uint8_t* masks, float* fades) const;

    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
    const LodSelectionEntry& GetEntry(int index) const { return m_Entries[index]; }

    // Set whenever a quality level is applied; a bias of 0 (or below) is kept at kMinimumLODBias.
    void SetLODBias(float bias);
    float GetLODBias() const { return m_LODBias; }
    void SetMaximumLODLevel(uint32_t level) { m_MaximumLODLevel = level; }
    uint32_t GetMaximumLODLevel() const { return m_MaximumLODLevel; }

  private:
    std::vector<LodSelectionEntry> m_Entries;
    float m_LODBias = 1.0f;
    uint32_t m_MaximumLODLevel = 0;
};

LodSelectionTable& GetLodSelectionTable();
LodSelectionTable* GetLodSelectionTablePtr();
void MakeLodSelectionTable();
void DisposeLodSelectionTable();

#pragma once
// DetailRenderer: the detail objects (grass and small meshes) of one terrain for one camera. Every cull it
// finds the detail patches within the detail distance and the view, builds the mesh of each patch and render
// mode the first time it is needed (through the detail database) and keeps it, and submits every visible
// patch mesh as a one-frame mesh renderer of the camera with the material of its mode and the per-draw values
// the detail shaders wave and fade with. With discarding on, patches the camera left are erased at once.
//
// Modes: 0 billboarded grass ("Hidden/TerrainEngine/Details/BillboardWavingDoublePass"), 1 lit meshes
// (".../Vertexlit"), 2 waving meshes (".../WavingDoublePass"); a missing shader is replaced by "Diffuse" with
// one report. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"

#include <cstdint>
#include <map>

class Camera;
class Material;
class Mesh;
class TerrainData;

class DetailRenderer
{
  public:
    static constexpr int kModeCount = 3;
    struct PatchRecord
    {
        Mesh* mesh = nullptr; // owned; null when empty
        int32_t meshID = 0;
        bool visible = false;
        bool empty = false;
        bool built = false;
        int32_t lastUsed = 0;
        int32_t x = 0;
        int32_t z = 0;
    };
    using PatchMap = std::map<int32_t, PatchRecord>;

    DetailRenderer(TerrainData* terrainData, const Vector3f& terrainPosition, int lightmapIndex);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera& camera, float detailDistance, int layer, float density, bool discardIdlePatches);
    // Destroys every cached patch mesh (the heights changed).
    void ClearPatches();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }

    Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    const PatchMap& GetPatches(int mode) const { return m_Patches[mode]; }
    const CustomPropertyBlock& GetProperties(int mode) const { return m_Properties[mode]; }
    int GetDrawCount() const { return m_DrawCount; }
    float GetWindTime() const { return m_WindTime; }

  private:
    PatchRecord& GetPatch(int x, int z, int mode, float density, int patchCount);

    Material* m_Materials[kModeCount] = {};
    int32_t m_MaterialIDs[kModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize;
    int32_t m_LightmapIndex;
    PatchMap m_Patches[kModeCount];
    Vector3f m_TerrainPosition;
    int32_t m_DrawCount = 0;
    float m_WindTime = 0.0f;
    // The per-draw values of each mode for this frame's renderers; rebuilt at every draw.
    CustomPropertyBlock m_Properties[kModeCount];
};

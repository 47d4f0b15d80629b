#pragma once
// SplatMaterialSet: the materials one terrain patch tree draws its splat layers with. Near patches draw one
// material per group of four layers (the first-pass shader for layers 0-3, the add-pass shader for each
// further group), far patches one base-map material. The set is built for a template material (its
// properties and keywords are copied into every material) and rebuilt only when the template changes.
//
// Shaders: the template's shader is the first pass, its "AddPassShader" and "BaseMapShader" dependencies the
// others; what is missing is found by name ("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "...-AddPass",
// "Diffuse"). Every material is a run-time object (hide flags 13) that the set destroys when cleared.

#include "Runtime/Core/Objects/PPtr.h"

class Material;
class Shader;
class TerrainData;

class SplatMaterialSet
{
  public:
    static constexpr int kMaxPasses = 32; // 128 layers

    explicit SplatMaterialSet(TerrainData* terrainData);
    ~SplatMaterialSet();
    SplatMaterialSet(const SplatMaterialSet&) = delete;
    SplatMaterialSet& operator=(const SplatMaterialSet&) = delete;

    // Destroys the materials and forgets the shaders.
    void Clear();
    void UpdateShaders(Material* templateMaterial);
    Material* GetBaseMapMaterial(Material* templateMaterial);
    // The pass materials (entry b draws layers 4b to 4b+3) and, in passCount, how many to draw.
    Material* const* GetPassMaterials(Material* templateMaterial, int& passCount);

    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

  private:
    TerrainData* ResolveTerrain() const;

    PPtr<TerrainData> m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_Materials[kMaxPasses] = {};
    int m_MaterialIDs[kMaxPasses] = {}; // each material's own ID, to tell it is still alive
    Material* m_BaseMapMaterial = nullptr;
    int m_BaseMapMaterialID = 0;
    Material* m_Template = nullptr;
};

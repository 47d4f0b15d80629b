/*
 * Makes a terrain's splat materials on demand. Both getters first settle the shaders through
 * UpdateShaders, then create any material that is absent or was destroyed elsewhere. Material
 * pointers are kept beside their instance IDs, and Alive compares the two before a material is
 * used again. A change of template clears materials and shaders together, so no material outlives
 * the shader choice it was made with. Pass materials get their textures and tiling written again
 * on each call, so layer edits show without a rebuild.
 */
#include "Runtime/Terrain/SplatMaterialSet.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMath.h"

#include <algorithm>

namespace
{
using Lumaquill::FastPropertyName;

const char* const kMissingShaders = "Unable to find shaders used for the terrain engine. Please include "
                                    "Nature/Terrain/Diffuse shader in Graphics settings.";
const char* const kSplatNames[4] = {"_Splat0", "_Splat1", "_Splat2", "_Splat3"};
const char* const kNormalNames[4] = {"_Normal0", "_Normal1", "_Normal2", "_Normal3"};

Shader* FindShaderByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Must run before the set writes its own textures: the copied properties may include _MainTex or
// the splat names and would replace them.
void CopyTemplate(Material& material, Material* templateMaterial)
{
    if (templateMaterial == nullptr)
        return;
    material.CopyPropertiesFromMaterial(*templateMaterial);
    material.SetShaderKeywords(templateMaterial->GetShaderKeywords());
}

// Takes pointer and ID by reference so that the slot reads as empty afterwards; GetBaseMapMaterial
// counts on the null pointer to make a replacement.
void DestroyMaterial(Material*& material, int& instanceID)
{
    DestroyOwnedObject(material, instanceID);
    instanceID = 0;
}

// A material the set made, or null once something else destroyed it.
Material* Alive(Material*& material, int& instanceID)
{
    // The stored pointer may dangle here, so it is only compared with what the ID resolves to and
    // never dereferenced.
    if (material != nullptr && Object::FindLiveObject(instanceID) != material)
    {
        material = nullptr;
        instanceID = 0;
    }
    return material;
}

// The ID is written to the caller's slot together with the pointer; without it Alive would take
// the new material for a destroyed one.
Material* CreateMaterial(Shader* shader, int& instanceID)
{
    Material* material = Material::CreateWithShader(shader, kTerrainRuntimeHideFlags);
    instanceID = material->GetInstanceID();
    return material;
}
} // namespace

SplatMaterialSet::SplatMaterialSet(TerrainData* terrainData) : m_TerrainData(terrainData) {}

SplatMaterialSet::~SplatMaterialSet()
{
    Clear();
}

TerrainData* SplatMaterialSet::ResolveTerrain() const
{
    return ResolveAs(m_TerrainData);
}

void SplatMaterialSet::Clear()
{
    for (int b = 0; b < kMaxPasses; ++b)
        DestroyMaterial(m_Materials[b], m_MaterialIDs[b]);
    DestroyMaterial(m_BaseMapMaterial, m_BaseMapMaterialID);
    m_BaseMapShader = nullptr;
    m_FirstPassShader = nullptr;
    m_AddPassShader = nullptr;
}

void SplatMaterialSet::UpdateShaders(Material* templateMaterial)
{
    // The template alone cannot tell whether shaders were looked up: a null template equals the
    // initial m_Template, and Clear leaves m_Template as it is. The base-map shader being set
    // marks the lookup as done.
    if (templateMaterial == m_Template && m_BaseMapShader != nullptr)
        return;
    // Clearing also nulls the three shaders, so that nothing from the old template survives into
    // the fallbacks below.
    if (templateMaterial != m_Template)
    {
        Clear();
        m_Template = templateMaterial;
    }
    if (templateMaterial != nullptr)
    {
        // A dependency that comes back null is filled by the name lookups that follow, so a
        // template shader may declare both, one or neither.
        m_FirstPassShader = templateMaterial->GetShader();
        if (m_FirstPassShader != nullptr)
        {
            m_AddPassShader = m_FirstPassShader->FindDependencyShader("AddPassShader");
            m_BaseMapShader = m_FirstPassShader->FindDependencyShader("BaseMapShader");
        }
    }
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindShaderByName("Diffuse");
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    // One missing pass shader is enough for the error; the one that was found is kept, and only
    // the other becomes "Diffuse".
    if (m_FirstPassShader == nullptr || m_AddPassShader == nullptr)
    {
        if (m_FirstPassShader == nullptr)
            m_FirstPassShader = FindShaderByName("Diffuse");
        if (m_AddPassShader == nullptr)
            m_AddPassShader = FindShaderByName("Diffuse");
        const TerrainData* terrain = ResolveTerrain();
        ReportMessage(kMissingShaders, 0, "", 0, kModeError, terrain != nullptr ? terrain->GetInstanceID() : 0);
    }
}

// Without a template, _MainTex is written only at creation, so a material whose texture has gone
// null is destroyed and made again with the current base map. With a template, the copy may
// replace _MainTex, hence the second write on each call. Fetch the pointer anew for each use,
// since a later call may replace the material.
Material* SplatMaterialSet::GetBaseMapMaterial(Material* templateMaterial)
{
    UpdateShaders(templateMaterial);
    TerrainData* terrain = ResolveTerrain();
    Texture2D* baseMap = terrain != nullptr ? terrain->GetSplatDatabase().GetBaseMap() : nullptr;
    const FastPropertyName mainTex = FastPropertyName::Make("_MainTex");
    if (Alive(m_BaseMapMaterial, m_BaseMapMaterialID) != nullptr && m_BaseMapMaterial->GetTexture(mainTex) == nullptr)
        DestroyMaterial(m_BaseMapMaterial, m_BaseMapMaterialID);
    if (m_BaseMapMaterial == nullptr)
    {
        m_BaseMapMaterial = CreateMaterial(m_BaseMapShader, m_BaseMapMaterialID);
        m_BaseMapMaterial->SetTexture(mainTex, baseMap);
    }
    if (templateMaterial != nullptr)
    {
        CopyTemplate(*m_BaseMapMaterial, templateMaterial);
        m_BaseMapMaterial->SetTexture(mainTex, baseMap);
    }
    return m_BaseMapMaterial;
}

// Returns the member array itself, valid as long as the set. Entries from passCount on may be null
// or belong to an earlier, longer layer list, so callers must stop at passCount. With no terrain
// the count is 0.
Material* const* SplatMaterialSet::GetPassMaterials(Material* templateMaterial, int& passCount)
{
    UpdateShaders(templateMaterial);
    passCount = 0;
    TerrainData* terrain = ResolveTerrain();
    if (terrain == nullptr)
        return m_Materials;
    SplatDatabase& splats = terrain->GetSplatDatabase();
    const core::vector<SplatPrototype>& layers = splats.GetSplatPrototypes();
    const int n = static_cast<int>(layers.size());
    const Vector3f size = terrain->GetHeightmap().TerrainSize();
    const FastPropertyName mainTex = FastPropertyName::Make("_MainTex");
    const FastPropertyName control = FastPropertyName::Make("_Control");
    // At least one round runs, so a terrain without layers still gets a first pass. 6 layers give
    // 6 rounds and passes 0 and 1; 200 layers are cut to 128, the 32 passes the array holds.
    const int last = std::min(std::max(1, n), kMaxPasses * 4);
    Material* material = nullptr;
    for (int i = 0; i < last; ++i)
    {
        const int b = i / 4;
        const int c = i % 4;
        if (c == 0)
        {
            Material*& slot = m_Materials[b];
            if (Alive(slot, m_MaterialIDs[b]) == nullptr)
            {
                slot = CreateMaterial(b == 0 ? m_FirstPassShader : m_AddPassShader, m_MaterialIDs[b]);
                // Dropping the custom queue first makes GetRenderQueue answer the shader's own
                // value. Adding b then orders the passes: with a shader queue of 2000, pass 2 gets
                // 2002 and draws after pass 1.
                slot->SetCustomRenderQueue(-1);
                slot->SetCustomRenderQueue(slot->GetRenderQueue() + b);
            }
            material = slot;
            CopyTemplate(*material, templateMaterial);
            if (material->HasProperty(mainTex))
                material->SetTexture(mainTex, splats.GetBaseMap());
            // Counted before the tag check, so a shader that does not take four splats is still
            // drawn. Such a shader ends the build here: its control and splat textures stay unset
            // and no further group is made.
            passCount = b + 1;
            if (material->GetTag("SplatCount", false, "") != "4")
                return m_Materials;
            // A shorter alpha-texture list reads the missing entry as none: the group weighs nothing.
            material->SetTexture(control, n > 0 ? splats.GetAlphaTexture(b) : nullptr);
        }
        const FastPropertyName splat = FastPropertyName::Make(kSplatNames[c]);
        const FastPropertyName normal = FastPropertyName::Make(kNormalNames[c]);
        if (material->HasProperty(splat))
        {
            // Fails only when there are no layers, in the single round made for the first pass.
            if (i < n)
            {
                const SplatPrototype& layer = layers[static_cast<size_t>(i)];
                material->SetTexture(splat, ResolveAs(layer.texture));
                // Turns world-sized tiles into repeats over the whole terrain: a width of 1000
                // with tiles of 20 gives a scale of 50, and an offset of 5 becomes 0.25 of a tile.
                material->SetTextureScale(splat, Vector2f(size.x / layer.tileSize.x, size.z / layer.tileSize.y));
                material->SetTextureOffset(
                    splat, Vector2f(layer.tileOffset.x / layer.tileSize.x, layer.tileOffset.y / layer.tileSize.y));
            }
            else
            {
                material->SetTexture(splat, nullptr);
            }
        }
        if (material->HasProperty(normal))
            material->SetTexture(normal, i < n ? ResolveAs(layers[static_cast<size_t>(i)].normalMap) : nullptr);
    }
    return m_Materials;
}

/*
 * Draws one terrain's grass and detail meshes for a camera from a cache of patch meshes kept per
 * render mode. Each draw advances the wind, refreshes the detail database, marks the cached
 * patches that pass the distance and frustum tests, then submits the marked ones with their mode's
 * material and property block. Meshes are built lazily during marking, which relies on the terrain
 * size and draw count set earlier in the same call. The draw count stamped on each record later
 * decides which patches are discarded.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/ScriptMapper.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMath.h"
#include "Runtime/Terrain/TerrainRecords.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by render mode, so the order must match the mode numbers handed to BuildPatchMesh.
const char* const kDetailShaderNames[DetailRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};
const char* const kMissingDetailShaders = "Unable to find shaders used for the terrain engine. Please include "
                                          "Nature/Terrain/Diffuse shader in Graphics settings.";

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Normalised, or (0, 0, 0) when shorter than 1e-5.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    if (length < 1e-5f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return v / length;
}

// Leaves built set, so the caller must drop the record afterwards; GetPatch would otherwise return
// it without building a new mesh.
void DestroyPatchMesh(DetailRenderer::PatchRecord& record)
{
    DestroyOwnedObject(record.mesh, record.meshID);
    record.meshID = 0;
}
} // namespace

DetailRenderer::DetailRenderer(TerrainData* terrainData, const Vector3f& terrainPosition, int lightmapIndex)
    : m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex), m_TerrainPosition(terrainPosition)
{
    // Collected over the loop so that several missing shaders give a single report.
    bool missing = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kDetailShaderNames[mode]);
        if (shader == nullptr)
        {
            missing = true;
            shader = FindDetailShader("Diffuse");
        }
        Material* material = Material::CreateWithShader(shader, kTerrainRuntimeHideFlags);
        material->SetFloat(Lumaquill::FastPropertyName::Make("_Cutoff"), 0.375f);
        m_Materials[mode] = material;
        m_MaterialIDs[mode] = material->GetInstanceID();
    }
    if (missing)
        ErrorString(kMissingDetailShaders);
}

DetailRenderer::~DetailRenderer()
{
    for (int mode = 0; mode < kModeCount; ++mode)
        DestroyOwnedObject(m_Materials[mode], m_MaterialIDs[mode]);
    ClearPatches();
}

void DetailRenderer::ClearPatches()
{
    for (PatchMap& map : m_Patches)
    {
        for (auto& [key, record] : map)
            DestroyPatchMesh(record);
        map.clear();
    }
}

// Finds or creates the record and stamps it with the current draw. Terrain size and density count
// only when the mesh is built, so a change to either shows only after the record is erased or
// cleared. The key is unique for one grid size: with 16 patches a side, x 3 and z 2 give 35.
DetailRenderer::PatchRecord& DetailRenderer::GetPatch(int x, int z, int mode, float density, int patchCount)
{
    PatchRecord& record = m_Patches[mode][x + z * patchCount];
    if (!record.built)
    {
        TerrainData* terrain = ResolveAs(m_TerrainData);
        record.mesh = terrain != nullptr
                          ? terrain->GetDetailDatabase().BuildPatchMesh(x, z, m_TerrainSize, mode, density)
                          : nullptr;
        record.meshID = record.mesh != nullptr ? record.mesh->GetInstanceID() : 0;
        // An empty result is cached too, so a mode with no objects in this patch isn't rebuilt at
        // every draw.
        record.empty = record.mesh == nullptr;
        record.x = x;
        record.z = z;
        record.built = true;
    }
    record.lastUsed = m_DrawCount;
    return record;
}

void DetailRenderer::Render(Camera& camera, float detailDistance, int layer, float density, bool discardIdlePatches)
{
    density = density < 0.0f ? 0.0f : std::min(density, 1.0f);
    TerrainData* terrain = ResolveAs(m_TerrainData);
    if (terrain == nullptr)
        return;
    DetailDatabase& details = terrain->GetDetailDatabase();
    const TimeManager* time = GetTimeManagerIfExists();
    // Strength scales each step and not the total, so changing it alters the wind's speed without
    // a jump in phase. At strength 0.5 a 0.02 s frame adds 0.0005.
    m_WindTime += (time != nullptr ? time->GetDeltaTime() : 0.0f) * details.GetWavingGrassStrength() * 0.05f;
    ++m_DrawCount;
    m_TerrainSize = terrain->GetHeightmap().TerrainSize();
    const int patchCount = details.GetPatchCount();
    if (patchCount <= 0)
        return;

    // Must come before GetAtlas and the patch builds below, which use what the refresh prepares.
    details.RefreshIfDirty();
    const Lumaquill::FastPropertyName mainTex = Lumaquill::FastPropertyName::Make("_MainTex");
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        ForgetIfDestroyed(m_Materials[mode], m_MaterialIDs[mode]);
        if (m_Materials[mode] != nullptr && m_Materials[mode]->HasProperty(mainTex))
            m_Materials[mode]->SetTexture(mainTex, details.GetAtlas());
    }

    // The range of patches within the detail distance around the camera, clamped to the terrain.
    const Vector3f c = camera.GetPosition() - m_TerrainPosition;
    const float p = static_cast<float>(patchCount);
    // The 0.5 picks the patch border nearest the camera, and the extra 1 in the radius makes up
    // for that rounding. With 32 patches over 512 units, a camera at x 108 gives 7 though it
    // stands in patch 6; a distance of 80 gives radius 5 + 1, so patches 1 to 13 cover the needed
    // 28 to 188.
    const int cx = TerrainFloatToInt(std::floor(c.x * p / m_TerrainSize.x + 0.5f));
    const int cz = TerrainFloatToInt(std::floor(c.z * p / m_TerrainSize.z + 0.5f));
    const int rx = TerrainFloatToInt(std::ceil(detailDistance * p / m_TerrainSize.x)) + 1;
    const int rz = TerrainFloatToInt(std::ceil(detailDistance * p / m_TerrainSize.z)) + 1;
    const int x0 = std::clamp(cx - rx, 0, patchCount - 1), x1 = std::clamp(cx + rx, 0, patchCount - 1);
    const int z0 = std::clamp(cz - rz, 0, patchCount - 1), z1 = std::clamp(cz + rz, 0, patchCount - 1);

    Vector4f planeValues[6];
    PlanesFromMatrix(camera.GetWorldToClipMatrix(), planeValues);
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(planeValues[i].x, planeValues[i].y, planeValues[i].z, planeValues[i].w);
    const float distanceSqr = detailDistance * detailDistance;

    bool useMode[kModeCount] = {true, true, true};
    // Without a supported billboard shader mode 0 is skipped altogether: its patches are neither
    // built nor drawn.
    useMode[0] = m_Materials[0] != nullptr && m_Materials[0]->GetShader() != nullptr &&
                 m_Materials[0]->GetShader()->IsSupported();
    // Patches not visited below, or found empty since the last draw, would otherwise keep the old
    // flag and be drawn again.
    for (int mode = 0; mode < kModeCount; ++mode)
        for (auto& [key, record] : m_Patches[mode])
            record.visible = false;

    // With discarding off the whole grid is walked, so the first draw builds the meshes of every
    // non-empty patch, in range or not. With it on, only patches in range are visited and stamped,
    // which lets the last step erase the rest.
    const int visitX0 = discardIdlePatches ? x0 : 0, visitX1 = discardIdlePatches ? x1 : patchCount - 1;
    const int visitZ0 = discardIdlePatches ? z0 : 0, visitZ1 = discardIdlePatches ? z1 : patchCount - 1;
    for (int z = visitZ0; z <= visitZ1; ++z)
    {
        for (int x = visitX0; x <= visitX1; ++x)
        {
            if (details.IsPatchEmpty(x, z))
                continue;
            const bool inRange = x >= x0 && x <= x1 && z >= z0 && z <= z1;
            for (int mode = 0; mode < kModeCount; ++mode)
            {
                if (!useMode[mode])
                    continue;
                PatchRecord& record = GetPatch(x, z, mode, density, patchCount);
                record.visible = false;
                if (!inRange || record.empty)
                    continue;
                const AABB& bounds = record.mesh->GetBounds();
                // Mesh bounds and c are both relative to the terrain; the frustum planes are in
                // world space, so the box is moved only for that test.
                if (SqrDistancePointAABB(c, bounds) > distanceSqr)
                    continue;
                const AABB world(bounds.GetCenter() + m_TerrainPosition, bounds.GetExtent());
                record.visible = IntersectAABBFrustum(world, planes);
            }
        }
    }

    // Billboards face the camera: its up with the world up's roll removed, and its right.
    Vector3f up(0.0f, 1.0f, 0.0f);
    Vector3f forward(0.0f, 0.0f, 1.0f);
    GameObject* cameraObject = camera.GetGameObjectPtr();
    if (Transform* transform = cameraObject != nullptr ? cameraObject->GetTransformPtr() : nullptr)
    {
        // World up is taken into camera space, stripped of its depth part and turned back, leaving
        // what lies in the view plane. An unrotated camera gives up (0, 1, 0), forward (0, 0, -1)
        // and right (1, 0, 0). Looking straight down leaves nothing, and NormalizeOrZero then
        // yields zero vectors.
        Vector3f local = transform->InverseTransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
        local.z = 0.0f;
        up = NormalizeOrZero(transform->TransformDirection(local));
        forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    }
    const Vector3f right = NormalizeOrZero(Cross(forward, up));

    Matrix4x4f matrix;
    matrix.SetTranslate(m_TerrainPosition);
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        CustomPropertyBlock& block = m_Properties[mode];
        block.Clear();
        const float cameraPosition[4] = {c.x, c.y, c.z, 1.0f / distanceSqr};
        const float waveAndDistance[4] = {m_WindTime, details.GetWavingGrassSpeed() * 0.4f,
                                          mode == 1 ? 0.0f : details.GetWavingGrassAmount() * 6.0f, distanceSqr};
        const float cameraRight[4] = {right.x, right.y, right.z, 0.0f};
        const float cameraUp[4] = {up.x, up.y, up.z, 0.0f};
        block.AddFloat(Lumaquill::FastPropertyName::Make("_maxDistanceSqr"), distanceSqr);
        block.AddVector(Lumaquill::FastPropertyName::Make("_CameraPosition"), cameraPosition);
        block.AddVector(Lumaquill::FastPropertyName::Make("_WaveAndDistance"), waveAndDistance);
        block.AddColor(Lumaquill::FastPropertyName::Make("_WavingTint"), details.GetWavingGrassTint());
        block.AddVector(Lumaquill::FastPropertyName::Make("_CameraRight"), cameraRight);
        block.AddVector(Lumaquill::FastPropertyName::Make("_CameraUp"), cameraUp);
        for (auto& [key, record] : m_Patches[mode])
        {
            if (!record.visible)
                continue;
            MeshIntermediateRenderer* renderer =
                AddMeshIntermediateRenderer(matrix, record.mesh, m_Materials[mode], layer, false, true, 0, &camera);
            if (renderer == nullptr)
                continue;
            renderer->SetPropertyBlock(&block);
            renderer->SetLightmapIndex(m_LightmapIndex);
        }
    }

    if (discardIdlePatches)
    {
        for (PatchMap& map : m_Patches)
        {
            for (auto it = map.begin(); it != map.end();)
            {
                // Whatever GetPatch didn't stamp in this call wasn't marked visible either, so no
                // renderer submitted above uses the mesh destroyed here. The record holds a plain
                // pointer, so the mesh has to go before the erase.
                if (it->second.lastUsed < m_DrawCount)
                {
                    DestroyPatchMesh(it->second);
                    it = map.erase(it);
                }
                else
                {
                    ++it;
                }
            }
        }
    }
}

/*
 * Turns the terrain's tree prototypes into run-time records with mesh, material copies and
 * billboard sizes, and cleans up the placed instances. RefreshPrototypes discards the old records,
 * fills one per prototype through SetupPrototype and SetupPrototypeMaterial, and then notifies the
 * users of the terrain data. Records keep the prototypes' order, so a tree's index addresses both
 * lists. The database owns the material copies and destroys them with the records, while
 * ValidateTrees works on the instances and prototypes alone.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

using Lumaquill::FastPropertyName;

TreeDatabase::~TreeDatabase()
{
    DestroyPrototypes();
}

// The records own their material copies through plain pointers, so these must be destroyed before
// the list is cleared. Each pointer has its instance ID at the same position in the parallel list.
void TreeDatabase::DestroyPrototypes()
{
    for (Prototype& record : m_Prototypes)
    {
        for (size_t k = 0; k < record.materials.size(); ++k)
            DestroyOwnedObject(record.materials[k], record.materialIDs[k]);
        for (size_t k = 0; k < record.billboardMaterials.size(); ++k)
            DestroyOwnedObject(record.billboardMaterials[k], record.billboardMaterialIDs[k]);
    }
    m_Prototypes.clear();
}

void TreeDatabase::RefreshPrototypes()
{
    DestroyPrototypes();
    // A prototype whose setup fails still keeps its slot with default values; dropping it would
    // shift the indices of all later prototypes.
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        SetupPrototype(m_Prototypes[i], m_TreePrototypes[i]);
    // Sent last, so users who react to it find the complete set of records.
    if (m_Owner != nullptr)
        m_Owner->SendChangedToUsers(kTerrainDataReloaded);
}

// Fills one record and reports problems instead of failing the refresh. Each early return leaves
// the remaining fields at their defaults, so readers must expect records without a mesh or without
// materials.
void TreeDatabase::SetupPrototype(Prototype& record, const TreePrototype& source)
{
    record.prefab = source.prefab.GetInstanceID();
    GameObject* prefab = ResolveAs(source.prefab);
    if (prefab == nullptr)
    {
        char message[512];
        std::snprintf(message, sizeof(message),
                      "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the %s "
                      "asset in a scene and make it reference only tree prefabs that exist.",
                      m_Owner != nullptr ? m_Owner->GetName() : "");
        ErrorStringObject(message, m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
        return;
    }
    const std::string prefabName = prefab->GetName();
    auto* filter = static_cast<MeshFilter*>(prefab->FindComponentDerivedFrom(MeshFilter::kClassID));
    auto* renderer = static_cast<Renderer*>(prefab->FindComponentDerivedFrom(Renderer::kClassID));
    Mesh* mesh = filter != nullptr ? ResolveAs(filter->GetSharedMesh()) : nullptr;
    if (mesh == nullptr || renderer == nullptr)
    {
        WarningStringObject(
            ("The tree " + prefabName + " couldn't be instanced because the prefab contains no valid mesh renderer")
                .c_str(),
            prefab->GetInstanceID());
        return;
    }
    record.mesh = filter->GetSharedMesh();
    const Renderer::MaterialArray& slots = renderer->GetMaterials();
    // All slots are checked before any copy is made, so a record gets materials for every slot or
    // for none. The mesh is already set at this point.
    for (const PPtr<Material>& slot : slots)
    {
        if (ResolveAs(slot) == nullptr)
        {
            WarningStringObject(
                ("The tree " + prefabName + " couldn't be instanced because one of the materials is missing").c_str(),
                prefab->GetInstanceID());
            return;
        }
    }
    const size_t count = slots.size();
    // The per-material lists must have their full size before the loop, because
    // SetupPrototypeMaterial ignores a slot index outside them.
    record.halfOverCutoff.assign(count, 1.0f);
    record.materials.assign(count, nullptr);
    record.materialIDs.assign(count, 0);
    record.materialColors.assign(count, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    record.billboardMaterials.assign(count, nullptr);
    record.billboardMaterialIDs.assign(count, 0);
    for (size_t k = 0; k < count; ++k)
    {
        // A false result only warns: the record keeps both copies and its setup goes on.
        if (!SetupPrototypeMaterial(record, static_cast<int>(k), *ResolveAs(slots[k])))
            WarningStringObject(("The tree " + prefabName +
                                 " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will "
                                 "not work correctly.")
                                    .c_str(),
                                prefab->GetInstanceID());
    }
    record.bounds = mesh->GetBounds();
    const Vector3f& c = record.bounds.GetCenter();
    const Vector3f& e = record.bounds.GetExtent();
    // Visible height is the part above the prefab's origin. With centre 4 and extent 5 the height
    // is 10 and the visible height 9, so 1 unit lies below the origin.
    record.treeHeight = 2.0f * e.y;
    record.treeVisibleHeight = c.y + e.y;
    // Measured from the origin rather than the box centre, since the billboard is centred on the
    // tree's position. For x from -1.5 to 2.5 and z within 2, the farthest reach is 2.5 and the
    // width 4.75.
    record.treeWidth = 1.9f * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                       std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    record.treeAspectRatio = record.treeWidth / record.treeHeight;
    record.bendFactor = source.bendFactor;
}

// Can be called again for a slot to take over a changed material, as it replaces the earlier
// copies. Returns false only when the shader names no billboard shader; an index out of range
// changes nothing and returns true.
bool TreeDatabase::SetupPrototypeMaterial(Prototype& record, int k, Material& material)
{
    if (k < 0 || k >= static_cast<int>(record.materials.size()))
        return true;
    const FastPropertyName color = FastPropertyName::Make("_Color");
    const FastPropertyName cutoff = FastPropertyName::Make("_Cutoff");
    record.materialColors[k] =
        material.HasProperty(color) ? material.GetColor(color) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    // Scales the material's cutoff to 0.5: a cutoff of 0.25 gives 2. Without the property the
    // factor is 1.
    record.halfOverCutoff[k] = material.HasProperty(cutoff) ? 0.5f / material.GetFloat(cutoff) : 1.0f;
    if (record.materialIDs.size() < record.materials.size())
        record.materialIDs.resize(record.materials.size(), 0);
    if (record.billboardMaterialIDs.size() < record.billboardMaterials.size())
        record.billboardMaterialIDs.resize(record.billboardMaterials.size(), 0);
    // The old copy goes first, because overwriting the pointer would lose the only handle to it.
    DestroyOwnedObject(record.materials[k], record.materialIDs[k]);
    record.materials[k] = Material::CreateCopy(material, kTerrainRuntimeHideFlags);
    record.materialIDs[k] = record.materials[k]->GetInstanceID();
    DestroyOwnedObject(record.billboardMaterials[k], record.billboardMaterialIDs[k]);
    // A separate copy, so that changing its shader below touches neither the mesh copy nor the
    // prefab's own material.
    Material* billboard = Material::CreateCopy(material, kTerrainRuntimeHideFlags);
    record.billboardMaterials[k] = billboard;
    record.billboardMaterialIDs[k] = billboard->GetInstanceID();
    Shader* shader = billboard->GetShader();
    Shader* billboardShader = shader != nullptr ? shader->FindDependencyShader("BillboardShader") : nullptr;
    if (billboardShader == nullptr)
        return false;
    billboard->SetShader(billboardShader);
    return true;
}

// Clamps positions and removes trees that name no prototype. Removal shifts the later instances
// down, so index lists taken earlier, such as those of a TreeBinaryTree, no longer match.
void TreeDatabase::ValidateTrees()
{
    std::set<int32_t> badIndices;
    const int32_t prototypeCount = static_cast<int32_t>(m_TreePrototypes.size());
    size_t i = 0;
    while (i < m_TreeInstances.size())
    {
        TreeInstance& tree = m_TreeInstances[i];
        // NaN fails both comparisons and becomes 1, keeping every stored position inside the terrain.
        for (float* c : {&tree.position.x, &tree.position.y, &tree.position.z})
            *c = *c < 0.0f ? 0.0f : (*c < 1.0f ? *c : 1.0f);
        if (tree.index < 0 || tree.index >= prototypeCount)
        {
            badIndices.insert(tree.index);
            m_TreeInstances.erase(m_TreeInstances.begin() + static_cast<std::ptrdiff_t>(i));
            // The next tree has moved into slot i, so i must not advance or that tree would go
            // unchecked.
            continue;
        }
        ++i;
    }
    // The set reports each bad index once, in ascending order: fifty trees with index 7 give one
    // message.
    for (int32_t index : badIndices)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Tree removed: invalid prototype index %d", index);
        ReportMessage(message, 0, "", 0, kModeError, 0);
    }
}

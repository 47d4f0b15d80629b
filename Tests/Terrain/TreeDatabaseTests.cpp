// The tree database's run-time records: prefab resolution and its reports, per-slot material copies with
// tint, cutoff and billboard shader, the billboard sizes from the mesh bounds, and copy ownership over
// refreshes.

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Terrain/TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace TerrainTests
{
namespace
{
// The billboard dependency names the shader text below. The colour and cutoff properties are what
// the diffuse shader lacks, which lets tests compare materials with and without them.
const char* const kBarkShader =
    "Shader \"Nature/Soft Occlusion Bark\" { Properties { _Color (\"c\", Color) = (1,1,1,1) "
    "_Cutoff (\"a\", Float) = 0.5 _MainTex (\"m\", 2D) = \"white\" {} } "
    "Dependency \"BillboardShader\" = \"Hidden/Bark Rendertex\" SubShader { Pass { } } }";
const char* const kBarkBillboardShader =
    "Shader \"Hidden/Bark Rendertex\" { Properties { _MainTex (\"m\", 2D) = \"white\" {} } SubShader { Pass { } } }";

// Terrain, mesh and prefab are made in memory. The tests add prototypes, call RefreshPrototypes
// and compare the run-time records, the console and the number of live materials.
class TreeDatabaseTest : public TerrainTest
{
  protected:
    TerrainData* MakeTerrain()
    {
        auto* terrain =
            static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        terrain->Reset();
        // The name turns up in the report about missing prefabs, so the expected text there
        // depends on it.
        terrain->SetName("Forest Data");
        return terrain;
    }
    // The mesh gets no vertices; the bounds set here are what the billboard sizes are worked out
    // from.
    Mesh* MakeMesh(const AABB& bounds, uint32_t submeshes)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->SetSubMeshCount(submeshes);
        mesh->SetBounds(bounds);
        return mesh;
    }
    // A prefab with a mesh filter of the mesh (none when null) and a mesh renderer of the materials.
    GameObject* MakePrefab(const char* name, Mesh* mesh, const std::vector<Material*>& materials)
    {
        GameObject* prefab = MakeGameObjectFromCode(name);
        auto* filter =
            static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        filter->Reset();
        prefab->AddComponentInternal(filter);
        // With a null mesh the filter is still there but empty, so the prefab fails for its mesh
        // and not for a missing component.
        if (mesh != nullptr)
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        prefab->AddComponentInternal(renderer);
        // The slots must exist before they are filled. A null material leaves its slot empty,
        // which is how a missing material is staged.
        renderer->SetMaterialCount(static_cast<int>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer->SetMaterialAt(static_cast<int>(i), PPtr<Material>(materials[i]));
        return prefab;
    }
    // Adds to the prototype list alone; the run-time record appears with the next
    // RefreshPrototypes.
    void AddPrototype(TerrainData& terrain, GameObject* prefab, float bend = 0.5f)
    {
        TreePrototype prototype;
        prototype.prefab = PPtr<GameObject>(prefab);
        prototype.bendFactor = bend;
        terrain.GetTreeDatabase().GetPrototypes().push_back(prototype);
    }
    Material* MakeBark()
    {
        // Made ahead of the bark shader, so the dependency's name already has a shader behind it.
        assets.MakeShader(kBarkBillboardShader);
        return Material::CreateWithShader(assets.MakeShader(kBarkShader), 0);
    }
    // Counts originals as well as copies, so tests compare it with a count taken earlier.
    static size_t CountMaterials()
    {
        core::vector<int> live;
        Object::FindInstanceIDsOfClass(Material::kClassID, &live, false);
        return live.size();
    }
};

TEST_F(TreeDatabaseTest, ATerrainWithoutPrototypesGetsNoRecordsAndStillReportsTheReload)
{
    TerrainData* terrain = MakeTerrain();
    TerrainChangeRecorder* user = MakeUser(*terrain);
    terrain->GetTreeDatabase().RefreshPrototypes();
    EXPECT_TRUE(terrain->GetTreeDatabase().GetRuntimePrototypes().empty());
    // One message is heard even though there was nothing to build, so users can rely on it after a
    // refresh.
    EXPECT_EQ(user->flags, (std::vector<int>{8}));
    EXPECT_TRUE(console.empty());
}

TEST_F(TreeDatabaseTest, EachMissingPrefabIsReportedWithTheTerrainDataNameAndKeepsTheDefaults)
{
    TerrainData* terrain = MakeTerrain();
    TreePrototype missing;
    // An instance ID with no object behind it, unlike a reference that was never set.
    missing.prefab = PPtr<GameObject>(987654);
    terrain->GetTreeDatabase().GetPrototypes().push_back(missing);
    terrain->GetTreeDatabase().GetPrototypes().push_back(missing);
    terrain->GetTreeDatabase().RefreshPrototypes();
    // Both prototypes point to the same missing ID and yet give two reports: reporting goes by
    // prototype, not by prefab.
    EXPECT_EQ(CountConsole("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of "
                           "the Forest Data asset in a scene and make it reference only tree prefabs that exist."),
              2u);
    const auto& records = terrain->GetTreeDatabase().GetRuntimePrototypes();
    ASSERT_EQ(records.size(), 2u);
    for (const TreeDatabase::Prototype& record : records)
    {
        // The record keeps the ID it could not resolve, and its place in the list, so tree indices
        // still match their prototypes.
        EXPECT_EQ(record.prefab, 987654);
        EXPECT_TRUE(record.materials.empty());
        EXPECT_FLOAT_EQ(record.treeHeight, 1.0f);
        EXPECT_FLOAT_EQ(record.treeWidth, 1.0f);
        EXPECT_FLOAT_EQ(record.bendFactor, 0.0f);
    }
}

TEST_F(TreeDatabaseTest, APrefabWithoutMeshOrWithAMissingMaterialIsWarnedAbout)
{
    TerrainData* terrain = MakeTerrain();
    Material* bark = MakeBark();
    Mesh* mesh = MakeMesh(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), 1);
    AddPrototype(*terrain, MakePrefab("Stump", nullptr, {bark}));
    AddPrototype(*terrain, MakePrefab("Bare", mesh, {bark, nullptr}));
    terrain->GetTreeDatabase().RefreshPrototypes();
    EXPECT_TRUE(Logged("The tree Stump couldn't be instanced because the prefab contains no valid mesh renderer"));
    EXPECT_TRUE(Logged("The tree Bare couldn't be instanced because one of the materials is missing"));
    const auto& records = terrain->GetTreeDatabase().GetRuntimePrototypes();
    ASSERT_EQ(records.size(), 2u);
    // The two failures stop at different stages: the stump has no mesh to record, while the bare
    // tree's mesh is recorded before its materials are looked at.
    EXPECT_EQ(records[0].mesh.GetInstanceID(), 0);
    EXPECT_EQ(records[1].mesh.GetInstanceID(), mesh->GetInstanceID());
    // The valid first slot is dropped as well, so a record never holds part of a prefab's
    // materials here.
    EXPECT_TRUE(records[1].materials.empty());
    EXPECT_TRUE(records[1].halfOverCutoff.empty());
    // The mesh is 2 units tall, so a height of 1 shows that the sizes were not worked out after
    // the failure.
    EXPECT_FLOAT_EQ(records[1].treeHeight, 1.0f);
}

TEST_F(TreeDatabaseTest, ThreeSlotsOverTwoSubmeshesGiveThreeEntriesWithTintCutoffAndBillboardShader)
{
    TerrainData* terrain = MakeTerrain();
    Material* bark = MakeBark();
    bark->SetColor(Lumaquill::FastPropertyName::Make("_Color"), ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
    bark->SetFloat(Lumaquill::FastPropertyName::Make("_Cutoff"), 0.25f);
    Material* plain = Material::CreateWithShader(assets.MakeShader(kDiffuseShader), 0);
    // The box spans y 0 to 10 and reaches 2 along x and 3 along z. It has two submeshes against
    // three material slots.
    Mesh* mesh = MakeMesh(AABB(Vector3f(0, 5, 0), Vector3f(2, 5, 3)), 2);
    AddPrototype(*terrain, MakePrefab("Oak", mesh, {bark, plain, bark}), 0.75f);
    terrain->GetTreeDatabase().RefreshPrototypes();
    const TreeDatabase::Prototype& record = terrain->GetTreeDatabase().GetRuntimePrototypes().at(0);
    ASSERT_EQ(record.materials.size(), 3u);
    ASSERT_EQ(record.billboardMaterials.size(), 3u);
    ASSERT_EQ(record.materialColors.size(), 3u);
    ASSERT_EQ(record.halfOverCutoff.size(), 3u);
    // Half divided by the cutoff: 0.5 / 0.25 = 2. The diffuse shader has no cutoff, and its entry
    // is 1.
    EXPECT_FLOAT_EQ(record.halfOverCutoff[0], 2.0f);
    EXPECT_FLOAT_EQ(record.halfOverCutoff[1], 1.0f);
    EXPECT_FLOAT_EQ(record.materialColors[0].g, 0.25f);
    // A material without a colour property counts as white, so its tint changes nothing.
    EXPECT_FLOAT_EQ(record.materialColors[1].r, 1.0f);
    EXPECT_FLOAT_EQ(record.materialColors[1].a, 1.0f);
    EXPECT_STREQ(record.billboardMaterials[0]->GetShader()->GetName(), "Hidden/Bark Rendertex");
    EXPECT_STREQ(record.materials[0]->GetShader()->GetName(), "Nature/Soft Occlusion Bark");
    // The diffuse shader names no billboard shader, so the billboard copy keeps the shader of the
    // original.
    EXPECT_STREQ(record.billboardMaterials[1]->GetShader()->GetName(), "Diffuse");
    // The record holds copies, so changes made to them for drawing do not reach the prefab's own
    // material.
    EXPECT_NE(record.materials[0], bark);
    EXPECT_EQ(record.materials[0]->GetHideFlags(), 13u);
    // The diffuse slot brings the one warning; the two bark slots bring none.
    EXPECT_EQ(CountConsole("The tree Oak must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                           "will not work correctly."),
              1u);
    EXPECT_FLOAT_EQ(record.treeHeight, 10.0f);
    EXPECT_FLOAT_EQ(record.treeVisibleHeight, 10.0f);
    // The larger horizontal reach times 1.9: 3 x 1.9 = 5.7. The aspect ratio is that width over
    // the height, 5.7 / 10.
    EXPECT_FLOAT_EQ(record.treeWidth, 5.7f);
    EXPECT_FLOAT_EQ(record.treeAspectRatio, 0.57f);
    EXPECT_FLOAT_EQ(record.bendFactor, 0.75f);
}

TEST_F(TreeDatabaseTest, AnOffCentreMeshCountsItsFarSideAndACutoffOfZeroIsInfinite)
{
    TerrainData* terrain = MakeTerrain();
    Material* bark = MakeBark();
    bark->SetFloat(Lumaquill::FastPropertyName::Make("_Cutoff"), 0.0f);
    // The box runs from -1 to 3 along x. Its far side, the centre's 1 plus the extent's 2, is what
    // counts, where the extent alone would give 3.8 instead of 5.7.
    AddPrototype(*terrain, MakePrefab("Leaning", MakeMesh(AABB(Vector3f(1, 1, 0), Vector3f(2, 1, 0.5f)), 1), {bark}));
    terrain->GetTreeDatabase().RefreshPrototypes();
    const TreeDatabase::Prototype& record = terrain->GetTreeDatabase().GetRuntimePrototypes().at(0);
    EXPECT_FLOAT_EQ(record.treeWidth, 1.9f * 3.0f);
    // 0.5 divided by zero is infinity in floating point; it is kept as it is and not replaced by a
    // default.
    EXPECT_TRUE(std::isinf(record.halfOverCutoff.at(0)));
}

TEST_F(TreeDatabaseTest, RefreshingTwiceDestroysTheFirstCopies)
{
    TerrainData* terrain = MakeTerrain();
    Material* bark = MakeBark();
    Mesh* mesh = MakeMesh(AABB(Vector3f(0, 1, 0), Vector3f(1, 1, 1)), 2);
    AddPrototype(*terrain, MakePrefab("A", mesh, {bark, bark}));
    AddPrototype(*terrain, MakePrefab("B", mesh, {bark}));
    // A prototype whose prefab was never set takes part in the refresh but adds no copies.
    TreePrototype missing;
    terrain->GetTreeDatabase().GetPrototypes().push_back(missing);
    // Taken after the prefabs are built, so the bark original is already in the count.
    const size_t before = CountMaterials();
    terrain->GetTreeDatabase().RefreshPrototypes();
    // The ID is kept instead of the pointer, because the copy is gone after the next refresh and
    // its pointer must not be used.
    const int firstCopy = terrain->GetTreeDatabase().GetRuntimePrototypes()[0].materials[0]->GetInstanceID();
    // Three slots, two on A and one on B, with a mesh copy and a billboard copy each, make six.
    EXPECT_EQ(CountMaterials(), before + 6u);
    terrain->GetTreeDatabase().RefreshPrototypes();
    // The count stays level because the second refresh destroys the first six copies as it makes
    // its own.
    EXPECT_EQ(CountMaterials(), before + 6u);
    EXPECT_EQ(Object::FindLiveObject(firstCopy), nullptr);
    DestroySingleObject(terrain);
    // The copies belong to the terrain data and go with it; the bark original is still alive and
    // counted.
    EXPECT_EQ(CountMaterials(), before);
}
} // namespace
} // namespace TerrainTests

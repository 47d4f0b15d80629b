/*
 * Builds complete terrain assets in memory and writes them out as serialized files or bytes.
 * MakeTerrainFixture runs in a fixed order: heights come first, because the patch errors, the
 * detail patch bounds and the ground height of trees all follow from them, then splat layers,
 * details and trees. The objects it makes are recorded in fixture.objects, and that one list later
 * decides what the writers store and in which order. Nothing here destroys the objects, so they
 * stay the caller's to clean up after writing.
 */
#include "Tools/ContentBuilder/TerrainFixtures.h"

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tools/ContentBuilder/ContentFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Produces an engine object, resets it to its defaults and records it in the fixture. The order of
// Make calls is therefore the order of objects in the written file, so moving a call changes path
// IDs. An object made by other means has to be pushed to fixture.objects by hand, as
// MakeGameObject does with the object and MakeTerrainFixture with the tree mesh.
template <class T> T* Make(int classID, TerrainFixture& fixture)
{
    T* object = static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    fixture.objects.push_back(object);
    return object;
}

// A readable RGBA32 texture of one colour.
Texture2D* MakeSolidTexture(TerrainFixture& fixture, const char* name, int size, ColorRGBA32 color)
{
    Texture2D* texture = Make<Texture2D>(Texture2D::kClassID, fixture);
    texture->SetName(name);
    texture->InitTexture(size, size, kTexFormatRGBA32, kTexture2DMipMap, 1);
    uint8_t* data = texture->GetRawImageData(0);
    // The fill runs to the complete image size, not size * size * 4, so whatever the buffer holds
    // beyond the top level gets the colour too. The i + 3 test keeps the four writes inside the
    // buffer.
    for (int i = 0; i + 3 < texture->GetCompleteImageSize(); i += 4)
    {
        data[i + 0] = color.r;
        data[i + 1] = color.g;
        data[i + 2] = color.b;
        data[i + 3] = color.a;
    }
    return texture;
}

// Indexed by layer number modulo 8, so layer 8 has the colour of layer 0 again.
const ColorRGBA32 kLayerColors[8] = {ColorRGBA32(90, 150, 60, 255),   ColorRGBA32(130, 110, 80, 255),
                                     ColorRGBA32(200, 200, 210, 255), ColorRGBA32(70, 70, 75, 255),
                                     ColorRGBA32(180, 160, 90, 255),  ColorRGBA32(40, 90, 40, 255),
                                     ColorRGBA32(150, 60, 50, 255),   ColorRGBA32(230, 230, 240, 255)};

// A unit pyramid on the ground: four sides, 16-bit indices, normals, colours and texture coordinates.
Mesh* MakePyramid(TerrainFixture& fixture)
{
    Mesh* mesh = Make<Mesh>(Mesh::kClassID, fixture);
    mesh->SetName("Detail Pyramid");
    const Vector3f vertices[5] = {
        {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, {-0.5f, 0.0f, 0.5f}, {0.0f, 1.0f, 0.0f}};
    const Vector3f normals[5] = {
        {-0.6f, 0.5f, -0.6f}, {0.6f, 0.5f, -0.6f}, {0.6f, 0.5f, 0.6f}, {-0.6f, 0.5f, 0.6f}, {0.0f, 1.0f, 0.0f}};
    const Vector2f uvs[5] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}};
    const ColorRGBA32 colors[5] = {ColorRGBA32(200, 200, 200, 255), ColorRGBA32(200, 200, 200, 255),
                                   ColorRGBA32(200, 200, 200, 255), ColorRGBA32(200, 200, 200, 255),
                                   ColorRGBA32(255, 255, 255, 255)};
    // Four side triangles around the tip (vertex 4), with no base face. The order winds them
    // outward: for 0, 4, 1 the cross product of the edges to 4 and to 1 is (0, 0.5, -1), which
    // points away from the pyramid on its low-z side. Swapping two indices would turn that side
    // inside out.
    const uint16_t triangles[12] = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
    mesh->SetVertices(vertices, 5);
    mesh->SetNormals(normals, 5);
    mesh->SetUv(0, uvs, 5);
    mesh->SetColors32(colors, 5);
    mesh->SetSubMeshCount(1);
    mesh->SetIndices(triangles, 12, 0, kMeshTopologyTriangles, kMeshIndices16Bit | kMeshIndicesWholeMeshBounds);
    mesh->RecalculateBounds();
    return mesh;
}

// The vertices and triangles of one ring-and-tip solid: a ring of radius r at height y0 joined to a ring
// of radius tipR at height y1 (a cone when tipR is 0), sides only.
void AddRingSolid(core::vector<Vector3f>& vertices, core::vector<Vector3f>& normals, core::vector<Vector2f>& uvs,
                  core::vector<uint16_t>& triangles, int sides, float r, float y0, float tipR, float y1)
{
    // How far the radius shrinks per unit of height, which is also how much the side normals tilt
    // upward. The trunk gives (0.25 - 0.2) / 2 = 0.025, almost horizontal normals, and the crown
    // 1.6 / 4.5 = 0.36. y0 and y1 must differ, or this divides by zero.
    const float slope = (r - tipR) / (y1 - y0);
    // Runs one step past the last side, so the first column is repeated at the seam with u = 1
    // instead of 0 and the texture does not run backwards across the last side. Six sides make 7
    // columns, 14 vertices and 36 indices.
    for (int i = 0; i <= sides; ++i)
    {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        const float c = std::cos(a), s = std::sin(a);
        const float length = std::sqrt(1.0f + slope * slope);
        const Vector3f n(c / length, slope / length, s / length);
        // Indices start from the vertices already present, so several solids can share one set of
        // vertex arrays. They are 16-bit, which limits the shared arrays to 65536 vertices.
        const uint16_t base = static_cast<uint16_t>(vertices.size());
        vertices.push_back(Vector3f(r * c, y0, r * s));
        vertices.push_back(Vector3f(tipR * c, y1, tipR * s));
        normals.push_back(n);
        normals.push_back(n);
        const float u = static_cast<float>(i) / static_cast<float>(sides);
        uvs.push_back(Vector2f(u, 0.0f));
        uvs.push_back(Vector2f(u, 1.0f));
        // The seam column only closes the side before it and starts none of its own.
        if (i == sides)
            break;
        const uint16_t next = static_cast<uint16_t>(base + 2);
        // Two triangles per side, over this column's lower and upper vertex and the next column's.
        // When tipR is 0 the upper vertices coincide, so the second triangle has no area and the
        // first one alone forms the cone's side.
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), next,
                                  next, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(next + 1)};
        triangles.insert(triangles.end(), quad, quad + 6);
    }
}

// An inactive game object with its Transform, as every stored game object has one.
GameObject* MakeGameObject(TerrainFixture& fixture, const char* name)
{
    // The game object is recorded before its Transform, so it precedes its components in the file.
    GameObject* object = GameObject::CreateFromCode(name);
    fixture.objects.push_back(object);
    object->AddComponentInternal(Make<Transform>(Transform::kClassID, fixture));
    return object;
}

// An inactive prefab game object with a mesh filter and a mesh renderer of the materials.
GameObject* MakePrefab(TerrainFixture& fixture, const char* name, Mesh* mesh, const core::vector<Material*>& materials)
{
    // Prefabs can share a mesh and materials, since they hold references to them: both rock
    // prefabs use one pyramid, and all drawable trees one tree mesh. The material slots are sized
    // before they are filled, and slot i is meant for submesh i.
    GameObject* prefab = MakeGameObject(fixture, name);
    MeshFilter* filter = Make<MeshFilter>(MeshFilter::kClassID, fixture);
    prefab->AddComponentInternal(filter);
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    MeshRenderer* renderer = Make<MeshRenderer>(MeshRenderer::kClassID, fixture);
    prefab->AddComponentInternal(renderer);
    renderer->SetMaterialCount(static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
        renderer->SetMaterialAt(static_cast<int>(i), PPtr<Material>(materials[i]));
    return prefab;
}

Material* MakeTexturedMaterial(TerrainFixture& fixture, const char* name, Texture2D* texture)
{
    Material* material = Make<Material>(Material::kClassID, fixture);
    material->SetName(name);
    // A material without a shader keeps the textures of its saved properties.
    material->GetSavedProperties().GetTexEnv(Lumaquill::FastPropertyName::Make("_MainTex")).m_Texture =
        texture->GetInstanceID();
    return material;
}
} // namespace

Mesh* MakeTreeMesh()
{
    // Made without Make because this function takes no fixture. The mesh is in no list, so the
    // caller has to keep track of it.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->SetName("Tree Mesh");
    core::vector<Vector3f> vertices, normals;
    core::vector<Vector2f> uvs;
    core::vector<uint16_t> trunk, crown;
    // Both solids append to the same vertex arrays but to separate index lists. The trunk takes
    // vertices 0 to 13 and the crown 14 to 31, so the crown's indices already point past the trunk
    // when they become submesh 1.
    AddRingSolid(vertices, normals, uvs, trunk, 6, 0.25f, 0.0f, 0.2f, 2.0f);
    AddRingSolid(vertices, normals, uvs, crown, 8, 1.6f, 1.5f, 0.0f, 6.0f);
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    mesh->SetVertices(vertices.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetUv(0, uvs.data(), count);
    mesh->SetSubMeshCount(2);
    mesh->SetIndices(trunk.data(), static_cast<uint32_t>(trunk.size()), 0, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->SetIndices(crown.data(), static_cast<uint32_t>(crown.size()), 1, kMeshTopologyTriangles, kMeshIndices16Bit);
    mesh->RecalculateBounds();
    return mesh;
}

int16_t TerrainFixtureHeight(int x, int z, int side)
{
    // The max keeps a grid of side 1 from dividing by zero. Otherwise u and v run from 0 to 1
    // across the grid, so different sides sample the same hills.
    const double u = static_cast<double>(x) / std::max(side - 1, 1);
    const double v = static_cast<double>(z) / std::max(side - 1, 1);
    // The three terms swing by at most 0.25, 0.15 and 0.1 around 0.5, so the sum stays within 0 to
    // 1 and the clamp only catches rounding. At (0, 0) it is 0.5, stored as 16383.
    const double hills = 0.5 + 0.25 * std::sin(u * 6.283185307179586 * 1.5) * std::cos(v * 6.283185307179586) +
                         0.15 * std::sin((u + v) * 6.283185307179586 * 2.0) + 0.1 * (u - v);
    return static_cast<int16_t>(std::clamp(hills, 0.0, 1.0) * 32766.0);
}

void ComputeTerrainPatchData(TerrainData& terrain)
{
    // Works only from what SetHeights stored, so it has to run after it. The side must be 16 *
    // 2^levels + 1, otherwise the patch loops below would not end on the last sample.
    Heightmap& heightmap = terrain.GetHeightmap();
    const int levels = heightmap.GetLevels();
    const int side = heightmap.GetHeight();
    const core::vector<int16_t>& heights = heightmap.GetHeights();
    // Reads a sample as a fraction of full height. The x index picks the row of the array,
    // matching how MakeTerrainFixture fills it; both must change together.
    auto at = [&](int x, int z)
    {
        return static_cast<float>(
                   heights[static_cast<size_t>(x) * static_cast<size_t>(side) + static_cast<size_t>(z)]) /
               32766.0f;
    };
    core::vector<float>& errors = heightmap.GetPrecomputedError();
    core::vector<float>& minMax = heightmap.GetMinMaxPatchHeights();
    errors.clear();
    minMax.clear();
    // Walks from the finest level to the coarsest, halving the patches per side and doubling the
    // sample step. With levels = 1 that is 2 x 2 patches of 16 steps, then one patch spanning 32,
    // giving 5 errors and 10 height values. Entries are found by position, ordered by level, then
    // pz, then px.
    for (int level = 0; level <= levels; ++level)
    {
        const int patches = 1 << (levels - level);
        const int step = 1 << level;
        const int span = 16 * step;
        for (int pz = 0; pz < patches; ++pz)
            for (int px = 0; px < patches; ++px)
            {
                // Starts at the far ends of the 0 to 1 range, so the first sample replaces both
                // bounds.
                float lowest = 1.0f, highest = 0.0f, error = 0.0f;
                // Both ends are included, so neighbouring patches share their border samples and
                // the bounds of each cover its edge.
                for (int z = pz * span; z <= (pz + 1) * span; ++z)
                    for (int x = px * span; x <= (px + 1) * span; ++x)
                    {
                        const float h = at(x, z);
                        lowest = std::min(lowest, h);
                        highest = std::max(highest, h);
                        // The coarse grid's bilinear surface at this sample.
                        const int x0 = x - (x % step), z0 = z - (z % step);
                        // On the last row or column the next grid point would lie outside the map,
                        // so it is clamped to the edge; the weight there is 0 anyway. With step 2,
                        // x = 5 lies between 4 and 6 with tx = 0.5, while x = 32 of a side of 33
                        // uses 32 twice.
                        const int x1 = std::min(x0 + step, side - 1), z1 = std::min(z0 + step, side - 1);
                        const float tx = static_cast<float>(x - x0) / step, tz = static_cast<float>(z - z0) / step;
                        const float coarse = (at(x0, z0) * (1 - tx) + at(x1, z0) * tx) * (1 - tz) +
                                             (at(x0, z1) * (1 - tx) + at(x1, z1) * tx) * tz;
                        // Only the error is scaled to world units; the minimum and maximum stay
                        // fractions of full height. At level 0 the step is 1, so each sample is
                        // its own grid point and the error is 0.
                        error = std::max(error, std::fabs(coarse - h) * heightmap.GetScale().y);
                    }
                errors.push_back(error);
                minMax.push_back(lowest);
                minMax.push_back(highest);
            }
    }
}

TerrainFixture MakeTerrainFixture(const TerrainFixtureOptions& options)
{
    TerrainFixture fixture;
    // Made first, so the terrain is the first object of the fixture.
    TerrainData* terrain = Make<TerrainData>(TerrainData::kClassID, fixture);
    fixture.terrain = terrain;
    terrain->SetName(options.name);

    // Heightmap.
    const int side = 16 * (1 << options.levels) + 1;
    core::vector<int16_t> heights(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            heights[static_cast<size_t>(x) * static_cast<size_t>(side) + static_cast<size_t>(z)] =
                TerrainFixtureHeight(x, z, side);
    terrain->GetHeightmap().SetHeights(side, side, options.levels, options.scale, heights);
    ComputeTerrainPatchData(*terrain);

    // Splat layers and alpha maps: layer i weighs most along its own band of x, the weights of a texel sum to
    // 255.
    SplatDatabase& splats = terrain->GetSplatDatabase();
    splats.SetAlphamapResolution(options.alphamapResolution);
    splats.SetBaseMapResolution(options.baseMapResolution);
    for (int i = 0; i < options.splatLayers; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Splat Layer %d", i);
        SplatPrototype layer;
        layer.texture = MakeSolidTexture(fixture, name, options.splatTextureSize, kLayerColors[i % 8]);
        // Each layer gets its own tile width and offset, so mixed-up layers show: layer 0 is 8 x 8
        // at offset 0, layer 1 is 10 x 8 at offset 1.
        layer.tileSize = Vector2f(8.0f + 2.0f * static_cast<float>(i), 8.0f);
        layer.tileOffset = Vector2f(static_cast<float>(i), 0.0f);
        splats.GetSplatPrototypes().push_back(layer);
    }
    if (options.writeAlphaTextures)
    {
        const int A = options.alphamapResolution;
        const int layers = options.splatLayers;
        // Four layers share one texture, one per colour channel, rounded up: 5 layers need 2
        // textures and 0 layers none.
        for (int t = 0; t < (layers + 3) / 4; ++t)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "SplatAlpha %d", t);
            Texture2D* alpha = MakeSolidTexture(fixture, name, A, ColorRGBA32(0, 0, 0, 0));
            uint8_t* data = alpha->GetRawImageData(0);
            for (int y = 0; y < A; ++y)
                for (int x = 0; x < A; ++x)
                {
                    // Splits the width into equal bands, one per layer. With 16 texels and 2
                    // layers, x from 0 to 7 is band 0 and 8 to 15 band 1. The texel gets 255 in
                    // its band's channel and 0 elsewhere, across all the textures together.
                    const int band = x * layers / A;
                    // The second test stops at the last layer, so spare channels of the last
                    // texture keep the 0 they were filled with.
                    for (int c = 0; c < 4 && 4 * t + c < layers; ++c)
                        data[(static_cast<size_t>(y) * A + x) * 4 + static_cast<size_t>(c)] =
                            4 * t + c == band ? 255 : 0;
                }
            // The loop wrote only the top level, so the smaller levels are rebuilt from it
            // afterwards; without this they would keep the zero fill.
            alpha->RebuildMipMap();
            splats.GetAlphaTextures().push_back(PPtr<Texture2D>(alpha));
        }
    }

    // Detail layers and patches.
    DetailDatabase& details = terrain->GetDetailDatabase();
    if (options.details)
    {
        Texture2D* grass = MakeSolidTexture(fixture, "Detail Grass", 8, ColorRGBA32(120, 200, 80, 255));
        Texture2D* flowers = MakeSolidTexture(fixture, "Detail Flowers", 4, ColorRGBA32(230, 200, 60, 255));
        Texture2D* stone = MakeSolidTexture(fixture, "Detail Stone", 4, ColorRGBA32(140, 140, 150, 255));
        DetailPrototype billboard;
        billboard.prototypeTexture = grass;
        billboard.renderMode = kDetailBillboard;
        billboard.minHeight = 0.5f;
        billboard.maxHeight = 1.0f;
        DetailPrototype waving;
        waving.prototypeTexture = flowers;
        waving.renderMode = kDetailMeshGrass;
        Mesh* pyramid = MakePyramid(fixture);
        Material* stoneMaterial = MakeTexturedMaterial(fixture, "Detail Stone", stone);
        DetailPrototype rocks;
        rocks.prototype = MakePrefab(fixture, "Detail Rock", pyramid, {stoneMaterial});
        rocks.usePrototypeMesh = 1;
        rocks.renderMode = kDetailMeshLit;
        rocks.minWidth = 0.3f;
        rocks.maxWidth = 0.6f;
        rocks.minHeight = 0.3f;
        rocks.maxHeight = 0.6f;
        // The position in this list is the layer number that the patches store below: billboard 0,
        // waving 1, rocks 2 and, if asked for, the two-material mesh 3.
        details.GetPrototypes() = {billboard, waving, rocks};
        if (options.twoMaterialMeshLayer)
        {
            // Copies all the rock settings and changes only the prefab, so the two layers differ
            // just in the number of materials.
            DetailPrototype twoMaterials = rocks;
            twoMaterials.prototype =
                MakePrefab(fixture, "Detail Two Materials", pyramid, {stoneMaterial, stoneMaterial});
            details.GetPrototypes().push_back(twoMaterials);
        }
        if (options.preloadAtlas)
            details.GetPreloadTextureAtlasData() = {PPtr<Texture2D>(grass), PPtr<Texture2D>(flowers),
                                                    PPtr<Texture2D>(stone)};
        const int P = options.detailPatchCount;
        const int S = options.detailPatchSamples;
        const int layerCount = static_cast<int>(details.GetPrototypes().size());
        details.SetPatchCount(P);
        details.SetPatchSamples(S);
        core::vector<DetailPatch>& patches = details.GetPatches();
        patches.assign(static_cast<size_t>(P) * static_cast<size_t>(P), DetailPatch());
        const Vector3f size = terrain->GetHeightmap().TerrainSize();
        for (int pz = 0; pz < P; ++pz)
            for (int px = 0; px < P; ++px)
            {
                DetailPatch& patch = patches[static_cast<size_t>(px + pz * P)];
                // Patch (0, 0) grows nothing, so an empty patch is part of every fixture.
                if (px == 0 && pz == 0)
                    continue;
                for (int layer = 0; layer < layerCount; ++layer)
                {
                    // The two arrays run in step: each layer index added here is matched by a
                    // block of S * S counts, row by row. With S = 8, the counts of the patch's
                    // second layer start at 64.
                    patch.layerIndices.push_back(static_cast<uint8_t>(layer));
                    // A layer grows in every third diagonal of cells, shifted by its number.
                    // Layers 0, 1 and 2 therefore never share a cell, and layer 3 grows in the
                    // cells of layer 0. Counts are stored in a byte, so detailCount has to stay
                    // within 0 to 255.
                    for (int cz = 0; cz < S; ++cz)
                        for (int cx = 0; cx < S; ++cx)
                            patch.numberOfObjects.push_back(
                                static_cast<uint8_t>((cx + cz + layer) % 3 == 0 ? options.detailCount : 0));
                }
                // The bounds are a centre and half extents, over the full terrain height. On a
                // terrain 64 wide with P = 2, w is 32 and patch px = 1 has its centre at x = 48
                // and a half extent of 16.
                const float w = size.x / static_cast<float>(P), d = size.z / static_cast<float>(P);
                patch.bounds = AABB(
                    Vector3f((static_cast<float>(px) + 0.5f) * w, size.y / 2.0f, (static_cast<float>(pz) + 0.5f) * d),
                    Vector3f(w / 2.0f, size.y / 2.0f, d / 2.0f));
            }
    }

    // Trees.
    TreeDatabase& trees = terrain->GetTreeDatabase();
    // Stays null unless drawable trees are asked for, and the prototype loop tests it to choose
    // between full prefabs and bare game objects.
    Mesh* treeMesh = nullptr;
    core::vector<Material*> treeMaterials;
    if (options.treeMeshes && options.treePrototypes > 0)
    {
        treeMesh = MakeTreeMesh();
        // MakeTreeMesh does not record its mesh, so it is added here; without this the prefabs
        // would refer to a mesh that is not added to the file.
        fixture.objects.push_back(treeMesh);
        const char* const names[2] = {"Tree Bark", "Tree Leaves"};
        const ColorRGBAf colours[2] = {ColorRGBAf(0.45f, 0.32f, 0.2f, 1.0f), ColorRGBAf(0.14f, 0.42f, 0.15f, 1.0f)};
        // The order follows the submeshes: bark for the trunk (0), leaves for the crown (1).
        for (int m = 0; m < 2; ++m)
        {
            Material* material = Make<Material>(Material::kClassID, fixture);
            material->SetName(names[m]);
            material->GetSavedProperties().GetColor(Lumaquill::FastPropertyName::Make("_Color")) = colours[m];
            treeMaterials.push_back(material);
        }
    }
    for (int i = 0; i < options.treePrototypes; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Tree %d", i);
        TreePrototype prototype;
        GameObject* prefab =
            treeMesh != nullptr ? MakePrefab(fixture, name, treeMesh, treeMaterials) : MakeGameObject(fixture, name);
        if (treeMesh != nullptr && options.treeColliders)
        {
            CapsuleCollider* capsule = Make<CapsuleCollider>(CapsuleCollider::kClassID, fixture);
            // Centre 1 and height 2 span 0 to 2, the trunk's own height, and the radius of 0.3
            // encloses its widest 0.25. The crown has no collider.
            capsule->SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
            capsule->SetRadius(0.3f);
            capsule->SetHeight(2.0f);
            prefab->AddComponentInternal(capsule);
        }
        prototype.prefab = prefab;
        prototype.bendFactor = 0.5f + static_cast<float>(i);
        trees.GetPrototypes().push_back(prototype);
    }
    // The smallest square grid with a cell for each tree: 4 trees give 2, 5 give 3. The inner max
    // keeps it at 1 when there are no trees.
    const int grid =
        std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(options.trees, 1))))));
    for (int i = 0; i < options.trees; ++i)
    {
        TreeInstance tree;
        // Positions are fractions of the terrain size. Four trees stand at f = 0.125, 0.375, 0.625
        // and 0.875, on the diagonal from high z to high x, at half height whatever the ground is.
        const float f = (static_cast<float>(i) + 0.5f) / static_cast<float>(std::max(options.trees, 1));
        tree.position = Vector3f(f, 0.5f, 1.0f - f);
        tree.widthScale = 1.0f + 0.1f * static_cast<float>(i);
        tree.heightScale = 1.2f;
        tree.color = ColorRGBA32(static_cast<uint8_t>(200 + i), 230, 200, 255);
        tree.lightmapColor = ColorRGBA32(255, 255, 255, static_cast<uint8_t>(128 + i));
        if (options.treesOnGround)
        {
            // A grid cell per tree, the tree moved within its cell by a fixed hash, on the ground below it.
            const uint32_t hash = static_cast<uint32_t>(i) * 2654435761u;
            const float jx = static_cast<float>(hash & 1023u) / 1023.0f,
                        jz = static_cast<float>((hash >> 10) & 1023u) / 1023.0f;
            // The offset runs from 0.15 to 0.85 of a cell, so a tree cannot leave its cell or the
            // terrain. With 4 trees, tree 1 has jx = 433 / 1023 = 0.42 and lands at x = (1 + 0.15
            // + 0.30) / 2 = 0.72.
            const float x = (static_cast<float>(i % grid) + 0.15f + 0.7f * jx) / static_cast<float>(grid);
            const float z = (static_cast<float>(i / grid) + 0.15f + 0.7f * jz) / static_cast<float>(grid);
            // Rounds to the nearest height sample: 0.72 on a side of 33 gives sample 23. As x
            // stays below 1, the result stays within the grid.
            const int sx = static_cast<int>(x * static_cast<float>(side - 1) + 0.5f);
            const int sz = static_cast<int>(z * static_cast<float>(side - 1) + 0.5f);
            // Uses the function that filled the heightmap, so the tree stands at the height of
            // that nearest sample, not at one interpolated between samples.
            tree.position = Vector3f(x, TerrainFixtureHeight(sx, sz, side) / 32766.0f, z);
            tree.widthScale = 0.8f + 0.4f * static_cast<float>((hash >> 20) & 255u) / 255.0f;
            tree.heightScale = 0.8f + 0.5f * static_cast<float>((hash >> 4) & 255u) / 255.0f;
            tree.color = ColorRGBA32(static_cast<uint8_t>(200 + (hash >> 27)), 240, 210, 255);
            tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        }
        // Deals the prototypes out in turn. The test avoids a modulo by zero when there are none.
        tree.index = options.treePrototypes > 0 ? i % options.treePrototypes : 0;
        trees.GetInstances().push_back(tree);
    }
    return fixture;
}

namespace
{
bool AddFixtureFile(const TerrainFixture& fixture, ContentCatalog& catalog, const core::string& fileName,
                    ContentFile*& file)
{
    // The file pointer refers to what the catalog returned, so both writers keep their catalog
    // alive until writing is done.
    file = &catalog.AddFile(fileName.c_str(), fileName.c_str());
    for (Object* object : fixture.objects)
        file->Add(*object);
    return true;
}
} // namespace

bool WriteTerrainFixtureFile(const TerrainFixture& fixture, const core::string& path, core::string* error)
{
    // Only a forward slash splits the path: "out/hills.asset" gives folder "out" and name
    // "hills.asset", and a bare name goes to the current folder.
    const size_t slash = path.rfind('/');
    const core::string folder = slash == core::string::npos ? core::string(".") : path.substr(0, slash);
    const core::string name = slash == core::string::npos ? path : path.substr(slash + 1);
    ContentCatalog catalog;
    ContentFile* file = nullptr;
    AddFixtureFile(fixture, catalog, name, file);
    return catalog.WriteFile(*file, folder, error);
}

bool WriteTerrainFixtureBytes(const TerrainFixture& fixture, core::vector<uint8_t>& bytes, core::string* error)
{
    ContentCatalog catalog;
    ContentFile* file = nullptr;
    AddFixtureFile(fixture, catalog, "terrain fixture", file);
    SerializationBuffer buffer;
    // On failure it returns before touching bytes, so the caller's earlier content stays.
    if (!catalog.WriteFileToBuffer(*file, buffer, error))
        return false;
    bytes.assign(buffer.begin(), buffer.end());
    return true;
}

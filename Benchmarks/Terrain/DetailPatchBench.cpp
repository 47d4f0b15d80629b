// One detail patch of waving grass (8 x 8 cells of 12 quads each, 3,072 vertices) built into a new mesh by
// DetailDatabase::BuildPatchMesh: the count and fill passes with the placement generator, the gradient noise
// tint, the interpolated heights and normals of a 33 x 33 heightmap, then the mesh's channels and indices. The
// baseline is a plain loop that places the same objects with the same generator, noise and heightmap queries
// straight into the vertex and index arrays and copies them into a new mesh laid out once, as the patch mesh
// is: the ratio is the cost of the counting pass, the budget and validity checks and the patch's structure. The figure
// of interest is the ratio of BM_BuildDetailPatchMesh to BM_PlainPatchArrays; the goal is at most 1.5.

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/TestClassRegistration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Both benchmarks share these sizes: 8 x 8 cells of 12 quads give 768 quads, 3,072 vertices and
// 4,608 indices. Raising them must keep the vertex count within 65,536, since the plain loop
// stores vertex numbers as uint16_t.
constexpr int kSamples = 8;
constexpr int kCount = 12;

// Built on the first call and then shared, so both benchmarks query the same heights and
// prototype. The classes are registered inside the initializer because Object::Produce needs them,
// and the static keeps the terrain alive for the whole run.
TerrainData* MakeTerrain()
{
    static TerrainData* s_Terrain = []
    {
        InitializeObjectModuleWithClasses(
            {ClassRegistrationOf<NamedObject>(), ClassRegistrationOf<Mesh>(), ClassRegistrationOf<TerrainData>()});
        auto* terrain =
            static_cast<TerrainData*>(Object::Produce(TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        core::vector<int16_t> heights(33 * 33);
        // The remainder keeps each height between 0 and 32765, within int16_t. The sequence wraps
        // once on this map: sample 885 gives 32745 and sample 886 gives 16, a steep step among
        // otherwise even slopes.
        for (int i = 0; i < 33 * 33; ++i)
            heights[static_cast<size_t>(i)] = static_cast<int16_t>((i * 37) % 32766);
        Heightmap& heightmap = terrain->GetHeightmap();
        heightmap.SetHeights(33, 33, 1, Vector3f(2.0f, 20.0f, 2.0f), heights);
        // A 33-sample side is two 16-cell patches, so one level above the finest gives 4 + 1 = 5
        // patches: five errors here and ten bounds below, a minimum and a maximum for each patch.
        heightmap.GetPrecomputedError().assign(5, 0.0f);
        heightmap.GetMinMaxPatchHeights().assign(10, 0.5f);
        heightmap.Validate();
        DetailDatabase& details = terrain->GetDetailDatabase();
        DetailPrototype grass;
        grass.renderMode = kDetailMeshGrass;
        // A unit quad standing on its base: x runs from -0.5 to 0.5 and y from 0 to 1, so scaling
        // by width and height leaves the lower edge on the ground. Alpha is 0 at the base and 255
        // at the top.
        grass.vertices = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
        grass.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        grass.colors = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                        ColorRGBA32(160, 160, 160, 0)};
        grass.triangles = {0, 1, 2, 2, 3, 0};
        details.GetPrototypes() = {grass};
        details.SetPatchCount(1);
        details.SetPatchSamples(kSamples);
        DetailPatch patch;
        // The single layer refers to prototype 0, and its 64 cells all ask for the same number of
        // objects.
        patch.layerIndices = {0};
        patch.numberOfObjects.assign(kSamples * kSamples, kCount);
        details.GetPatches() = {patch};
        return terrain;
    }();
    return s_Terrain;
}

void BM_BuildDetailPatchMesh(benchmark::State& state)
{
    TerrainData* terrain = MakeTerrain();
    const Vector3f size = terrain->GetHeightmap().TerrainSize();
    for (auto _ : state)
    {
        Mesh* mesh = terrain->GetDetailDatabase().BuildPatchMesh(0, 0, size, kDetailMeshGrass, 1.0f);
        benchmark::DoNotOptimize(mesh);
        // A missing or shorter mesh would make the timing meaningless against the plain loop, so
        // the run is reported as an error unless all 3,072 vertices are there.
        if (mesh == nullptr || mesh->GetVertexCount() != kSamples * kSamples * kCount * 4)
        {
            state.SkipWithError("the patch did not give its quads");
            break;
        }
        // Destroying the mesh is part of the timed pass in both benchmarks, so the ratio compares
        // equal lifetimes and meshes do not pile up over the iterations.
        DestroySingleObject(mesh);
    }
}

// The scratch arrays are allocated once before timing and overwritten on each pass, whereas the
// mesh is created and destroyed inside the pass.
void BM_PlainPatchArrays(benchmark::State& state)
{
    TerrainData* terrain = MakeTerrain();
    constexpr size_t kVertices = kSamples * kSamples * kCount * 4;
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<ColorRGBA32> colors(kVertices);
    std::vector<Vector2f> uvs(kVertices), uvs2(kVertices);
    std::vector<uint16_t> indices(kVertices / 4 * 6);
    const Heightmap& heightmap = terrain->GetHeightmap();
    const DetailPrototype& grass = terrain->GetDetailDatabase().GetPrototypes()[0];
    const Vector3f size = heightmap.TerrainSize();
    DetailRandom random;
    for (auto _ : state)
    {
        // The same placement written straight into the arrays: one object after another, cell by cell.
        size_t v = 0, i = 0;
        for (int cz = 0; cz < kSamples; ++cz)
            for (int cx = 0; cx < kSamples; ++cx)
            {
                // Seeding by cell index makes a cell's placement independent of the cells before
                // it and the same on each pass; cell cx = 3, cz = 2 uses seed 19.
                random.Seed(static_cast<uint32_t>(cz * kSamples + cx));
                for (int object = 0; object < kCount; ++object)
                {
                    // Each object draws three numbers in a fixed order: u, w, then the angle.
                    // Swapping the draws would move the objects. A draw of 0.5 in column 3 gives u
                    // = 3.5 / 8 = 0.4375, a fraction of the terrain's width.
                    const float u = (static_cast<float>(cx) + random.NextFloat()) / kSamples;
                    const float w = (static_cast<float>(cz) + random.NextFloat()) / kSamples;
                    const Vector3f at(u * size.x, heightmap.SampleHeightInterpolated(u, w), w * size.z);
                    // Shifts and scales the noise so that -0.69 becomes 0 and 0.793 becomes 1;
                    // noise of 0 gives about 0.465, a shade of 118. The clamp applies to the shade
                    // only, while width and height use t as it is.
                    const float t =
                        (GradientNoise2D(at.x * grass.noiseSpread, at.z * grass.noiseSpread) + 0.69f) / 1.483f;
                    const uint8_t shade = static_cast<uint8_t>(std::clamp(t, 0.0f, 1.0f) * 255.0f);
                    const float angle = random.NextFloat() * 6.2831855f;
                    const float c = std::cos(angle), s = std::sin(angle);
                    const float width = grass.minWidth + (grass.maxWidth - grass.minWidth) * t;
                    const float height = grass.minHeight + (grass.maxHeight - grass.minHeight) * t;
                    const Vector3f normal = heightmap.SampleNormalInterpolated(u, w);
                    const uint16_t first = static_cast<uint16_t>(v);
                    for (int k = 0; k < 4; ++k, ++v)
                    {
                        const Vector3f& local = grass.vertices[static_cast<size_t>(k)];
                        // Turns the quad about the vertical axis through its base point: at angle
                        // 0 it lies along x, at a quarter turn along z. Local z is left out
                        // because it is 0 for all four corners.
                        positions[v] =
                            Vector3f(at.x + c * local.x * width, at.y + local.y * height, at.z - s * local.x * width);
                        normals[v] = normal;
                        colors[v] = ColorRGBA32(shade, shade, shade, grass.colors[static_cast<size_t>(k)].a);
                        uvs[v] = grass.uvs[static_cast<size_t>(k)];
                        // The second coordinate set holds the object's place on the terrain, the
                        // same for all four corners, unlike the first set, which spans the quad.
                        uvs2[v] = Vector2f(u, w);
                    }
                    // The prototype's indices count from 0, so they are moved to this quad's first
                    // vertex: the second quad starts at 4 and gets 4, 5, 6, 6, 7, 4.
                    for (uint16_t index : grass.triangles)
                        indices[i++] = static_cast<uint16_t>(first + index);
                }
            }
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(4);
        // The mask has five bits set, as many as the channels filled below. The vertices must be
        // sized before the iterators are taken, because those point into the mesh's vertex
        // storage.
        mesh->ResizeVertices(kVertices, 0x1F);
        VertexData& data = mesh->GetVertexDataForWriting();
        const StrideIterator<Vector3f> p = data.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        const StrideIterator<Vector3f> n = data.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        const StrideIterator<ColorRGBA32> c = data.GetChannelIterator<ColorRGBA32>(kVertexChannelColor);
        const StrideIterator<Vector2f> t0 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord0);
        const StrideIterator<Vector2f> t1 = data.GetChannelIterator<Vector2f>(kVertexChannelTexCoord1);
        for (size_t v = 0; v < kVertices; ++v)
        {
            p[v] = positions[v];
            n[v] = normals[v];
            c[v] = colors[v];
            t0[v] = uvs[v];
            t1[v] = uvs2[v];
        }
        mesh->SetSubMeshCount(1);
        mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, kMeshTopologyTriangles,
                         kMeshIndices16Bit | kMeshIndicesWholeMeshBounds);
        mesh->SetChannelsDirty(0x1F, true);
        // Bounds come from the positions, so this has to follow the copy loop above.
        mesh->RecalculateBounds();
        benchmark::DoNotOptimize(mesh);
        DestroySingleObject(mesh);
    }
}

BENCHMARK(BM_BuildDetailPatchMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPatchArrays)->Unit(benchmark::kMicrosecond);
} // namespace

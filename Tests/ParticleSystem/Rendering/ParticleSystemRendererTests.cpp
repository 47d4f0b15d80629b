// The particle system renderer on game objects with a camera and the recording device: chunks of at most
// 5333 quads, renderer-less children merged into the parent's draw, sorting (the single system's storage
// for good, merged copies only), batched runs, the system Transform's scale, bounds over the children, the
// mesh cache and the stored settings' clamps.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/ParticleSystem/Rendering/ParticleRenderingScene.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Keeps every chunk's vertices (as ParticleVertex) and its size.
class ChunkRecorder : public RecordingDynamicVBO
{
  public:
    // The requested size is noted before the base class answers, so a refused request leaves an
    // entry too. The count is in vertices, four to a quad: a full run of 5333 quads reads as
    // 21332.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override
    {
        sizes.push_back(maxVertices);
        return RecordingDynamicVBO::GetChunk(channelMask, maxVertices, maxIndices, renderMode, outVertices, outIndices);
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        RecordingDynamicVBO::ReleaseChunk(actualVertices, actualIndices);
        // Chunks written with another channel mask are not ParticleVertex data and are left out
        // here, though GetChunk has already noted their size. An index into sizes therefore need
        // not match the same index into chunks.
        if (chunkChannelMask == kParticleVertexChannels)
        {
            std::vector<ParticleVertex> vertices(actualVertices);
            // Copies only what was actually written, which may be less than the size asked for,
            // and keeps it by value so that a test can still look at earlier chunks.
            std::memcpy(vertices.data(), vertexBytes.data(), actualVertices * sizeof(ParticleVertex));
            chunks.push_back(std::move(vertices));
        }
    }
    std::vector<uint32_t> sizes;
    std::vector<std::vector<ParticleVertex>> chunks;
};

// Hands out its own recorder as the dynamic vertex buffer, so that the tests can read back the
// quads the renderers write, and counts the property blocks set for draws.
class ChunkDevice : public RecordingGfxDevice
{
  public:
    DynamicVBO& GetDynamicVBO() override { return recorder; }
    void SetPerDrawProperties(const GfxPerDrawPropertyBlock& block) override
    {
        ++perDrawBlocks;
        RecordingGfxDevice::SetPerDrawProperties(block);
    }
    ChunkRecorder recorder;
    int perDrawBlocks = 0;
};

// Each test gets a new fixture and so starts with an empty recorder. Within one test the sizes,
// chunks and perDrawBlocks add up over all draws, which is why later checks count on from earlier
// ones.
class ParticleSystemRendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_Camera = StartParticleRenderingScene(1024.0f, 768.0f);
        SetGfxDevice(&m_Device);
        // With an identity view matrix, view-space vertices have the same coordinates as the world
        // positions given to the particles, so the tests compare the two directly.
        m_Device.SetViewMatrix(Matrix4x4f());
    }
    void TearDown() override
    {
        // The scene is taken down while the recording device is still current. The global pointer
        // is then cleared because m_Device is a member and dies with the fixture.
        StopParticleRenderingScene();
        SetGfxDevice(nullptr);
    }

    // A system with n world-space particles at (0, 0, -10 - i), size 1, on its own game object (with a
    // renderer unless told not to), optionally under a parent.
    ParticleSystem* MakeSystem(const char* name, size_t n, Transform* parent = nullptr, bool withRenderer = true)
    {
        GameObject* owner = MakeGameObjectFromCode(name, parent);
        auto* system = static_cast<ParticleSystem*>(
            Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        system->Reset();
        owner->AddComponentInternal(system);
        // World-space particles ignore the owner's Transform. Tests about local particles turn
        // this flag back on after the system is made.
        system->GetReadOnlyState().moveWithTransform = false;
        if (withRenderer)
        {
            auto* renderer = static_cast<ParticleSystemRenderer*>(
                Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            renderer->Reset();
            owner->AddComponentInternal(renderer);
            // Has to follow Reset, which puts the limit back to 0.5. The high limit keeps it from
            // shrinking the unit quads whose positions and widths are checked.
            renderer->SetMaxParticleSize(100.0f);
        }
        Fill(*system, n, 0.0f);
        return system;
    }
    static void Fill(ParticleSystem& system, size_t n, float x)
    {
        ParticleSystemParticles& ps = system.GetParticles();
        // The count comes first because it sizes the arrays that the loop then indexes. With n = 0
        // the loop writes nothing and the system stays empty.
        ps.SetCount(n);
        for (size_t i = 0; i < n; ++i)
        {
            ps.position[i] = Vector3f(x, 0.0f, -10.0f - static_cast<float>(i));
            ps.velocity[i] = ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.rotation[i] = 0.0f;
            ps.size[i] = 1.0f;
            ps.color[i] = ColorRGBA32(255, 255, 255, 255);
            ps.randomSeed[i] = static_cast<uint32_t>(i);
            // Lifetime is the time left, so the age is startLifetime minus lifetime: 2 - 1 = 1 for
            // each particle until a test changes it.
            ps.lifetime[i] = 1.0f;
            ps.startLifetime[i] = 2.0f;
        }
    }
    // The result is dereferenced unchecked, so this and Draw are only for systems made with a
    // renderer, not for the merged children.
    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *static_cast<ParticleSystemRenderer*>(
            system.GetGameObject().FindComponentDerivedFrom(ParticleSystemRenderer::kClassID));
    }
    static Transform& TransformOf(ParticleSystem& system) { return *system.GetGameObject().GetTransformPtr(); }
    void Draw(ParticleSystem& system) { RendererOf(system).Render(0, VertexChannelMap()); }
    // The centre of particle k's quad in the last chunk.
    Vector3f Centre(size_t k) const
    {
        // Vertices 0 and 2 of a quad are opposite corners, so their mean is its centre; k = 3
        // reads vertices 12 and 14. k counts from the start of the last chunk, not of the system,
        // and the chunk must hold at least k + 1 quads.
        const std::vector<ParticleVertex>& chunk = m_Device.recorder.chunks.back();
        return (chunk[4 * k].position + chunk[4 * k + 2].position) * 0.5f;
    }

    ChunkDevice m_Device;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST_F(ParticleSystemRendererTest, LargeSystemsAreDrawnInChunksOfAtMost5333)
{
    // 10700 = 5333 + 5333 + 34, which gives two full chunks and a short last one.
    ParticleSystem* system = MakeSystem("Big", 10700);
    Draw(*system);
    EXPECT_EQ(m_Device.recorder.sizes, (std::vector<uint32_t>{4 * 5333, 4 * 5333, 4 * 34}));
    EXPECT_EQ(m_Device.recorder.chunkRenderMode, 2); // quads: the buffer supplies the indices
    EXPECT_EQ(m_Device.recorder.drawCount, 3);
    // The view matrix is restored after the view-space draws.
    EXPECT_TRUE(CompareApproximately(m_Device.GetViewMatrix(), Matrix4x4f(), 1e-6f));

    // The three sizes of the first draw are still in the list. The refused first chunk adds one;
    // had the renderer gone on to the other two chunks, there would be six.
    m_Device.recorder.failGetChunk = true;
    Draw(*system);
    EXPECT_EQ(m_Device.recorder.sizes.size(), 4u); // refused: the system draws nothing more this frame
}

TEST_F(ParticleSystemRendererTest, RenderModesOutsideTheQuadsAndMeshesDrawNothing)
{
    // Three live particles make sure that the empty result comes from the render mode and not from
    // an empty system.
    ParticleSystem* system = MakeSystem("Odd", 3);
    RendererOf(*system).SetRenderMode(5);
    Draw(*system);
    EXPECT_TRUE(m_Device.recorder.sizes.empty());
}

TEST_F(ParticleSystemRendererTest, ChildrenWithoutRenderersAreMergedWorldPlacedAndWithoutSheetFrames)
{
    ParticleSystem* parent = MakeSystem("Parent", 2);
    parent->GetUVModule().SetEnabled(true);
    parent->GetUVModule().tilesX = 2;
    parent->GetUVModule().tilesY = 2;
    ParticleSystem* child = MakeSystem("Child", 3, &TransformOf(*parent), false);
    // Makes the child's particles local, so its Transform now places them: the first goes from (0,
    // 0, -10) to (100, 0, -10).
    child->GetReadOnlyState().moveWithTransform = true;
    TransformOf(*child).SetLocalPosition(Vector3f(100.0f, 0.0f, 0.0f));
    TransformOf(*child).SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    // Sits below the merged child but has a renderer of its own, so its four particles must not
    // show up in the parent's draw.
    MakeSystem("OwnRenderer", 4, &TransformOf(*child), true);
    Draw(*parent);
    // Two parent quads plus three from the child; nine would mean that OwnRenderer was merged as
    // well. The assertion stops the test here because the lines below index into this chunk.
    ASSERT_EQ(m_Device.recorder.sizes, (std::vector<uint32_t>{4 * 5}));
    // The child's local particles are carried into the world without the Transform's scale.
    EXPECT_FLOAT_EQ(Centre(2).x, 100.0f);
    // The parent's quads are 0 and 1, so quad 3 is the child's second particle. Its depth stays
    // -11; the scale of 3 would have made it -33.
    EXPECT_FLOAT_EQ(Centre(3).z, -11.0f * 1.0f + 0.0f);
    // Merged particles show the whole texture.
    EXPECT_FLOAT_EQ(m_Device.recorder.chunks.back()[1].uv.x, 1.0f);

    // Drawn alone, the parent's sheet module gives its quads a tile.
    child->GetParticles().SetCount(0);
    Draw(*parent);
    EXPECT_FLOAT_EQ(m_Device.recorder.chunks.back()[1].uv.x, 0.5f);
}

TEST_F(ParticleSystemRendererTest, LocalSystemsAreDrawnWithoutTheirTransformsScale)
{
    ParticleSystem* system = MakeSystem("Local", 1);
    system->GetReadOnlyState().moveWithTransform = true;
    TransformOf(*system).SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    TransformOf(*system).SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    // Expected centre: (1, 0, -10) + (0, 1, 0) = (1, 1, -10). If the scale were applied, x would
    // come out as 3.
    system->GetParticles().position[0] = Vector3f(1.0f, 0.0f, -10.0f);
    Draw(*system);
    EXPECT_NEAR(Centre(0).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Centre(0).y, 1.0f, 1e-5f);
    // Unit size: the quad is not scaled either.
    const std::vector<ParticleVertex>& chunk = m_Device.recorder.chunks.back();
    // Vertices 0 and 1 span the quad's width, which would be 3 with the Transform's scale.
    EXPECT_NEAR(chunk[1].position.x - chunk[0].position.x, 1.0f, 1e-5f);
}

TEST_F(ParticleSystemRendererTest, SortingReordersASingleSystemForGoodAndOnlyTheMergedCopyOtherwise)
{
    struct Case
    {
        // A plain int, so that the table can also hold 7, a value outside the named modes, which
        // must leave the order alone.
        int sortMode;
        std::vector<float> expectedDepths; // of the stored particles after the draw
    };
    // Stored depths -10, -11, -12 with ages 1, 1 and 0.5, 1.5 below.
    const Case cases[] = {
        {kParticleSortNone, {-10.0f, -11.0f, -12.0f}},
        {kParticleSortByDistance, {-12.0f, -11.0f, -10.0f}},
        {kParticleSortYoungestFirst, {-11.0f, -10.0f, -12.0f}},
        {kParticleSortOldestFirst, {-12.0f, -10.0f, -11.0f}},
        {7, {-10.0f, -11.0f, -12.0f}},
    };
    for (const Case& test : cases)
    {
        ParticleSystem* system = MakeSystem("Sorted", 3);
        // Youngest first thus gives ages 0.5, 1, 1.5, at depths -11, -10, -12; oldest first is the
        // reverse. By distance puts the farthest first, the order that blending needs.
        system->GetParticles().lifetime[1] = 1.5f; // age 0.5
        system->GetParticles().lifetime[2] = 0.5f; // age 1.5
        RendererOf(*system).SetSortMode(test.sortMode);
        Draw(*system);
        std::vector<float> depths;
        // Reads the system's own storage after the draw, not the recorded vertices, to show that
        // the sort changed the particles themselves.
        for (const Vector3f& p : system->GetParticles().position)
            depths.push_back(p.z);
        EXPECT_EQ(depths, test.expectedDepths) << "sort mode " << test.sortMode;
    }

    ParticleSystem* parent = MakeSystem("Parent", 3);
    // A child without a renderer forces the merge, so the sort works on the combined copy and the
    // parent's storage keeps its order.
    MakeSystem("Child", 1, &TransformOf(*parent), false);
    RendererOf(*parent).SetSortMode(kParticleSortByDistance);
    Draw(*parent);
    EXPECT_FLOAT_EQ(parent->GetParticles().position[0].z, -10.0f);
    // The drawn copy is sorted: farthest first.
    EXPECT_FLOAT_EQ(Centre(0).z, -12.0f);
    // The merged depths are -10, -11, -12 from the parent and -10 from the child, sorted to -12,
    // -11, -10, -10. The last two are equal, so the check does not depend on which of them comes
    // first.
    EXPECT_FLOAT_EQ(Centre(3).z, -10.0f);
}

TEST_F(ParticleSystemRendererTest, BatchedRunsStayWithin5333AndLargeSystemsDrawAlone)
{
    // A and B fit together at 4000; C would make 6000 and so starts a new run. D is over the limit
    // by one and is split into 5333 + 1 on its own, E adds no chunk, and F is drawn after it with
    // 10.
    std::vector<ParticleSystem*> systems = {MakeSystem("A", 2000), MakeSystem("B", 2000), MakeSystem("C", 2000),
                                            MakeSystem("D", 5334), MakeSystem("E", 0),    MakeSystem("F", 10)};
    std::vector<BatchInstance> instances;
    for (ParticleSystem* system : systems)
    {
        BatchInstance instance;
        instance.renderer = &RendererOf(*system);
        instances.push_back(instance);
    }
    // The counter is compared with its earlier value, so the check does not rely on it starting at
    // zero.
    const int batchedBefore = m_Device.GetFrameStats().counters.batchedDrawCalls;
    ParticleSystemRenderer::RenderMultiple(m_Device, instances.data(), static_cast<int>(instances.size()),
                                           VertexChannelMap());
    EXPECT_EQ(m_Device.recorder.sizes, (std::vector<uint32_t>{4 * 4000, 4 * 2000, 4 * 5333, 4 * 1, 4 * 10}));
    // The first run writes both systems' quads one after the other.
    const std::vector<ParticleVertex>& first = m_Device.recorder.chunks[0];
    EXPECT_FLOAT_EQ((first[0].position + first[2].position).z * 0.5f, -10.0f);
    // Quad 2000 is the first of B, back at depth -10. Had A's particles simply run on, it would be
    // at -2010.
    EXPECT_FLOAT_EQ((first[4 * 2000].position + first[4 * 2000 + 2].position).z * 0.5f, -10.0f);
    EXPECT_GT(m_Device.GetFrameStats().counters.batchedDrawCalls, batchedBefore);
    EXPECT_EQ(m_Device.perDrawBlocks, 0); // no record has a property block

    // A run draws with its first record's block.
    RendererOf(*systems[0]).GetOrCreateCustomProperties().SetFloat(Lumaquill::FastPropertyName::Make("_Fade"), 0.5f);
    // Only A and B are passed, and only A has a block. One block for the pair shows that it is set
    // once for the run and not once per system.
    ParticleSystemRenderer::RenderMultiple(m_Device, instances.data(), 2, VertexChannelMap());
    EXPECT_EQ(m_Device.perDrawBlocks, 1);
}

TEST_F(ParticleSystemRendererTest, BoundsCombineOverTheChildrenInTheRenderersFrame)
{
    ParticleSystem* parent = MakeSystem("Parent", 1);
    TransformOf(*parent).SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // Around the parent's position, so in the renderer's frame this box becomes -1 to 1 on each
    // axis.
    parent->GetState().boundsMin = Vector3f(9.0f, -1.0f, -1.0f);
    parent->GetState().boundsMax = Vector3f(11.0f, 1.0f, 1.0f);
    ParticleSystem* child = MakeSystem("Child", 1, &TransformOf(*parent), false);
    // Marks the child's box as local. It is not shifted by the parent's position, and its height
    // of 5 becomes the top of the combined box.
    child->GetReadOnlyState().moveWithTransform = true;
    child->GetState().boundsMin = Vector3f(0.0f, 0.0f, 0.0f);
    child->GetState().boundsMax = Vector3f(0.0f, 5.0f, 0.0f);
    ParticleSystem* grandchild = MakeSystem("Grandchild", 1, &TransformOf(*child), false);
    // A world-space point two levels down: minus (10, 0, 0) it becomes (0, 0, -7) and sets the
    // lowest z, which shows that the walk goes past direct children.
    grandchild->GetState().boundsMin = Vector3f(10.0f, 0.0f, -7.0f);
    grandchild->GetState().boundsMax = Vector3f(10.0f, 0.0f, -7.0f);
    ParticleSystem* separate = MakeSystem("Separate", 1, &TransformOf(*parent), true);
    // Belongs to a system with its own renderer. If it were counted, the combined minimum would be
    // far below -7.
    separate->GetState().boundsMin = Vector3f(-100.0f, -100.0f, -100.0f);

    MinMaxAABB box;
    RendererOf(*parent).CombineBoundsRecursive(*parent, box, true);
    // World-space boxes move into the renderer's frame (position 10, 0, 0); local ones are used as they are.
    EXPECT_EQ(box.GetMin(), Vector3f(-1.0f, -1.0f, -7.0f));
    EXPECT_EQ(box.GetMax(), Vector3f(1.0f, 5.0f, 1.0f));
}

TEST_F(ParticleSystemRendererTest, MeshCachePacksUsableMeshesAndForgetsDeletedOnes)
{
    auto makeMesh = [](int subMeshes, int topology)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->AwakeAfterLoad(4);
        const Vector3f vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(vertices, 4);
        mesh->SetSubMeshCount(static_cast<uint32_t>(subMeshes));
        // A strip uses all four indices, a triangle list only the first three, so the same array
        // serves both topologies.
        const uint32_t indices[4] = {0, 1, 2, 3};
        for (int s = 0; s < subMeshes; ++s)
            mesh->SetIndices(indices, topology == kMeshTopologyTriangles ? 3 : 4, static_cast<uint32_t>(s), topology,
                             0);
        return mesh;
    };
    Mesh* strip = makeMesh(1, kMeshTopologyTriangleStrip);
    Mesh* twoParts = makeMesh(2, kMeshTopologyTriangles);
    Mesh* triangle = makeMesh(1, kMeshTopologyTriangles);
    ParticleSystem* system = MakeSystem("Meshes", 2);
    ParticleSystemRenderer& renderer = RendererOf(*system);
    // Slot 0 is left unset and slot 2 gets a mesh with two parts. Both are passed over, so the
    // cache holds the strip at 0 and the triangle at 1, without gaps.
    renderer.SetMeshReference(1, PPtr<Mesh>(strip));
    renderer.SetMeshReference(2, PPtr<Mesh>(twoParts));
    renderer.SetMeshReference(3, PPtr<Mesh>(triangle));
    renderer.AwakeAfterLoad(4);
    ParticleSystemRenderer& other = RendererOf(*MakeSystem("Other", 1));
    // A second renderer shares the triangle mesh, so that its deletion has to reach more than one
    // cache.
    other.SetMeshReference(0, PPtr<Mesh>(triangle));
    other.AwakeAfterLoad(4);

    EXPECT_EQ(renderer.GetCachedMesh(0).mesh, strip);
    // The strip 0, 1, 2, 3 is unrolled into a triangle list. The second triangle is written 2, 1,
    // 3 to keep the same winding as the first.
    EXPECT_EQ(renderer.GetCachedMesh(0).triangles, (core::vector<uint16_t, kMemDynamicArray>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(renderer.GetCachedMesh(1).mesh, triangle);
    EXPECT_EQ(renderer.GetCachedMesh(2).mesh, nullptr);

    // Mesh mode keeps rotation axes and draws the meshes.
    renderer.SetRenderMode(kParticleRenderMesh);
    Draw(*system);
    EXPECT_TRUE(system->GetParticles().usesRotationAxis);
    // Both particles go out in a single draw call, the first one this test makes.
    EXPECT_EQ(m_Device.recorder.drawCount, 1);

    // The pointer is dead from here on and is not used again. Both caches drop their entry, while
    // the strip keeps its place at index 0.
    DestroySingleObject(triangle);
    EXPECT_EQ(renderer.GetCachedMesh(1).mesh, nullptr);
    EXPECT_EQ(other.GetCachedMesh(0).mesh, nullptr);
    EXPECT_EQ(renderer.GetCachedMesh(0).mesh, strip);
}

TEST_F(ParticleSystemRendererTest, StoredSettingsAreClampedAndTheFudgeIsTheSortingBias)
{
    ParticleSystemRenderer& renderer = RendererOf(*MakeSystem("Settings", 0));
    renderer.SetMaxParticleSize(-2.0f);
    // The normal direction is held to 0 to 1, so 1.5 is stored as 1 and -0.5 as 0. The particle
    // size limit has a floor of 0.
    renderer.SetNormalDirection(1.5f);
    EXPECT_EQ(renderer.GetSettings().maxParticleSize, 0.0f);
    EXPECT_EQ(renderer.GetSettings().normalDirection, 1.0f);
    renderer.SetNormalDirection(-0.5f);
    EXPECT_EQ(renderer.GetSettings().normalDirection, 0.0f);
    renderer.SetSortingFudge(2.5f);
    EXPECT_EQ(renderer.GetSortingDistanceBias(), 2.5f);
    EXPECT_EQ(renderer.GetRendererKind(), 8);
    // Replaces the clamped values stored above with the defaults, including the limit of 0.5 that
    // MakeSystem otherwise raises.
    renderer.Reset();
    EXPECT_EQ(renderer.GetSettings().maxParticleSize, 0.5f);
    EXPECT_EQ(renderer.GetSettings().lengthScale, 2.0f);
    AABB box;
    // The system has no particles and no children, so its box has no extent.
    renderer.GetLocalAABB(box);
    EXPECT_EQ(box.GetExtent(), Vector3f(0.0f, 0.0f, 0.0f));
}

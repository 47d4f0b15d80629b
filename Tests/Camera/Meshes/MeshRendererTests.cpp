// Mesh filters and mesh renderers on the recording device: one draw per submesh and material, the mesh
// following (private copies, late renderers, deleted meshes), the scaled copy over frames, and how a run of
// instances sharing a pass becomes static groups, dynamic groups or single draws.

#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Tests/Camera/RendererTestSupport.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"

#include <string>
#include <vector>

namespace
{
// Records the draws of its vertex buffers and the batching calls as text lines.
class MeshRecordingDevice : public RecordingGfxDevice
{
  public:
    // Writes into the device's own log instead of keeping one, so draws and batching calls form a
    // single sequence whose order a test can compare.
    class LoggingVBO : public RecordingVBO
    {
      public:
        explicit LoggingVBO(std::vector<std::string>& log) : m_Log(log) {}
        // The line holds first byte, index count, topology, first vertex and vertex count. "Draw
        // 12 6 0 4 4" is six indices from byte 12, over the four vertices that start at vertex 4.
        // The channel map is not recorded.
        void DrawVBO(const VertexChannelMap&, uint32_t firstByte, uint32_t indexCount, int topology,
                     uint32_t firstVertex, uint32_t vertexCount) override
        {
            m_Log.push_back("Draw " + std::to_string(firstByte) + " " + std::to_string(indexCount) + " " +
                            std::to_string(topology) + " " + std::to_string(firstVertex) + " " +
                            std::to_string(vertexCount));
        }

      private:
        std::vector<std::string>& m_Log;
    };

    VBO* CreateVBO() override { return new LoggingVBO(log); }
    void SetWorldMatrixWithFlags(const Matrix4x4f& matrix, int flags) override
    {
        // The base call keeps its own recording intact. The log line adds only the flags, so a
        // wrong matrix would not show up in a log comparison.
        RecordingGfxDevice::SetWorldMatrixWithFlags(matrix, flags);
        log.push_back("World " + std::to_string(flags));
    }
    void BeginStaticBatching(const VertexChannelMap&, int topology) override
    {
        log.push_back("BeginStatic " + std::to_string(topology));
    }
    // The arguments are logged as first vertex, vertex count, first byte and index count, the same
    // order as in DynamicBatchMesh, so static and dynamic members read alike.
    int StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, uint32_t firstByte, const uint16_t*,
                        uint32_t indexCount) override
    {
        log.push_back("StaticMesh " + std::to_string(firstVertex) + " " + std::to_string(vertexCount) + " " +
                      std::to_string(firstByte) + " " + std::to_string(indexCount));
        return 0;
    }
    void EndStaticBatching(VBO&, const Matrix4x4f&, int flags) override
    {
        log.push_back("EndStatic " + std::to_string(flags));
    }
    // Logged as mask, vertices, indices and topology. The two totals are given before any member
    // follows, so the caller must have summed up the whole group by then: "BeginDynamic 1 12 18 0"
    // announces three quads.
    void BeginDynamicBatching(const VertexChannelMap&, uint32_t mask, uint32_t vertices, uint32_t indices,
                              int topology) override
    {
        log.push_back("BeginDynamic " + std::to_string(mask) + " " + std::to_string(vertices) + " " +
                      std::to_string(indices) + " " + std::to_string(topology));
    }
    int DynamicBatchMesh(const Matrix4x4f&, const VertexBufferData& data, uint32_t firstVertex, uint32_t vertexCount,
                         const uint16_t* indexData, uint32_t firstByte, uint32_t indexCount) override
    {
        // A dynamic member has to bring index and vertex data in readable memory, which is checked
        // for each member in each test. EXPECT is used because ASSERT cannot return from a
        // function with a result.
        EXPECT_NE(indexData, nullptr);
        EXPECT_NE(data.buffer, nullptr);
        log.push_back("DynamicMesh " + std::to_string(firstVertex) + " " + std::to_string(vertexCount) + " " +
                      std::to_string(firstByte) + " " + std::to_string(indexCount));
        return 0;
    }
    void EndDynamicBatching(int flags) override { log.push_back("EndDynamic " + std::to_string(flags)); }

    // Grows until a test clears it. Tests with several steps clear it just before the calls whose
    // lines they compare.
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// At namespace scope because the lambda given to SetDynamicBatchingQuery captures nothing and can
// only read a global.
bool g_DynamicBatching = true;

class MeshRendererTest : public RendererTest
{
  protected:
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
    }
    void InitializeMoreClasses() override
    {
        MeshFilter::InitializeClass();
        MeshRenderer::InitializeClass();
    }
    void SetUp() override
    {
        // The device is set before the base SetUp, so whatever the base creates already finds the
        // recording device.
        SetGfxDevice(&device);
        RendererTest::SetUp();
        // Tests change this global, so each one starts from a known value even if an earlier test
        // stopped halfway.
        g_DynamicBatching = true;
        SetDynamicBatchingQuery([]() { return g_DynamicBatching; });
        // This mask comes back as the first number of each "BeginDynamic 1 ..." line.
        channels.sourceMask = 1; // positions
    }
    // Undoes SetUp in an order that keeps the device in place until the objects and the class are
    // cleaned up. The device is a member of the fixture, so the global pointer has to be cleared
    // before the fixture is destroyed.
    void TearDown() override
    {
        SetDynamicBatchingQuery(nullptr);
        RendererTest::TearDown();
        MeshRenderer::CleanupClass();
        SetGfxDevice(nullptr);
    }

    // quads quads of four vertices each along x, one submesh per quad (or all in submesh 0).
    static Mesh* MakeQuads(const char* name, int quads, bool submeshPerQuad)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        mesh->SetName(name);
        std::vector<Vector3f> vertices;
        for (int q = 0; q < quads; ++q)
        {
            // Quads are 1 wide and 2 apart, so quad q covers x from 2q to 2q + 1; three quads
            // cover 0 to 1, 2 to 3 and 4 to 5. The bounds test relies on these numbers.
            const float x = static_cast<float>(q) * 2.0f;
            vertices.insert(vertices.end(), {Vector3f(x, 0.0f, 0.0f), Vector3f(x + 1.0f, 0.0f, 0.0f),
                                             Vector3f(x + 1.0f, 1.0f, 0.0f), Vector3f(x, 1.0f, 0.0f)});
        }
        mesh->SetVertices(vertices.data(), vertices.size());
        // The submeshes are made before the loop fills them by index.
        mesh->SetSubMeshCount(submeshPerQuad ? static_cast<uint32_t>(quads) : 1u);
        std::vector<uint16_t> all;
        for (int q = 0; q < quads; ++q)
        {
            // Indices count from the start of the whole mesh, not of the quad: quad 2 has b = 8
            // and the indices 8, 9, 10, 8, 10, 11. With 16 bits this holds for up to 16384 quads.
            const uint16_t b = static_cast<uint16_t>(q * 4);
            const std::vector<uint16_t> quad = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                                b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
            if (submeshPerQuad)
                mesh->SetIndices(quad.data(), 6, static_cast<uint32_t>(q), kMeshTopologyTriangles, kMeshIndices16Bit);
            else
                all.insert(all.end(), quad.begin(), quad.end());
        }
        // The shared submesh is set once after the loop, since it needs the indices of all quads
        // together; 75 quads give 450.
        if (!submeshPerQuad)
            mesh->SetIndices(all.data(), static_cast<uint32_t>(all.size()), 0, kMeshTopologyTriangles,
                             kMeshIndices16Bit);
        return mesh;
    }
    static MeshFilter* AddFilter(GameObject& owner, Mesh* mesh)
    {
        MeshFilter* filter =
            static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        filter->Reset();
        // The mesh is assigned before the filter joins the object, so it is already there when the
        // component is added. A null mesh is allowed and gives a filter without one.
        filter->m_Mesh = PPtr<Mesh>(mesh);
        owner.AddComponentInternal(filter);
        return filter;
    }
    static MeshRenderer* AddRenderer(GameObject& owner, int materials)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(
            Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        // Only the number of material slots matters to these tests; no material is assigned.
        renderer->SetMaterialCount(materials);
        owner.AddComponentInternal(renderer);
        return renderer;
    }
    // The filter goes in first, so the renderer finds its mesh on being added. With a null mesh
    // the renderer has nothing to draw, which the run test uses for a gap.
    MeshRenderer* MakeDrawn(const char* name, Mesh* mesh, int materials = 1)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        AddFilter(*owner, mesh);
        return AddRenderer(*owner, materials);
    }
    // Fills just the three fields that these tests vary; the others keep what BatchInstance gives
    // them by default.
    static BatchInstance Instance(MeshRenderer* renderer, int subset, int transformType)
    {
        BatchInstance instance;
        instance.renderer = renderer;
        instance.subsetIndex = subset;
        instance.transformType = transformType;
        return instance;
    }
    // Returns a copy, so the result can be edited or compared after the mesh has changed.
    static std::vector<Vector3f> VerticesOf(const Mesh& mesh)
    {
        core::vector<Vector3f> out;
        mesh.GetVertices(out);
        return std::vector<Vector3f>(out.begin(), out.end());
    }

    MeshRecordingDevice device;
    VertexChannelMap channels;
};

TEST_F(MeshRendererTest, DrawsOneSubmeshPerMaterialAndForgetsADeletedMesh)
{
    Mesh* mesh = MakeQuads("Two", 2, true);
    MeshRenderer* renderer = MakeDrawn("Drawn", mesh, 2);
    ASSERT_EQ(renderer->GetCachedMesh(), mesh);
    // No subset index has been set, so slot n maps to submesh n.
    for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        renderer->DrawSubset(renderer->GetSubsetIndex(slot), channels);
    renderer->DrawSubset(5, channels); // clamped to the last submesh
    // Six 16-bit indices take 12 bytes, so submesh 1 starts at byte 12 and uses vertices 4 to 7.
    // Subset 5 gives the same line as subset 1 because the mesh ends there.
    EXPECT_EQ(device.log, (Log{"Draw 0 6 0 0 4", "Draw 12 6 0 4 4", "Draw 12 6 0 4 4"}));

    device.log.clear();
    // The renderer holds a cached pointer to the mesh. Deleting the mesh has to clear it, or the
    // next draw would use freed memory.
    DestroySingleObject(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_EQ(renderer->GetMeshForRendering(), nullptr);
    renderer->DrawSubset(0, channels);
    EXPECT_TRUE(device.log.empty());
}

TEST_F(MeshRendererTest, PrivateMeshesLateRenderersAndAMeshWithoutSubmeshes)
{
    Mesh* shared = MakeQuads("Shared", 1, true);
    GameObject* owner = MakeGameObjectFromCode("Owner");
    MeshFilter* filter = AddFilter(*owner, shared);
    // A renderer added after the filter takes the filter's mesh.
    MeshRenderer* renderer = AddRenderer(*owner, 1);
    EXPECT_EQ(renderer->GetSharedMesh(), PPtr<Mesh>(shared));

    // The first call makes a private copy and switches both the filter and its renderer to it. The
    // second call below must return the same copy rather than copy again.
    Mesh* instance = filter->GetInstantiatedMesh();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Shared Instance");
    EXPECT_EQ(instance->GetOwnerInstanceID(), filter->GetInstanceID());
    EXPECT_EQ(VerticesOf(*instance), VerticesOf(*shared));
    EXPECT_EQ(filter->GetInstantiatedMesh(), instance);
    EXPECT_EQ(filter->GetSharedMesh(), PPtr<Mesh>(instance));
    EXPECT_EQ(renderer->GetCachedMesh(), instance);
    renderer->DrawSubset(0, channels);
    EXPECT_EQ(device.log, (Log{"Draw 0 6 0 0 4"}));

    GameObject* empty = MakeGameObjectFromCode("Empty");
    // Without a source mesh the filter makes an empty one, named after its game object and without
    // the " Instance" suffix that a copy gets.
    MeshFilter* bare = AddFilter(*empty, nullptr);
    Mesh* made = bare->GetInstantiatedMesh();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Empty");
    EXPECT_EQ(made->GetOwnerInstanceID(), bare->GetInstanceID());
    EXPECT_EQ(made->GetVertexCount(), 0u);

    // No submeshes: nothing to draw, and no clamped record.
    made->SetSubMeshCount(0);
    ASSERT_EQ(made->GetSubMeshCount(), 0u);
    // This renderer does have a mesh, so the draw gets past the missing-mesh case and depends on
    // GetSubMeshClamped returning null when there is no last submesh to clamp to.
    MeshRenderer* nothing = AddRenderer(*empty, 1);
    EXPECT_EQ(GetSubMeshClamped(*made, 0), nullptr);
    device.log.clear();
    nothing->DrawSubset(0, channels);
    EXPECT_TRUE(device.log.empty());
}

TEST_F(MeshRendererTest, TheScaledCopyFollowsTheScaleOverFrames)
{
    Mesh* mesh = MakeQuads("Scaled", 1, true);
    MeshRenderer* renderer = MakeDrawn("Scaled", mesh);
    Transform& transform = *renderer->GetGameObject().GetTransformPtr();

    EXPECT_EQ(renderer->GetMeshForRendering(), mesh); // unscaled
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // A uniform scale needs no copy; only a scale that differs between the axes makes one.
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh); // uniform
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);

    transform.SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    Mesh* copy = renderer->GetMeshForRendering();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, mesh);
    // Vertex 1 of the quad lies at x = 1, so a scale of 2 along x puts it at 2 in the copy.
    EXPECT_EQ(VerticesOf(*copy)[1], Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer->GetMeshForRendering(), copy); // nothing changed: no check

    // Below 0.00001 per element: the copy is kept as it was built.
    transform.SetLocalScale(Vector3f(2.000001f, 1.0f, 1.0f));
    EXPECT_EQ(renderer->GetMeshForRendering(), copy);
    EXPECT_EQ(VerticesOf(*copy)[1], Vector3f(2.0f, 0.0f, 0.0f));

    // A modified mesh rebuilds it at the unchanged scale.
    std::vector<Vector3f> moved = VerticesOf(*mesh);
    moved[1] = Vector3f(3.0f, 0.0f, 0.0f);
    // The scale is the same as at the last call, so only the change to the mesh can cause the
    // rebuild. It happens in place: the copy keeps its address and vertex 1 moves to about 3 x 2 =
    // 6.
    mesh->SetVertices(moved.data(), moved.size());
    EXPECT_EQ(renderer->GetMeshForRendering(), copy);
    EXPECT_NEAR(VerticesOf(*copy)[1].x, 6.0f, 1e-4f);

    // Going back to a uniform scale releases the copy, and the original mesh is drawn again.
    transform.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh);
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);

    transform.SetLocalScale(Vector3f(1.0f, 4.0f, 1.0f));
    EXPECT_NE(renderer->GetMeshForRendering(), mesh);
    // Setting a subset index drops the copy at once, without waiting for the next
    // GetMeshForRendering.
    renderer->SetSubsetIndex(0, 0);
    EXPECT_EQ(renderer->GetScaledMesh(), nullptr);
    transform.SetLocalScale(Vector3f(1.0f, 5.0f, 1.0f));
    EXPECT_EQ(renderer->GetMeshForRendering(), mesh); // subset indices: always the cached mesh
}

TEST_F(MeshRendererTest, RunsBecomeDynamicGroupsStaticGroupsOrSingleDraws)
{
    // The three renderers share one mesh and one channel map, so the cases below differ only in
    // transform type and in the batching switch.
    Mesh* quad = MakeQuads("Quad", 1, true);
    MeshRenderer* a = MakeDrawn("A", quad);
    MeshRenderer* b = MakeDrawn("B", quad);
    MeshRenderer* c = MakeDrawn("C", quad);

    struct Case
    {
        const char* what;
        std::vector<BatchInstance> run;
        bool dynamicBatching;
        Log expected;
    };
    // A quad adds 4 vertices and 6 indices, so three members give 12 and 18. A dynamic group has
    // no "World" line, because each member hands over its own matrix, while a single draw sets the
    // world matrix first.
    const Case cases[] = {
        {"one dynamic group",
         {Instance(a, 0, 0), Instance(b, 0, 0), Instance(c, 0, 0)},
         true,
         {"BeginDynamic 1 12 18 0", "DynamicMesh 0 4 0 6", "DynamicMesh 0 4 0 6", "DynamicMesh 0 4 0 6",
          "EndDynamic 0"}},
        {"uniform scale is drawn as non-uniform",
         {Instance(a, 0, 1), Instance(b, 0, 1)},
         true,
         {"BeginDynamic 1 8 12 0", "DynamicMesh 0 4 0 6", "DynamicMesh 0 4 0 6", "EndDynamic 2"}},
        {"transform types differ: two single draws",
         {Instance(a, 0, 0), Instance(b, 0, 4)},
         true,
         {"World 0", "Draw 0 6 0 0 4", "World 4", "Draw 0 6 0 0 4"}},
        {"dynamic batching off",
         {Instance(a, 0, 0), Instance(b, 0, 0)},
         false,
         {"World 0", "Draw 0 6 0 0 4", "World 0", "Draw 0 6 0 0 4"}},
    };
    for (const Case& test : cases)
    {
        device.log.clear();
        g_DynamicBatching = test.dynamicBatching;
        // The log is compared as a whole, so an extra or misplaced call fails the case as well as
        // a missing one.
        MeshRenderer::RenderMultiple(device, test.run.data(), static_cast<int>(test.run.size()), channels);
        EXPECT_EQ(device.log, test.expected) << test.what;
    }
    g_DynamicBatching = true;

    // Statically batched renderers of one combined mesh: index ranges of one vertex buffer.
    Mesh* combined = MakeQuads("Combined", 3, true);
    MeshRenderer* s0 = MakeDrawn("S0", combined);
    MeshRenderer* s1 = MakeDrawn("S1", combined);
    MeshRenderer* s2 = MakeDrawn("S2", combined);
    // Each renderer has one material slot, and slot 0 is pointed at its own submesh of the
    // combined mesh.
    s0->SetSubsetIndex(0, 0);
    s1->SetSubsetIndex(0, 1);
    s2->SetSubsetIndex(0, 2);
    // The key comes from the combined mesh, so s0, s1 and s2 share it.
    EXPECT_EQ(s0->GetStaticBatchKey(), combined->GetInstanceID());
    // The fourth member uses another mesh and therefore ends the static group. It is left alone,
    // so it becomes a single draw although dynamic batching is on.
    const BatchInstance statics[] = {Instance(s0, 0, 0), Instance(s1, 1, 0), Instance(s2, 2, 0), Instance(a, 0, 0)};
    device.log.clear();
    MeshRenderer::RenderMultiple(device, statics, 4, channels);
    // Each submesh is 4 vertices and 12 index bytes further on: vertices 0, 4, 8 and bytes 0, 12,
    // 24.
    EXPECT_EQ(device.log, (Log{"BeginStatic 0", "StaticMesh 0 4 0 6", "StaticMesh 4 4 12 6", "StaticMesh 8 4 24 6",
                               "EndStatic 0", "World 0", "Draw 0 6 0 0 4"}));

    // A member without a mesh is skipped and the run goes on.
    MeshRenderer* none = MakeDrawn("None", nullptr);
    const BatchInstance gaps[] = {Instance(none, 0, 0), Instance(a, 0, 0), Instance(b, 0, 0)};
    device.log.clear();
    MeshRenderer::RenderMultiple(device, gaps, 3, channels);
    // The totals of 8 vertices and 12 indices count a and b only; the skipped member adds nothing
    // and does not split them.
    EXPECT_EQ(device.log, (Log{"BeginDynamic 1 8 12 0", "DynamicMesh 0 4 0 6", "DynamicMesh 0 4 0 6", "EndDynamic 0"}));
}

TEST_F(MeshRendererTest, DynamicBatchingLimits)
{
    Mesh* big = MakeQuads("Big", 75, false); // 300 vertices in one submesh
    Mesh* bigger = MakeQuads("Bigger", 76, false);
    struct Case
    {
        Mesh* mesh;
        uint32_t channels;
        bool batches;
    };
    // Attributes are vertices times channels: mask 0x7 has three bits, 300 x 3 = 900, and 0xF has
    // four, 300 x 4 = 1200. The third mesh has 304 vertices in one channel, far below 900
    // attributes, so it is the vertex count that rules it out.
    const Case cases[] = {
        {big, 0x7, true},     // 900 attributes
        {big, 0xF, false},    // 1200
        {bigger, 0x1, false}, // above 300 vertices
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanDynamicBatchMesh(*c.mesh, c.channels, c.mesh->GetSubMeshFast(0).vertexCount), c.batches)
            << c.mesh->GetName() << " " << c.channels;
    // Four vertices in one channel would pass both size limits, so the refusal comes from the
    // compression alone.
    big->SetStreamCompression(1);
    EXPECT_FALSE(CanDynamicBatchMesh(*big, 0x1, 4));
}

// Runs of consecutive equal log lines as "line xN", to compare long logs.
Log Collapsed(const Log& log)
{
    Log out;
    for (size_t i = 0; i < log.size();)
    {
        // j starts at i, so the inner loop takes at least one line and the outer loop moves on
        // each time. Three equal lines become "line x3", while a line on its own stays as it is.
        size_t j = i;
        while (j < log.size() && log[j] == log[i])
            ++j;
        out.push_back(j - i == 1 ? log[i] : log[i] + " x" + std::to_string(j - i));
        i = j;
    }
    return out;
}

// A mesh of vertexCount vertices along x with one submesh of the indices.
Mesh* MakeIndexed(const char* name, int vertexCount, const std::vector<uint16_t>& indices, int topology)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetName(name);
    std::vector<Vector3f> vertices;
    for (int v = 0; v < vertexCount; ++v)
        vertices.push_back(Vector3f(static_cast<float>(v), static_cast<float>(v % 2), 0.0f));
    mesh->SetVertices(vertices.data(), vertices.size());
    // The vertex range in the expected log lines follows from the smallest and largest index, so
    // indices that include 0 and vertexCount - 1 make the submesh span the whole mesh.
    mesh->SetIndices(indices.data(), static_cast<uint32_t>(indices.size()), 0, topology, kMeshIndices16Bit);
    return mesh;
}

// Line indices over vertices 0 .. 299: count indices, the first pair spanning all 300 vertices.
std::vector<uint16_t> LineIndices(int count)
{
    // The remaining entries are all 1, lines of no length that only add to the index count. The
    // count must be at least 2, since the first two entries are written in any case.
    std::vector<uint16_t> indices(static_cast<size_t>(count), 1);
    indices[0] = 0;
    indices[1] = 299;
    return indices;
}

TEST_F(MeshRendererTest, BatchTotalsStopAtTheirLimits)
{
    std::vector<BatchInstance> run;
    // Builds a run from pairs of mesh and count, each member being a new renderer with transform
    // type 0, and returns the collapsed log. Clearing comes after the renderers are made, so only
    // the calls of RenderMultiple are compared.
    auto runOf = [&](std::initializer_list<std::pair<Mesh*, int>> members)
    {
        run.clear();
        for (const auto& [mesh, count] : members)
            for (int i = 0; i < count; ++i)
                run.push_back(Instance(MakeDrawn("Member", mesh), 0, 0));
        device.log.clear();
        MeshRenderer::RenderMultiple(device, run.data(), static_cast<int>(run.size()), channels);
        return Collapsed(device.log);
    };

    // Indices: 80 members of 400 line indices reach 32000 exactly; the 81st starts the next group.
    Mesh* lines400 = MakeIndexed("Lines400", 300, LineIndices(400), kMeshTopologyLines);
    // 80 x 400 = 32000 indices and 80 x 300 = 24000 vertices, so vertices are far from their
    // limit. The other two members form a second group of 600 vertices and 800 indices.
    EXPECT_EQ(runOf({{lines400, 82}}),
              (Log{"BeginDynamic 1 24000 32000 3", "DynamicMesh 0 300 0 400 x80", "EndDynamic 0",
                   "BeginDynamic 1 600 800 3", "DynamicMesh 0 300 0 400 x2", "EndDynamic 0"}));
    // One index more than 32000 in total ends the group before that member.
    Mesh* lines402 = MakeIndexed("Lines402", 300, LineIndices(402), kMeshTopologyLines);
    // 79 x 400 = 31600, and 402 more would make 32002. The last member is then alone, so it is
    // drawn singly instead of opening a group.
    EXPECT_EQ(runOf({{lines400, 79}, {lines402, 1}}),
              (Log{"BeginDynamic 1 23700 31600 3", "DynamicMesh 0 300 0 400 x79", "EndDynamic 0", "World 0",
                   "Draw 0 402 3 0 300"}));
    // A first member of 32000 indices is drawn singly; one just below starts a group.
    Mesh* lines32000 = MakeIndexed("Lines32000", 300, LineIndices(32000), kMeshTopologyLines);
    Mesh* lines31998 = MakeIndexed("Lines31998", 300, LineIndices(31998), kMeshTopologyLines);
    Mesh* lines2 = MakeIndexed("Lines2", 300, LineIndices(2), kMeshTopologyLines);
    // After the first member is drawn singly, lines2 has no partner left and is drawn singly too.
    EXPECT_EQ(runOf({{lines32000, 1}, {lines2, 1}}),
              (Log{"World 0", "Draw 0 32000 3 0 300", "World 0", "Draw 0 2 3 0 300"}));
    // 31998 + 2 = 32000 still fits. The total may reach 32000, but the first member has to stay
    // below it.
    EXPECT_EQ(runOf({{lines31998, 1}, {lines2, 1}}), (Log{"BeginDynamic 1 600 32000 3", "DynamicMesh 0 300 0 31998",
                                                          "DynamicMesh 0 300 0 2", "EndDynamic 0"}));

    // Vertices: 218 members of 300 stay below 65536; the 219th would reach it.
    Mesh* triangle300 = MakeIndexed("Triangle300", 300, {0, 150, 299}, kMeshTopologyTriangles);
    // 218 x 300 = 65400, while 219 x 300 = 65700 would pass 65536. The indices come to 218 x 3 =
    // 654, and the two members left over form a group of 600 and 6.
    EXPECT_EQ(runOf({{triangle300, 220}}),
              (Log{"BeginDynamic 1 65400 654 0", "DynamicMesh 0 300 0 3 x218", "EndDynamic 0", "BeginDynamic 1 600 6 0",
                   "DynamicMesh 0 300 0 3 x2", "EndDynamic 0"}));

    // Static groups: 8 submeshes of 6144 indices reach 49152 exactly; the 9th is drawn singly.
    Mesh* combined = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    combined->Reset();
    combined->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    combined->SetName("Combined");
    const Vector3f corners[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    combined->SetVertices(corners, 3);
    combined->SetSubMeshCount(9);
    std::vector<uint16_t> repeated;
    // 2048 triangles of 3 indices make the 6144 indices of one submesh.
    for (int t = 0; t < 2048; ++t)
        repeated.insert(repeated.end(), {0, 1, 2});
    // All nine submeshes use the same three vertices, so their static lines differ only in the
    // first byte, which grows by 6144 x 2 = 12288 each time.
    for (uint32_t sub = 0; sub < 9; ++sub)
        combined->SetIndices(repeated.data(), static_cast<uint32_t>(repeated.size()), sub, kMeshTopologyTriangles,
                             kMeshIndices16Bit);
    run.clear();
    for (int sub = 0; sub < 9; ++sub)
    {
        MeshRenderer* member = MakeDrawn("Static", combined);
        // Slot 0 and the subset of the instance name the same submesh, so the renderer and its run
        // entry agree.
        member->SetSubsetIndex(0, sub);
        run.push_back(Instance(member, sub, 0));
    }
    device.log.clear();
    MeshRenderer::RenderMultiple(device, run.data(), static_cast<int>(run.size()), channels);
    // ASSERT stops the test here if the log is shorter, because the lines below index up to 11.
    // The twelve are one begin, eight members, one end, and the world matrix and draw of the
    // ninth.
    ASSERT_EQ(device.log.size(), 12u);
    EXPECT_EQ(device.log[0], "BeginStatic 0");
    EXPECT_EQ(device.log[1], "StaticMesh 0 3 0 6144");
    // The eighth member starts at 7 x 12288 = 86016 bytes, and the single draw of the ninth at 8 x
    // 12288 = 98304.
    EXPECT_EQ(device.log[8], "StaticMesh 0 3 86016 6144");
    EXPECT_EQ(device.log[9], "EndStatic 0");
    EXPECT_EQ(device.log[10], "World 0");
    EXPECT_EQ(device.log[11], "Draw 98304 6144 0 0 3");
}

TEST_F(MeshRendererTest, BoundsFollowTheSubsetIndices)
{
    Mesh* mesh = MakeQuads("Bounds", 3, true);
    MeshRenderer* renderer = MakeDrawn("Bounds", mesh, 2);
    renderer->UpdateLocalAABB();
    // Without subset indices the renderer takes the bounds of the whole mesh, although its two
    // slots draw only two of the three submeshes.
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetCenter(), mesh->GetBounds().GetCenter());
    renderer->SetSubsetIndex(0, 0);
    renderer->SetSubsetIndex(1, 2);
    renderer->UpdateLocalAABB();
    const AABB& both = renderer->GetTransformInfo().localAABB;
    // Submesh 0 covers x from 0 to 1 and submesh 2 from 4 to 5. Their union runs from 0 to 5, with
    // center 2.5 and a half size of 2.5.
    EXPECT_NEAR(both.GetCenter().x, 2.5f, 1e-5f);
    EXPECT_NEAR(both.GetExtent().x, 2.5f, 1e-5f);
    // An index outside the submeshes is skipped in the union.
    renderer->SetSubsetIndex(1, 9);
    renderer->UpdateLocalAABB();
    // Only submesh 0 is left in the union, x from 0 to 1, so center and half size are both 0.5.
    EXPECT_NEAR(renderer->GetTransformInfo().localAABB.GetCenter().x, 0.5f, 1e-5f);
    EXPECT_NEAR(renderer->GetTransformInfo().localAABB.GetExtent().x, 0.5f, 1e-5f);
}
} // namespace

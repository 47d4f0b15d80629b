// The cloth renderer over a recording vertex buffer (a BufferedVBO that logs the buffer calls the renderer
// makes: stream modes, the vertex layout, the mapped upload, the index data and the draw) from a null device,
// on the recording kit: the uploads and what they carry, uploads only when needed, channels the cloth cannot
// give, the bounds, and pausing while not visible.

#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/GfxDevice/BufferedVBO.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Zorva::InteractiveCloth;

// Writes a line of text for each buffer call it records and mostly passes the call on to
// BufferedVBO as well, so the tests can check both the order of calls and the bytes that were
// stored.
class RecordingVBO : public BufferedVBO
{
  public:
    explicit RecordingVBO(std::vector<std::string>& log) : m_Log(log) {}
    void SetVertexStreamMode(int stream, int mode) override
    {
        BufferedVBO::SetVertexStreamMode(stream, mode);
        Add("SetVertexStreamMode %d %d", stream, mode);
    }
    void SetIndicesDynamic(bool dynamic) override
    {
        BufferedVBO::SetIndicesDynamic(dynamic);
        Add("SetIndicesDynamic %d", dynamic ? 1 : 0);
    }
    void UpdateVertexData(const VertexBufferData& data) override
    {
        // The copy goes through the base class into its CPU copy, which the tests later read back
        // with GetCpuCopy.
        CopyModes modes;
        CopyVertexData(data, modes);
        std::string line = Line("UpdateVertexData mask %u stride %u vertices %u", data.streams[0].channelMask,
                                data.streams[0].stride, data.vertexCount);
        // Only channels that are present are listed, so the log line shows the layout exactly:
        // channel, byte offset, format and dimension.
        for (int c = 0; c < kVertexChannelCount; ++c)
            if (data.channels[c].IsValid())
                line += Line(" [%d at %u format %u dim %u]", c, data.channels[c].offset, data.channels[c].format,
                             data.channels[c].dimension);
        m_Log.push_back(line);
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        // The indices are copied out because the caller's pointer need not stay valid after this
        // call.
        indices.assign(data.indices, data.indices + data.count);
        Add("UpdateIndexData %u", data.count);
    }
    bool MapVertexStream(VertexStreamData& out, int stream) override
    {
        // With failMapping set the base class is not called at all, so no mapping is left open.
        // The attempt is logged either way.
        const bool mapped = !failMapping && BufferedVBO::MapVertexStream(out, stream);
        Add("MapVertexStream %d %s", stream, mapped ? "ok" : "failed");
        return mapped;
    }
    void UnmapVertexStream(int stream) override
    {
        BufferedVBO::UnmapVertexStream(stream);
        Add("UnmapVertexStream %d", stream);
    }
    void DrawVBO(const VertexChannelMap&, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override
    {
        Add("DrawVBO %u %u %d %u %u", firstIndexByte, indexCount, topology, firstVertex, vertexCount);
    }
    void DrawCustomIndexed(const VertexChannelMap&, const uint16_t*, uint32_t, int, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    // Lets a test act out a buffer whose contents have gone, which the renderer has to answer with
    // a new upload.
    bool IsVertexBufferLost() const override { return lost; }
    void DeleteBuffers() override {}

    std::vector<uint16_t> indices;
    bool lost = false;
    bool failMapping = false;

  private:
    template <class... Args> static std::string Line(const char* format, Args... args)
    {
        char buffer[256];
        // snprintf cuts anything past 255 characters, so a longer line would lose its end without
        // an error.
        std::snprintf(buffer, sizeof(buffer), format, args...);
        return buffer;
    }
    template <class... Args> void Add(const char* format, Args... args) { m_Log.push_back(Line(format, args...)); }
    // The log belongs to the device, not the buffer, so the lines of a deleted buffer can still be
    // read.
    std::vector<std::string>& m_Log;
};

// Hands the renderer a RecordingVBO in place of the null device's buffer and keeps the log that
// its buffers share.
class RecordingVBODevice : public GfxDeviceNull
{
  public:
    VBO* CreateVBO() override
    {
        last = new RecordingVBO(log);
        return last;
    }
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    std::vector<std::string> log;
    // Points to the newest buffer without owning it and is not cleared by DeleteVBO, so it may be
    // used only while that buffer's renderer is alive.
    RecordingVBO* last = nullptr;
};

// Turns a bit mask into a channel map: bit c binds channel c. A mask of 9, for example, binds
// channels 0 and 3.
VertexChannelMap Channels(uint32_t mask)
{
    VertexChannelMap map;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((mask & (1u << c)) != 0)
            map.Bind(c, GetIdentityInputSlot(c));
    return map;
}

// Each value is 1 shifted by its channel number, as in the masks the renderer reports; the tangent
// is channel 5, hence 32.
constexpr uint32_t kPos = 1, kNormal = 2, kColor = 4, kUV0 = 8, kTangent = 32;

class ClothRendererTest : public PhysicsTestBase<physkit::RecordingPhysicsKit>
{
  protected:
    void SetUp() override
    {
        PhysicsTestBase::SetUp();
        if (!AreBehaviourManagersCreated())
            CreateBehaviourManagers();
        // The device must be set before a renderer is made, as the renderer gets its vertex buffer
        // from it.
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        // Components go first, while the behaviour managers and the device still exist. The device
        // pointer is cleared last because the device is a member of this fixture and is destroyed
        // with it.
        DestroyLiveObjects(Component::kClassID);
        if (AreBehaviourManagersCreated())
            DestroyBehaviourManagers();
        PhysicsTestBase::TearDown();
        SetGfxDevice(nullptr);
    }
    // With uvs false the mesh carries no texture coordinates, which gives the tests a channel that
    // the cloth cannot supply.
    Mesh* MakeQuad(bool uvs)
    {
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f vertices[4] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
        const Vector3f normals[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        const Vector2f uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(vertices, 4);
        mesh->SetNormals(normals, 4);
        if (uvs)
            mesh->SetUv(0, uv, 4);
        mesh->SetIndices(indices, 6, 0, kMeshTopologyTriangles, kMeshIndices16Bit);
        return mesh;
    }
    ClothRenderer* MakeDrawn(Mesh* mesh, bool pauseWhenNotVisible = true)
    {
        GameObject* object = MakeGameObjectFromCode("cloth");
        // The position is set before the cloth is added, because adding it builds the simulated
        // vertices in world space.
        object->GetTransformPtr()->SetPosition(Vector3f(0, 2, 0));
        cloth = static_cast<InteractiveCloth*>(
            Object::Produce(InteractiveCloth::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset comes before the fields are filled in, since it puts defaults back and could undo
        // them.
        cloth->Reset();
        cloth->m_Mesh = PPtr<Mesh>(mesh);
        object->AddComponentInternal(cloth);
        auto* renderer = static_cast<ClothRenderer*>(
            Object::Produce(ClothRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->Reset();
        renderer->m_PauseWhenNotVisible = pauseWhenNotVisible;
        object->AddComponentInternal(renderer);
        return renderer;
    }
    int Count(const std::string& prefix) const
    {
        int count = 0;
        // rfind from position 0 can match only at the start of a line, so this is a prefix test.
        for (const std::string& line : device.log)
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    RecordingVBODevice device;
    InteractiveCloth* cloth = nullptr;
};

TEST_F(ClothRendererTest, ADrawUploadsTheInterleavedChannelsPresentWithWhiteColoursAndDrawsOnce)
{
    ClothRenderer* renderer = MakeDrawn(MakeQuad(true));
    ASSERT_NE(renderer->GetVertexBuffer(), nullptr);
    EXPECT_EQ(device.log, (std::vector<std::string>{"SetVertexStreamMode 0 2", "SetIndicesDynamic 1"}));
    // The two creation calls are dropped so that the next comparison covers the draw alone.
    device.log.clear();
    renderer->DrawSubset(0, Channels(kPos | kNormal | kColor | kUV0));
    // Position 12, normal 12, colour 4, first texture coordinate 8: 36 bytes a vertex.
    const std::vector<std::string> expected = {
        "SetVertexStreamMode 0 1",
        "UpdateVertexData mask 15 stride 36 vertices 4 [0 at 0 format 0 dim 3] [1 at 12 format 0 dim 3] "
        "[2 at 24 format 2 dim 1] [3 at 28 format 0 dim 2]",
        "MapVertexStream 0 ok",
        "UnmapVertexStream 0",
        "UpdateIndexData 6",
        "DrawVBO 0 6 0 0 4"};
    // The mask is 1 + 2 + 4 + 8 = 15. The draw starts at index byte 0 and uses 6 indices and 4
    // vertices. Comparing the whole log also fixes the order: the vertices are unmapped before the
    // indices are sent.
    EXPECT_EQ(device.log, expected);
    EXPECT_EQ(renderer->GetUploadedChannels(), kPos | kNormal | kColor | kUV0);
    // A count of zero marks the results as consumed, which is why the second draw below has
    // nothing to upload.
    EXPECT_EQ(cloth->GetKitVertexCount(), 0u) << "the results were taken";
    // The uploaded vertices: world positions (the cloth was built at y = 2), opaque white colours.
    const RecordingVBO& vbo = *device.last;
    const uint8_t* first = vbo.GetCpuCopy();
    Vector3f position;
    std::memcpy(&position, first, 12);
    EXPECT_EQ(position, Vector3f(-1, 2, -1));
    uint32_t colour;
    std::memcpy(&colour, first + 24, 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    Vector2f uv;
    // The second vertex starts at byte 36 and its texture coordinate is 28 bytes in, so this reads
    // from byte 64.
    std::memcpy(&uv, first + 36 + 28, 8);
    EXPECT_EQ(uv, Vector2f(0, 1));
    EXPECT_EQ(vbo.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // No new results and the same channels: drawn again without an upload.
    device.log.clear();
    renderer->DrawSubset(0, Channels(kPos | kNormal | kColor | kUV0));
    EXPECT_EQ(device.log, (std::vector<std::string>{"DrawVBO 0 6 0 0 4"}));
    // A lost buffer, new results or more channels upload again.
    device.last->lost = true;
    // The channels are the same and there are no new results, so the lost buffer is the only cause
    // of this upload.
    renderer->DrawSubset(0, Channels(kPos | kNormal | kColor | kUV0));
    EXPECT_EQ(Count("UpdateVertexData"), 1);
    device.last->lost = false;
    // The step produces new results. The log is not cleared in between, so the count goes on from
    // 1 to 2.
    PhysicsFixedStep();
    renderer->DrawSubset(0, Channels(kPos | kNormal | kColor | kUV0));
    EXPECT_EQ(Count("UpdateVertexData"), 2);
}

TEST_F(ClothRendererTest, ChannelsTheClothCannotGiveAreLeftOutAndTheDrawStillHappens)
{
    ClothRenderer* renderer = MakeDrawn(MakeQuad(false));
    device.log.clear();
    renderer->DrawSubset(0, Channels(kPos | kNormal | kUV0 | kTangent));
    EXPECT_EQ(renderer->GetUnavailableChannels(), kUV0 | kTangent);
    EXPECT_EQ(renderer->GetUploadedChannels(), kPos | kNormal);
    // Position and normal alone give the mask 1 + 2 = 3 and the stride 12 + 12 = 24; a missing
    // channel takes no space in the vertex.
    EXPECT_EQ(Count("UpdateVertexData mask 3 stride 24"), 1);
    EXPECT_EQ(Count("DrawVBO 0 6 0 0 4"), 1);
}

TEST_F(ClothRendererTest, AFailedMappingSkipsTheUploadAndTheNextDrawTriesAgain)
{
    ClothRenderer* renderer = MakeDrawn(MakeQuad(true));
    device.last->failMapping = true;
    renderer->DrawSubset(0, Channels(kPos | kNormal));
    // The uploaded channels stay at 0 after a failed mapping. Were they recorded, the next draw
    // would take the buffer as filled and skip the upload.
    EXPECT_EQ(renderer->GetUploadedChannels(), 0u);
    EXPECT_EQ(Count("UpdateIndexData"), 0);
    device.last->failMapping = false;
    renderer->DrawSubset(0, Channels(kPos | kNormal));
    EXPECT_EQ(renderer->GetUploadedChannels(), kPos | kNormal);
}

TEST_F(ClothRendererTest, AClothWhoseBuildFailedDrawsNothing)
{
    // Without a mesh the cloth cannot be built, but the renderer exists all the same and must cope
    // with having nothing to draw.
    ClothRenderer* renderer = MakeDrawn(nullptr);
    device.log.clear();
    renderer->DrawSubset(0, Channels(kPos | kNormal));
    EXPECT_TRUE(device.log.empty());
}

TEST_F(ClothRendererTest, TheBoundsAreTheClothsAndTheWorldMatrixIsIdentity)
{
    ClothRenderer* renderer = MakeDrawn(MakeQuad(true));
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->GetClothBoundsCenter(), Vector3f(0, 2, 0));
    // The quad runs from -1 to 1 in x and z and is flat, so its extent in y is 0.
    EXPECT_EQ(renderer->GetClothBoundsExtents(), Vector3f(1, 0, 1));
    // The vertices are already in world space, so any other matrix would move them twice. memcmp
    // compares the bits and allows no rounding.
    EXPECT_EQ(std::memcmp(&renderer->GetTransformInfo().worldMatrix, &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(renderer->GetTransformInfo().worldAABB.GetCenter(), Vector3f(0, 2, 0));
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetCenter(), Vector3f(0, 0, 0)) << "in the object's space";
}

TEST_F(ClothRendererTest, WithPauseWhenNotVisibleTheClothSleepsWhileCulledAndWakesWhenSeen)
{
    struct Case
    {
        bool pause;
        bool sleepsWhileCulled;
    };
    for (const Case c : {Case{true, true}, Case{false, false}})
    {
        // Each pass makes a new cloth and the fixture's pointer moves on to it, so the handle is
        // fetched again here.
        ClothRenderer* renderer = MakeDrawn(MakeQuad(true), c.pause);
        const physkit::ClothHandle handle = cloth->GetKitCloth();
        renderer->BecameInvisible();
        EXPECT_EQ(kit.IsClothSleeping(handle), c.sleepsWhileCulled) << c.pause;
        EXPECT_EQ(cloth->GetPauseCount(), c.pause ? 1 : 0);
        // Cleared after the cloth was hidden, so the wake-up count below belongs to BecameVisible
        // alone.
        kit.ClearLog();
        renderer->BecameVisible();
        EXPECT_FALSE(kit.IsClothSleeping(handle));
        EXPECT_EQ(cloth->GetPauseCount(), 0);
        EXPECT_EQ(kit.CountCalls("WakeUpCloth"), c.pause ? 1 : 0);
        if (c.pause)
        {
            // The call must also carry the wake value 0.4. Without the pause no wake-up was sent,
            // so there is no line to look for.
            EXPECT_NE(kit.GetLog().end(), std::find_if(kit.GetLog().begin(), kit.GetLog().end(),
                                                       [](const std::string& line) {
                                                           return line.find("WakeUpCloth") == 0 &&
                                                                  line.find(" 0.4") != std::string::npos;
                                                       }));
        }
    }
}
} // namespace

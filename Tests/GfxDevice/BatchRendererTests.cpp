// Batch collection: which renderers are collected, when the collection is flushed and how it is drawn.

#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxResourceReload.h"

#include <gtest/gtest.h>

#include "RecordingGfxDevice.h"

namespace
{
// Writes its draws into the list it is given. The tests pass the device's own call list, so draws
// and device calls appear in one sequence and their order can be compared.
class FakeRenderer : public BatchableRenderer
{
  public:
    FakeRenderer(std::vector<std::string>& log, const char* name, int kind, int particleMode = 0)
        : m_Log(log), m_Name(name), m_Kind(kind), m_ParticleMode(particleMode)
    {
    }
    int GetRendererKind() const override { return m_Kind; }
    int GetParticleRenderMode() const override { return m_ParticleMode; }
    void DrawSubset(int subsetIndex, const VertexChannelMap&) override
    {
        // Records the name and the subset index, as in "Render a 3"; the channel map is not
        // recorded.
        m_Log.push_back(std::string("Render ") + m_Name + " " + std::to_string(subsetIndex));
    }

  private:
    std::vector<std::string>& m_Log;
    const char* m_Name;
    int m_Kind;
    int m_ParticleMode;
};

// The batch drawing is installed as a plain function pointer and carries no state, so it finds the
// log through this global. It must be set before a mesh batch is flushed.
std::vector<std::string>* g_BatchLog = nullptr;
void DrawMeshBatch(GfxDevice&, const BatchInstance*, int count, const VertexChannelMap&)
{
    g_BatchLog->push_back("MeshBatch " + std::to_string(count));
}

// The position slot bit is what makes a pass eligible for batching: the table test below adds a
// mesh without it and expects an immediate draw.
VertexChannelMap PositionChannels()
{
    VertexChannelMap channels;
    channels.targetMask = kBatchablePositionSlotBit;
    channels.sources[1] = 0;
    return channels;
}

class BatchRendererTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_BatchLog = &device.calls;
        // Mesh is the one kind that gets a batch drawing here. The sprite test further down
        // depends on sprites having none.
        SetBatchDrawFunction(kRendererKindMesh, &DrawMeshBatch);
    }
    void TearDown() override
    {
        // The installed function outlives the fixture, so it is removed first and the log pointer
        // it writes through is cleared after it.
        SetBatchDrawFunction(kRendererKindMesh, nullptr);
        g_BatchLog = nullptr;
    }
    RecordingGfxDevice device;
};

TEST_F(BatchRendererTest, CollectsRenderersOfOneKindAndChannelsAndHandsThemToTheirBatchDrawing)
{
    BatchRenderer batch(device);
    FakeRenderer a(device.calls, "a", kRendererKindMesh);
    FakeRenderer b(device.calls, "b", kRendererKindMesh);
    // The two entries differ in renderer and subset index, 0 and 1, and still share a batch: kind
    // and channel map match.
    batch.Add(a, 0, PositionChannels(), Matrix4x4f(), 0);
    batch.Add(b, 1, PositionChannels(), Matrix4x4f(), 0);
    EXPECT_EQ(batch.GetPendingCount(), 2);
    // Adding a batchable entry sends nothing to the device; the work waits for the flush.
    EXPECT_TRUE(device.calls.empty());
    batch.Flush();
    // The whole list is compared, so this also shows that neither renderer was drawn by itself and
    // that no world matrix was set.
    EXPECT_EQ(device.calls, std::vector<std::string>{"MeshBatch 2"});
    EXPECT_EQ(batch.GetPendingCount(), 0);
}

TEST_F(BatchRendererTest, SingleEntryIsDrawnByItselfWithItsObjectMatrix)
{
    BatchRenderer batch(device);
    FakeRenderer a(device.calls, "a", kRendererKindMesh);
    // With one pending entry the installed mesh batch drawing is bypassed: the flush sets the
    // matrix and the normalization state, then calls DrawSubset with the stored index 3.
    batch.Add(a, 3, PositionChannels(), Matrix4x4f(), 1);
    batch.Flush();
    const std::vector<std::string> expected = {"SetWorldMatrix", "SetNormalizationAndBackface 1 0", "Render a 3"};
    EXPECT_EQ(device.calls, expected);
}

TEST_F(BatchRendererTest, ADifferentKindOrChannelMapFlushesFirst)
{
    BatchRenderer batch(device);
    FakeRenderer mesh1(device.calls, "m1", kRendererKindMesh);
    FakeRenderer mesh2(device.calls, "m2", kRendererKindMesh);
    FakeRenderer sprite(device.calls, "s", kRendererKindSprite);
    batch.Add(mesh1, 0, PositionChannels(), Matrix4x4f(), 0);
    batch.Add(mesh2, 0, PositionChannels(), Matrix4x4f(), 0);
    // The sprite's arrival pushes out the two meshes and the sprite itself stays pending, so the
    // log holds one line at this point.
    batch.Add(sprite, 0, PositionChannels(), Matrix4x4f(), 0);
    EXPECT_EQ(device.calls, std::vector<std::string>{"MeshBatch 2"});
    // Cleared so that the count below sees just what the next Add causes.
    device.calls.clear();

    // Bit 3 and its source make this map unequal to the one used by the entries before it.
    VertexChannelMap withNormals = PositionChannels();
    withNormals.targetMask |= 1u << 3;
    withNormals.sources[3] = 1;
    batch.Add(mesh1, 0, withNormals, Matrix4x4f(), 0); // flushes the sprite by itself
    EXPECT_EQ(device.CountCalls("Render s 0"), 1);
    EXPECT_EQ(batch.GetPendingCount(), 1);
}

TEST_F(BatchRendererTest, UnbatchableRenderersAreDrawnAtOnce)
{
    struct Case
    {
        const char* name;
        int kind;
        int particleMode;
        bool positions;
        bool batched;
    };
    // The last column says whether Add keeps the entry. The two particle rows share a kind and
    // differ in render mode, so the mode alone turns batching off for mesh particles.
    const Case cases[] = {
        {"mesh", kRendererKindMesh, 0, true, true},
        {"sprite", kRendererKindSprite, 0, true, true},
        {"particles", kRendererKindParticleSystem, 0, true, true},
        {"mesh particles", kRendererKindParticleSystem, kParticleRenderModeMesh, true, false},
        {"other kind", 2, 0, true, false},
        {"pass without positions", kRendererKindMesh, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A device per case keeps the counts apart; with a shared log, "Render r 0" from one row
        // would be counted in the next.
        RecordingGfxDevice dev;
        BatchRenderer batch(dev);
        FakeRenderer r(dev.calls, "r", c.kind, c.particleMode);
        VertexChannelMap channels = c.positions ? PositionChannels() : VertexChannelMap();
        batch.Add(r, 0, channels, Matrix4x4f(), 0);
        // The two checks belong together: an entry is either pending and not yet drawn, or drawn
        // exactly once and not pending.
        EXPECT_EQ(batch.GetPendingCount(), c.batched ? 1 : 0);
        EXPECT_EQ(dev.CountCalls("Render r 0"), c.batched ? 0 : 1);
    }
}

TEST_F(BatchRendererTest, KindWithoutBatchDrawingDrawsEachEntry)
{
    BatchRenderer batch(device);
    FakeRenderer a(device.calls, "a", kRendererKindSprite);
    FakeRenderer b(device.calls, "b", kRendererKindSprite);
    batch.Add(a, 0, PositionChannels(), Matrix4x4f(), 0);
    batch.Add(b, 1, PositionChannels(), Matrix4x4f(), 0);
    // Two entries are pending, yet no function is installed for sprites, so the flush falls back
    // to one DrawSubset call per entry.
    batch.Flush();
    EXPECT_EQ(device.CountCalls("Render a 0"), 1);
    EXPECT_EQ(device.CountCalls("Render b 1"), 1);
}

// ---- ReloadGfxResources ------------------------------------------------------------------------------------

std::vector<std::string>* g_TextureReloadLog = nullptr;

TEST(ReloadGfxResources, RunsTexturesThenShadersThenRenderTextures)
{
    RecordingGfxDevice device;
    g_TextureReloadLog = &device.calls;
    // The reload functions are lambdas without captures, as a plain function pointer requires, and
    // log through the global. They are installed in a different order from the one expected below,
    // so the sequence comes from ReloadGfxResources and not from the installation.
    SetGfxRenderTextureReloadFunction([] { g_TextureReloadLog->push_back("ReleaseRenderTextures"); });
    SetGfxTextureReloadFunction([] { g_TextureReloadLog->push_back("ReloadTextures"); });
    SetGfxShaderReloadFunction([] { g_TextureReloadLog->push_back("ReparseShaders"); });
    // A non-null active render texture makes the unbinding visible: the reload has to set it to
    // null.
    device.SetActiveRenderTexture(reinterpret_cast<RenderTexture*>(0x10));
    ReloadGfxResources(device, kReloadAll);
    // The render target is switched between the shader step and the release, so the device no
    // longer has the texture active when render textures are released.
    const std::vector<std::string> expected = {"ReloadTextures", "ReparseShaders", "SetRenderTargets 1",
                                               "ReleaseRenderTextures"};
    EXPECT_EQ(device.calls, expected);
    EXPECT_EQ(device.GetActiveRenderTexture(), nullptr);

    device.calls.clear();
    ReloadGfxResources(device, kReloadShadersAndMaterials);
    // With the shader flag alone, textures and render textures are left as they are and the render
    // target is not switched.
    EXPECT_EQ(device.calls, std::vector<std::string>{"ReparseShaders"});
    // The functions are removed before the log pointer is cleared, since each of them writes
    // through it.
    SetGfxRenderTextureReloadFunction(nullptr);
    SetGfxTextureReloadFunction(nullptr);
    SetGfxShaderReloadFunction(nullptr);
    g_TextureReloadLog = nullptr;
    // Without installed texture and shader reloads nothing runs for them.
    device.calls.clear();
    ReloadGfxResources(device, kReloadTextures | kReloadShadersAndMaterials);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_TRUE(GetGpuUnsupportedReason(GfxCapabilities()).empty());
}
} // namespace

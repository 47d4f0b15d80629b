// The renderer base: its lightmap index rules, the world bounds refreshed when dirty, the custom-properties
// hash, and the batch collection drawing it through its device-side interface.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Tests/Camera/SceneRendererTestSupport.h"

#include <string>
#include <vector>

namespace
{
// Drives one test renderer per test through its setters and compares what it then answers, for the
// stored lightmap index, the cached world box, the property hash and the subsets a batch draws.
// The index test also watches the log: its callback appends errors to this shared list, so the
// list is emptied before each stored value and the callback is taken off at the end.
std::vector<std::string> g_Errors;
void CaptureError(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        g_Errors.push_back(message);
}

class BaseRendererTest : public SceneRendererTest
{
};

TEST_F(BaseRendererTest, LightmapIndexRules)
{
    struct Case
    {
        int stored;
        int answered;
        bool atlas;
        bool any;
        bool error;
    };
    // Both 254 and 255 lie outside the atlas, yet 254 still counts as an index and reads back as
    // itself, while 255 reads back as -1. 256 also gives -1, but logs the error.
    const Case cases[] = {
        {-1, -1, false, false, false},  {255, -1, false, false, false}, {256, -1, false, false, true},
        {254, 254, false, true, false}, {253, 253, true, true, false},  {0, 0, true, true, false},
    };
    TestSceneRenderer* renderer = MakeRenderer(0);
    EXPECT_EQ(renderer->LightmapIndexOrMinusOne(), -1);
    SetLogCallback(&CaptureError, false);
    for (const Case& c : cases)
    {
        g_Errors.clear();
        renderer->SetLightmapIndex(c.stored);
        EXPECT_EQ(renderer->LightmapIndexOrMinusOne(), c.answered) << c.stored;
        EXPECT_EQ(renderer->UsesLightmapAtlas(), c.atlas) << c.stored;
        EXPECT_EQ(renderer->HasAnyLightmapIndex(), c.any) << c.stored;
        EXPECT_EQ(g_Errors, c.error ? std::vector<std::string>{"Lightmap index must be less than 256"}
                                    : std::vector<std::string>{})
            << c.stored;
    }
    SetLogCallback(nullptr, false);
}

TEST_F(BaseRendererTest, WorldBoundsRefreshOnlyWhenDirtyAndTheHashFollowsTheBlock)
{
    TestSceneRenderer* renderer = MakeRenderer(3);
    EXPECT_EQ(renderer->GetWorldAABB().GetCenter().x, 3.0f);
    // Writing the field does not mark the renderer dirty, so the box centred at 3 is answered
    // until SetTransformDirty is called.
    renderer->bounds = AABB(Vector3f(9.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(renderer->GetWorldAABB().GetCenter().x, 3.0f); // clean: the snapshot stays
    renderer->SetTransformDirty();
    EXPECT_EQ(renderer->GetWorldAABB().GetCenter().x, 9.0f);

    EXPECT_EQ(renderer->GetCustomPropertiesHash(), 0u);
    const float values[] = {1.0f, 0.5f, 0.25f, 2.0f};
    renderer->SetCustomPropertyValues(values, 4);
    EXPECT_EQ(renderer->GetCustomPropertiesHash(), ComputeMurmurHash2(values, sizeof(values), 0x9747b28cu));
    // A null pointer drops the block although the count is 4, and the hash returns to the 0 it had
    // before a block was set.
    renderer->SetCustomPropertyValues(nullptr, 4);
    EXPECT_EQ(renderer->GetCustomPropertiesHash(), 0u);
}

TEST_F(BaseRendererTest, TheBatchCollectionDrawsRendererBasesThroughTheirSubsets)
{
    GfxDeviceNull device;
    BatchRenderer batch(device);
    TestSceneRenderer* renderer = MakeRenderer(0);
    EXPECT_EQ(renderer->GetRendererKind(), 1); // a mesh renderer's kind
    VertexChannelMap channels;
    batch.Add(*renderer, 2, channels, Matrix4x4f::identity, 0);
    batch.Flush();
    // Exactly one entry, so the subset passed to Add is drawn once.
    EXPECT_EQ(renderer->drawnSubsets, std::vector<int>{2});
}
} // namespace

// Renderers through the real player loop, with the player's production wiring installed: the scene's pending
// changes early in the frame and the pending-renderer pass in the pre-render step. A test renderer stands in
// for the drawing subclasses.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Serialize/Player/PlayerWiring.h"
#include "Tests/Camera/RendererTestSupport.h"

namespace
{
// File scope because the callback is a plain function registered with null user data. The fixture
// does not empty it, so a test clears it before registering the callback.
std::vector<int> g_FrameEvents;
void RecordFrameEvent(void*, Object*, int kind)
{
    g_FrameEvents.push_back(kind);
}

class RendererFrameTest : public RendererTest
{
  protected:
    // Both hook tables go back to their defaults before the wiring is installed; resetting them
    // afterwards would wipe the hooks that Frame() depends on.
    void SetUp() override
    {
        RendererTest::SetUp();
        MakeRenderManager();
        ResetPlayerLoopState();
        GetPlayerServices() = PlayerServices();
        GetRenderManagerSceneSteps() = RenderManagerSceneSteps();
        InstallPlayerWiring();
    }
    void TearDown() override
    {
        GetPlayerServices() = PlayerServices();
        GetRenderManagerSceneSteps() = RenderManagerSceneSteps();
        DisposeRenderManager();
        RendererTest::TearDown();
    }
    // ASSERT_TRUE returns from this helper only, so a failed loop is recorded but the calling test
    // carries on.
    static void Frame() { ASSERT_TRUE(PlayerLoop()); }
};

TEST_F(RendererFrameTest, MovingMarksTheNodeAndTheBoundsAreRecomputedOncePerFrame)
{
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Mover", &owner);
    EXPECT_FALSE(renderer->IsInScene());
    Frame();
    ASSERT_TRUE(renderer->IsInScene());
    RendererScene& scene = GetRendererScene();
    const int handle = renderer->GetSceneHandle();

    // The baseline is taken after the frame that added the renderer, so updates made on entry do
    // not count.
    const int settled = renderer->transformUpdates;
    Frame();
    EXPECT_EQ(renderer->transformUpdates, settled); // nothing changed: nothing recomputed

    Transform* transform = owner->GetTransformPtr();
    // Each move must mark the node at once, yet the three moves cost one update in the next frame,
    // and the centre ends at the last x, 3.
    for (float x : {1.0f, 2.0f, 3.0f})
    {
        transform->SetPosition(Vector3f(x, 0.0f, 0.0f));
        EXPECT_EQ(scene.GetNode(handle).boundsDirty, 1);
    }
    Frame();
    EXPECT_EQ(renderer->transformUpdates, settled + 1);
    EXPECT_EQ(scene.GetNode(handle).boundsDirty, 0);
    EXPECT_NEAR(scene.GetBounds(handle).GetCenter().x, 3.0f, 1e-5f);
    Frame();
    EXPECT_EQ(renderer->transformUpdates, settled + 1);
}

TEST_F(RendererFrameTest, LayersLevelsAndDisablingReachTheNodeAndTheGameObject)
{
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Node", &owner);
    Frame();
    ASSERT_TRUE(renderer->IsInScene());
    // The layer must reach the node without a frame; the check after Frame() shows that the frame
    // keeps it.
    owner->SetLayer(9);
    EXPECT_EQ(GetRendererScene().GetNode(renderer->GetSceneHandle()).layer, 9u);
    Frame();
    EXPECT_EQ(GetRendererScene().GetNode(renderer->GetSceneHandle()).layer, 9u);

    LODGroup* group =
        static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    group->Reset();
    for (float height : {0.5f, 0.2f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        group->m_LODs.push_back(lod);
    }
    // Listed only in the second level, index 1, so the expected mask is 1 << 1 = 2.
    group->m_LODs[1].renderers.push_back(LODRenderer{RendererRef{renderer->GetInstanceID()}});
    owner->AddComponentInternal(group);
    // Deactivating and activating the game object takes the renderer out and brings it back in a frame.
    owner->Deactivate();
    EXPECT_FALSE(renderer->IsInScene());
    owner->Activate();
    Frame();
    ASSERT_TRUE(renderer->IsInScene());
    // The handle is read again because the renderer has left the scene and re-entered it.
    const RendererSlot& node = GetRendererScene().GetNode(renderer->GetSceneHandle());
    EXPECT_EQ(node.lodGroupIndex, static_cast<uint32_t>(group->GetGroupIndex()));
    // Rules out the equality above holding merely because both indices are 0.
    EXPECT_NE(node.lodGroupIndex, 0u);
    EXPECT_EQ(node.lodIndexMask, 2u);

    // Makes the renderer visible first, so that disabling it has a visible state to end.
    renderer->BecameVisible(); // as a cull would
    g_FrameEvents.clear();
    Object::AddEventCallback(renderer, &RecordFrameEvent, nullptr);
    renderer->SetEnabled(false);
    Frame();
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(RecorderOf(*renderer).received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    // front() on an empty vector is undefined, hence the fatal check first. Only the first event
    // is compared, so later ones may follow.
    ASSERT_FALSE(g_FrameEvents.empty());
    EXPECT_EQ(g_FrameEvents.front(), kObjectEventBecameInvisible);
    Object::RemoveEventCallback(renderer, &RecordFrameEvent, nullptr);
}
} // namespace

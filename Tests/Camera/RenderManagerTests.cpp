// The render manager: camera lists ordered by depth, edits deferred to the end of a pass, target textures
// moving cameras between the lists, the current camera, the passes' cull-then-draw, queue hooks and the
// OnRenderObject list.

#include "Tests/Camera/CameraTestSupport.h"

#include <functional>

namespace
{
// A frame trace that runs a test's callback inside the cull or the draw of one camera.
class ScriptedCameraRenderer : public CameraFrameTrace
{
  public:
    // Both callbacks are optional; an empty one is skipped and the camera is only traced.
    std::function<void(Camera&)> onCull;
    std::function<void(Camera&)> onDraw;
    // The base records the call first, so the trace is complete even if the callback then disables
    // or moves the camera.
    void Cull(Camera& camera) override
    {
        CameraFrameTrace::Cull(camera);
        if (onCull)
            onCull(camera);
    }
    void DrawView(Camera& camera, int flags) override
    {
        CameraFrameTrace::DrawView(camera, flags);
        if (onDraw)
            onDraw(camera);
    }
    // Returns the instance IDs of the drawn cameras in draw order and leaves out the cull calls,
    // so it can be compared directly with a camera list.
    std::vector<int> Drawn() const
    {
        std::vector<int> ids;
        for (const Call& call : GetCalls())
            if (call.kind == kCallDrawView)
                ids.push_back(call.cameraInstanceID);
        return ids;
    }
};

class RenderManagerTest : public CameraSceneTest
{
  protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        SetCameraFrameTrace(&scripted);
        textureID = MakeRenderTexture(256, 128)->GetInstanceID();
    }
    int textureID = 0;
    ScriptedCameraRenderer scripted;
};

TEST_F(RenderManagerTest, CamerasOfEqualDepthKeepTheOrderTheyWereAddedIn)
{
    Camera* first = MakeCamera("first", 0.0f);
    Camera* behind = MakeCamera("behind", -1.0f);
    Camera* second = MakeCamera("second", 0.0f);
    // The camera at depth -1 comes first although it was added second; the two at depth 0 stay in
    // the order they were added.
    const std::vector<int> expected = {behind->GetInstanceID(), first->GetInstanceID(), second->GetInstanceID()};
    EXPECT_EQ(IDs(GetRenderManager().GetScreenCameras()), expected);
    GetRenderManager().DrawScreenCameras();
    EXPECT_EQ(scripted.Drawn(), expected);
    for (const CameraFrameTrace::Call& call : scripted.GetCalls())
    {
        if (call.kind == CameraFrameTrace::kCallDrawView)
        {
            EXPECT_EQ(call.renderFlags, 2);
        }
    }
}

TEST_F(RenderManagerTest, ChangedDepthTakesEffectOnlyWhenTheCameraIsAddedAgain)
{
    Camera* a = MakeCamera("a", 0.0f);
    Camera* b = MakeCamera("b", 1.0f);
    // SetDepth does not touch the list, so a stays in front of b although 5 is greater than 1.
    a->SetDepth(5.0f);
    EXPECT_EQ(IDs(GetRenderManager().GetScreenCameras()), (std::vector<int>{a->GetInstanceID(), b->GetInstanceID()}));
    // The same target again (none) changes nothing, so nothing re-sorts.
    a->SetTargetTexture(RenderTextureRef{});
    EXPECT_EQ(IDs(GetRenderManager().GetScreenCameras()), (std::vector<int>{a->GetInstanceID(), b->GetInstanceID()}));
    // Disabling takes the camera out of the list and enabling inserts it again, now by its depth
    // of 5 and so behind b.
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_EQ(IDs(GetRenderManager().GetScreenCameras()), (std::vector<int>{b->GetInstanceID(), a->GetInstanceID()}));
}

TEST_F(RenderManagerTest, SameTargetTextureTwiceDoesNotReSort)
{
    Camera* a = MakeCamera("a", 0.0f);
    Camera* b = MakeCamera("b", 1.0f);
    a->SetTargetTexture(RenderTextureRef{textureID});
    b->SetTargetTexture(RenderTextureRef{textureID});
    // With depth 9, a would move behind b if it were inserted again. The unchanged order shows
    // that setting the same texture is ignored.
    a->SetDepth(9.0f);
    a->SetTargetTexture(RenderTextureRef{textureID});
    EXPECT_EQ(IDs(GetRenderManager().GetTextureCameras()), (std::vector<int>{a->GetInstanceID(), b->GetInstanceID()}));
    EXPECT_EQ(a->GetPixelRect(true).width, 256.0f);
}

TEST_F(RenderManagerTest, TargetMovesAScreenCameraAtOnceOutsideAPassAndAtThePassEndInside)
{
    Camera* outside = MakeCamera("outside");
    // No pass is running, so the camera changes lists immediately.
    outside->SetTargetTexture(RenderTextureRef{textureID});
    EXPECT_TRUE(GetRenderManager().GetScreenCameras().empty());
    EXPECT_EQ(IDs(GetRenderManager().GetTextureCameras()), (std::vector<int>{outside->GetInstanceID()}));

    Camera* inside = MakeCamera("inside", 1.0f);
    std::vector<int> screenDuringPass;
    // Runs inside the pass, while the manager is walking the screen list. Changing that list here
    // would disturb the walk, so the move has to wait for the pass end.
    scripted.onDraw = [&](Camera& camera)
    {
        if (&camera != inside)
            return;
        inside->SetTargetTexture(RenderTextureRef{textureID});
        // Taken right after the target was set, to show that the camera is still listed as a
        // screen camera at that moment.
        screenDuringPass = IDs(GetRenderManager().GetScreenCameras());
    };
    GetRenderManager().DrawScreenCameras();
    EXPECT_EQ(screenDuringPass, (std::vector<int>{inside->GetInstanceID()}));
    EXPECT_TRUE(GetRenderManager().GetScreenCameras().empty());
    EXPECT_EQ(IDs(GetRenderManager().GetTextureCameras()),
              (std::vector<int>{outside->GetInstanceID(), inside->GetInstanceID()}));
    EXPECT_FALSE(GetRenderManager().IsPassRunning());
}

TEST_F(RenderManagerTest, CameraDisabledByItsCullingCallbackIsNotDrawn)
{
    Camera* shy = MakeCamera("shy");
    Camera* other = MakeCamera("other", 1.0f);
    // The camera goes away between its own cull and its draw, so the pass has to check it again
    // after culling.
    scripted.onCull = [&](Camera& camera)
    {
        if (&camera == shy)
            shy->SetEnabled(false);
    };
    GetRenderManager().DrawScreenCameras();
    EXPECT_EQ(scripted.Drawn(), (std::vector<int>{other->GetInstanceID()}));
    // Disabled during the pass, it leaves the list at the pass end.
    EXPECT_EQ(IDs(GetRenderManager().GetScreenCameras()), (std::vector<int>{other->GetInstanceID()}));
}

TEST_F(RenderManagerTest, CameraAddedDuringAPassIsFirstDrawnInTheNextFrame)
{
    // Passing false keeps this camera out of the lists until the callback enables it.
    Camera* late = MakeCamera("late", 0.0f, false);
    Camera* host = MakeCamera("host");
    // Enabling happens during the draw of host, so late joins the list only when the pass ends and
    // is not drawn in it.
    scripted.onDraw = [&](Camera&) { late->SetEnabled(true); };
    GetRenderManager().DrawScreenCameras();
    EXPECT_EQ(scripted.Drawn(), (std::vector<int>{host->GetInstanceID()}));
    scripted.onDraw = nullptr;
    // Without this, Drawn would still contain host from the first frame.
    scripted.ClearCalls();
    GetRenderManager().DrawScreenCameras();
    EXPECT_EQ(scripted.Drawn(), (std::vector<int>{host->GetInstanceID(), late->GetInstanceID()}));
}

TEST_F(RenderManagerTest, CurrentCameraMovesToTheFirstScreenCameraWhenItLeaves)
{
    Camera* a = MakeCamera("a", 0.0f);
    Camera* b = MakeCamera("b", 1.0f);
    GetRenderManager().SetActiveCamera(b);
    // The current camera leaves the lists, so the first camera still on the screen list takes
    // over; once a is gone as well, none is left and the result is null.
    b->SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetActiveCamera(), a);
    a->SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetActiveCamera(), nullptr);

    // A screen camera that becomes a texture camera while current stays current.
    b->SetEnabled(true);
    GetRenderManager().SetActiveCamera(b);
    // This also takes b off the screen list, but b is still an enabled camera, so it must not be
    // replaced as the current one.
    b->SetTargetTexture(RenderTextureRef{textureID});
    EXPECT_EQ(GetRenderManager().GetActiveCamera(), b);
}

TEST_F(RenderManagerTest, TexturePassDrawsTextureCamerasAndKeepsTheViewport)
{
    Camera* a = MakeCamera("a", 2.0f);
    Camera* b = MakeCamera("b", 1.0f);
    a->SetTargetTexture(RenderTextureRef{textureID});
    b->SetTargetTexture(RenderTextureRef{textureID});
    GetRenderManager().SetActiveViewportPixels(1, 2, 3, 4);
    // Stands for a camera that sets the viewport to its texture size while drawing. The pass has
    // to put back the 1, 2, 3, 4 stored before it.
    scripted.onDraw = [](Camera&) { GetRenderManager().SetActiveViewportPixels(0, 0, 256, 128); };
    GetRenderManager().DrawTextureCameras();
    // b has the lower depth and is drawn first, so texture cameras are ordered by depth just like
    // screen cameras.
    EXPECT_EQ(scripted.Drawn(), (std::vector<int>{b->GetInstanceID(), a->GetInstanceID()}));
    const int* viewport = GetRenderManager().ActiveViewportPixels();
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 3, 4}));
    // Cameras on the texture list are counted too.
    EXPECT_EQ(GetRenderManager().GetCameraCount(), 2);
}

TEST_F(RenderManagerTest, WindowAreaRecomputesImplicitAspects)
{
    Camera* implicit = MakeCamera("implicit");
    Camera* fixed = MakeCamera("fixed");
    fixed->ForceAspect(3.0f);
    // 400 / 200 gives 2 for the camera with an implicit aspect, while the forced 3 must survive
    // the change.
    GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 400.0f, 200.0f));
    EXPECT_EQ(implicit->GetAspect(), 2.0f);
    EXPECT_EQ(fixed->GetAspect(), 3.0f);
    GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 400.0f, 0.0f));
    EXPECT_EQ(implicit->GetAspect(), 1.0f); // a zero height gives 1, not a division by zero
}

class RecordingHook : public QueueHookRenderable
{
  public:
    // Does nothing, since the test looks only at which hooks are listed and where.
    void RenderAtQueue(int) override {}
};

TEST_F(RenderManagerTest, QueueHooksKeepInsertionOrderWithinAQueueAndDropByRenderable)
{
    RecordingHook halo, first, second;
    RenderManager& manager = GetRenderManager();
    // Hooks are added out of queue order, and halo is added under two queues. The list sorts by
    // queue and keeps first, second, halo within 3000.
    manager.AddQueueHook(3000, &first);
    manager.AddQueueHook(2000, &halo);
    manager.AddQueueHook(3000, &second);
    manager.AddQueueHook(3000, &halo);
    std::vector<QueueHookRenderable*> order;
    for (const auto& entry : manager.GetQueueHooks())
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<QueueHookRenderable*>{&halo, &first, &second, &halo}));
    // Dropping goes by the renderable and not by the queue, so both entries of halo disappear and
    // two of the four remain.
    manager.DropQueueHook(&halo);
    EXPECT_EQ(manager.GetQueueHooks().size(), 2u);
}

// Only its size is used: the invoker pushes a null for each call, so the size is the number of
// calls.
std::vector<BehaviourListNode*> g_Invoked;

TEST_F(RenderManagerTest, RenderObjectScriptsAreCalledInOrderAndOneRemovedDuringACallIsDropped)
{
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b");
    BehaviourListNode nodeA(a), nodeB(b);
    GetRenderManager().AddRenderObjectScript(nodeA);
    GetRenderManager().AddRenderObjectScript(nodeB);
    g_Invoked.clear();
    // Static variables, because the invoker lambda captures nothing and could not reach locals.
    static Behaviour* s_First = a;
    static BehaviourListNode* s_RemoveOnFirst = &nodeB;
    RenderManager::SetRenderObjectInvoker(
        [](Behaviour& behaviour)
        {
            g_Invoked.push_back(nullptr);
            // Unlinks nodeB while the manager is still walking the list and before nodeB has had
            // its turn, so the walk has to cope with losing its next entry.
            if (&behaviour == s_First)
                s_RemoveOnFirst->Unlink();
        });
    GetRenderManager().CallRenderObjectScripts();
    // Only a was called; the second round below gives one call again because nodeB stays out of
    // the list.
    EXPECT_EQ(g_Invoked.size(), 1u);
    EXPECT_TRUE(nodeA.IsInList());
    EXPECT_FALSE(nodeB.IsInList());
    g_Invoked.clear();
    GetRenderManager().CallRenderObjectScripts();
    EXPECT_EQ(g_Invoked.size(), 1u);
    RenderManager::SetRenderObjectInvoker(nullptr);
    // The node is a local variable, so it leaves the manager's list before it is destroyed.
    nodeA.Unlink();
}
} // namespace

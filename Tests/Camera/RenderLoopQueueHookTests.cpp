// The render loops' queue callbacks with no objects to interleave: those below the stage's queue end run after
// the loop, those beyond it wait for a later stage.

#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Tests/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Shared by both hooks, so it shows which queues were called and in what order.
std::vector<int> g_Called;

class QueueHook : public QueueHookRenderable
{
  public:
    void RenderAtQueue(int queue) override { g_Called.push_back(queue); }
};

class RenderLoopQueueHookTest : public CameraSceneTest
{
  protected:
    void SetUp() override
    {
        CameraSceneTest::SetUp();
        SetGfxDevice(&m_Device);
        g_Called.clear();
    }
    void TearDown() override
    {
        // The device is a member of the fixture, so the global pointer is cleared before the
        // member goes away.
        SetGfxDevice(nullptr);
        CameraSceneTest::TearDown();
    }
    GfxDeviceNull m_Device;
};

TEST_F(RenderLoopQueueHookTest, OpaqueStageCallsTheCallbacksBelowItsQueueEndOnly)
{
    Camera* camera = MakeCamera("main");
    CameraStageRunner* runner = CameraStageRunner::Create(*camera);
    QueueHook background, transparent;
    GetRenderManager().AddQueueHook(1000, &background);
    GetRenderManager().AddQueueHook(3000, &transparent);
    // With no draw items, nothing in the loop itself can trigger a callback; the one at 1000 must
    // come from the step after it.
    const dynamic_array<DrawItem> none{kMemDynamicArray};
    const VisibleLightList lights;
    RunForwardStage(*runner, none, true, false, nullptr, lights, false, false);
    EXPECT_EQ(g_Called, (std::vector<int>{1000}));
    // Cleared so that the vertex lit stage is judged on its own calls.
    g_Called.clear();
    RunVertexLitStage(*runner, none, true, lights, false, false);
    EXPECT_EQ(g_Called, (std::vector<int>{1000}));
    // The manager holds plain pointers to these local hooks, so both are dropped before they go
    // out of scope.
    GetRenderManager().DropQueueHook(&background);
    GetRenderManager().DropQueueHook(&transparent);
    CameraStageRunner::Destroy(runner);
}
} // namespace

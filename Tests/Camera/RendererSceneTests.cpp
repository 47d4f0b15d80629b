// The renderer scene: handles that move with swap-removal, bounds refreshed lazily, the visibility notices
// across frames and cameras, locked edits, the static part ordered by occlusion data (with the scripted
// occlusion double), and the scene settings that carry that data.

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Camera/SceneRendererTestSupport.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Reports;
void CaptureReport(const char* message, const char*, LogType)
{
    g_Reports.push_back(message);
}

class RendererSceneTest : public SceneRendererTest
{
  protected:
    void SetUp() override
    {
        SceneRendererTest::SetUp();
        g_Reports.clear();
        SetLogCallback(&CaptureReport, false);
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        SetOcclusionKit(nullptr);
        SceneRendererTest::TearDown();
    }
    RendererScene& Scene() { return GetRendererScene(); }
};

TEST_F(RendererSceneTest, SwapRemovalTellsTheMovedRendererItsHandleAndMovesItsDirtyMark)
{
    std::vector<TestSceneRenderer*> renderers;
    for (int i = 0; i < 4; ++i)
        renderers.push_back(AddToScene(MakeRenderer(i)));
    ASSERT_EQ(renderers[3]->GetSceneHandle(), 3);
    renderers[3]->bounds = AABB(Vector3f(7.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    renderers[3]->SetTransformDirty();
    Scene().MarkBoundsDirty(3);

    EXPECT_EQ(Scene().EraseRenderer(1), renderers[1]);
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 1);
    EXPECT_EQ(Scene().GetNode(1).renderer, renderers[3]);
    EXPECT_EQ(Scene().GetNode(1).boundsDirty, 1);
    EXPECT_EQ(Scene().GetNodeCount(), 3);
    Scene().RefreshStaleBounds();
    EXPECT_EQ(Scene().GetBounds(1).GetCenter().x, 7.0f);
    EXPECT_EQ(Scene().GetNode(1).boundsDirty, 0);

    // The last node goes without moving anything.
    EXPECT_EQ(Scene().EraseRenderer(2), renderers[2]);
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    EXPECT_EQ(renderers[3]->GetSceneHandle(), 1);
}

TEST_F(RendererSceneTest, VisibilityNoticesComeOncePerChangeAcrossCamerasAndFrames)
{
    TestSceneRenderer* r = AddToScene(MakeRenderer(0));
    TestSceneRenderer* never = AddToScene(MakeRenderer(1));
    // Frame n: two cameras see it.
    Scene().MarkSeenThisFrame({}, {0});
    Scene().MarkSeenThisFrame({}, {0});
    Scene().ReportNoLongerSeen();
    EXPECT_EQ(r->becameVisible, 1);
    EXPECT_EQ(r->becameInvisible, 0);
    EXPECT_TRUE(r->IsVisibleInScene());
    // Frame n + 1: nobody sees it; one notice at the frame's end.
    Scene().ReportNoLongerSeen();
    EXPECT_EQ(r->becameInvisible, 1);
    EXPECT_FALSE(r->IsVisibleInScene());
    // Frame n + 2: no further notice.
    Scene().ReportNoLongerSeen();
    EXPECT_EQ(r->becameInvisible, 1);
    // Seen again: visible once more, and every frame it stays seen there is no new notice.
    Scene().MarkSeenThisFrame({}, {0});
    Scene().ReportNoLongerSeen();
    Scene().MarkSeenThisFrame({}, {0});
    Scene().ReportNoLongerSeen();
    EXPECT_EQ(r->becameVisible, 2);
    EXPECT_EQ(never->becameVisible + never->becameInvisible, 0);
}

TEST_F(RendererSceneTest, BadHandlesAreReportedAndLockedEditsWaitForTheCameraEnd)
{
    AddToScene(MakeRenderer(0));
    for (int handle : {-1, 1, 100})
        EXPECT_EQ(Scene().EraseRenderer(handle), nullptr);
    EXPECT_EQ(g_Reports, std::vector<std::string>(3, "Invalid SceneHandle"));

    TestSceneRenderer* a = AddToScene(MakeRenderer(1));
    TestSceneRenderer* b = AddToScene(MakeRenderer(2));
    Scene().AdjustLock(1);
    EXPECT_EQ(Scene().InsertRenderer(*MakeRenderer(3)), -1);
    EXPECT_EQ(Scene().EraseRenderer(a->GetSceneHandle()), a);
    EXPECT_EQ(Scene().EraseRenderer(b->GetSceneHandle()), b);
    EXPECT_EQ(Scene().GetNodeCount(), 3);
    EXPECT_EQ(Scene().GetNode(1).pendingRemoval, 1);
    Scene().AdjustLock(-1);
    Scene().FinishCamera();
    EXPECT_EQ(Scene().GetNodeCount(), 1);
}

TEST_F(RendererSceneTest, OcclusionDataOrdersTheStaticPartAndRemovedStaticRenderersLeavePlaceholders)
{
    ScriptedOcclusionKit kit;
    // Object 0 selects entry 1, object 1 entry 0, object 2 an index past the list, object 3 a negative one.
    kit.objectUserIndices = {1, 0, 5, -2};
    kit.portalUserIndices = {9};
    SetOcclusionKit(&kit);

    TestSceneRenderer* dynamicOne = AddToScene(MakeRenderer(0));
    TestSceneRenderer* first = AddToScene(MakeRenderer(1));
    TestSceneRenderer* second = AddToScene(MakeRenderer(2));
    SceneSettings* settings = MakeSceneSettings();
    settings->m_PVSObjectsArray = {RendererRef{first->GetInstanceID()}, RendererRef{second->GetInstanceID()}};
    settings->m_PVSPortalsArray = {OcclusionPortalRef{12345}};
    settings->LoadOcclusionBytes({1, 2, 3});
    settings->AwakeAfterLoad(0);
    Scene().PrepareForCamera();

    ASSERT_EQ(Scene().GetStaticCount(), 4);
    EXPECT_EQ(Scene().GetNode(0).renderer, second);
    EXPECT_EQ(Scene().GetNode(1).renderer, first);
    EXPECT_EQ(Scene().GetNode(2).renderer, nullptr);
    EXPECT_EQ(Scene().GetNode(3).renderer, nullptr);
    EXPECT_EQ(second->GetSceneHandle(), 0);
    EXPECT_EQ(first->GetSceneHandle(), 1);
    EXPECT_GE(dynamicOne->GetSceneHandle(), 4);
    EXPECT_EQ(Scene().GetNode(dynamicOne->GetSceneHandle()).renderer, dynamicOne);
    EXPECT_NE(Scene().GetOcclusionQuery(), nullptr);
    EXPECT_EQ(kit.boundPortalStateSize, 1u);
    EXPECT_EQ(Scene().GetPortalState(), std::vector<uint8_t>{0});
    for (int i = 0; i < Scene().GetNodeCount(); ++i)
        EXPECT_EQ(Scene().GetNode(i).reorderIndex, -1);

    // Removing a static renderer keeps its slot so the occlusion indices stay valid.
    const int nodes = Scene().GetNodeCount();
    EXPECT_EQ(Scene().EraseRenderer(1), first);
    EXPECT_EQ(Scene().GetNodeCount(), nodes);
    EXPECT_EQ(Scene().GetNode(1).renderer, nullptr);

    // The data going away takes the static part with it: placeholders leave, renderers stay.
    DestroySingleObject(settings);
    EXPECT_EQ(Scene().GetStaticCount(), 0);
    EXPECT_EQ(Scene().GetOcclusionQuery(), nullptr);
    EXPECT_EQ(Scene().GetNodeCount(), 2);
    EXPECT_EQ(kit.liveData, 0);
    EXPECT_EQ(kit.liveQueries, 0);
    EXPECT_EQ(Scene().GetNode(second->GetSceneHandle()).renderer, second);
    EXPECT_EQ(Scene().GetNode(dynamicOne->GetSceneHandle()).renderer, dynamicOne);
}

TEST_F(RendererSceneTest, SceneSettingsRoundTripWithTheirTypeTreeAndKeepNoDeprecatedData)
{
    SceneSettings* settings = MakeSceneSettings();
    settings->m_PVSObjectsArray = {RendererRef{0}, RendererRef{0}};
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*settings, bytes, 0));
    SceneSettings* copy = MakeSceneSettings();
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_EQ(copy->m_PVSObjectsArray.size(), 2u);
    EXPECT_EQ(copy->GetOcclusionData(), nullptr);
    SerializationBuffer again;
    ASSERT_TRUE(WriteObjectToVector(*copy, again, 0));
    EXPECT_EQ(bytes, again);

    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_PVSData.Array.data")->m_Type, "UInt8");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_PVSObjectsArray.Array.data")->m_Type, "PPtr<Renderer>");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_PVSPortalsArray.Array.data")->m_Type, "PPtr<OcclusionPortal>");

    // The do-nothing kit reads no bytes; the double refuses the old format with a warning.
    settings->LoadOcclusionBytes({7, 7, 7});
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    ScriptedOcclusionKit kit;
    SetOcclusionKit(&kit);
    settings->LoadOcclusionBytes({0xDE, 1});
    EXPECT_EQ(settings->GetOcclusionData(), nullptr);
    ASSERT_EQ(g_Reports.size(), 1u);
    EXPECT_EQ(g_Reports[0],
              "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
    settings->LoadOcclusionBytes({1, 2});
    ASSERT_NE(settings->GetOcclusionData(), nullptr);
    EXPECT_EQ(settings->SaveOcclusionBytes(), (core::vector<uint8_t>{1, 2}));
    // Data goes back to the kit that made it.
    SetManagerInTable(kSceneSettingsSlot, nullptr);
    DestroySingleObject(settings);
    EXPECT_EQ(kit.liveData, 0);
}
} // namespace

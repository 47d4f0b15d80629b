// Camera culling: which nodes a camera sees (frustum, culling mask, layer distances, LOD masks), the order of
// the culling callbacks and what a callback may do, the occlusion double's failing query, and the one-frame
// intermediate renderers (subset and layer clamps, forgotten meshes, pooled blocks).

#include "Platform/Occlusion/OcclusionKit.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryPool.h"
#include "Tests/Camera/RendererTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Builds cameras and box renderers in the scene, culls them, and compares three records: the nodes
// in the VisibilityReport, the message log and the captured error texts. The message handlers are
// plain functions, so they reach the running test through the globals below, which the fixture
// sets in SetUp and clears in TearDown. Placed objects pass through ProcessPendingSceneUpdates
// before a camera gathers what it sees. The second fixture builds on the first for renderers that
// live in a scene or camera list until it is cleared.
std::vector<std::string>* g_Log = nullptr;
// Extra work for a test to run inside OnWillRenderObject. The tests' lambdas capture locals by
// reference, so it must be emptied before anything can send the message after the test body.
std::function<void(Object*)> g_OnWillRender;

void LogMessage(Object* receiver, int messageID, MessageData&)
{
    if (g_Log != nullptr)
        g_Log->push_back(std::string(GetMessageName(messageID)) + " " + receiver->GetName());
}

void OnWillRender(Object* receiver, int messageID, MessageData& data)
{
    // The line is logged before the hook runs, because the hook may deactivate the receiver or
    // start another cull.
    LogMessage(receiver, messageID, data);
    if (g_OnWillRender)
        g_OnWillRender(receiver);
}

std::vector<std::string> g_Errors;
void CaptureErrors(const char* message, const char*, LogType type)
{
    if (type == kLogTypeError)
        g_Errors.emplace_back(message);
}

class CameraCullingTest : public RendererTest
{
  protected:
    void AddMoreClassRegistrations() override
    {
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, nullptr);
    }
    void InitializeMoreClasses() override
    {
        // OnBecameVisible has no handler here: the recorder component keeps it in its own received
        // list, so it does not show up in m_Log.
        RegisterMessageHandler(VisibilityRecorder::kClassID, kWillRenderObject, &OnWillRender);
        RegisterMessageHandler(VisibilityRecorder::kClassID, kPreCull, &LogMessage);
    }
    void SetUp() override
    {
        RendererTest::SetUp();
        MakeRenderManager();
        GetRenderManager().StoreWindowArea(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
        g_Log = &m_Log;
        g_Errors.clear();
        SetLogCallback(&CaptureErrors, false);
    }
    // The order matters. The log pointer and the hook go first, since destroying objects may still
    // send messages and the hook's captures died with the test body. The objects go next, while
    // the render manager still exists, and the base fixture comes last.
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        g_Log = nullptr;
        g_OnWillRender = nullptr;
        DestroyLiveObjects();
        DisposeRenderManager();
        RendererTest::TearDown();
    }

    // A camera at the origin looking down +z (the Transform's forward), far plane 100.
    Camera* MakeCamera(const char* name)
    {
        GameObject* owner = MakeGameObjectFromCode(name);
        // The recorder is what receives OnPreCull for this object; without it the log would have
        // no line for the camera.
        VisibilityRecorder* recorder = static_cast<VisibilityRecorder*>(
            Object::Produce(VisibilityRecorder::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        recorder->Reset();
        owner->AddComponentInternal(recorder);
        Camera* camera =
            static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        camera->SetFarClipPlane(100.0f);
        owner->AddComponentInternal(camera);
        owner->Activate();
        return camera;
    }
    TestBoxRenderer* Place(const char* name, const Vector3f& position, bool callbacks = true)
    {
        GameObject* owner = nullptr;
        TestBoxRenderer* renderer = MakeRenderer(name, &owner);
        owner->GetTransformPtr()->SetPosition(position);
        if (callbacks)
        {
            RecorderOf(*renderer).messageMask = 16;
            owner->UpdateSupportedMessages();
        }
        owner->Activate();
        ProcessPendingSceneUpdates();
        return renderer;
    }
    static std::vector<std::string> Seen(const VisibilityReport& report)
    {
        std::vector<std::string> names;
        for (const SeenRenderer& seen : report.visibleNodes)
        {
            // A one-frame renderer is not a Renderer component and has no GameObject to name, so
            // the cast gives null and a fixed word is used.
            const Renderer* component = dynamic_cast<const Renderer*>(seen.renderer);
            names.push_back(component != nullptr ? component->GetGameObject().GetName() : "one-frame");
        }
        return names;
    }

    std::vector<std::string> m_Log;
};

// The far plane is at 100, so Far at 150 is cut, and Behind at -10 is on the wrong side of the
// camera. Aside is visible but was placed without callbacks, which is why the log names Ahead
// alone.
TEST_F(CameraCullingTest, TheFrustumKeepsWhatIsInFrontAndTheCallbacksComeInOrder)
{
    Camera* camera = MakeCamera("Eye");
    Place("Ahead", Vector3f(0.0f, 0.0f, 10.0f));
    Place("Behind", Vector3f(0.0f, 0.0f, -10.0f));
    Place("Far", Vector3f(0.0f, 0.0f, 150.0f));
    Place("Aside", Vector3f(1.0f, 0.5f, 20.0f), false);
    VisibilityReport report;
    camera->GatherVisibleForFrame(report);
    EXPECT_TRUE(report.isCulled);
    EXPECT_EQ(Seen(report), (std::vector<std::string>{"Ahead", "Aside"}));
    // OnPreCull to the camera's object; OnBecameVisible to the newly seen; OnWillRenderObject to those that
    // asked for it, after the scene has marked them seen.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"OnPreCull Eye", "OnWillRenderObject Ahead"}));
    EXPECT_EQ(RecorderOf(*static_cast<Renderer*>(report.visibleNodes[0].renderer)).received,
              (std::vector<std::string>{"OnBecameVisible"}));
}

// Separates two ways of seeing nothing. A zero mask still runs the cull, so OnPreCull is sent and
// isCulled becomes true; a viewport of zero width stops the cull before any message and leaves
// isCulled false.
TEST_F(CameraCullingTest, AnEmptyMaskSeesNothingButStillSendsOnPreCullAndAnInvalidViewSendsNothing)
{
    Camera* camera = MakeCamera("Eye");
    Place("Ahead", Vector3f(0.0f, 0.0f, 10.0f));
    camera->StoreLayerMask(0);
    VisibilityReport report;
    camera->GatherVisibleForFrame(report);
    EXPECT_TRUE(report.isCulled);
    EXPECT_TRUE(report.visibleNodes.empty());
    EXPECT_EQ(m_Log, (std::vector<std::string>{"OnPreCull Eye"}));

    m_Log.clear();
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    VisibilityReport invalid;
    camera->GatherVisibleForFrame(invalid);
    EXPECT_FALSE(invalid.isCulled);
    EXPECT_TRUE(m_Log.empty());
}

// The visible set is settled before the callbacks run, so deactivating a GameObject in one does
// not take it out of this camera's result. Its scene node stays, and the count with it, until
// FinishCamera.
TEST_F(CameraCullingTest, ARendererRemovedInOnWillRenderObjectIsStillSeenAndLeavesAtTheEndOfTheCamera)
{
    Camera* camera = MakeCamera("Eye");
    TestBoxRenderer* doomed = Place("Doomed", Vector3f(0.0f, 0.0f, 10.0f));
    Place("Other", Vector3f(0.0f, 1.0f, 10.0f));
    g_OnWillRender = [&](Object* receiver)
    {
        if (std::string(receiver->GetName()) == "Doomed")
            doomed->GetGameObject().Deactivate(kNormalDeactivate);
    };
    VisibilityReport report;
    camera->GatherVisibleForFrame(report);
    EXPECT_EQ(Seen(report), (std::vector<std::string>{"Doomed", "Other"}));
    // Removal waits while the scene is locked.
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 2);
    GetRendererScene().FinishCamera();
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 1);
    EXPECT_FALSE(doomed->IsInScene());
}

// The hook asks the camera to cull again while its outer cull is still sending OnWillRenderObject.
// The inner call must log the error and stop before its own callbacks, or the hook would recurse
// without end; the outer one still finishes with its single node.
TEST_F(CameraCullingTest, CullingTheSameCameraFromItsOwnCallbackIsAnErrorAndDoesNothing)
{
    Camera* camera = MakeCamera("Eye");
    Place("Ahead", Vector3f(0.0f, 0.0f, 10.0f));
    // Starts as true so that the check below also fails if the callback never runs.
    bool innerCulled = true;
    g_OnWillRender = [&](Object*)
    {
        VisibilityReport inner;
        camera->GatherVisibleForFrame(inner);
        innerCulled = inner.isCulled;
    };
    VisibilityReport report;
    camera->GatherVisibleForFrame(report);
    EXPECT_FALSE(innerCulled);
    EXPECT_EQ(g_Errors, (std::vector<std::string>{"Recursive culling with the same camera is not possible."}));
    EXPECT_EQ(report.visibleNodes.size(), 1u);
}

// Planar compares the distance along the view with the nearest face at 21 - 1 = 20, so 20.5 keeps
// the box and 19.5 drops it. Spherical compares the distance to the centre, sqrt(3 x 3 + 21 x 21)
// = 21.2, so 21 drops it and 21.5 keeps it. Zero means no extra limit in both.
TEST_F(CameraCullingTest, LayerDistancesArePlanarAlongTheViewOrSphericalToTheBoxCentre)
{
    Camera* camera = MakeCamera("Eye");
    // A box of extent 1 centred 21 units ahead and 3 units aside: its nearest face is 20 ahead, its centre
    // about 21.2 away.
    TestBoxRenderer* renderer = Place("Box", Vector3f(3.0f, 0.0f, 21.0f));
    renderer->GetGameObject().SetLayer(5);
    ProcessPendingSceneUpdates();
    GetRendererScene().RefreshStaleBounds();
    struct Case
    {
        const char* what;
        bool spherical;
        float distance;
        bool seen;
    } const cases[] = {
        {"planar 20.5 reaches the near face", false, 20.5f, true},
        {"planar 19.5 stops before it", false, 19.5f, false},
        {"planar 0 is the far plane", false, 0.0f, true},
        {"spherical 21 stops before the centre", true, 21.0f, false},
        {"spherical 21.5 reaches the centre", true, 21.5f, true},
        {"spherical 0 is unlimited", true, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        float distances[32] = {};
        distances[5] = c.distance;
        camera->SetLayerCullDistances(distances);
        camera->SetLayerCullSpherical(c.spherical);
        VisibilityReport report;
        camera->GatherVisibleForFrame(report);
        EXPECT_EQ(report.visibleNodes.size(), c.seen ? 1u : 0u) << c.what;
    }
}

// Calls the filter directly on hand-made slots, so a row can break one condition while the others
// hold. A slot's LOD levels pass if they share a bit with the mask of its group: levels 3 against
// mask 1 share bit 0 and pass, levels 2 against mask 1 share none and fail.
TEST_F(CameraCullingTest, TheFiltersCheckMaskRendererRemovalAndLODLevel)
{
    TestBoxRenderer* renderer = Place("Box", Vector3f(0.0f, 0.0f, 10.0f));
    SceneQuery query;
    query.cullingMask = 0xFFFFFFFFu;
    // Entry 0 is 0, yet the plain case with group 0 is visible: group 0 stands for a renderer
    // without LODs and has to skip the LOD test.
    const uint8_t lodMasks[3] = {0, 1, 4}; // group 1 shows LOD 0, group 2 shows LOD 2
    query.lodMasks = lodMasks;
    // Group 7 of the last case lies beyond this count and has to be hidden, not looked up past the
    // end of the table.
    query.lodGroupCount = 3;
    const AABB box(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f));
    struct Case
    {
        const char* what;
        uint32_t layer;
        bool withRenderer;
        uint8_t pendingRemoval;
        uint32_t group;
        uint32_t levels;
        uint32_t mask;
        bool visible;
    } const cases[] = {
        {"plain", 0, true, 0, 0, 0, 0xFFFFFFFFu, true},
        {"layer outside the mask", 4, true, 0, 0, 0, ~16u, false},
        {"placeholder without a renderer", 0, false, 0, 0, 0, 0xFFFFFFFFu, false},
        {"pending removal", 0, true, 1, 0, 0, 0xFFFFFFFFu, false},
        {"LOD 1 while the group shows LOD 0", 0, true, 0, 1, 2, 0xFFFFFFFFu, false},
        {"LOD 0 and 1 while the group shows LOD 0", 0, true, 0, 1, 3, 0xFFFFFFFFu, true},
        {"LOD 2 of the second group", 0, true, 0, 2, 4, 0xFFFFFFFFu, true},
        {"a group the table does not know", 0, true, 0, 7, 1, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
    {
        RendererSlot node;
        node.renderer = c.withRenderer ? renderer : nullptr;
        node.layer = c.layer;
        node.pendingRemoval = c.pendingRemoval;
        node.lodGroupIndex = c.group;
        node.lodIndexMask = c.levels;
        query.cullingMask = c.mask;
        EXPECT_EQ(SlotPassesFilters(node, box, query), c.visible) << c.what;
    }
}

// Runs the visibility pass twice over the same two-entry list. First the scripted query answers
// with the object behind the camera, which the frustum alone would reject, so index 1 proves that
// the query decided. Then the query fails and the frustum picks index 0 instead.
TEST_F(CameraCullingTest, WithTheOcclusionDoubleAFailingQueryFallsBackToTheFrustum)
{
    ScriptedOcclusionKit kit;
    SetOcclusionKit(&kit);
    const uint8_t bytes[1] = {1};
    OcclusionLoadResult result = kOcclusionNotLoaded;
    OcclusionData* data = kit.LoadData(bytes, sizeof(bytes), result);
    ASSERT_NE(data, nullptr);
    OcclusionQuery* occlusion = kit.CreateQuery(*data);

    TestBoxRenderer* ahead = Place("Ahead", Vector3f(0.0f, 0.0f, 10.0f), false);
    TestBoxRenderer* behind = Place("Behind", Vector3f(0.0f, 0.0f, -10.0f), false);
    Camera* camera = MakeCamera("Eye");
    VisibilityRequest request;
    request.camera = camera;
    VisibilityReport report;
    camera->FillSceneQuery(request, kRenderPathForward, report);
    // Both renderers form the static list the occlusion data orders.
    RendererSlot nodes[2];
    nodes[0].renderer = ahead;
    nodes[1].renderer = behind;
    const AABB bounds[2] = {ahead->GetWorldAABB(), behind->GetWorldAABB()};
    // A reference, because the pass clears the occlusion flags in the query it is given and the
    // checks below read them from there.
    SceneQuery& query = report.sceneQuery;
    query.lists[kStaticRendererList] = RendererListView{bounds, nodes, 2};
    query.lists[kDynamicRendererList] = RendererListView{};
    query.useOcclusionCulling = true;
    query.useOcclusionForShadowCasters = true;
    query.occlusionQuery = occlusion;

    // The query answers the object behind the camera only: that is what a working query shows.
    kit.visibleObjects = {1};
    SceneVisibilityPass(query, report);
    EXPECT_EQ(report.visibleIndices[kStaticRendererList], (std::vector<int>{1}));
    EXPECT_TRUE(query.useOcclusionCulling);

    kit.failQueries = true;
    SceneVisibilityPass(query, report);
    EXPECT_EQ(report.visibleIndices[kStaticRendererList], (std::vector<int>{0}));
    EXPECT_FALSE(query.useOcclusionCulling);
    EXPECT_FALSE(query.useOcclusionForShadowCasters);
    EXPECT_EQ(kit.queryCalls, 2);

    // The query was made from the data, so it goes first. The kit is a local and must be unhooked
    // before it goes out of scope.
    kit.DestroyQuery(occlusion);
    kit.DestroyData(data);
    SetOcclusionKit(nullptr);
}

// --- One-frame renderers -------------------------------------------------------------------------------

class IntermediateRendererTest : public CameraCullingTest
{
  protected:
    // Each subset gets the same triangle, with corners at 0 and 2 along x and y, so the local
    // bounds are centred on (1, 1, 0) for one subset or several. The subset count is set before
    // the indices, which are stored by subset number.
    Mesh* MakeMesh(int subsets)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0)};
        mesh->SetVertices(vertices, 3);
        mesh->SetSubMeshCount(static_cast<uint32_t>(subsets));
        const uint16_t indices[3] = {0, 1, 2};
        for (int s = 0; s < subsets; ++s)
            mesh->SetIndices(indices, 3, static_cast<uint32_t>(s), kMeshTopologyTriangles, kMeshIndices16Bit);
        mesh->RecalculateBounds();
        return mesh;
    }
};

TEST_F(IntermediateRendererTest, SubsetAndLayerOutOfRangeBecomeZeroAndTheBoundsFollowTheMatrix)
{
    Mesh* mesh = MakeMesh(2);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0.0f, 0.0f, 10.0f));
    // Subset 5 of a mesh with two subsets and layer 40 of 32 are both out of range, and both fall
    // back to 0. The null camera at the end puts the renderer in the scene's list.
    MeshIntermediateRenderer* five = AddMeshIntermediateRenderer(matrix, mesh, nullptr, 40, true, false, 5, nullptr);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetStoredSubsetIndex(), 0);
    EXPECT_EQ(five->GetLayer(), 0);
    MeshIntermediateRenderer* one = AddMeshIntermediateRenderer(matrix, mesh, nullptr, 31, true, false, 1, nullptr);
    EXPECT_EQ(one->GetStoredSubsetIndex(), 1);
    EXPECT_EQ(one->GetLayerMask(), 0x80000000u);
    EXPECT_EQ(five->GetLayerMask(), 1u);
    EXPECT_TRUE(five->IsVisibleInScene());
    EXPECT_NEAR(five->GetWorldAABB().m_Center.z, 10.0f, 1e-6f);
    EXPECT_NEAR(five->GetWorldAABB().m_Center.x, 1.0f, 1e-6f);
    EXPECT_EQ(five->GetTransformInfo().worldScaleFactor, 1.0f);

    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Without a mesh there are no bounds to take, so the local box has zero extent. The scale
    // factor is the reciprocal of the matrix scale: 1 / 2 = 0.5.
    MeshIntermediateRenderer* big = AddMeshIntermediateRenderer(scaled, nullptr, nullptr, 0, true, true, 0, nullptr);
    EXPECT_EQ(big->GetMesh(), nullptr);
    EXPECT_EQ(big->GetTransformInfo().worldScaleFactor, 0.5f);
    EXPECT_EQ(big->GetTransformInfo().localAABB.m_Extent, Vector3f(0.0f, 0.0f, 0.0f));

    // Every camera sees the scene's list; the camera's own list only that camera.
    Camera* camera = MakeCamera("Eye");
    Camera* other = MakeCamera("Other");
    AddMeshIntermediateRenderer(matrix, mesh, nullptr, 0, true, true, 0, camera);
    VisibilityReport seen;
    camera->GatherVisibleForFrame(seen);
    EXPECT_EQ(seen.visibleIndices[kSceneIntermediateRendererList].size(), 2u); // the scaled one sits on the camera
    EXPECT_EQ(seen.visibleIndices[kCameraIntermediateRendererList].size(), 1u);
    VisibilityReport otherSeen;
    other->GatherVisibleForFrame(otherSeen);
    EXPECT_EQ(otherSeen.visibleIndices[kCameraIntermediateRendererList].size(), 0u);
    GetRendererScene().ClearIntermediateRenderers();
}

// The renderer is still in the scene's list when its mesh is destroyed. GetMesh must then give
// null rather than the old pointer, and DrawSubset must cope with having no mesh.
TEST_F(IntermediateRendererTest, AMeshDestroyedAfterTheRequestIsForgotten)
{
    Mesh* mesh = MakeMesh(1);
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(Matrix4x4f::identity, mesh, nullptr, 0, true, true, 0, nullptr);
    ASSERT_EQ(renderer->GetMesh(), mesh);
    DestroySingleObject(mesh);
    EXPECT_EQ(renderer->GetMesh(), nullptr);
    // Drawing now draws nothing (and touches no freed mesh).
    VertexChannelMap channels;
    renderer->DrawSubset(0, channels);
    GetRendererScene().ClearIntermediateRenderers();
}

// Clearing returns the renderers' blocks to the pool, but the list keeps its storage for the next
// use. Three are added, cleared and added again; the second round must fit in the freed blocks.
TEST_F(IntermediateRendererTest, EmptyingAListGivesTheBlocksBackAndKeepsItsCapacity)
{
    Mesh* mesh = MakeMesh(1);
    IntermediateRendererList& list = GetRendererScene().GetIntermediateRenderers();
    const int before = GetLiveMeshIntermediateRendererCount();
    for (int i = 0; i < 3; ++i)
        AddMeshIntermediateRenderer(Matrix4x4f::identity, mesh, nullptr, 0, true, true, 0, nullptr);
    EXPECT_EQ(GetLiveMeshIntermediateRendererCount(), before + 3);
    const size_t capacity = list.GetCapacity();
    EXPECT_GE(capacity, 3u);
    GetRendererScene().ClearIntermediateRenderers();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(GetLiveMeshIntermediateRendererCount(), before);
    EXPECT_EQ(list.GetCapacity(), capacity);
    // The blocks are reused: three more need no new bubble.
    const int bubbles = GetMeshIntermediateRendererPool()->GetBubbleCount();
    for (int i = 0; i < 3; ++i)
        AddMeshIntermediateRenderer(Matrix4x4f::identity, mesh, nullptr, 0, true, true, 0, nullptr);
    EXPECT_EQ(GetMeshIntermediateRendererPool()->GetBubbleCount(), bubbles);
    GetRendererScene().ClearIntermediateRenderers();
}
} // namespace

// The renderer component: deferred scene registration, visibility notices, node refreshes (layer, LOD
// levels, bounds), the transform it is drawn with, materials and subset indices, a game object's bounds.

#include "Tests/Camera/RendererTestSupport.h"

#include <cmath>

namespace
{
// Takes a renderer through scene registration, visibility, transform and material changes, using a
// test class whose local box is set by hand and whose transform refreshes are counted. Many
// changes come in two stages: a call marks the renderer pending or dirty, and
// ProcessPendingSceneUpdates, RefreshStaleBounds or RefreshTransformInfoIfDirty applies the
// change, so the tests look at the state on both sides of that call. Leaving the scene does not
// wait for a pass. The event list is global because the callback that fills it is a plain
// function, so a test clears it before use.
std::vector<int> g_RendererEvents;
void RecordRendererEvent(void*, Object*, int kind)
{
    g_RendererEvents.push_back(kind);
}

// Compares centre and extent axis by axis; the tolerance absorbs the rounding left by rotating and
// scaling a box.
void ExpectBoxNear(const AABB& actual, const AABB& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(actual.GetCenter()[i], expected.GetCenter()[i], 1e-4f) << what << " centre " << i;
        EXPECT_NEAR(actual.GetExtent()[i], expected.GetExtent()[i], 1e-4f) << what << " extent " << i;
    }
}

TEST_F(RendererTest, RegistersOnlyThroughThePendingPassAndOnlyWhileRenderable)
{
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Inactive", &owner);
    ProcessPendingSceneUpdates();
    ASSERT_TRUE(renderer->IsInScene());
    EXPECT_EQ(GetRendererScene().GetNode(renderer->GetSceneHandle()).renderer, renderer);

    // Deactivating removes the renderer at once and leaves no pending mark, so the next pass has
    // nothing to add back.
    owner->Deactivate();
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    EXPECT_FALSE(renderer->IsPendingSceneUpdate());
    ProcessPendingSceneUpdates();
    EXPECT_EQ(renderer->GetSceneHandle(), -1);

    owner->Activate();
    // Activating only queues the renderer; its handle stays -1 until the pass runs.
    EXPECT_TRUE(renderer->IsPendingSceneUpdate());
    EXPECT_EQ(renderer->GetSceneHandle(), -1);
    ProcessPendingSceneUpdates();
    EXPECT_FALSE(renderer->IsPendingSceneUpdate());
    ASSERT_TRUE(renderer->IsInScene());

    // The second switch hides it as the enabled switch does; turning it back on waits for the next pass.
    renderer->SetVisibleInScene(false);
    EXPECT_FALSE(renderer->IsInScene());
    renderer->SetVisibleInScene(true);
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_TRUE(renderer->IsPendingSceneUpdate());
    ProcessPendingSceneUpdates();
    EXPECT_TRUE(renderer->IsInScene());
}

TEST_F(RendererTest, DisablingAVisibleRendererTellsItsGameObjectAndListeners)
{
    TestBoxRenderer* renderer = MakeRenderer("Visible");
    ProcessPendingSceneUpdates();
    g_RendererEvents.clear();
    Object::AddEventCallback(renderer, &RecordRendererEvent, nullptr);
    // Called directly, since no camera runs in this test to report the renderer as seen.
    renderer->BecameVisible();
    EXPECT_TRUE(renderer->IsVisibleInScene());
    EXPECT_EQ(RecorderOf(*renderer).received, (std::vector<std::string>{"OnBecameVisible"}));
    EXPECT_EQ(g_RendererEvents, (std::vector<int>{kObjectEventBecameVisible}));

    g_RendererEvents.clear();
    // Disabling sends the invisible notice itself, without waiting for the end of a frame.
    renderer->SetEnabled(false);
    EXPECT_FALSE(renderer->IsVisibleInScene());
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(RecorderOf(*renderer).received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    // The number of events is left open: there must be at least one, and each has to be the
    // invisible kind.
    ASSERT_FALSE(g_RendererEvents.empty());
    for (int kind : g_RendererEvents)
        EXPECT_EQ(kind, kObjectEventBecameInvisible);
    // Unhooked before TearDown destroys the renderer, so nothing sent during destruction reaches
    // the global list.
    Object::RemoveEventCallback(renderer, &RecordRendererEvent, nullptr);
}

TEST_F(RendererTest, NodeFollowsLayerLevelsBoundsAndTheCallbackBit)
{
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Node", &owner);
    owner->SetLayer(3);
    ProcessPendingSceneUpdates();
    RendererScene& scene = GetRendererScene();
    // Points into the scene's own nodes, so it is looked up again after the later pending pass.
    RendererSlot* node = &scene.GetNode(renderer->GetSceneHandle());
    EXPECT_EQ(node->layer, 3u);
    // Index 0 is what a renderer without a LOD group carries.
    EXPECT_EQ(node->lodGroupIndex, 0u);
    ExpectBoxNear(scene.GetBounds(renderer->GetSceneHandle()), renderer->box, "registered");

    owner->SetLayer(5);
    // A layer change reaches the registered node directly, with no pending pass in between.
    EXPECT_EQ(node->layer, 5u);

    // The visibility-callback bit follows the game object's OnWillRenderObject kind (16).
    EXPECT_EQ(node->needsCullCallback, 0);
    RecorderOf(*renderer).messageMask = 16;
    owner->UpdateSupportedMessages();
    EXPECT_EQ(node->needsCullCallback, 1);
    // Another message bit: the mask is not zero, yet the callback bit must clear because 16 is no
    // longer in it.
    RecorderOf(*renderer).messageMask = 32;
    owner->UpdateSupportedMessages();
    EXPECT_EQ(node->needsCullCallback, 0);

    // Moving marks the node once; the bounds follow when the scene applies its pending changes.
    owner->GetTransformPtr()->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    owner->GetTransformPtr()->SetPosition(Vector3f(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(node->boundsDirty, 1);
    const int before = renderer->transformUpdates;
    scene.RefreshStaleBounds();
    // Two moves before the refresh cost one transform update, and the box ends at the last
    // position, x = 6.
    EXPECT_EQ(renderer->transformUpdates, before + 1);
    EXPECT_EQ(node->boundsDirty, 0);
    EXPECT_NEAR(scene.GetBounds(renderer->GetSceneHandle()).GetCenter().x, 6.0f, 1e-5f);

    // A LOD group that lists the renderer on levels 0 and 2.
    LODGroup* group =
        static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    group->Reset();
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        group->m_LODs.push_back(lod);
    }
    group->m_LODs[0].renderers.push_back(LODRenderer{RendererRef{renderer->GetInstanceID()}});
    group->m_LODs[2].renderers.push_back(LODRenderer{RendererRef{renderer->GetInstanceID()}});
    owner->AddComponentInternal(group);
    // Queues the renderer again so that the pass refreshes its node with the new group.
    renderer->SetPendingSceneUpdate(true);
    ProcessPendingSceneUpdates();
    node = &scene.GetNode(renderer->GetSceneHandle());
    EXPECT_EQ(renderer->GetLODGroup(), group);
    EXPECT_EQ(node->lodGroupIndex, static_cast<uint32_t>(group->GetGroupIndex()));
    // One bit per level that lists the renderer: levels 0 and 2 give 1 + 4 = 5.
    EXPECT_EQ(node->lodIndexMask, 5u);
}

TEST_F(RendererTest, StaticallyBatchedRenderersDrawWithTheirRootOrTheHiddenDefaultTransform)
{
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Batched", &owner);
    owner->GetTransformPtr()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer->GetTransformForRendering(), owner->GetTransformPtr());

    GameObject* root = MakeGameObjectFromCode("Root");
    renderer->SetMaterialCount(2);
    // Replaces the default, in which a material's subset index equals its own index.
    renderer->SetSubsetIndex(1, 7);
    EXPECT_EQ(renderer->GetSubsetIndex(1), 7);
    renderer->m_StaticBatchRoot = root->GetTransformPtr();
    EXPECT_EQ(renderer->GetTransformForRendering(), root->GetTransformPtr());

    // With the batch root gone, the renderer falls back to the hidden transform and not to its own
    // one at x = 5.
    DestroyObjectImmediate(root);
    Transform* hidden = GetDefaultRenderTransform();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(renderer->GetTransformForRendering(), hidden);
    EXPECT_EQ(hidden->GetGameObject().GetHideFlags(), 13u);
    // The refresh does its work only on a dirty renderer, so the mark has to come first.
    renderer->SetTransformDirty();
    renderer->RefreshTransformInfoIfDirty();
    // Identity placement, not the game object's position.
    ExpectBoxNear(renderer->GetTransformInfo().worldAABB, renderer->box, "hidden default");
}

TEST_F(RendererTest, TransformInfoSplitsScaleAndTheGameObjectBoundsComeBackInItsOwnSpace)
{
    struct Case
    {
        const char* what;
        Vector3f scale;
        float expectedScaleFactor;
    };
    // Only a uniform scale is split off, as its inverse: 2 gives 1 / 2 = 0.5. The non-uniform (1,
    // 3, 2) leaves the factor at 1.
    const Case cases[] = {
        {"unscaled", Vector3f(1.0f, 1.0f, 1.0f), 1.0f},
        {"uniform", Vector3f(2.0f, 2.0f, 2.0f), 0.5f},
        {"non-uniform", Vector3f(1.0f, 3.0f, 2.0f), 1.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* owner = nullptr;
        TestBoxRenderer* renderer = MakeRenderer(c.what, &owner);
        // Off centre and with three different extents, so a lost offset or swapped axes would
        // show.
        renderer->box = AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.5f, 0.25f));
        Transform* transform = owner->GetTransformPtr();
        transform->SetPosition(Vector3f(10.0f, -2.0f, 3.0f));
        transform->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.7f, 0.0f)));
        transform->SetLocalScale(c.scale);
        renderer->SetTransformDirty();
        renderer->RefreshTransformInfoIfDirty();
        EXPECT_NEAR(renderer->GetTransformInfo().worldScaleFactor, c.expectedScaleFactor, 1e-5f) << c.what;

        AABB local;
        // The result is in the object's own space and must equal the local box in spite of
        // position, rotation and scale. A box taken back from the world bounds would come out
        // larger, because the rotation widens it.
        ASSERT_TRUE(CalculateWorldAABBOfGameObject(*owner, local)) << c.what;
        ExpectBoxNear(local, renderer->box, c.what);
        AABB same;
        ASSERT_TRUE(CalculateLocalAABBOfGameObject(*owner, same)) << c.what;
        ExpectBoxNear(same, local, c.what);

        // A bounds-only refresh keeps the world bounds of the full matrix.
        const AABB world = renderer->GetTransformInfo().worldAABB;
        // The non-uniform case matters most here: its scale factor is 1, so bounds rebuilt without
        // the real scale would shrink, in y from extent 1.5 to 0.5.
        renderer->SetBoundsDirty();
        renderer->RefreshTransformInfoIfDirty();
        ExpectBoxNear(renderer->GetTransformInfo().worldAABB, world, c.what);
        DestroyObjectImmediate(owner);
    }
}

TEST_F(RendererTest, GameObjectBoundsFallBackToTheMeshFilterElseAZeroBox)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetBounds(AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(3.0f, 3.0f, 3.0f)));
    GameObject* plain = MakeGameObjectFromCode("Plain");
    // Starts with nonzero values to prove that a failed call still overwrites the result with the
    // zero box.
    AABB out(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(9.0f, 9.0f, 9.0f));
    EXPECT_FALSE(CalculateWorldAABBOfGameObject(*plain, out));
    ExpectBoxNear(out, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)), "nothing");

    MeshFilter* filter =
        static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    filter->m_Mesh = PPtr<Mesh>(mesh);
    plain->AddComponentInternal(filter);
    EXPECT_TRUE(CalculateWorldAABBOfGameObject(*plain, out));
    ExpectBoxNear(out, AABB(Vector3f(0.0f, 2.0f, 0.0f), Vector3f(3.0f, 3.0f, 3.0f)), "mesh");
    // A mesh filter without a mesh counts as having no bounds, so the call fails again.
    filter->m_Mesh = PPtr<Mesh>();
    EXPECT_FALSE(CalculateWorldAABBOfGameObject(*plain, out));

    // A renderer whose visible switch is off gives way to the mesh filter.
    GameObject* owner = nullptr;
    TestBoxRenderer* renderer = MakeRenderer("Hidden", &owner);
    MeshFilter* second =
        static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    second->m_Mesh = PPtr<Mesh>(mesh);
    owner->AddComponentInternal(second);
    renderer->SetVisibleInScene(false);
    EXPECT_TRUE(CalculateWorldAABBOfGameObject(*owner, out));
    // Extent 3 is the mesh's; the renderer's own box has extent 1, so the value tells which source
    // was used.
    EXPECT_NEAR(out.GetExtent().x, 3.0f, 1e-6f);
}

TEST_F(RendererTest, MaterialCountsSubsetIndicesAndCheckedIndices)
{
    TestBoxRenderer* renderer = MakeRenderer("Materials");
    renderer->ResetFromContext();
    // A reset leaves one material slot with an empty reference.
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_TRUE(renderer->GetMaterial(0).IsNull());

    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(5, 9); // fills [0, 1]; an index outside is ignored
    ASSERT_EQ(renderer->GetSubsetIndices().size(), 2u);
    // Growing the count extends a filled subset list with the new slot's own index, so {0, 1}
    // becomes {0, 1, 2}.
    renderer->SetMaterialCount(3);
    EXPECT_EQ(std::vector<uint32_t>(renderer->GetSubsetIndices().begin(), renderer->GetSubsetIndices().end()),
              (std::vector<uint32_t>{0, 1, 2}));
    // The material list is sized exactly, with no spare capacity.
    EXPECT_EQ(renderer->GetMaterials().capacity(), 3u);

    renderer->SetMaterialAt(1, PPtr<Material>(42));
    // Valid indices are 0 to 2. Writes at 3 and -1 are ignored, and reads there give an empty
    // reference instead of failing.
    renderer->SetMaterialAt(3, PPtr<Material>(43));
    renderer->SetMaterialAt(-1, PPtr<Material>(44));
    EXPECT_EQ(renderer->GetMaterial(1).GetInstanceID(), 42);
    EXPECT_TRUE(renderer->GetMaterial(3).IsNull());
    EXPECT_TRUE(renderer->GetMaterial(-1).IsNull());
    EXPECT_EQ(renderer->GetMaterialCount(), 3);

    renderer->ClearSubsetIndices();
    EXPECT_TRUE(renderer->GetSubsetIndices().empty());
    // Without a subset list, each material draws the subset of its own index.
    EXPECT_EQ(renderer->GetSubsetIndex(2), 2);
}
TEST_F(RendererTest, SortKeyPacksTheOrderAndTheLayerValue)
{
    TagManager* tags =
        static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The sorting layers are looked up through this slot, so it is filled before any renderer gets
    // a layer. TearDown empties it before the objects are destroyed.
    SetManagerInTable(kTagManagerSlot, tags);
    tags->GetSortingLayers() = {{"Default", 0, 0}, {"Middle", 1, 5}, {"Front", 2, 9}};
    FindDefaultSortingLayer(*tags);
    struct Case
    {
        int16_t order;
        uint32_t layerID;
        uint32_t expected;
    };
    // The order fills the high 16 bits and the layer's value the low 16. Order -1 becomes 0xFFFF
    // and layer ID 9 has value 2, giving 0xFFFF0002; order 3 with ID 5, value 1, gives 0x00030001.
    const Case cases[] = {
        {-1, 9, 0xFFFF0002u}, {3, 5, 0x00030001u}, {0, 1234, 0u}, // an unknown layer counts as the default one
    };
    for (const Case& c : cases)
    {
        TestBoxRenderer* renderer = MakeRenderer("Sorted");
        renderer->SetSortingOrder(c.order);
        renderer->SetSortingLayerID(c.layerID);
        renderer->AwakeAfterLoad(0);
        EXPECT_EQ(renderer->GetSortKey(), c.expected) << c.order << " " << c.layerID;
    }
}
} // namespace

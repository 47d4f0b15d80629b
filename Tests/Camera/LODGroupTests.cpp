// LOD groups: level choice by distance, bias, maximum level and fade band, the registration of renderers
// with their level bits, disabled groups, renderers listed by two groups, scaling, and the divisions by zero
// that a zero screen height, equal fade heights or a zero bias would cause.

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Camera/SceneRendererTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Exercises LOD groups through the global selection table: a group joins and gets an index, and
// the table then fills one mask and one fade per entry for a given camera. Entry 0 is reserved
// with mask 0, so joined groups start at index 1 and a table without groups still counts one
// entry. A joined group's entry does not follow edits to its fields, so tests call Rejoin after
// editing and before looking at the result. Logged warnings collect in this global, which the
// fixture clears before each test.
std::vector<std::string> g_Warnings;
// Messages of other types are dropped, so the size of g_Warnings counts warnings alone.
void CaptureWarning(const char* message, const char*, LogType type)
{
    if (type == kLogTypeWarning)
        g_Warnings.push_back(message);
}

class LODGroupTest : public SceneRendererTest
{
  protected:
    void SetUp() override
    {
        SceneRendererTest::SetUp();
        AddClassRegistration(LODGroup::kClassID, &LODGroup::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // The table has to exist before a test makes a group, because attaching a group to its
        // active game object joins it at once.
        MakeLodSelectionTable();
        g_Warnings.clear();
        SetLogCallback(&CaptureWarning, false);
    }
    void TearDown() override
    {
        // The callback is removed first, so messages logged while objects are destroyed are not
        // collected. Groups that a test left joined are then destroyed while their table still
        // exists.
        SetLogCallback(nullptr, false);
        DestroyLiveObjects();
        DisposeLodSelectionTable();
        SceneRendererTest::TearDown();
    }

    // A group on its own game object at the position with the given level heights (not yet registered).
    LODGroup* MakeGroup(const char* name, const std::vector<float>& heights, Vector3f position = {0, 0, 0})
    {
        GameObject* gameObject = MakeGameObjectFromCode(name);
        gameObject->GetTransformPtr()->SetPosition(position);
        LODGroup* group =
            static_cast<LODGroup*>(Object::Produce(LODGroup::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Reset leaves no levels, so the group ends up with exactly the given heights. They are
        // added before the component is attached, since attaching already registers the group.
        group->Reset();
        for (float height : heights)
        {
            LOD lod;
            lod.screenRelativeHeight = height;
            group->m_LODs.push_back(lod);
        }
        gameObject->AddComponentInternal(group);
        return group;
    }
    // Adding the group to its active game object registered it already; after editing it, register again.
    static void Rejoin(LODGroup& group)
    {
        group.LeaveSelection();
        group.JoinSelection();
    }
    static void List(LODGroup& group, int level, TestSceneRenderer& renderer)
    {
        group.m_LODs[level].renderers.push_back(LODRenderer{RendererRef{renderer.GetInstanceID()}});
    }
    // The mask and fade the table chooses for the group's entry from a 60° perspective camera at distance.
    static std::pair<int, float> Choose(const LODGroup& group, float distance, bool orthographic = false,
                                        float size = 5.0f)
    {
        LodSelectionTable& table = GetLodSelectionTable();
        // Both buffers run parallel to the table's entries, so they are sized on each call and
        // read at the group's index. A group with index 0 would read the reserved entry.
        std::vector<uint8_t> masks(table.GetEntryCount());
        std::vector<float> fades(table.GetEntryCount());
        LodCullingParameters camera;
        camera.position = Vector3f(0.0f, 0.0f, -distance);
        camera.orthographic = orthographic;
        camera.orthographicSize = size;
        table.ChooseLevels(camera, masks.data(), fades.data());
        // This has to be an EXPECT: gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(masks[0], 0);
        return {masks[group.GetGroupIndex()], fades[group.GetGroupIndex()]};
    }
};

TEST_F(LODGroupTest, LevelsFollowTheDistanceTheBiasAndTheMaximumLevel)
{
    LODGroup* group = MakeGroup("Group", {0.6f, 0.3f, 0.1f});
    Rejoin(*group);
    ASSERT_EQ(group->GetGroupIndex(), 1);
    struct Case
    {
        float bias;
        uint32_t maximumLevel;
        float distance;
        int mask;
    };
    // A level reaches to 1 / height, here 1.667, 3.333 and 10, compared with k·d where k = 2 · tan
    // 30° = 1.155. Distance 2 gives 2.31, so level 1; 8.6 gives 9.93, still level 2; 8.7 gives
    // 10.05 and is culled. Bias 2 halves 2.31 to 1.155, back to level 0. Maximum level 1 rules out
    // level 0, and 8 lies past the last level, so nothing is drawn.
    const Case cases[] = {
        {1.0f, 0, 1.0f, 0b001}, {1.0f, 0, 2.0f, 0b010}, {1.0f, 0, 3.0f, 0b100}, {1.0f, 0, 8.6f, 0b100},
        {1.0f, 0, 8.7f, 0},     {1.0f, 1, 1.0f, 0b010}, {1.0f, 8, 1.0f, 0},     {2.0f, 0, 2.0f, 0b001},
        {0.0f, 0, 1.0f, 0}, // a zero bias is kept just above 0: the group is culled, nothing divides by zero
    };
    for (const Case& c : cases)
    {
        GetLodSelectionTable().SetLODBias(c.bias);
        GetLodSelectionTable().SetMaximumLODLevel(c.maximumLevel);
        const auto [mask, fade] = Choose(*group, c.distance);
        EXPECT_EQ(mask, c.mask) << c.bias << " " << c.maximumLevel << " " << c.distance;
        EXPECT_EQ(fade, c.mask != 0 ? 1.0f : 0.0f);
        EXPECT_TRUE(std::isfinite(fade));
    }
    // The last case stored a bias of 0, so this reads back the value it was raised to.
    EXPECT_GT(GetLodSelectionTable().GetLODBias(), 0.0f);
    GetLodSelectionTable().SetLODBias(1.0f);
    GetLodSelectionTable().SetMaximumLODLevel(0);
    // Orthographic: the constant k = 2 · size picks the level wherever the camera is.
    EXPECT_EQ(Choose(*group, 100.0f, true, 0.5f).first, 0b001); // k = 1 < 1.667
    // 4 is past level 1's reach of 3.333, so level 2 is chosen although the camera is close.
    EXPECT_EQ(Choose(*group, 1.0f, true, 2.0f).first, 0b100);   // k = 4 < 10
}

TEST_F(LODGroupTest, FadeBandSelectsTwoLevelsAndEqualHeightsLeaveNoBand)
{
    LODGroup* group = MakeGroup("Group", {0.5f, 0.25f});
    group->m_ScreenRelativeTransitionHeight = 0.1f;
    Rejoin(*group);
    // distance0 = 2, fade distance = 1/0.4 - 2 = 0.5; at k·d = 1.8 the band holds LOD 0 and 1.
    const float k = 2.0f * std::tan(30.0f * 3.14159265358979f / 180.0f);
    // Dividing by k makes k·d exactly 1.8. The band runs from 2 - 0.5 = 1.5 to 2, and the fade is
    // the share of it still ahead: (2 - 1.8) / 0.5 = 0.4.
    const auto [mask, fade] = Choose(*group, 1.8f / k);
    EXPECT_EQ(mask, 0b011);
    EXPECT_NEAR(fade, 0.2f / 0.5f, 1e-4f);
    // 1.0 lies before the band starts at 1.5, so level 0 stands alone.
    EXPECT_EQ(Choose(*group, 1.0f / k).first, 0b001);

    LODGroup* equal = MakeGroup("Equal", {0.1f, 0.05f});
    // The first height equals the transition height, so 1 / (height - transition) would divide by
    // 0.1 - 0.1 = 0. The band gets width 0 instead, and level 0 shows at full fade.
    equal->m_ScreenRelativeTransitionHeight = 0.1f;
    Rejoin(*equal);
    EXPECT_EQ(GetLodSelectionTable().GetEntry(equal->GetGroupIndex()).fadeDistance, 0.0f);
    EXPECT_EQ(Choose(*equal, 1.0f), (std::pair<int, float>{0b001, 1.0f}));

    // A level without a screen height is never chosen and never makes the distances infinite.
    LODGroup* flat = MakeGroup("Flat", {0.0f, 0.3f});
    Rejoin(*flat);
    const LodSelectionEntry& entry = GetLodSelectionTable().GetEntry(flat->GetGroupIndex());
    EXPECT_TRUE(std::isfinite(entry.squaredCullDistance));
    // k·d is 0.58, well inside level 1's reach of 3.333; level 0 is passed over although it comes
    // first.
    EXPECT_EQ(Choose(*flat, 0.5f).first, 0b010);
}

TEST_F(LODGroupTest, RenderersTakeTheLevelBitsOfEveryLevelThatListsThem)
{
    TestSceneRenderer* both = AddToScene(MakeRenderer(0));
    TestSceneRenderer* middle = AddToScene(MakeRenderer(1));
    // Never added to the scene, so it has no node to check; it must still be linked to its group.
    TestSceneRenderer* offScene = MakeRenderer(2);
    LODGroup* group = MakeGroup("Group", {0.6f, 0.3f, 0.1f});
    List(*group, 0, *both);
    List(*group, 2, *both);
    List(*group, 1, *middle);
    List(*group, 1, *offScene);
    Rejoin(*group);
    // Levels 0 and 2 give 1 | 4 = 5, while level 1 alone gives 2.
    EXPECT_EQ(GetRendererScene().GetNode(both->GetSceneHandle()).lodIndexMask, 0b101u);
    EXPECT_EQ(GetRendererScene().GetNode(both->GetSceneHandle()).lodGroupIndex, 1u);
    EXPECT_EQ(GetRendererScene().GetNode(middle->GetSceneHandle()).lodIndexMask, 0b010u);
    EXPECT_EQ(offScene->GetLODGroup(), group);
    uint32_t index = 0, mask = 0;
    group->DescribeRendererLevels(*both, index, mask);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(mask, 0b101u);

    group->LeaveSelection();
    EXPECT_EQ(GetRendererScene().GetNode(both->GetSceneHandle()).lodIndexMask, 0u);
    EXPECT_EQ(both->GetLODGroup(), nullptr);
    // Only the reserved entry is left.
    EXPECT_EQ(GetLodSelectionTable().GetEntryCount(), 1);
}

TEST_F(LODGroupTest, DisabledGroupHidesItsRenderersAndASecondGroupIsRefusedWithAWarning)
{
    TestSceneRenderer* shared = AddToScene(MakeRenderer(0));
    shared->name = "Rock";
    LODGroup* disabled = MakeGroup("Disabled", {0.5f});
    disabled->m_Enabled = false;
    List(*disabled, 0, *shared);
    Rejoin(*disabled);
    // A disabled group takes no entry, yet it still claims its renderers by pointing them at entry
    // 0.
    EXPECT_EQ(disabled->GetGroupIndex(), 0);
    const RendererSlot& node = GetRendererScene().GetNode(shared->GetSceneHandle());
    EXPECT_EQ(node.lodGroupIndex, 0u);
    EXPECT_EQ(node.lodIndexMask, 1u); // group 0's mask is always 0: not drawn
    EXPECT_EQ(GetLodSelectionTable().GetEntryCount(), 1);

    LODGroup* second = MakeGroup("Second", {0.5f});
    List(*second, 0, *shared);
    // The group first joined with no renderers listed, so the single warning comes from this join.
    // The first group keeps the renderer even though it is disabled, and the refused one is not
    // cached by the second.
    Rejoin(*second);
    ASSERT_EQ(g_Warnings.size(), 1u);
    EXPECT_EQ(g_Warnings[0], "Renderer 'Rock' is registered with more than one LODGroup ('Second' and 'Disabled').");
    EXPECT_EQ(shared->GetLODGroup(), disabled);
    EXPECT_TRUE(second->GetCachedRenderers().empty());
}

TEST_F(LODGroupTest, ScalingByTwoDoublesEveryDistanceAndRemovalKeepsTheTableDense)
{
    LODGroup* first = MakeGroup("First", {0.6f, 0.3f, 0.1f});
    LODGroup* moved = MakeGroup("Moved", {0.5f}, Vector3f(1.0f, 2.0f, 3.0f));
    Rejoin(*first);
    Rejoin(*moved);
    // Copied by value on purpose: a reference would show the updated entry and compare it with
    // itself.
    const LodSelectionEntry before = GetLodSelectionTable().GetEntry(first->GetGroupIndex());
    // Only x grows and the distances still double, so the scale is not averaged over the axes. The
    // cull distance is stored squared and therefore grows by 2 · 2 = 4.
    first->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    first->OnTransformChanged(Transform::kScaleChanged);
    const LodSelectionEntry& after = GetLodSelectionTable().GetEntry(first->GetGroupIndex());
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(after.lodDistances[i], 2.0f * before.lodDistances[i]);
    EXPECT_FLOAT_EQ(after.squaredCullDistance, 4.0f * before.squaredCullDistance);

    // The rejoins above leave first at index 1 and moved at 2. Removing first moves the last entry
    // into the gap, so the owner's index, the entry's owner and its reference point must all
    // follow.
    first->LeaveSelection();
    EXPECT_EQ(moved->GetGroupIndex(), 1);
    EXPECT_EQ(GetLodSelectionTable().GetEntry(1).owner, moved);
    EXPECT_EQ(GetLodSelectionTable().GetEntry(1).worldReferencePoint, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(GetLodSelectionTable().GetEntryCount(), 2);
}

TEST_F(LODGroupTest, RoundTripsWithItsTypeTreeAndCutsToEightLevels)
{
    TestSceneRenderer* renderer = MakeRenderer(0);
    LODGroup* group = MakeGroup("Group", {0.6f, 0.3f});
    List(*group, 1, *renderer);
    group->m_Size = 4.0f;
    group->m_LocalReferencePoint = Vector3f(1.0f, 2.0f, 3.0f);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*group, bytes, 0));
    LODGroup* copy = MakeGroup("Copy", {});
    // The returned count equals the buffer size only if the read consumed every byte written.
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    ASSERT_EQ(copy->m_LODs.size(), 2u);
    EXPECT_EQ(copy->m_LODs[1].renderers[0].renderer.m_InstanceID, renderer->GetInstanceID());
    EXPECT_EQ(copy->m_Size, 4.0f);
    EXPECT_EQ(copy->m_LocalReferencePoint, Vector3f(1.0f, 2.0f, 3.0f));

    TypeTree tree;
    GenerateTypeTree(*group, tree, 0);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_LODs.Array.data")->m_Type, "LOD");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_LODs.Array.data.renderers.Array.data")->m_Type, "LODRenderer");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_LODs.Array.data.renderers.Array.data.renderer")->m_Type,
              "PPtr<Renderer>");
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_LocalReferencePoint")->m_MetaFlag & 0x200000, 0);
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_Enabled"), nullptr);

    copy->m_LODs.resize(11);
    // Resizing the vector directly goes past the limit, and CheckConsistency cuts the 11 levels to
    // 8.
    copy->CheckConsistency();
    EXPECT_EQ(copy->m_LODs.size(), 8u);
    LODGroup* context = MakeGroup("Context", {});
    // The group starts without levels, so the three found here come from ResetFromContext alone.
    context->ResetFromContext();
    ASSERT_EQ(context->m_LODs.size(), 3u);
    EXPECT_EQ(context->m_LODs[2].screenRelativeHeight, 0.1f);
}
} // namespace

// The legacy Animation component's stored form and clip list, outside a player: its fields survive a write and
// a read (culling 2 and 3 read back as 1), the type tree names version 3, a clip reference to an object of
// another class gives no state, non-legacy clips are refused, AddClip makes a new clip of a frame range and
// replaces an entry of the same name, and RemoveClip takes every entry of a clip with its states.

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Tests/Animation/AnimationClassesSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class AnimationComponentClipsTest : public ::testing::Test
{
  protected:
    void SetUp() override { RegisterAnimationClassesOnce(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
    }

    template <class T> T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    Animation* NewAnimation() { return Keep(ProduceAnimationObject<Animation>()); }

    // A legacy clip of 30 frames per second whose float curve runs from 0 at 0 s to 20 at 2 s.
    AnimationClip* NewClip(const char* name)
    {
        AnimationClip* clip = Keep(NewAnimationClip(name));
        clip->SetSampleRate(30.0f);
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 0.0f, 10.0f, 10.0f));
        curve.AddKey(Keyframe(2.0f, 20.0f, 10.0f, 10.0f));
        clip->SetCurve("", 114, PPtr<MonoScript>(), "speed", &curve);
        return clip;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(AnimationComponentClipsTest, TheStoredFieldsSurviveAWriteAndReadAndTheTypeTreeIsVersion3)
{
    AnimationClip* walk = NewClip("walk");
    Animation* animation = NewAnimation();
    animation->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
    animation->SetClip(walk);
    animation->SetWrapMode(kWrapPingPong);
    animation->SetPlayAutomatically(false);
    animation->SetAnimatePhysics(true);
    for (int32_t stored : {2, 3, 1, 0})
    {
        animation->SetCullingType(stored);
        SerializationBuffer bytes;
        ASSERT_TRUE(WriteObjectToVector(*animation, bytes, 0));
        Animation* read = NewAnimation();
        ReadObjectFromVector(*read, bytes, 0);
        EXPECT_EQ(read->GetCullingType(), stored == 0 ? 0 : 1) << stored;
        EXPECT_EQ(read->GetClip(), walk);
        EXPECT_EQ(read->GetWrapMode(), kWrapPingPong);
        EXPECT_FALSE(read->GetPlayAutomatically());
        EXPECT_TRUE(read->GetAnimatePhysics());
        ASSERT_EQ(read->GetClipCount(), 1);
        // States are made on first need, from the clips read.
        EXPECT_FALSE(read->HasStates());
        ASSERT_EQ(read->GetStateCount(), 1);
        EXPECT_EQ(read->GetStateAtIndex(0)->GetName(), "walk");
        EXPECT_EQ(read->GetStateAtIndex(0)->m_WrapMode, kWrapPingPong);
        EXPECT_EQ(read->GetStateAtIndex(1), nullptr);
        EXPECT_EQ(read->GetStateAtIndex(-1), nullptr);
    }

    TypeTree tree;
    GenerateTypeTree(*animation, tree, 0);
    EXPECT_EQ(tree.m_Type, "Animation");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.emplace_back(child->m_Name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Animation", "m_Animations", "m_WrapMode",
                                               "m_PlayAutomatically", "m_AnimatePhysics", "m_CullingType"}));
}

TEST_F(AnimationComponentClipsTest, TypeTreeNodesCarryTheirOwnMetaFlagsAndThoseOfTheFieldAroundThem)
{
    // Each field passes its own flags (2048 on the default clip, the clip list and the autoplay flag, 1 on a
    // reference's two words, none on the list's elements); a node also carries every flag of the field it
    // lies in, so the references inside the clip list read 2048 and 2049. The alignment marks are left out.
    Animation* animation = NewAnimation();
    TypeTree tree;
    GenerateTypeTree(*animation, tree, 0);
    const struct
    {
        const char* path;
        const char* type;
        int32_t metaFlags;
    } nodes[] = {
        {"m_Animation", "PPtr<AnimationClip>", 0x800},
        {"m_Animation.m_FileID", "int", 0x801},
        {"m_Animation.m_PathID", "int", 0x801},
        {"m_Animations", "vector", 0x800},
        {"m_Animations.Array", "Array", 0x800},
        {"m_Animations.Array.size", "int", 0x800},
        {"m_Animations.Array.data", "PPtr<AnimationClip>", 0x800},
        {"m_Animations.Array.data.m_FileID", "int", 0x801},
        {"m_Animations.Array.data.m_PathID", "int", 0x801},
        {"m_WrapMode", "int", 0},
        {"m_PlayAutomatically", "bool", 0x800},
        {"m_AnimatePhysics", "bool", 0},
        {"m_CullingType", "int", 0},
    };
    for (const auto& n : nodes)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, n.path);
        ASSERT_NE(node, nullptr) << n.path;
        EXPECT_EQ(node->m_Type, n.type) << n.path;
        EXPECT_EQ(node->m_MetaFlag & ~0xC000, n.metaFlags) << n.path;
    }
}

TEST_F(AnimationComponentClipsTest, ReferencesToOtherClassesNullAndNonLegacyClipsGiveNoState)
{
    GameObject* holder = MakeGameObjectFromCode("holder");
    Keep(holder);
    AnimationClip* walk = NewClip("walk");
    AnimationClip* generic = NewClip("generic");
    Animation* animation = NewAnimation();
    PPtr<AnimationClip> wrong;
    wrong.SetInstanceID(holder->GetInstanceID());
    EXPECT_EQ(ResolveAnimationClip(wrong), nullptr);

    animation->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
    animation->AddClip(nullptr, "none", INT_MIN, INT_MAX, false);
    EXPECT_EQ(animation->GetClipCount(), 1);
    generic->SetAnimationType(2);
    animation->AddClip(generic, "generic", INT_MIN, INT_MAX, false);
    EXPECT_EQ(animation->GetClipCount(), 1);
    EXPECT_EQ(animation->GetStateCount(), 1);

    // No default clip, and a default clip without a state.
    EXPECT_FALSE(animation->PlayDefault(0));
    animation->SetClip(generic);
    EXPECT_FALSE(animation->PlayDefault(0));
}

TEST_F(AnimationComponentClipsTest, AddClipCutsAFrameRangeIntoANewClipAndReplacesTheEntryOfItsName)
{
    AnimationClip* source = NewClip("jump");
    AnimationEvent event;
    event.time = 0.25f;
    source->AddEvent(event);
    Animation* animation = NewAnimation();
    animation->AddClip(source, "jump", INT_MIN, INT_MAX, false);
    ASSERT_EQ(animation->GetStateCount(), 1);

    // Frames 0 to 30 of a 30 fps clip: its first second, a new clip under the new name.
    animation->AddClip(source, "hop", 0, 30, false);
    ASSERT_EQ(animation->GetClipCount(), 2);
    ASSERT_EQ(animation->GetStateCount(), 2);
    AnimationState* hop = animation->GetState("hop");
    ASSERT_NE(hop, nullptr);
    AnimationClip* first = Keep(hop->GetClip());
    ASSERT_NE(first, source);
    EXPECT_STREQ(first->GetName(), "hop");
    EXPECT_TRUE(first->IsLegacy());
    EXPECT_EQ(first->GetLength(), 1.0f);
    ASSERT_EQ(first->GetFloatCurves().size(), 1u);
    const AnimationCurve& piece = first->GetFloatCurves()[0].curve;
    ASSERT_EQ(piece.GetKeyCount(), 2);
    EXPECT_EQ(piece.GetKey(1).time, 1.0f);
    EXPECT_FLOAT_EQ(piece.GetKey(1).value, 10.0f);
    // The copy carries the source's events.
    ASSERT_EQ(first->GetEvents().size(), 1u);
    EXPECT_EQ(first->GetEvents()[0].time, 0.25f);

    // Under the same name again: the entry and the state are replaced.
    animation->AddClip(source, "hop", 30, 60, true);
    ASSERT_EQ(animation->GetClipCount(), 2);
    ASSERT_EQ(animation->GetStateCount(), 2);
    AnimationState* second = animation->GetState("hop");
    ASSERT_NE(second, nullptr);
    AnimationClip* secondClip = Keep(second->GetClip());
    EXPECT_NE(secondClip, first);
    EXPECT_EQ(ResolveAnimationClip(animation->GetClips()[1]), secondClip);
    EXPECT_EQ(animation->GetState("jump")->GetClip(), source);
    EXPECT_NE(animation->GetDirtyMask() & Animation::kDirtyRebind, 0u);

    // A renamed whole clip is a copy with all the curves.
    animation->AddClip(source, "jump-all", INT_MIN, INT_MAX, false);
    AnimationClip* all = Keep(animation->GetState("jump-all")->GetClip());
    EXPECT_NE(all, source);
    ASSERT_EQ(all->GetFloatCurves().size(), 1u);
    EXPECT_EQ(all->GetLength(), 2.0f);
}

TEST_F(AnimationComponentClipsTest, RemoveClipTakesEveryEntryOfTheClipAndItsStates)
{
    AnimationClip* walk = NewClip("walk");
    AnimationClip* run = NewClip("run");
    Animation* animation = NewAnimation();
    animation->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
    animation->AddClip(run, "run", INT_MIN, INT_MAX, false);
    ASSERT_EQ(animation->GetStateCount(), 2);
    // A second entry of the clip, as stored data may list it.
    Animation* twice = NewAnimation();
    twice->AddClip(walk, "walk", INT_MIN, INT_MAX, false);
    twice->AddClip(run, "run", INT_MIN, INT_MAX, false);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*twice, bytes, 0));
    // Both entries name walk: the run entry's reference is rewritten to walk's instance ID.
    const int32_t runID = run->GetInstanceID();
    const int32_t walkID = walk->GetInstanceID();
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, &runID, 4) == 0)
            std::memcpy(bytes.data() + i, &walkID, 4);
    Animation* read = NewAnimation();
    ReadObjectFromVector(*read, bytes, 0);
    ASSERT_EQ(read->GetClipCount(), 2);
    ASSERT_EQ(read->GetStateCount(), 2);
    read->RemoveClip(walk);
    EXPECT_EQ(read->GetClipCount(), 0);
    EXPECT_EQ(read->GetStateCount(), 0);

    animation->RemoveClipNamed("run");
    EXPECT_EQ(animation->GetClipCount(), 1);
    ASSERT_EQ(animation->GetStateCount(), 1);
    EXPECT_EQ(animation->GetStateAtIndex(0)->GetName(), "walk");
}
} // namespace

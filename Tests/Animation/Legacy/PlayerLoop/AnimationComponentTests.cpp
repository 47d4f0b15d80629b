// The legacy Animation component on a small hierarchy (Dancer, its Arm, the Arm's Hand) in the real player loop
// on a test clock: playing, cross-fading, queueing, stopping once clips with their last pose, the frame
// placement (before LateUpdate; in the fixed steps with m_AnimatePhysics), culling by renderers, the blending
// rules (layer groups, opposite-sign rotations, additive states, more than 32 states, rebinding after a bound
// object went) and the state network provider. Expected poses are computed here from the weight rules.

#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Legacy/LegacyAnimationManager.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Animation/Legacy/PlayerLoop/LegacyAnimationPlayerTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The transform-changed masks the Arm's listening component (an Animation without clips) heard, in order.
std::vector<int>& HeardChanges()
{
    static std::vector<int> heard;
    return heard;
}

constexpr float kDegrees = 3.14159265358979f / 180.0f;

class AnimationComponentTest : public LegacyAnimationPlayerTest
{
  protected:
    void BeforeEngineGraphics() override
    {
        RegisterMessageHandler(Animation::kClassID, kTransformChanged,
                               [](Object*, int, MessageData& data)
                               { HeardChanges().push_back(static_cast<int>(data.value)); });
    }

    void SetUp() override
    {
        HeardChanges().clear();
        LegacyAnimationPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        m_Arm = Child("Arm", m_Dancer->GetTransformPtr());
        m_Hand = Child("Hand", m_Arm->GetTransformPtr());
        m_Animation = static_cast<Animation*>(AddComponent(*m_Dancer, Animation::kClassID));
        ASSERT_NE(m_Animation, nullptr);
        // Hears the Arm's transform changes (the animated transform is the Arm, not the Dancer).
        ASSERT_NE(AddComponent(*m_Arm, Animation::kClassID), nullptr);
    }

    GameObject* Child(const char* name, Transform* parent)
    {
        GameObject* object = CreateGameObject(name, "Transform", nullptr);
        object->GetTransformPtr()->SetParent(parent, 0);
        return object;
    }

    // A legacy clip moving the path's local position linearly from `from` to `to` over length seconds.
    AnimationClip* MoveClip(const char* name, const char* path, Vector3f from, Vector3f to, float length = 1.0f,
                            int32_t wrapMode = kWrapLoop)
    {
        AnimationClip* clip = EmptyClip(name, wrapMode);
        Vector3Curve record;
        record.path = path;
        const Vector3f slope = (to - from) * (1.0f / length);
        record.curve.AddKey(KeyframeTpl<Vector3f>(0.0f, from, slope, slope));
        record.curve.AddKey(KeyframeTpl<Vector3f>(length, to, slope, slope));
        clip->GetPositionCurves().push_back(record);
        clip->ClipWasModified(false);
        return clip;
    }

    // A legacy clip turning the path about z from `from` to `to` degrees over one second (keys only at the ends:
    // sampled at the ends exactly).
    AnimationClip* TurnClip(const char* name, const char* path, float from, float to, float sign = 1.0f)
    {
        AnimationClip* clip = EmptyClip(name, kWrapClampHold);
        QuaternionCurve record;
        record.path = path;
        const Quaternionf a = AboutZ(from) * sign;
        const Quaternionf b = AboutZ(to) * sign;
        const Quaternionf none(0.0f, 0.0f, 0.0f, 0.0f);
        record.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, a, none, none));
        record.curve.AddKey(KeyframeTpl<Quaternionf>(1.0f, b, none, none));
        clip->GetRotationCurves().push_back(record);
        clip->ClipWasModified(false);
        return clip;
    }

    AnimationClip* EmptyClip(const char* name, int32_t wrapMode)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->Reset();
        clip->AwakeAfterLoad(4);
        clip->SetName(name);
        clip->SetWrapMode(wrapMode);
        m_Clips.push_back(clip);
        return clip;
    }

    static Quaternionf AboutZ(float degrees)
    {
        const float half = degrees * kDegrees * 0.5f;
        return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
    }

    static float AngleAboutZ(const Quaternionf& q) { return 2.0f * std::atan2(q.z, q.w) / kDegrees; }

    void Add(AnimationClip* clip) { m_Animation->AddClip(clip, clip->GetName(), INT_MIN, INT_MAX, false); }

    AnimationState& State(const char* name)
    {
        AnimationState* state = m_Animation->GetState(name);
        EXPECT_NE(state, nullptr) << name;
        return *state;
    }

    float ArmX() const { return m_Arm->GetTransformPtr()->GetLocalPosition().x; }

    // The clip's position x at the state's wrapped time.
    static float ClipX(const AnimationState& state)
    {
        return state.GetClip()->GetPositionCurves()[0].curve.Evaluate(state.m_WrappedTime).x;
    }

    // The pose the weight rules give for states of one layer that all drive the Arm's position.
    float ExpectedArmX(std::initializer_list<const char*> names)
    {
        float weights = 0.0f;
        float sum = 0.0f;
        for (const char* name : names)
        {
            const AnimationState& state = State(name);
            if (!state.ShouldBeSampled())
                continue;
            weights += state.m_Weight;
            sum += state.m_Weight * ClipX(state);
        }
        return sum / weights;
    }

    GameObject* m_Arm = nullptr;
    GameObject* m_Hand = nullptr;
    Animation* m_Animation = nullptr;
};

TEST_F(AnimationComponentTest, PlayAndCrossFadeBlendTheTwoStatesByTheirFadingWeights)
{
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(10, 0, 0)));
    Add(MoveClip("run", "Arm", Vector3f(100, 0, 0), Vector3f(200, 0, 0)));
    InUpdate([&] { EXPECT_TRUE(m_Animation->Play("walk", 0)); });
    EXPECT_TRUE(m_Animation->IsInUpdateList());
    const double before = State("walk").m_Time;
    Frame();
    EXPECT_NEAR(State("walk").m_Time - before, 0.02, 1e-6);
    EXPECT_FLOAT_EQ(ArmX(), ClipX(State("walk")));

    InUpdate([&] { m_Animation->CrossFade("run", 0.5f, 0); });
    int crossed = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        const float walkWeight = State("walk").m_Weight;
        if (State("walk").IsEnabled() && State("run").IsEnabled())
        {
            ++crossed;
            EXPECT_NEAR(ArmX(), ExpectedArmX({"walk", "run"}), 1e-3f) << frame;
            EXPECT_LT(walkWeight, 1.0f) << frame;
        }
        Frame();
    }
    EXPECT_GT(crossed, 20) << "half a second of cross-fade at 0.02 s a frame";
    EXPECT_FALSE(State("walk").IsEnabled());
    EXPECT_EQ(State("run").m_Weight, 1.0f);
    EXPECT_FLOAT_EQ(ArmX(), ClipX(State("run")));
}

TEST_F(AnimationComponentTest, AnInstantCrossFadeActsLikePlayAndPlayMode4ReachesEveryLayer)
{
    Add(MoveClip("a", "Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    Add(MoveClip("b", "Arm", Vector3f(2, 0, 0), Vector3f(3, 0, 0)));
    Add(MoveClip("c", "Arm/Hand", Vector3f(0, 0, 0), Vector3f(0, 1, 0)));
    State("c").SetLayer(1);
    m_Animation->Play("a", 0);
    m_Animation->Play("c", 0);
    Frame();

    m_Animation->CrossFade("b", 0.0005f, 0);
    EXPECT_EQ(State("b").m_Weight, 1.0f);
    EXPECT_FALSE(State("b").IsFading());
    EXPECT_FALSE(State("a").IsEnabled());
    EXPECT_EQ(State("a").m_Weight, 0.0f);
    EXPECT_TRUE(State("c").IsEnabled()) << "another layer keeps playing with play mode 0";

    m_Animation->CrossFade("a", 0.25f, Animation::kPlayModeStopAll);
    EXPECT_TRUE(State("c").IsFading());
    EXPECT_EQ(State("c").m_TargetWeight, 0.0f);
    for (int i = 0; i < 15; ++i)
        Frame();
    EXPECT_FALSE(State("c").IsEnabled());
    EXPECT_FALSE(State("b").IsEnabled());
    EXPECT_TRUE(State("a").IsEnabled());
}

TEST_F(AnimationComponentTest, QueuedClonesWaitForTheirLayerAndGoAfterTheyPlayed)
{
    Add(MoveClip("jump", "Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.2f, kWrapClampOnce));
    Add(MoveClip("run", "Arm", Vector3f(5, 0, 0), Vector3f(6, 0, 0)));
    Add(MoveClip("wave", "Arm/Hand", Vector3f(0, 0, 0), Vector3f(0, 1, 0), 1.0f, kWrapClampOnce));
    State("wave").SetLayer(3);
    m_Animation->Play("jump", 0);
    m_Animation->Play("wave", 0);
    EXPECT_TRUE(m_Animation->Play("run", Animation::kPlayModeQueued));
    AnimationState* clone = m_Animation->GetState("run - Queued Clone");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_ParentName, "run");
    EXPECT_FALSE(clone->IsEnabled());
    // The jump has 0.2 s left on layer 0 (the wave of layer 3 does not count): the clone starts as it ends.
    int framesToStart = 0;
    while (!clone->IsEnabled() && framesToStart < 30)
    {
        Frame();
        ++framesToStart;
    }
    EXPECT_GE(framesToStart, 9);
    EXPECT_LE(framesToStart, 11);
    EXPECT_FALSE(State("jump").IsEnabled());
    EXPECT_TRUE(State("wave").IsEnabled());

    // Behind the looping clone a queued jump waits until the loop is stopped.
    AnimationState* jumpClone = m_Animation->QueueCrossFade("jump", 0.0f, Animation::kQueueCompleteOthers, 0);
    ASSERT_NE(jumpClone, nullptr);
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_FALSE(jumpClone->IsEnabled());
    EXPECT_TRUE(m_Animation->IsPlaying("run"));
    const int counted = m_Animation->GetStateCount();
    m_Animation->Stop("run");
    // The stopped playing clone is destroyed at the next update; the waiting jump clone starts there.
    EXPECT_EQ(m_Animation->GetStateCount(), counted);
    Frame();
    EXPECT_EQ(m_Animation->GetStateCount(), counted - 1);
    EXPECT_EQ(m_Animation->GetState("run - Queued Clone"), nullptr);
    EXPECT_TRUE(jumpClone->IsEnabled());
    // It plays once and goes in the update where it stops.
    for (int i = 0; i < 15; ++i)
        Frame();
    EXPECT_EQ(m_Animation->GetStateCount(), counted - 2);

    // Stopping the state of a waiting clone leaves the clone in the list, disabled, counted.
    m_Animation->Play("run", 0);
    AnimationState* waiting = m_Animation->QueueCrossFade("jump", 0.0f, Animation::kQueueCompleteOthers, 0);
    ASSERT_NE(waiting, nullptr);
    m_Animation->Stop("jump");
    EXPECT_TRUE(m_Animation->GetQueue().empty());
    m_Animation->Stop("run");
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_FALSE(waiting->IsEnabled());
    EXPECT_EQ(m_Animation->GetStateCount(), counted - 1);
}

TEST_F(AnimationComponentTest, UnknownNamesAreReportedAndTheQueuedFormsAnswerNull)
{
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    EXPECT_TRUE(m_Animation->Play("fly", 0));
    EXPECT_EQ(m_Animation->QueueCrossFade("fly", 0.3f, 0, 0), nullptr);
    EXPECT_EQ(m_Animation->QueueCrossFade("fly", 0.0f, 2, 0), nullptr);
    m_Animation->CrossFade("fly", 0.3f, 0);
    m_Animation->Blend("fly", 1.0f, 0.3f);
    EXPECT_FALSE(m_Animation->IsPlayingAny());
    EXPECT_EQ(m_Animation->GetStateCount(), 1);
    EXPECT_EQ(CountConsole("The animation state fly could not be played because it couldn't be found!\nPlease attach "
                           "an animation clip with the name 'fly' or call this function only for existing animations."),
              5);

    // A state of another component is not attached here.
    Animation* other = static_cast<Animation*>(m_Arm->FindComponentDerivedFrom(Animation::kClassID));
    other->AddClip(m_Clips.back(), "walk", INT_MIN, INT_MAX, false);
    AnimationState& foreign = *other->GetState("walk");
    EXPECT_EQ(m_Animation->QueueCrossFadeState(foreign, 0.0f, 0, 0), nullptr);
    m_Animation->BlendState(foreign, 1.0f, 0.0f);
    EXPECT_EQ(CountConsole("The animation state walk could not be played because it is not attached to the animation "
                           "component!"),
              2);
}

TEST_F(AnimationComponentTest, AOnceClipThatEndsLeavesItsLastPoseOnWhatNoOtherStateDrives)
{
    Add(MoveClip("wave", "Arm", Vector3f(0, 0, 0), Vector3f(10, 0, 0), 0.1f, kWrapClampOnce));
    Add(MoveClip("sway", "Arm/Hand", Vector3f(0, 0, 0), Vector3f(0, 4, 0)));
    m_Animation->Play("wave", 0);
    m_Animation->Blend("sway", 1.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_FALSE(State("wave").IsEnabled());
    EXPECT_EQ(State("wave").m_Time, 0.0) << "a stopped state is rewound";
    EXPECT_FLOAT_EQ(ArmX(), 10.0f);
    EXPECT_FLOAT_EQ(m_Hand->GetTransformPtr()->GetLocalPosition().y, 4.0f * State("sway").m_WrappedTime);
}

TEST_F(AnimationComponentTest, TheFramePoseIsSeenInLateUpdateNotInUpdate)
{
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(10, 0, 0)));
    m_Animation->Play("walk", 0);
    Frame();
    float inUpdate = -1.0f;
    float inLateUpdate = -1.0f;
    const float previous = ArmX();
    scriptapitest::PendingUpdate() = [&] { inUpdate = ArmX(); };
    scriptapitest::PendingLateUpdate() = [&] { inLateUpdate = ArmX(); };
    Frame();
    EXPECT_EQ(inUpdate, previous);
    EXPECT_GT(inLateUpdate, previous);
    EXPECT_EQ(inLateUpdate, ArmX());
    EXPECT_EQ(GetLegacyAnimationManager()->GetCount(false), 1);
    EXPECT_EQ(GetLegacyAnimationManager()->GetCount(true), 0);
    EXPECT_FALSE(HeardChanges().empty());
    EXPECT_EQ(HeardChanges().back(), Transform::kPositionChanged);
}

TEST_F(AnimationComponentTest, AComponentThatAnimatesPhysicsIsSampledInEachFixedStep)
{
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(10, 0, 0)));
    GetTimeManager().SetFixedDeltaTime(0.01f);
    m_Animation->Play("walk", 0);
    m_Animation->SetAnimatePhysics(true);
    EXPECT_EQ(GetLegacyAnimationManager()->GetCount(true), 1);
    EXPECT_EQ(GetLegacyAnimationManager()->GetCount(false), 0);
    Frame();
    HeardChanges().clear();
    float inUpdate = -1.0f;
    scriptapitest::PendingUpdate() = [&] { inUpdate = ArmX(); };
    Frame(0.04);
    // Four fixed steps of 0.01 s, each sampling, all before Update.
    EXPECT_EQ(HeardChanges().size(), 4u);
    for (int mask : HeardChanges())
        EXPECT_EQ(mask, Transform::kPositionChanged | 16);
    EXPECT_EQ(inUpdate, ArmX());
    m_Animation->SetAnimatePhysics(false);
    EXPECT_EQ(GetLegacyAnimationManager()->GetCount(false), 1);
}

TEST_F(AnimationComponentTest, CullingByRenderersKeepsTheComponentOutUntilOneIsVisible)
{
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(10, 0, 0)));
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(*m_Hand, MeshRenderer::kClassID));
    ASSERT_NE(renderer, nullptr);
    // Out of the scene, so only this test tells it that it became visible or invisible.
    renderer->SetEnabled(false);
    m_Animation->SetCullingType(2);
    EXPECT_EQ(m_Animation->GetCullingType(), 1);
    m_Animation->Play("walk", 0);
    ASSERT_EQ(m_Animation->GetWatchedRenderers().size(), 1u);
    renderer->BecameInvisible();
    EXPECT_FALSE(m_Animation->IsInUpdateList());
    Frame();
    Frame();
    EXPECT_EQ(ArmX(), 0.0f) << "culled, nothing is sampled";
    // Visible again: updated at once with the current time.
    renderer->BecameVisible();
    EXPECT_TRUE(m_Animation->IsInUpdateList());
    EXPECT_GT(ArmX(), 0.0f);
    renderer->BecameInvisible();
    EXPECT_FALSE(m_Animation->IsInUpdateList());
    // A watched renderer that goes leaves the list.
    DestroyObjectImmediate(renderer);
    EXPECT_TRUE(m_Animation->GetWatchedRenderers().empty());
    m_Animation->SetCullingType(0);
    EXPECT_TRUE(m_Animation->IsInUpdateList());

    // Deactivation stops every state but keeps the list place; an empty clip list never joins.
    m_Dancer->Deactivate(0);
    EXPECT_FALSE(m_Animation->IsPlayingAny());
    EXPECT_TRUE(m_Animation->IsInUpdateList());
    Animation* empty = static_cast<Animation*>(m_Arm->FindComponentDerivedFrom(Animation::kClassID));
    empty->AddToManagers();
    EXPECT_FALSE(empty->IsInUpdateList());
}

TEST_F(AnimationComponentTest, LayerGroupsFollowTheLayerChangeSeenAtAStateWithoutTheCurve)
{
    // Sorted: a-top (layer 2), then layer 1 by name descending: b-hand (no curve on the Arm), a-arm.
    Add(MoveClip("a-top", "Arm", Vector3f(10, 0, 0), Vector3f(10, 0, 0)));
    Add(MoveClip("b-hand", "Arm/Hand", Vector3f(0, 7, 0), Vector3f(0, 7, 0)));
    Add(MoveClip("a-arm", "Arm", Vector3f(40, 0, 0), Vector3f(40, 0, 0)));
    State("a-top").SetLayer(2);
    State("b-hand").SetLayer(1);
    State("a-arm").SetLayer(1);
    m_Animation->Blend("a-top", 0.5f, 0.0f);
    m_Animation->Blend("b-hand", 1.0f, 0.0f);
    m_Animation->Blend("a-arm", 1.0f, 0.0f);
    Frame();
    Frame();
    ASSERT_EQ(m_Animation->GetStates()[1]->GetName(), "b-hand");
    // a-arm shares a-top's group: (0.5 x 10 + 1 x 40) / 1.5, not 0.5 x 10 + 0.5 x 40.
    EXPECT_NEAR(ArmX(), 30.0f, 1e-4f);
    EXPECT_NEAR(m_Hand->GetTransformPtr()->GetLocalPosition().y, 7.0f, 1e-5f);

    // One state of weight 0.3: its targets take its values fully.
    m_Animation->CrossFade("a-arm", 0.0f, Animation::kPlayModeStopAll);
    State("a-arm").SetWeightNow(0.3f, false);
    Frame();
    EXPECT_NEAR(ArmX(), 40.0f, 1e-4f);
}

TEST_F(AnimationComponentTest, RotationsOfOppositeSignsBlendToTheirOrientationAndAdditiveStatesAddOnTop)
{
    Add(TurnClip("plus", "Arm", 40.0f, 40.0f));
    Add(TurnClip("minus", "Arm", 40.0f, 40.0f, -1.0f));
    m_Animation->Blend("plus", 1.0f, 0.0f);
    m_Animation->Blend("minus", 1.0f, 0.0f);
    Frame();
    const Quaternionf blended = m_Arm->GetTransformPtr()->GetLocalRotation();
    EXPECT_NEAR(std::fabs(Dot(blended, AboutZ(40.0f))), 1.0f, 1e-5f);

    // An additive state turning 30 degrees from its first key, at weight 0.5, adds about 15 on the pose.
    Add(TurnClip("nod", "Arm", 5.0f, 35.0f));
    AnimationState& nod = State("nod");
    nod.m_BlendMode = 1;
    m_Animation->Blend("nod", 0.5f, 0.0f);
    Frame();
    nod.SetTime(1.0);
    m_Animation->Sample();
    EXPECT_NEAR(AngleAboutZ(m_Arm->GetTransformPtr()->GetLocalRotation()), 55.0f, 0.05f);
}

TEST_F(AnimationComponentTest, ThirtyThreeStatesSwitchToTheUnmaskedBlending)
{
    std::vector<core::string> names;
    for (int i = 0; i < 33; ++i)
    {
        names.push_back(("s" + std::to_string(100 + i)).c_str());
        const float x = static_cast<float>(i);
        Add(MoveClip(names.back().c_str(), "Arm", Vector3f(x, 0, 0), Vector3f(x, 0, 0)));
    }
    for (int i = 0; i < 32; ++i)
        m_Animation->Blend(names[static_cast<size_t>(i)], 1.0f, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(m_Animation->GetActiveStateCount(), 32);
    EXPECT_NEAR(ArmX(), 15.5f, 1e-3f);
    m_Animation->Blend(names[32], 1.0f, 0.0f);
    Frame();
    EXPECT_EQ(m_Animation->GetActiveStateCount(), 0) << "the masks do not hold 33 states";
    EXPECT_NEAR(ArmX(), 16.0f, 1e-3f);
}

TEST_F(AnimationComponentTest, ABoundObjectDestroyedBetweenFramesCausesARebind)
{
    Add(MoveClip("reach", "Arm/Hand", Vector3f(0, 0, 0), Vector3f(0, 0, 3)));
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    m_Animation->Blend("reach", 1.0f, 0.0f);
    m_Animation->Blend("walk", 1.0f, 0.0f);
    Frame();
    Transform* hand = m_Hand->GetTransformPtr();
    const auto bound = [&](const Object* object)
    {
        for (const LegacyBoundCurve& entry : m_Animation->GetBindings().boundCurves)
            if (entry.targetObject == object)
                return true;
        return false;
    };
    ASSERT_TRUE(bound(hand));
    DestroyObjectImmediate(m_Hand);
    m_Hand = nullptr;
    Frame();
    EXPECT_FALSE(bound(hand));
    EXPECT_TRUE(bound(m_Arm->GetTransformPtr()));
    EXPECT_GT(ArmX(), 0.0f);
}

TEST_F(AnimationComponentTest, TheNetworkProviderWritesAndReadsTheStatesAsRecords)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    ASSERT_NE(provider, nullptr);
    AnimationClip* generic = MoveClip("generic", "Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    generic->SetAnimationType(2);
    Add(MoveClip("walk", "Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)));
    Add(MoveClip("run", "Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0)));
    // Stored data may list a null and a non-legacy clip; neither gets a state.
    Animation* stored = static_cast<Animation*>(m_Arm->FindComponentDerivedFrom(Animation::kClassID));
    stored->AddClip(m_Clips[m_Clips.size() - 2], "walk", INT_MIN, INT_MAX, false);
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*stored, bytes, 0));
    Animation* read = static_cast<Animation*>(AddComponent(*m_Hand, Animation::kClassID));
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_FALSE(read->HasStates());
    EXPECT_EQ(provider->GetAnimationStateCount(*read), 1);

    m_Animation->Play("walk", 0);
    m_Animation->QueueCrossFade("run", 0.0f, 0, 0);
    Frame();
    ASSERT_EQ(provider->GetAnimationStateCount(*m_Animation), 3);
    State("walk").SetTime(0.123456789);
    State("walk").m_Weight = 0.7f;
    AnimationStateNetworkRecord records[5];
    for (AnimationStateNetworkRecord& record : records)
        record = AnimationStateNetworkRecord{9, {7, 7, 7}, -1.0f, -1.0f};
    // A count past the states is clamped: the records beyond are left as they were.
    provider->WriteAnimationStates(*m_Animation, records, 5);
    EXPECT_EQ(records[3].enabled, 9);
    EXPECT_EQ(records[3].weight, -1.0f);
    EXPECT_EQ(records[0].unused[0], 7);
    const std::vector<AnimationState*> order(m_Animation->GetStates().begin(), m_Animation->GetStates().end());
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(records[i].enabled, order[i]->IsEnabled() ? 1 : 0) << i;
        EXPECT_EQ(records[i].weight, order[i]->m_Weight) << i;
        EXPECT_EQ(records[i].time, static_cast<float>(order[i]->m_Time)) << i;
    }

    // Read back into changed states: enabled flag, weight and time (through single precision) return.
    for (AnimationState* state : order)
    {
        state->SetEnabled(!state->IsEnabled());
        state->m_Weight = 0.01f;
        state->SetTime(5.0);
    }
    provider->ReadAnimationStates(*m_Animation, records, 5);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(order[i]->IsEnabled(), records[i].enabled != 0) << i;
        EXPECT_EQ(order[i]->m_Weight, records[i].weight) << i;
        EXPECT_EQ(order[i]->m_Time, static_cast<double>(records[i].time)) << i;
    }
    EXPECT_EQ(State("walk").m_Time, static_cast<double>(0.123456789f));

    // A record with enabled 0 disables a playing state without stopping it.
    AnimationStateNetworkRecord off{0, {0, 0, 0}, 0.4f, 0.5f};
    AnimationState& walk = State("walk");
    const size_t walkIndex = static_cast<size_t>(std::find(order.begin(), order.end(), &walk) - order.begin());
    std::vector<AnimationStateNetworkRecord> all(records, records + 3);
    all[walkIndex] = off;
    provider->ReadAnimationStates(*m_Animation, all.data(), 3);
    EXPECT_FALSE(walk.IsEnabled());
    EXPECT_FALSE(walk.m_Destroy);
    EXPECT_EQ(walk.m_Time, 0.5);
    EXPECT_EQ(walk.m_Weight, 0.4f);
}
} // namespace

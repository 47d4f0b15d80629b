// The Animator through the player loop: a generic Animator on a small hierarchy playing a one-state
// controller moves its transforms as the clip says, with 0 and with 3 workers alike; the manager's lists;
// the transform-changed handler; releases by the modification messages and the rebind of the next pass;
// culling without renderers; a batch without bound Animators; the second pass's job groups; delta time 0.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorEvaluation.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Binding/BoundCurve.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/ClipMuscleSampling.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/Human.h"
#include "Runtime/Animation/Velarin/Skeleton.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Animation/Velarin/ValueArray.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/ModuleHookTable.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/RootMotionData.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Animation/Animator/AnimatorTestSupport.h"
#include "Tests/Animation/Binding/BindingTestSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/Animation/Velarin/MuscleClipBuilder.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace bindingtest;

// Length in seconds of the clips made below. The player-loop tests fold elapsed time with it by
// fmod, and the walking clip multiplies it by its speed to get the motion's end position: 0.5 * 4
// = 2.
constexpr float kClipLength = 4.0f;

// A component that answers "OnAnimatorMoveBuiltin" as a rigid body does: it takes the move (here: puts the
// object at a place of its own) and marks the record consumed.
class MoveConsumer : public Component
{
    // SetUp registers the class and its two message handlers under this ID, and the tests produce
    // consumers by it.
    ZORVA_DECLARE_OBJECT_CLASS(MoveConsumer, Component, 232, false)

  public:
    explicit MoveConsumer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Component(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<MoveConsumer>(); }
    // Runs when kAnimatorMoveBuiltin reaches the object. The unchecked cast of the receiver holds
    // because SetUp registers this handler under MoveConsumer's own class ID.
    static void OnMove(Object* receiver, int, MessageData& data)
    {
        auto& consumer = *static_cast<MoveConsumer*>(receiver);
        // The message carries the address of the record, so setting didApply below writes into the
        // sender's record, not into a copy.
        auto& record = *reinterpret_cast<RootMotionData*>(data.value);
        ++consumer.moves;
        // A place the clips never lead to, so a test that finds x = 5 on the transform or in
        // m_AvatarX knows it came from here.
        consumer.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(5, 0, 0));
        record.didApply = 1;
    }
    // Counts the notice and samples the watched transform's flag at that very moment. After the
    // frame the flag is set whichever came first, so only a reading taken inside the handler can
    // show the order.
    static void OnTransformChanged(Object* receiver, int, MessageData&)
    {
        auto& consumer = *static_cast<MoveConsumer*>(receiver);
        ++consumer.changes;
        if (consumer.watched != nullptr && consumer.watched->GetHasChanged())
            ++consumer.watchedChangedAtNotice;
    }
    int moves = 0;
    int changes = 0; // transform-changed notifications heard
    // Not owned, and null switches the sampling off. The test that sets it destroys the rig
    // holding the listener before the rig holding the watched arm.
    const Transform* watched = nullptr;
    int watchedChangedAtNotice = 0; // notifications heard while the watched transform was marked changed
};

// The one-state controller playing the clip, awoken.
AnimatorController* MakeOneStateController(AnimationClip* clip)
{
    // The constant is built in the controller's own allocator, so its memory belongs to the
    // controller that uses it. The constant and the clip list are both in place before
    // AwakeAfterLoad.
    auto* made = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    made->SetControllerConstant(BuildOneStateConstant(made->GetAllocator()), 2048);
    made->SetAnimationClips({PPtr<AnimationClip>(clip)});
    made->AwakeAfterLoad(0);
    return made;
}

// The fixture for the plain tests and the base of the parameterised ones. It takes the parameter
// interface but never calls GetParam, which is valid only inside a TEST_P; a plain TEST_F
// therefore runs with workers at 0.
class AnimatorTest : public BindingTest, public ::testing::WithParamInterface<int>
{
  protected:
    // The order matters. MoveConsumer joins the class list before RegisterAnimatorClassesForTest
    // runs the registrations, and its handlers are registered before
    // StartAnimatorTestMessagesAndJobs builds the message table out of them. Objects are made
    // last, when classes, messages and jobs are ready.
    void SetUp() override
    {
        BindingTest::SetUp();
        AddClassRegistration(MoveConsumer::kClassID, &MoveConsumer::RegisterClass, nullptr, nullptr, nullptr);
        RegisterAnimatorClassesForTest();
        RegisterMessageHandler(MoveConsumer::kClassID, kAnimatorMoveBuiltin, &MoveConsumer::OnMove);
        RegisterMessageHandler(MoveConsumer::kClassID, kTransformChanged, &MoveConsumer::OnTransformChanged);
        StartAnimatorTestMessagesAndJobs(workers);

        root = MakeGameObjectWithTransform("Character");
        arm = MakeGameObjectWithTransform("Arm", &TransformOf(root));
        // A value the clip never gives, since its y is constantly 1. An arm still at (9, 9, 9)
        // means that nothing was written back.
        TransformOf(arm).SetLocalPosition(Vector3f(9, 9, 9));
        controller = MakeController();
    }
    // Objects go first, while the job scheduler and the Animator class they may need still exist.
    // The forwarders are cleared last, so that the next SetUp registers its handlers into an empty
    // set.
    void TearDown() override
    {
        StopAnimatorTestObjectsAndJobs();
        BindingTest::TearDown();
        ClearRegisteredMessageForwarders();
    }

    // The clip: the arm's position (2t, 1, -t), one streamed line per curve, kClipLength seconds, looping;
    // with animateRoot also the root's own position (0, t, 0).
    AnimatorController* MakeController(bool animateRoot = false)
    {
        using namespace velarin_test;
        // The clip's data comes from its own allocator and the controller refers to the clip by
        // PPtr, so nothing here has to be freed by the caller.
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->Reset();
        velarin::ClipMuscleConstant* constant = clip->CreateCompiledClip(1024);
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = kClipLength;
        ClipParts parts;
        // Keys start with the curve's index; the fourth number is the slope and the fifth the
        // value at the frame's start. Thus {0, 0, 0, 2, 0} is x = 2t, {1, 0, 0, 0, 1} is y = 1 and
        // {2, 0, 0, -1, 0} is z = -t. At t = 0.1 the arm is at (0.2, 1, -0.1).
        StreamFrame frame{0.0f, {{0, 0, 0, 2, 0}, {1, 0, 0, 0, 1}, {2, 0, 0, -1, 0}}};
        if (animateRoot)
            frame.keys.insert(frame.keys.end(), {{3, 0, 0, 0, 0}, {4, 0, 0, 1, 0}, {5, 0, 0, 0, 0}});
        // A closing frame without keys, far past the clip's end, so the lines of the first frame
        // hold for the whole clip.
        StreamFrame end{1e30f, {}};
        parts.stream = StreamWords({frame, end});
        // Has to agree with the keys above: three curves for a position, six when the root's
        // position is animated too.
        parts.streamedCurves = animateRoot ? 6 : 3;
        constant->m_Clip = MakeClip(clip->GetClipAllocator(), parts);
        // Bindings take their curves in the order they are listed. The arm's binding comes first
        // and covers curves 0 to 2; the root's, when present, covers 3 to 5. Swapping them would
        // swap the two motions.
        clip->GetBindingConstant().genericBindings.push_back(TransformCurve("Arm", 1));
        if (animateRoot)
            clip->GetBindingConstant().genericBindings.push_back(TransformCurve("", 1));
        return MakeOneStateController(clip);
    }

    // Plays whatever the fixture's controller member holds at the time of the call, so a test that
    // wants another controller assigns the member first. The controller and culling mode are set
    // before AwakeAfterLoad, and the tests expect the Animator to be bound and listed on return.
    Animator* AddAnimator(GameObject* owner, int32_t cullingMode = 0)
    {
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        owner->AddComponentInternal(animator);
        animator->SetController(controller->GetInstanceID());
        animator->SetCullingMode(cullingMode);
        animator->AwakeAfterLoad(0);
        return animator;
    }

    // One player-loop frame of the given seconds; answers the frame's delta time.
    float Frame(double seconds)
    {
        // The clock moves before the loop runs, so the loop sees the new time. Callers add up the
        // returned delta rather than the seconds they asked for, which ties the expected clip time
        // to the delta the frame really used.
        clock.Advance(seconds);
        PlayerLoop();
        return GetTimeManager().GetDeltaTime();
    }

    // The local position is what the clip's curves drive, so it can be compared with the clip's
    // formula directly.
    Vector3f Arm() const { return TransformOf(arm).GetLocalPosition(); }

    // Read by SetUp when it creates the scheduler; a derived fixture has to set it before calling
    // AnimatorTest::SetUp.
    int workers = 0;
    ManualClock clock{50.0};
    // Has to stay declared after the clock it is built from: members are initialised in
    // declaration order and destroyed in reverse, so the scope ends while the clock still exists.
    ScopedClockSource clockScope{clock};
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    AnimatorController* controller = nullptr;
};

class AnimatorWorkersTest : public AnimatorTest
{
  protected:
    void SetUp() override
    {
        // Set before the base SetUp, which starts the job scheduler with this many workers. Set
        // afterwards, it would leave both instances of the suite running with 0.
        workers = GetParam();
        AnimatorTest::SetUp();
    }
};

// Follows the whole path from the clock through PlayerLoop and the registered module hook to the
// arm's transform, so the Animator is evaluated here without a direct call.
TEST_P(AnimatorWorkersTest, TheTransformsFollowTheClipThroughThePlayerLoop)
{
    Animator* animator = AddAnimator(root);
    ASSERT_TRUE(animator->IsBound());
    ASSERT_EQ(GetAnimatorManager()->GetScaledList().size(), 1u);
    ASSERT_NE(GetModuleHookTable().animatorFrameUpdate, nullptr);
    // The first frame's delta counts as well: whatever time it reports, the clip has advanced by
    // it.
    float elapsed = Frame(0.0);
    for (int frame = 0; frame < 8; ++frame)
    {
        SCOPED_TRACE(frame);
        elapsed += Frame(0.1);
        const float t = std::fmod(elapsed, kClipLength);
        EXPECT_NEAR(Arm().x, 2.0f * t, 1e-4f);
        EXPECT_NEAR(Arm().y, 1.0f, 1e-6f);
        EXPECT_NEAR(Arm().z, -t, 1e-4f);
    }
    // Eight frames of 0.1 s come to about 0.8. If the delta stayed 0, the comparisons above would
    // all hold at t = 0 and prove nothing.
    EXPECT_GT(elapsed, 0.5f);
    // The root is not animated and the default avatar has no root motion: it stays.
    EXPECT_EQ(TransformOf(root).GetLocalPosition(), Vector3f(0, 0, 0));
    // The flag is cleared once a frame with a delta above 0 has been evaluated and written back;
    // the tests of culling and of delta time 0 show cases where it stays set.
    EXPECT_FALSE(animator->GetEvaluationSet().runtimeState->m_FirstEval);
}

// Enough Animators that each job of a wave does several of them, and one Animator nested inside another's
// hierarchy, which writes back on the main thread after each wave instead of in a job.
TEST_P(AnimatorWorkersTest, ManyAnimatorsAndANestedOneAllFollowTheClip)
{
    // With the nested Animator added this makes 42 in the scaled list.
    constexpr int kRigs = 41;
    std::vector<GameObject*> rigs;
    std::vector<GameObject*> arms;
    for (int i = 0; i < kRigs; ++i)
    {
        rigs.push_back(MakeGameObjectWithTransform("Rig"));
        arms.push_back(MakeGameObjectWithTransform("Arm", &TransformOf(rigs.back())));
        ASSERT_TRUE(AddAnimator(rigs.back())->IsBound());
    }
    // Hung under the rig in the middle (41 / 2 = 20), so the serial Animator's hierarchy lies
    // inside that of an ordinary one.
    GameObject* inner = MakeGameObjectWithTransform("Inner", &TransformOf(rigs[kRigs / 2]));
    // The inner object gets an arm of its own: the binding's path "Arm" is resolved below the
    // Animator's own object, so the outer and the nested Animator drive different transforms.
    // Being last in the list, it is checked with the others.
    arms.push_back(MakeGameObjectWithTransform("Arm", &TransformOf(inner)));
    Animator* nested = AddAnimator(inner);
    ASSERT_TRUE(nested->IsBound());
    EXPECT_TRUE(nested->m_WritesBackSerially);
    ASSERT_EQ(GetAnimatorManager()->GetScaledList().size(), static_cast<size_t>(kRigs + 1));
    float elapsed = Frame(0.0);
    for (int frame = 0; frame < 4; ++frame)
    {
        elapsed += Frame(0.1);
        const float t = std::fmod(elapsed, kClipLength);
        for (size_t i = 0; i < arms.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", arm " << i);
            const Vector3f arm = TransformOf(arms[i]).GetLocalPosition();
            EXPECT_NEAR(arm.x, 2.0f * t, 1e-4f);
            EXPECT_NEAR(arm.y, 1.0f, 1e-6f);
            EXPECT_NEAR(arm.z, -t, 1e-4f);
        }
    }
    EXPECT_GT(elapsed, 0.3f);
}

// Nobody listens below the Animator: the change notifications after the write-back only set the flags,
// which the write-back jobs then set themselves. A transform below the bound ones is marked too, and its
// world position follows the arm.
TEST_P(AnimatorWorkersTest, TheWriteBackMarksTheTransformsBelowTheAnimatorAsChanged)
{
    GameObject* hand = MakeGameObjectWithTransform("Hand", &TransformOf(arm));
    TransformOf(hand).SetLocalPosition(Vector3f(0, 0, 1));
    ASSERT_TRUE(AddAnimator(root)->IsBound());
    Frame(0.0);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        for (GameObject* object : {arm, hand})
        {
            Matrix4x4f matrix;
            // Asking for the matrix fills the transform's cache. Without this, the later check
            // that the cache is invalid could pass merely because it had never been filled.
            TransformOf(object).GetLocalToWorldMatrix(matrix);
            TransformOf(object).SetHasChanged(false);
        }
        Frame(0.1);
        for (GameObject* object : {arm, hand})
        {
            // Both are checked before the world position is read, since that read may fill the
            // cache again.
            EXPECT_TRUE(TransformOf(object).GetHasChanged());
            EXPECT_FALSE(TransformOf(object).IsCacheValid());
        }
        // The root stays at the origin and nothing is turned, so the hand's world position is the
        // arm's plus (0, 0, 1). With the clip at t = 0.2 the arm's z is -0.2 and the hand's is
        // 0.8.
        const Vector3f world = TransformOf(hand).GetPosition();
        EXPECT_NEAR(world.x, Arm().x, 1e-5f);
        EXPECT_NEAR(world.z, Arm().z + 1.0f, 1e-5f);
    }
}

// A receiver that comes below an Animator after frames in which nobody listened there (added to a bone,
// or parented below one) hears of every later write-back once a frame, and hears it where it did before
// the write-back jobs marked transforms themselves: before the main thread's notifications reach the
// next Animator's transforms.
TEST_P(AnimatorWorkersTest, AReceiverThatComesBelowAnAnimatorLaterIsToldBeforeTheNextAnimatorsTransformsChange)
{
    for (const bool byParenting : {false, true})
    {
        SCOPED_TRACE(byParenting ? "parented below" : "added to a bone");
        // Two rigs, their Animators added in order, so that the second one's arm can serve as the
        // next Animator's transform.
        GameObject* rigs[2];
        for (GameObject*& rig : rigs)
        {
            rig = MakeGameObjectWithTransform("Rig");
            MakeGameObjectWithTransform("Arm", &TransformOf(rig));
            ASSERT_TRUE(AddAnimator(rig)->IsBound());
        }
        Transform& firstArm = *TransformOf(rigs[0]).GetChild(0);
        Transform& nextArm = *TransformOf(rigs[1]).GetChild(0);
        auto* listener = static_cast<MoveConsumer*>(
            Object::Produce(MoveConsumer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The component is either put on the first rig's arm later, or sits on a separate object
        // that is parented below that arm later. In both cases the listener ends up below the
        // first Animator.
        GameObject* holder = byParenting ? MakeGameObjectWithTransform("Ring") : &firstArm.GetGameObject();
        if (byParenting)
        {
            holder->AddComponentInternal(listener);
            holder->UpdateSupportedMessages();
        }
        // Three frames during which no listener is below an Animator. In the parenting round the
        // listener already exists, but its object is still outside both rigs.
        Frame(0.0);
        Frame(0.1);
        Frame(0.1);
        if (byParenting)
        {
            TransformOf(holder).SetParent(&firstArm);
        }
        else
        {
            holder->AddComponentInternal(listener);
            holder->UpdateSupportedMessages();
        }
        // Set only once the listener is in place, so notices heard while it was being attached
        // sample nothing.
        listener->watched = &nextArm;
        for (int frame = 1; frame <= 2; ++frame)
        {
            // Compared as a difference, because attaching the listener or parenting its object may
            // already have raised the count.
            const int before = listener->changes;
            // Cleared so that during the frame only a new change can set it. The handler has to
            // find it still clear, and the check after the frame shows that the change did come,
            // just later than the notice.
            nextArm.SetHasChanged(false);
            Frame(0.1);
            EXPECT_EQ(listener->changes, before + 1);
            EXPECT_EQ(listener->watchedChangedAtNotice, 0);
            EXPECT_TRUE(nextArm.GetHasChanged());
        }
        // Out of the way of the next round (the listener with them): a listening Animator anywhere makes every
        // Animator notify on the main thread.
        for (GameObject* rig : rigs)
            DestroyGameObjectHierarchy(*rig);
    }
}

// Runs the suite's tests once with 0 and once with 3 workers, which have to give the same results.
INSTANTIATE_TEST_SUITE_P(Workers, AnimatorWorkersTest, ::testing::Values(0, 3));

// Checks that the class's global state appears with InitializeClass and is gone after
// CleanupClass: the name tables, the animation interface and the manager.
TEST_F(AnimatorTest, TheClassMakesTheHumanNamesAndItsCleanUpDropsThem)
{
    EXPECT_EQ(GetHumanBoneNames().size(), static_cast<size_t>(kHumanBoneNameCount));
    EXPECT_EQ(GetHumanMuscleNames().size(), static_cast<size_t>(kHumanMuscleNameCount));
    EXPECT_NE(GetIAnimation(), nullptr);
    Animator::CleanupClass();
    EXPECT_TRUE(GetHumanBoneNames().empty());
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetAnimatorManager(), nullptr);
    // TearDown cleans the class up again and destroys objects before that, so the class has to be
    // initialised when the test ends.
    Animator::InitializeClass();
}

// The scaled list has no holes: each Animator knows its own slot, and a removal fills the gap from
// the end. With slots 0, 1, 2, removing slot 1 puts the third Animator there, and its stored index
// has to change from 2 to 1.
TEST_F(AnimatorTest, RemovingTheMiddleAnimatorMovesTheLastIntoItsSlot)
{
    GameObject* b = MakeGameObjectWithTransform("B");
    GameObject* c = MakeGameObjectWithTransform("C");
    Animator* first = AddAnimator(root);
    Animator* second = AddAnimator(b);
    Animator* third = AddAnimator(c);
    AnimatorManager& manager = *GetAnimatorManager();
    ASSERT_EQ(manager.GetScaledList().size(), 3u);
    manager.Remove(*second);
    // An index of -1 means that the Animator is not in that list.
    EXPECT_EQ(second->m_ScaledListIndex, -1);
    EXPECT_EQ(third->m_ScaledListIndex, 1);
    EXPECT_EQ(manager.GetScaledList()[1], third);
    // The one removed is now itself the last, so nothing has to move into its slot and the first
    // keeps slot 0.
    manager.Remove(*third);
    EXPECT_EQ(manager.GetScaledList().size(), 1u);
    EXPECT_EQ(manager.GetScaledList()[0], first);

    // Update mode 1 awaked again: the physics list.
    first->SetUpdateMode(Animator::kUpdateAnimatePhysics);
    // Awaking again takes the Animator out of the list of its old mode and puts it into that of
    // the new one. The other two are already removed, so the scaled list ends up empty.
    first->AwakeAfterLoad(0);
    EXPECT_EQ(first->m_ScaledListIndex, -1);
    EXPECT_EQ(first->m_PhysicsListIndex, 0);
    EXPECT_TRUE(manager.GetScaledList().empty());
}

// Flags 3 copy position and rotation from the transform into m_AvatarX, and flag 8 copies the
// scale. The transform's scale is 2 from the start, so an s.x still at 1 after the first call
// shows that the scale was left alone.
TEST_F(AnimatorTest, TransformChangedWithFlags3TakesPositionAndRotationNotScale)
{
    Animator* animator = AddAnimator(root);
    ASSERT_TRUE(animator->IsBound());
    Transform& transform = TransformOf(root);
    transform.SetPosition(Vector3f(1, 2, 3));
    // A unit quaternion, as 0.36 + 0.64 = 1, so it can be read back without a change from
    // normalising.
    transform.SetRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    velarin::math::xform& avatarX = animator->GetEvaluationSet().runtimeState->m_AvatarX;
    // Put back to the default, in case the setters above have already told the Animator; what is
    // read afterwards comes from the explicit calls.
    avatarX = velarin::math::xform();
    animator->TransformChanged(3);
    EXPECT_FLOAT_EQ(avatarX.t.x, 1.0f);
    EXPECT_FLOAT_EQ(avatarX.t.z, 3.0f);
    // The fourth component is fixed rather than taken from the transform: 0 for the position, and
    // 1 for the scale further down.
    EXPECT_EQ(avatarX.t.w, 0.0f);
    EXPECT_NEAR(avatarX.q.y, 0.6f, 1e-6f);
    EXPECT_EQ(avatarX.s.x, 1.0f);
    animator->TransformChanged(8);
    EXPECT_FLOAT_EQ(avatarX.s.x, 2.0f);
    EXPECT_EQ(avatarX.s.w, 1.0f);
}

// After each message the evaluation set has to be gone at once, and the next EvaluateAnimators has
// to build a new one and evaluate with it in the same call.
TEST_F(AnimatorTest, AModificationMessageReleasesTheSetAndTheNextPassRebinds)
{
    for (const MessageIdentifier* message : {&kDidModifyAvatar, &kDidModifyAnimatorController, &kDidModifyMotion})
    {
        SCOPED_TRACE(message->messageName);
        Animator* animator = AddAnimator(root);
        // Asked without a rebind, here and below, so that the question itself cannot restore the
        // set and hide the release.
        ASSERT_TRUE(animator->IsBoundNoRebind());
        MessageData none;
        root->SendMessage(*message, none);
        EXPECT_FALSE(animator->IsBoundNoRebind());
        EXPECT_EQ(animator->GetEvaluationSet().runtimeState, nullptr);
        Animator* list[] = {animator};
        // The two flags choose the passes: the first advances the state machine and samples the
        // clip, the second writes the transforms. With both true this is a whole frame.
        EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
        EXPECT_TRUE(animator->IsBoundNoRebind());
        // The new set starts the clip at 0, so one step of 0.1 gives x = 2 * 0.1 = 0.2.
        EXPECT_NEAR(Arm().x, 0.2f, 1e-5f);
        // Destroyed so that the next round has one Animator on the root again; the arm is moved
        // away so that the next 0.2 has to be written afresh.
        DestroyObjectImmediate(animator);
        TransformOf(arm).SetLocalPosition(Vector3f(9, 9, 9));
    }
}

TEST_F(AnimatorTest, AnAnimatorWithoutAvatarBindsWithTheDefaultConstant)
{
    Animator* animator = AddAnimator(root);
    ASSERT_TRUE(animator->IsBound());
    const AnimatorEvaluationSet& set = animator->GetEvaluationSet();
    // The set made this constant for itself, as there is no avatar asset to borrow one from.
    EXPECT_TRUE(set.ownsDefaultAvatar);
    ASSERT_NE(set.avatarConstant, nullptr);
    // -1 stands for no root-motion bone, which is why the generic Animators of this fixture do not
    // move their own object by root motion.
    EXPECT_EQ(set.avatarConstant->m_RootMotionBoneIndex, -1);
    EXPECT_TRUE(set.avatarConstant->m_AvatarSkeleton.IsNull());
}

// Culling leaves out the second pass, not the first: the clip time goes on to 0.25 while the arm
// keeps (9, 9, 9).
TEST_F(AnimatorTest, CulledWithoutRenderersTheFirstPassRunsAndNothingIsWritten)
{
    Animator* animator = AddAnimator(root, Animator::kCullBasedOnRenderers);
    ASSERT_TRUE(animator->IsBound());
    EXPECT_FALSE(animator->IsVisible());
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.25f, true, true, 0.25f);
    EXPECT_EQ(Arm(), Vector3f(9, 9, 9));
    // The state machine advanced all the same.
    const velarin::ControllerScratch& scratch = *animator->GetEvaluationSet().scratch->m_ControllerScratch;
    ASSERT_EQ(scratch.m_EvaluatedClipCount, 1u);
    EXPECT_NEAR(scratch.m_EvaluatedClips[0].m_CurrentTime, 0.25f, 1e-5f);
    // Still set although time has passed, as the values were never written back.
    EXPECT_TRUE(animator->GetEvaluationSet().runtimeState->m_FirstEval);
}

TEST_F(AnimatorTest, ARendererDestroyedWhileTheOnlyVisibleOneMakesTheAnimatorInvisible)
{
    // Only this test needs the renderer classes, so they are added to the SetUp's registrations
    // here and have to be run before the first renderer is produced.
    AddClassRegistration(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    auto* renderer =
        static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->Reset();
    // The renderer is in the hierarchy before the Animator is added, and the Animator finds it
    // there when it comes to life.
    arm->AddComponentInternal(renderer);
    Animator* animator = AddAnimator(root, Animator::kCullBasedOnRenderers);
    ASSERT_EQ(animator->GetRenderers().size(), 1u);
    // The flag keeps its value until a renderer reports.
    renderer->BecameInvisible();
    EXPECT_FALSE(animator->IsVisible());
    renderer->BecameVisible();
    EXPECT_TRUE(animator->IsVisible());
    // Destroyed while it counts as visible and without a BecameInvisible call, so the Animator has
    // to take back that visibility itself when the renderer leaves its list.
    DestroyObjectImmediate(renderer);
    EXPECT_TRUE(animator->GetRenderers().empty());
    EXPECT_FALSE(animator->IsVisible());
}

TEST_F(AnimatorTest, ABatchWithoutBoundAnimatorsBeginsEmptyGroups)
{
    Animator* animator = AddAnimator(root);
    // The controller is taken away before the set is released, so that nothing is left to bind and
    // IsBound cannot build the set again.
    animator->SetController(0);
    animator->ReleaseEvaluationSet();
    ASSERT_FALSE(animator->IsBound());
    Animator* list[] = {animator};
    // The counter runs on over calls, so it is reset just before the one to be measured.
    ResetAnimatorJobGroupCount();
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    // One group for the first pass, then 3 + 2 * 0 + 1 for the second, as a batch without a bound
    // Animator has no layers. The groups are begun even when they are empty.
    EXPECT_EQ(GetAnimatorJobGroupCount(), 1 + 3 + 1);
    EXPECT_EQ(Arm(), Vector3f(9, 9, 9));
}

TEST_F(AnimatorTest, TheSecondPassBeginsThreePlusTwoLayersPlusOneGroups)
{
    Animator* animator = AddAnimator(root);
    Animator* list[] = {animator};
    ResetAnimatorJobGroupCount();
    EvaluateAnimators(list, 1, 0.1f, false, true, 0.1f);
    // The controller has one layer, so the second pass alone begins 3 + 2 + 1 = 6 groups.
    EXPECT_EQ(GetAnimatorJobGroupCount(), 3 + 2 * 1 + 1);
}

// Runs the two passes in separate calls to see which of them writes what: the root's curve after
// the first, the arm's in the second.
TEST_F(AnimatorTest, WithoutRootMotionTheRootCurvesAreWrittenAfterTheFirstPass)
{
    // Replaces the fixture's controller before AddAnimator reads the member.
    controller = MakeController(true);
    Animator* animator = AddAnimator(root);
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.5f, true, false, 0.5f);
    EXPECT_NEAR(TransformOf(root).GetLocalPosition().y, 0.5f, 1e-5f);
    // The second pass writes the other transforms, not the root again.
    TransformOf(root).SetLocalPosition(Vector3f(0, 0, 0));
    // Evaluates no first pass, so the clip stays at 0.5 and the arm gets x = 2 * 0.5 = 1. Had the
    // state machine advanced again, it would be 2.
    EvaluateAnimators(list, 1, 0.5f, false, true, 0.5f);
    EXPECT_EQ(TransformOf(root).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_NEAR(Arm().x, 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, TheWriteBacksNotificationsReachTheTransformsBelowTheAnimatorNotItsOwn)
{
    // A rigid body on the Animator's object, told that its Transform moved, would go back to it.
    auto* onRoot =
        static_cast<MoveConsumer*>(Object::Produce(MoveConsumer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* onArm =
        static_cast<MoveConsumer*>(Object::Produce(MoveConsumer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    root->AddComponentInternal(onRoot);
    arm->AddComponentInternal(onArm);
    root->UpdateSupportedMessages();
    arm->UpdateSupportedMessages();
    Animator* animator = AddAnimator(root);
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    EXPECT_EQ(onRoot->changes, 0);
    // One notice for the whole write-back, although three curves drive the arm's position.
    EXPECT_EQ(onArm->changes, 1);
    EXPECT_NEAR(Arm().x, 0.2f, 1e-5f);
}

// Clip events belong to the first pass, so they fire for an invisible Animator too. Adding an
// event to the clip releases the set, and the rebind starts the clip again at 0.
TEST_F(AnimatorTest, ClipEventsFireWhileCulledAndAnEventAddedLaterFiresAfterTheRebind)
{
    MonoBehaviour* script = AddScript<AnimatorListener>(root);
    ASSERT_NE(script, nullptr);
    root->UpdateSupportedMessages();
    auto* listener = static_cast<AnimatorListener*>(script->GetInstance());
    // Culled by renderers and without any: invisible, so only the first pass runs.
    Animator* animator = AddAnimator(root, Animator::kCullBasedOnRenderers);
    ASSERT_FALSE(animator->IsVisible());
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.25f, true, true, 0.25f);
    EXPECT_EQ(listener->steps, 0);
    const RuntimeAnimatorController::ClipList clips = controller->CopyClipList();
    AnimationEvent step;
    // Lies between the first and the second step of 0.25 after the rebind. If the clip went on
    // from its old time, the next call would run from 0.25 to 0.5 and fire the event one call too
    // early.
    step.time = 0.4f;
    step.functionName = "Step";
    clips[0].Resolve()->AddEvent(step);
    // The clip told its users: the set went and the next pass binds again, with the event.
    EXPECT_FALSE(animator->IsBoundNoRebind());
    EvaluateAnimators(list, 1, 0.25f, true, true, 0.25f);
    EXPECT_EQ(listener->steps, 0); // clip time 0 to 0.25 after the rebind
    EvaluateAnimators(list, 1, 0.25f, true, true, 0.25f);
    // This step runs from 0.25 to 0.5 and passes 0.4 once.
    EXPECT_EQ(listener->steps, 1);
    EXPECT_EQ(Arm(), Vector3f(9, 9, 9)); // culled: nothing written
}

// Once the first evaluation is behind it, an immediate evaluation only writes the last values
// again, and time stands still.
TEST_F(AnimatorTest, ImmediateEvaluationAfterTheFirstRunsOnlyTheSecondPass)
{
    Animator* animator = AddAnimator(root);
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    ASSERT_FALSE(animator->GetEvaluationSet().runtimeState->m_FirstEval);
    // Moved away so that the 0.2 found below must have been written by the immediate evaluation.
    TransformOf(arm).SetLocalPosition(Vector3f(9, 9, 9));
    ResetAnimatorJobGroupCount();
    EvaluateAnimatorImmediately(*animator);
    // The same 6 groups as for a second pass alone with one layer; a first pass would have added
    // one more.
    EXPECT_EQ(GetAnimatorJobGroupCount(), 3 + 2 * 1 + 1);
    // The values of the last first pass are written again; the state machine did not advance.
    EXPECT_NEAR(Arm().x, 0.2f, 1e-5f);
    const velarin::ControllerScratch& scratch = *animator->GetEvaluationSet().scratch->m_ControllerScratch;
    EXPECT_NEAR(scratch.m_EvaluatedClips[0].m_CurrentTime, 0.1f, 1e-5f);
}

// An avatar whose root-motion node is the arm, so the Animator has root motion.
class RootMotionTest : public AnimatorTest
{
  protected:
    // Builds a skeleton of two nodes by hand, the arm below the root, and takes it into an avatar
    // without a human. The pieces come from the avatar's allocator, so they belong to the avatar.
    void SetUp() override
    {
        AnimatorTest::SetUp();
        using namespace velarin;
        avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        memory::Allocator& a = avatar->GetAllocator();
        Skeleton* skeleton = memory::New<Skeleton>(a);
        skeleton->m_Count = 2;
        Node* nodes = memory::NewArray<Node>(a, 2);
        // Parents are given by index and -1 marks the top: node 0 is the root, node 1 the arm
        // below it.
        nodes[0].m_ParentId = -1;
        nodes[1].m_ParentId = 0;
        skeleton->m_Node = nodes;
        uint32_t* ids = memory::NewArray<uint32_t>(a, 2);
        ids[0] = 0;
        // The hash of the transform's path, which ties node 1 to the object named "Arm".
        ids[1] = Crc("Arm");
        skeleton->m_ID = ids;
        SkeletonPose* pose = NewSkeletonPose(skeleton, a);
        SkeletonPose* defaults = NewSkeletonPose(skeleton, a);
        // The null is the absent human, and the 1 is the index of the root-motion node, here the
        // arm. The default constant has -1 in that place.
        avatar->SetAvatarConstant(BuildAvatarConstant(skeleton, pose, defaults, nullptr, skeleton, 1, math::xform(), a),
                                  4096);
    }

    // Differs from AddAnimator in the avatar, which is set before AwakeAfterLoad so that the first
    // binding already uses it and has root motion.
    Animator* AddRootMotionAnimator()
    {
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        root->AddComponentInternal(animator);
        animator->SetAvatar(avatar->GetInstanceID());
        animator->SetController(controller->GetInstanceID());
        animator->AwakeAfterLoad(0);
        return animator;
    }

    Avatar* avatar = nullptr;
};

// A generic clip whose motion curves walk along z at kWalkSpeed (no heading change): a muscle-type binding for
// each motion curve, streamed "MotionT.z" then the constants "MotionT.x" and "MotionQ.w" (a clip names its
// motion by the first slot).
constexpr float kWalkSpeed = 0.5f;

// Makes a clip without transform curves: its three curves are motion values bound by slot name,
// which the Animator turns into a movement of its own object.
AnimatorController* MakeWalkingController()
{
    using namespace velarin_test;
    auto* clip =
        static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->Reset();
    clip->CreateCompiledClip(4096);
    // Slot + 2 is streamed as z = 0.5t, while + 0 (x) stays 0 and + 6 (the quaternion's w) stays
    // 1, which is no turn.
    velarin::ClipMuscleConstant* built = MuscleClipBuilder(0.0f, kClipLength)
                                             .Streamed(velarin::kClipMotionSlot + 2, 0.0f, 0.0f, kWalkSpeed, 0.0f)
                                             .Constant(velarin::kClipMotionSlot + 0, 0.0f)
                                             .Constant(velarin::kClipMotionSlot + 6, 1.0f)
                                             .Build(clip->GetClipAllocator());
    velarin::ClipMuscleConstant& constant = *clip->GetCompiledClip();
    // Copies the built constant over the one the clip already owns. Whatever it points to was
    // built in the clip's allocator, so it lives as long as the clip does.
    constant = *built;
    // The motion's end position, 0.5 * 4 = 2 along z, which agrees with the streamed curve at the
    // clip's end. It has to be set after the assignment above, which would overwrite it.
    constant.m_MotionStopX.t = velarin::math::Float4(0.0f, 0.0f, kWalkSpeed * kClipLength, 0.0f);
    // The same order as the curves in the clip, streamed before constant, because bindings are
    // matched to curves by position.
    for (int slot : {velarin::kClipMotionSlot + 2, velarin::kClipMotionSlot + 0, velarin::kClipMotionSlot + 6})
    {
        const char* name = velarin::ClipCurveSlotName(slot);
        clip->GetBindingConstant().genericBindings.push_back(
            Curve(kGenericBindingAnimatorClassID, Crc(name), kGenericBindingMuscleType, 0, ""));
    }
    return MakeOneStateController(clip);
}

// The motion's delta is expressed in the object's own space and has to be turned by its rotation
// before it is added to the position.
TEST_F(RootMotionTest, AGenericClipsMotionCurvesMoveTheTransformByTheirDelta)
{
    controller = MakeWalkingController();
    Animator* animator = AddRootMotionAnimator();
    ASSERT_TRUE(animator->IsBound());
    TransformOf(root).SetPosition(Vector3f(1, 0, 0));
    // Turned a quarter about y: the delta along the clip's z goes along the world's x.
    TransformOf(root).SetRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    // Carries the position and rotation just set into m_AvatarX (flags 3), from which the root
    // motion goes on.
    animator->TransformChanged(3);
    Animator* list[] = {animator};
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(frame);
        EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
        EXPECT_NEAR(animator->GetRootMotionDeltaPosition().x, kWalkSpeed * 0.1f, 1e-5f);
        EXPECT_NEAR(animator->GetRootMotionDeltaPosition().z, 0.0f, 1e-5f);
        // Steps of 0.5 * 0.1 = 0.05 add up from x = 1: 1.05 after the first frame and 1.2 after
        // the fourth.
        EXPECT_NEAR(TransformOf(root).GetPosition().x, 1.0f + kWalkSpeed * 0.1f * static_cast<float>(frame + 1), 1e-4f);
        EXPECT_NEAR(TransformOf(root).GetPosition().z, 0.0f, 1e-4f);
    }
    // The heading is the object's own: the motion turned nothing.
    EXPECT_NEAR(TransformOf(root).GetRotation().y, std::sqrt(0.5f), 1e-5f);
}

// Humanoid Animators on the synthetic humanoid: controllers whose layers have or lack the IK pass.
class HumanoidIKTest : public AnimatorTest
{
  protected:
    // Takes over the synthetic humanoid, built in the avatar's allocator, as the avatar's
    // constant. A fatal failure here keeps the test body from running, so the tests can rely on a
    // human avatar.
    void SetUp() override
    {
        AnimatorTest::SetUp();
        avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        const content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(avatar->GetAllocator());
        ASSERT_NE(humanoid.constant, nullptr);
        avatar->SetAvatarConstant(humanoid.constant, humanoid.size);
        ASSERT_TRUE(avatar->IsHuman());
    }

    // One layer per entry (its IK pass as given), each over a state machine of its own playing the clip.
    AnimatorController* MakeLayeredController(std::initializer_list<bool> ikPasses)
    {
        using namespace velarin;
        // Starts from the ordinary controller to get its clip, then replaces the constant and the
        // clip list and awakes the controller again so that both take effect.
        AnimatorController* made = MakeController();
        const RuntimeAnimatorController::ClipList one = made->CopyClipList();
        memory::Allocator& a = made->GetAllocator();
        // No parameters: the constant has length 0, and the defaults match it.
        ValueArrayConstant* parameters = MakeValueArrayConstant(0, kFloatType, a);
        ValueArray* defaults = MakeValueArray(*parameters, a);
        std::vector<StateMachineConstant*> machines;
        std::vector<LayerConstant*> layers;
        RuntimeAnimatorController::ClipList clips;
        for (bool ik : ikPasses)
        {
            BlendTreeConstant* tree = CreateSingleClipBlendTree(0x5678, a);
            StateConstant* state =
                CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &tree, 1, 11, 12, 13, true, a);
            machines.push_back(CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, a));
            // Layer and machine are made in step and the size is read before the push, so layer 0
            // uses machine 0, layer 1 machine 1, and so on.
            LayerConstant* layer = CreateLayerConstant(static_cast<uint32_t>(layers.size()), 0, a);
            FullHumanPoseMask(layer->m_BodyMask);
            layer->m_IKPass = ik;
            layers.push_back(layer);
            // The one clip is listed once per layer, so the list is as long as there are layers.
            clips.push_back(one[0]);
        }
        made->SetControllerConstant(BuildControllerConstant(static_cast<uint32_t>(layers.size()), layers.data(),
                                                            static_cast<uint32_t>(machines.size()), machines.data(),
                                                            parameters, defaults, a),
                                    4096);
        made->SetAnimationClips(clips);
        made->AwakeAfterLoad(0);
        return made;
    }

    // A humanoid Animator on a new object with an "OnAnimatorIK" listener.
    Animator* AddHumanoid(const char* name, AnimatorController& layered, AnimatorListener** listener)
    {
        GameObject* owner = MakeGameObjectWithTransform(name);
        MonoBehaviour* script = AddScript<AnimatorListener>(owner);
        owner->UpdateSupportedMessages();
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        owner->AddComponentInternal(animator);
        animator->SetAvatar(avatar->GetInstanceID());
        animator->SetController(layered.GetInstanceID());
        animator->AwakeAfterLoad(0);
        *listener = script != nullptr ? static_cast<AnimatorListener*>(script->GetInstance()) : nullptr;
        return animator;
    }

    Avatar* avatar = nullptr;
};

TEST_F(HumanoidIKTest, OnAnimatorIKGoesOnlyToTheLayersEachAnimatorHasWithTheIKPass)
{
    AnimatorListener* twoLayers = nullptr;
    AnimatorListener* oneLayer = nullptr;
    // Layer 0 lacks the IK pass and layer 1 has it, so only a call for layer 1 may arrive.
    Animator* a = AddHumanoid("Two Layers", *MakeLayeredController({false, true}), &twoLayers);
    Animator* b = AddHumanoid("One Layer", *MakeLayeredController({true}), &oneLayer);
    ASSERT_TRUE(a->IsBound());
    ASSERT_TRUE(b->IsBound());
    ASSERT_NE(twoLayers, nullptr);
    ASSERT_NE(oneLayer, nullptr);
    // The generic Animator of the fixture has no human: it gets its write-back in the last wave only.
    Animator* generic = AddAnimator(root);
    // The generic Animator stands between the humanoids, so the batch has to pass over it and
    // still reach the one behind.
    Animator* list[] = {a, generic, b};
    ResetAnimatorJobGroupCount();
    EvaluateAnimators(list, 3, 0.1f, false, true, 0.1f);
    // The groups follow the largest layer count in the batch, not the sum: two layers give 3 + 4 +
    // 1 = 8, although the other Animators have one layer each.
    EXPECT_EQ(GetAnimatorJobGroupCount(), 3 + 2 * 2 + 1);
    EXPECT_EQ(twoLayers->layers, std::vector<int>({1}));
    EXPECT_EQ(oneLayer->layers, std::vector<int>({0}));
    EXPECT_NEAR(Arm().x, 0.0f, 1e-5f); // the generic one written back, at clip time 0
    EXPECT_FALSE(a->GetEvaluationSet().runtimeState->m_FirstEval);
    // A whole frame: again one call per IK layer, and the generic Animator follows its clip.
    EvaluateAnimators(list, 3, 0.1f, true, true, 0.1f);
    // The listeners keep what they heard, so one more entry per list means exactly one more call.
    EXPECT_EQ(twoLayers->layers, std::vector<int>({1, 1}));
    EXPECT_EQ(oneLayer->layers, std::vector<int>({0, 0}));
    // 2 * 0.1: the earlier call without a first pass had not advanced the clip.
    EXPECT_NEAR(Arm().x, 0.2f, 1e-5f);
}

TEST_F(RootMotionTest, WithoutAConsumerTheTransformTakesTheAvatarTransform)
{
    Animator* animator = AddRootMotionAnimator();
    ASSERT_TRUE(animator->IsBound());
    // Root motion is on: the binding gave the frame's result a motion frame.
    ASSERT_NE(animator->GetEvaluationSet().frameResult->m_MotionFrame, nullptr);
    velarin::math::xform& avatarX = animator->GetEvaluationSet().runtimeState->m_AvatarX;
    // Planted without telling the transform, which is still at the origin, so an x of 3 on the
    // object can only have come from m_AvatarX.
    avatarX.t = velarin::math::Float4(3, 0, 0, 0);
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    EXPECT_EQ(TransformOf(root).GetPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(avatarX.t.x, 3.0f);
}

TEST_F(RootMotionTest, AConsumerOfTheBuiltinMoveLeavesTheTransformToItselfAndTheReadBackFollows)
{
    auto* consumer =
        static_cast<MoveConsumer*>(Object::Produce(MoveConsumer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    root->AddComponentInternal(consumer);
    Animator* animator = AddRootMotionAnimator();
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    // A second frame, to see that the consumer is asked once per evaluation and still keeps the
    // object at its own place.
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    EXPECT_EQ(consumer->moves, 2);
    EXPECT_EQ(TransformOf(root).GetPosition(), Vector3f(5, 0, 0));
    const velarin::math::xform& avatarX = animator->GetEvaluationSet().runtimeState->m_AvatarX;
    // After the move the Animator takes the transform's place back into m_AvatarX, so the next
    // frame starts from where the consumer left the object.
    EXPECT_EQ(avatarX.t.x, 5.0f);

    // With root motion off nothing is sent and the object stays.
    animator->SetApplyRootMotion(false);
    // A place that differs from both the consumer's 5 and the origin, so any write to the object
    // would show.
    TransformOf(root).SetPosition(Vector3f(1, 0, 0));
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    EXPECT_EQ(consumer->moves, 2);
    EXPECT_EQ(TransformOf(root).GetPosition(), Vector3f(1, 0, 0));
}

TEST_F(RootMotionTest, AScriptAnsweringOnAnimatorMoveGetsItAndTheAnimatorAppliesNothing)
{
    MonoBehaviour* script = AddScript<Mover>(root);
    ASSERT_NE(script, nullptr);
    root->UpdateSupportedMessages();
    Animator* animator = AddRootMotionAnimator();
    velarin::math::xform& avatarX = animator->GetEvaluationSet().runtimeState->m_AvatarX;
    // Would move the object to x = 3 if the Animator applied its own transform; the script's
    // answer has to prevent that.
    avatarX.t = velarin::math::Float4(3, 0, 0, 0);
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    auto* mover = static_cast<Mover*>(script->GetInstance());
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->moves, 1);
    EXPECT_EQ(TransformOf(root).GetPosition(), Vector3f(0, 0, 0));
    // The read-back takes the object's place.
    EXPECT_EQ(avatarX.t.x, 0.0f);
}

// A frame without time still runs both passes but does not count as the first evaluation; the flag
// falls with the first frame that has a delta above 0.
TEST_F(AnimatorTest, DeltaTimeZeroKeepsTheFirstEvaluationFlag)
{
    Animator* animator = AddAnimator(root);
    Animator* list[] = {animator};
    EvaluateAnimators(list, 1, 0.0f, true, true, 0.0f);
    EXPECT_TRUE(animator->GetEvaluationSet().runtimeState->m_FirstEval);
    EvaluateAnimators(list, 1, 0.1f, true, true, 0.1f);
    EXPECT_FALSE(animator->GetEvaluationSet().runtimeState->m_FirstEval);
}
} // namespace

// The Animator's recorder and playback and its match target, switched on through the Animator's own
// operations (the program never does): the recorder's ring and search, captures through the player loop, the
// state blob's 64-bit layout byte by byte and its copies, seeking and replaying, the packed runtime state's
// release; the match-target step's fraction, interruptions and refusals.

#include "Platform/Clock/ManualClock.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorEvaluation.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Velarin/ControllerMemory.h"
#include "Runtime/Animation/Velarin/StateBlob.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Animation/Animator/AnimatorTestSupport.h"
#include "Tests/Animation/Binding/BindingTestSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Animation/Velarin/ClipFixture.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tools/ContentBuilder/Samples/SyntheticHumanoid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace bindingtest;
using namespace velarin;

// Matched as a part of a console line, so text around it does not matter.
constexpr const char* kFrameAllocationWarning = "Could not record Animator. Frame allocation has failed.";

// Counts lines that contain the text, not occurrences: a line holding it twice still counts once.
int CountLines(const std::vector<std::string>& lines, const char* text)
{
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != l.npos; }));
}

// --- The recorder on its own -------------------------------------------------------------------------------

class AvatarPlaybackTest : public ::testing::Test
{
  protected:
    // The order of these members matters: state is created from heap, so heap comes first. The
    // destructor's body gives state back while heap still exists, since members are destroyed
    // after the body.
    memory::VelarinAllocator heap{kMemAnimation};
    AvatarRuntimeState* state = CreateAvatarRuntimeState(heap);
    AvatarPlayback playback{kMemAnimation};
    ~AvatarPlaybackTest() override { DestroyAvatarRuntimeState(state, heap); }

    // Times in storage order, not in order of capture: once a ring has wrapped, the newest frame
    // stands before the oldest.
    std::vector<float> Times() const
    {
        std::vector<float> times;
        for (const RecordedFrame& frame : playback.GetFrames())
            times.push_back(frame.time);
        return times;
    }
};

TEST_F(AvatarPlaybackTest, ARingOfThreeKeepsTheLastThreeOfFiveFrames)
{
    // A positive capacity makes that many slots at once, while the capacity 0 used in later tests
    // starts with no frames and grows by one with each capture.
    playback.SetCapacity(3);
    // The ring's slots exist before the first capture, without blobs.
    ASSERT_EQ(playback.GetFrames().size(), 3u);
    for (const RecordedFrame& frame : playback.GetFrames())
        EXPECT_EQ(frame.stateBlob, nullptr);
    // RecordFrame takes a time step, not a time. The first frame gets time 0 and each later one
    // adds its step, so the five are 0, 0.25, 0.5, 0.75 and 1.0.
    for (int i = 0; i < 5; ++i)
        playback.RecordFrame(0.25f, *state);
    // Frames four and five overwrite slots 0 and 1, which leaves 0.5 in slot 2 as the oldest.
    // Hence first is 2, and last and cursor are both 1.
    EXPECT_EQ(Times(), (std::vector<float>{0.75f, 1.0f, 0.5f}));
    EXPECT_EQ(playback.GetFirst(), 2);
    EXPECT_EQ(playback.GetLast(), 1);
    EXPECT_EQ(playback.GetCursor(), 1);
    for (const RecordedFrame& frame : playback.GetFrames())
        EXPECT_NE(frame.stateBlob, nullptr);
    EXPECT_EQ(playback.NewestFrameTime(), 1.0f);
}

TEST_F(AvatarPlaybackTest, FindFrameTakesTheLastFrameAtOrBeforeTheTime)
{
    playback.SetCapacity(0);
    for (int i = 0; i < 3; ++i)
        playback.RecordFrame(0.25f, *state);
    struct Case
    {
        // The time to look for, the index the cursor should land on and the time of the frame
        // found.
        float time;
        int cursor;
        float found;
    };
    // The frames lie at 0, 0.25 and 0.5. A time before the first frame gives the first, one past
    // the end the last. The cases share one recorder and move the cursor 1, 2, 0, 2, so the search
    // has to work in both directions from wherever the cursor stands.
    for (const Case c : {Case{0.3f, 1, 0.25f}, Case{0.5f, 2, 0.5f}, Case{-1.0f, 0, 0.0f}, Case{5.0f, 2, 0.5f}})
    {
        // No frame has this time, so a result that was never written would be noticed.
        float found = -7.0f;
        EXPECT_EQ(playback.FindFrame(c.time, found), playback.GetFrames()[c.cursor].stateBlob) << c.time;
        EXPECT_EQ(found, c.found) << c.time;
        EXPECT_EQ(playback.GetCursor(), c.cursor) << c.time;
        EXPECT_EQ(playback.CursorFrameTime(), c.found) << c.time;
    }
}

TEST_F(AvatarPlaybackTest, OfTwoFramesWithOneTimeTheLaterIsFound)
{
    playback.SetCapacity(0);
    playback.RecordFrame(0.0f, *state);
    playback.RecordFrame(0.25f, *state);
    // A step of 0 repeats the time of the frame before it, as happens when time stands still
    // during a capture.
    playback.RecordFrame(0.0f, *state);
    ASSERT_EQ(Times(), (std::vector<float>{0.0f, 0.25f, 0.25f}));
    float found = 0.0f;
    // The frame found is the one captured last at that time, so a seek gets the most recent state
    // and not the one it replaced.
    EXPECT_EQ(playback.FindFrame(0.25f, found), playback.GetFrames()[2].stateBlob);
    EXPECT_EQ(playback.GetCursor(), 2);
}

TEST_F(AvatarPlaybackTest, UnboundedCapturesAfterABackwardSeekAppendAndNameTheNewFrame)
{
    playback.SetCapacity(0);
    for (int i = 0; i < 3; ++i)
        playback.RecordFrame(0.25f, *state);
    float found = 0.0f;
    // 0.1 lies between the frames of 0 and 0.25, so the cursor goes back to frame 0.
    playback.FindFrame(0.1f, found);
    ASSERT_EQ(playback.GetCursor(), 0);
    // The new time is counted from the cursor's frame, not from the newest: 0 + 0.25 = 0.25.
    // Without a ring size nothing is overwritten, so the frame is appended at index 3 and the
    // times are no longer ascending.
    playback.RecordFrame(0.25f, *state);
    EXPECT_EQ(Times(), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.25f}));
    EXPECT_EQ(playback.GetCursor(), 3);
    EXPECT_EQ(playback.GetLast(), 3);
    // Newest means captured last, not latest in time: frame 2 still holds 0.5.
    EXPECT_EQ(playback.NewestFrameTime(), 0.25f);
}

TEST_F(AvatarPlaybackTest, WithoutRingEveryCaptureWarnsAndAfterClearNothingIsFound)
{
    std::vector<std::string> lines;
    // The capture writes into this local vector, so it is ended with null before the lines are
    // counted and long before the vector goes.
    CaptureConsoleLines(&lines);
    playback.RecordFrame(0.25f, *state);
    playback.RecordFrame(0.25f, *state);
    CaptureConsoleLines(nullptr);
    // One warning for each refused capture, not one for the recorder's lifetime.
    EXPECT_EQ(CountLines(lines, kFrameAllocationWarning), 2);
    EXPECT_TRUE(playback.GetFrames().empty());
    // -1 stands for no frame; it cannot be mistaken for a recorded time here, since those start at
    // 0.
    EXPECT_EQ(playback.CursorFrameTime(), -1.0f);

    playback.SetCapacity(2);
    playback.RecordFrame(0.25f, *state);
    // Clearing drops the capacity along with the frames, back to -1, which is neither a ring size
    // nor the 0 of an unbounded recorder.
    playback.Clear();
    float found = 3.0f;
    EXPECT_EQ(playback.FindFrame(0.0f, found), nullptr);
    // When there is no frame the output argument is left as it was, so a caller has to test the
    // returned pointer before using the time.
    EXPECT_EQ(found, 3.0f);
    EXPECT_EQ(playback.GetCursor(), -1);
    EXPECT_EQ(playback.GetFirst(), -1);
    EXPECT_EQ(playback.GetLast(), -1);
    EXPECT_EQ(playback.GetCapacity(), -1);
    EXPECT_EQ(playback.NewestFrameTime(), -1.0f);
}

TEST(InPlaceAllocator, PacksBlocksAndRefusesWhatDoesNotFit)
{
    // The buffer itself is 16-aligned, so aligning an address and aligning an offset into the
    // buffer give the same result and the expected pointers can be written as offsets.
    alignas(16) uint8_t buffer[64];
    memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(allocator.Allocate(10, 16), buffer);
    // The first block ends at 10, and the next multiple of 4 is 12. This block ends at 16, so the
    // 32 bytes below need no padding and end at 48.
    EXPECT_EQ(allocator.Allocate(4, 4), buffer + 12);
    EXPECT_EQ(allocator.Allocate(56, 16), nullptr); // 16 + 56 > 64: nothing changes
    EXPECT_EQ(allocator.Allocate(32, 16), buffer + 16);
    // 48 + 17 = 65 is one byte too many, while the next request ends exactly at 64 and fits.
    EXPECT_EQ(allocator.Allocate(17, 1), nullptr);
    EXPECT_EQ(allocator.Allocate(16, 1), buffer + 48);
}

// --- The state blob -----------------------------------------------------------------------------------------

template <class T> void Put(std::vector<uint8_t>& bytes, size_t at, const T& value)
{
    // Copying bytes avoids writing through a misaligned or wrongly typed pointer. The caller has
    // to keep at + sizeof(T) within the vector, and has to name T where the width matters, as with
    // a literal written as uint32_t.
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

TEST(StateBlob, TheLayoutIsTheRecordsOwn64BitFormByteForByte)
{
    // The offsets of the 64-bit records the expected bytes below are laid out by.
    static_assert(sizeof(AvatarRuntimeState) == 192 && offsetof(AvatarRuntimeState, m_AvatarX) == 16 &&
                  offsetof(AvatarRuntimeState, m_Pivot) == 160 && offsetof(AvatarRuntimeState, m_PivotWeight) == 176 &&
                  offsetof(AvatarRuntimeState, m_FirstEval) == 180);
    // A changed record stops the build here, where the reason is plain, instead of failing later
    // at some byte of the comparison.
    static_assert(sizeof(ControllerRuntimeState) == 80 && offsetof(ControllerRuntimeState, m_StateMachineMemory) == 8 &&
                  offsetof(ControllerRuntimeState, m_LayerCount) == 24 &&
                  offsetof(ControllerRuntimeState, m_InteruptedTransitionsBlendingStateArray) == 32 &&
                  offsetof(ControllerRuntimeState, m_LayerWeights) == 48 &&
                  offsetof(ControllerRuntimeState, m_Values) == 64);
    static_assert(sizeof(StateMachineRunState) == 72 && offsetof(StateMachineRunState, m_CurrentStateIndex) == 24 &&
                  offsetof(StateMachineRunState, m_CurrentStatePreviousTime) == 36 &&
                  offsetof(StateMachineRunState, m_InTransition) == 69);
    static_assert(sizeof(LayerTransitionSnapshot) == 72 && offsetof(LayerTransitionSnapshot, m_BlendFactor) == 64);
    static_assert(sizeof(ValueArray) == 144 && offsetof(ValueArray, m_FloatCount) == 48 &&
                  offsetof(ValueArray, m_FloatValues) == 56);

    memory::VelarinAllocator heap(kMemAnimation);
    // The records are separate local variables at unrelated addresses, so the writer has to follow
    // each pointer and lay the targets out one after another.
    AvatarRuntimeState state;
    state.m_AvatarX.t = math::Float4(1, 2, 3, 0);
    state.m_PivotWeight = 0.25f;
    ControllerRuntimeState controller;
    controller.m_StateMachineCount = 1;
    OffsetPtr<StateMachineRunState> machines[1];
    StateMachineRunState run;
    run.m_MotionSetCount = 1;
    float autoWeight = 0.5f;
    run.m_MotionSetAutoWeightArray = &autoWeight;
    run.m_CurrentStateIndex = 7;
    run.m_CurrentStatePreviousTime = 0.375f;
    // The fields set here get values that differ from zero, so that one written to the wrong place
    // is noticed.
    run.m_InTransition = true;
    machines[0] = &run;
    controller.m_StateMachineMemory = machines;
    controller.m_LayerCount = 1;
    LayerTransitionSnapshot snapshot;
    snapshot.m_BlendFactor = 0.125f;
    controller.m_InteruptedTransitionsBlendingStateArray = &snapshot;
    float weight = 1.0f;
    controller.m_LayerWeights = &weight;
    ValueArray values;
    float parameter = 0.75f;
    values.m_FloatCount = 1;
    values.m_FloatValues = &parameter;
    controller.m_Values = &values;
    state.m_ControllerMemory = &controller;

    // The size is the last block's offset 592 plus one 4-byte float. Everything not put below is
    // expected as zero, padding and null pointers included, so the writer must not leave stray
    // bytes in the gaps.
    std::vector<uint8_t> expected(596, 0);
    // An offset pointer stores the distance from its own position to its target. This one lies at
    // offset 0, so the distance equals the target's offset; the others subtract their own
    // position.
    Put<intptr_t>(expected, 0, 192); // the controller state right after the 192 bytes of the avatar state
    Put(expected, 16, state.m_AvatarX);
    Put(expected, 64, state.m_LeftFootX);
    Put(expected, 112, state.m_RightFootX);
    Put(expected, 160, state.m_Pivot);
    Put(expected, 176, 0.25f);
    // This field is not set above, so the 1 is what a newly made state holds.
    Put<uint8_t>(expected, 180, 1); // m_FirstEval
    Put<uint32_t>(expected, 192, 1);
    Put<intptr_t>(expected, 200, 272 - 200); // the pointer array after the 80 bytes of the controller state
    Put<uint32_t>(expected, 216, 1);
    // The run state takes 288 to 360 and its one weight ends at 364, which is rounded up to 368
    // for the 8-aligned snapshot. With 72 bytes that ends at 440, where the layer weights start.
    Put<intptr_t>(expected, 224, 368 - 224); // the snapshots, after the run state and its auto weight
    Put<intptr_t>(expected, 240, 440 - 240); // the layer weights
    // The single layer weight ends at 444, so four bytes of padding come before the values.
    Put<intptr_t>(expected, 256, 448 - 256); // the parameter values, 8-aligned
    Put<intptr_t>(expected, 272, 288 - 272); // entry 0: the run state
    Put<uint32_t>(expected, 288, 1);
    Put<intptr_t>(expected, 296, 360 - 296); // its auto weights
    Put<uint32_t>(expected, 288 + 24, 7);
    Put(expected, 288 + 36, 0.375f);
    Put<uint8_t>(expected, 288 + 69, 1);
    Put(expected, 360, 0.5f);
    Put(expected, 368 + 64, 0.125f); // the snapshot's pointers are null: no blocks
    Put(expected, 440, 1.0f);
    Put<uint32_t>(expected, 448 + 48, 1);
    // 504 is the pointer's own position, 448 + 56, and 592 is the end of the 144-byte value
    // record, 448 + 144.
    Put<intptr_t>(expected, 448 + 56, 592 - 504);
    Put(expected, 592, 0.75f);

    dynamic_array<uint8_t> blob(kMemDynamicArray);
    WriteStateBlob(state, blob);
    // Checked first, because the loop indexes both buffers by the expected size. Going byte by
    // byte, a failure names the offset that differs.
    ASSERT_EQ(blob.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(blob[i], expected[i]) << "byte " << i;
}

// --- The Animator -------------------------------------------------------------------------------------------

class AnimatorRecorderTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        // The base fixture and the class registrations come first, since the game objects made
        // below are produced through them.
        BindingTest::SetUp();
        RegisterAnimatorClassesForTest();
        StartAnimatorTestMessagesAndJobs(0);
        root = MakeGameObjectWithTransform("Character");
        arm = MakeGameObjectWithTransform("Arm", &TransformOf(root));
    }
    void TearDown() override
    {
        // Undone from the end: objects and jobs stop while the base fixture's set-up still stands.
        StopAnimatorTestObjectsAndJobs();
        BindingTest::TearDown();
        ClearRegisteredMessageForwarders();
    }

    // A one-state controller playing the arm's position (2t, 1, -t) for 4 seconds, looping.
    AnimatorController* MakeController(velarin::ControllerConstant* (*build)(memory::Allocator&) = nullptr)
    {
        using namespace velarin_test;
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->Reset();
        ClipMuscleConstant* constant = clip->CreateCompiledClip(1024);
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = 4.0f;
        ClipParts parts;
        // Each entry is a curve index followed by coefficients whose last two are the slope and
        // the constant: 2, 0 is 2t, then 0, 1 is 1, and -1, 0 is -t. The empty frame at 1e30
        // closes the stream far beyond the 4 s stop, so these polynomials hold for the whole clip.
        parts.stream = StreamWords(
            {StreamFrame{0.0f, {{0, 0, 0, 2, 0}, {1, 0, 0, 0, 1}, {2, 0, 0, -1, 0}}}, StreamFrame{1e30f, {}}});
        // Has to agree with the three curve indices above, the x, y and z of the arm's position.
        parts.streamedCurves = 3;
        constant->m_Clip = MakeClip(clip->GetClipAllocator(), parts);
        clip->GetBindingConstant().genericBindings.push_back(TransformCurve("Arm", 1));
        auto* made = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        // A build function given by the caller replaces the one-state constant. Either way the
        // constant is made in the controller's own allocator.
        made->SetControllerConstant(
            build != nullptr ? build(made->GetAllocator()) : BuildOneStateConstant(made->GetAllocator()), 2048);
        made->SetAnimationClips({PPtr<AnimationClip>(clip)});
        // Comes after the constant and the clips are in place, so that the controller wakes with
        // its full data.
        made->AwakeAfterLoad(0);
        return made;
    }

    // Adds an Animator to the owner, or to the root when none is given. Controller and avatar are
    // set by instance ID before AwakeAfterLoad, and without an avatar argument none is set. The
    // returned reference is to an object the fixture's clean-up stops, not to one the caller owns.
    Animator& AddAnimator(Avatar* avatar = nullptr, AnimatorController* controller = nullptr,
                          GameObject* owner = nullptr)
    {
        auto* animator =
            static_cast<Animator*>(Object::Produce(Animator::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        animator->Reset();
        (owner != nullptr ? owner : root)->AddComponentInternal(animator);
        animator->SetController((controller != nullptr ? controller : MakeController())->GetInstanceID());
        if (avatar != nullptr)
            animator->SetAvatar(avatar->GetInstanceID());
        animator->AwakeAfterLoad(0);
        return *animator;
    }

    // One turn of the player loop after moving the manual clock. It returns the delta the time
    // manager worked out, so a test can compare with that float and not with the double it passed
    // in.
    float Frame(double seconds)
    {
        clock.Advance(seconds);
        PlayerLoop();
        return GetTimeManager().GetDeltaTime();
    }

    // The run state of the first state machine. The reference points into the current runtime
    // state, which packing or a seek may replace, so tests call this again after each step and do
    // not keep the result.
    static const StateMachineRunState& Run(const Animator& animator)
    {
        return *animator.GetEvaluationSet().runtimeState->m_ControllerMemory->m_StateMachineMemory[0];
    }

    // Declared before the scope that refers to it, so the clock is made first and outlives its use
    // as the clock source.
    ManualClock clock{50.0};
    ScopedClockSource clockScope{clock};
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
};

TEST_F(AnimatorRecorderTest, WithTheConstructorsValuesNothingIsRecordedAndEveryDeltaIsTheBatchDelta)
{
    Animator& animator = AddAnimator();
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(animator.GetSpeed(), 1.0f);
    EXPECT_EQ(animator.GetRecorderMode(), Animator::kRecorderOff);
    // A start time of -1 means that no match is requested; a running request has a start of 0 or
    // more.
    EXPECT_EQ(animator.GetMatchTarget().startTime, -1.0f);
    std::vector<std::string> lines;
    CaptureConsoleLines(&lines);
    Frame(0.0);
    // Different steps, so a delta left over from an earlier frame would fail. At speed 1 it has to
    // equal the batch's exactly.
    for (double seconds : {0.1, 0.05, 0.2})
    {
        const float dt = Frame(seconds);
        EXPECT_EQ(animator.GetEvaluationSet().frameInput->m_DeltaTime, dt);
    }
    CaptureConsoleLines(nullptr);
    EXPECT_EQ(CountLines(lines, kFrameAllocationWarning), 0);
    EXPECT_TRUE(animator.GetRecorder().GetFrames().empty());
    // A blob size of 0 means the runtime state consists of separate records; a positive size means
    // it is packed in one block.
    EXPECT_EQ(animator.GetEvaluationSet().stateBlobSize, 0);
}

TEST_F(AnimatorRecorderTest, CapturingWithoutRingWarnsEveryFrame)
{
    Animator& animator = AddAnimator();
    Frame(0.0);
    // Capture is switched on without SetCapacity, so the recorder has no frames to write to. The
    // frame before ran with the recorder off and is not counted.
    animator.SetRecorderMode(Animator::kRecorderCapture);
    std::vector<std::string> lines;
    CaptureConsoleLines(&lines);
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    CaptureConsoleLines(nullptr);
    EXPECT_EQ(CountLines(lines, kFrameAllocationWarning), 3);
    EXPECT_TRUE(animator.GetRecorder().GetFrames().empty());
}

TEST_F(AnimatorRecorderTest, ACaptureAtSpeedZeroRecordsFramesWhoseTimesDoNotAdvance)
{
    Animator& animator = AddAnimator();
    Frame(0.0);
    animator.SetRecorderMode(Animator::kRecorderCapture);
    // The speed scales the step that is recorded as well as the one that is played: 0.1 s at speed
    // 0 is a step of 0.
    animator.SetSpeed(0.0f);
    animator.GetRecorder().SetCapacity(0);
    const float before = Run(animator).m_CurrentStatePreviousTime;
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    // Frames are still captured while time stands still, one per loop; each adds 0 to the time of
    // the one before.
    ASSERT_EQ(animator.GetRecorder().GetFrames().size(), 3u);
    for (const RecordedFrame& frame : animator.GetRecorder().GetFrames())
        EXPECT_EQ(frame.time, 0.0f);
    EXPECT_EQ(Run(animator).m_CurrentStatePreviousTime, before);
}

TEST_F(AnimatorRecorderTest, ASeekPutsBackTheRecordedStateAndTheReplayAdvancesByTheRestOnce)
{
    Animator& animator = AddAnimator();
    Frame(0.0);
    animator.SetRecorderMode(Animator::kRecorderCapture);
    animator.GetRecorder().SetCapacity(0);
    std::vector<float> stateTimes;
    // The captures get the times 0, 0.25, 0.5 and 0.75, and stateTimes[i] is the state's
    // normalized time in frame i.
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.25);
        stateTimes.push_back(Run(animator).m_CurrentStatePreviousTime);
    }
    const AvatarPlayback& recorder = animator.GetRecorder();
    ASSERT_EQ(recorder.GetFrames().size(), 4u);
    EXPECT_EQ(recorder.GetFrames()[1].time, 0.25f);

    animator.SetRecorderMode(Animator::kRecorderReplay);
    animator.SeekRecordedTime(0.375f);
    // The last frame at or before 0.375 is frame 1, at 0.25. The rest, 0.375 - 0.25 = 0.125, is
    // kept for the next evaluation; these numbers are exact in binary, so they can be compared for
    // equality.
    EXPECT_EQ(recorder.GetCursor(), 1);
    EXPECT_EQ(animator.GetPendingReplayDelta(), 0.125f);
    // The seek leaves the runtime state in its packed form, since a recorded frame is a blob.
    EXPECT_GT(animator.GetEvaluationSet().stateBlobSize, 0);
    // The state of the frame of 0.25 (the second capture).
    EXPECT_EQ(Run(animator).m_CurrentStatePreviousTime, stateTimes[1]);

    // The clock moves by 0.25, but in replay the step comes from the seek and not from the clock.
    Frame(0.25);
    EXPECT_EQ(animator.GetEvaluationSet().frameInput->m_DeltaTime, 0.125f);
    // State time is normalized to the 4 s clip, so 0.125 s adds 0.125 / 4 = 0.03125.
    EXPECT_NEAR(Run(animator).m_CurrentStatePreviousTime, stateTimes[1] + 0.125f / 4.0f, 1e-6f);
    // The clip's x is 2t in seconds: the normalized time times 4, plus the replayed 0.125.
    EXPECT_NEAR(TransformOf(arm).GetLocalPosition().x, 2.0f * (4.0f * stateTimes[1] + 0.125f), 1e-4f);
    Frame(0.25);
    // The rest is used up by one frame. After that the step is 0 and the pose stays at the sought
    // time, however far the clock goes on.
    EXPECT_EQ(animator.GetEvaluationSet().frameInput->m_DeltaTime, 0.0f);

    // A later seek reuses the packed block.
    const void* block = animator.GetEvaluationSet().runtimeState;
    // 0.8 falls to the frame of 0.75 and leaves 0.05, which is not exact in binary, hence the
    // tolerance below.
    animator.SeekRecordedTime(0.8f);
    EXPECT_EQ(animator.GetEvaluationSet().runtimeState, block);
    EXPECT_NEAR(animator.GetPendingReplayDelta(), 0.05f, 1e-6f);
}

TEST_F(AnimatorRecorderTest, ABlobCopiedElsewhereIsStillAValidRuntimeState)
{
    Animator& animator = AddAnimator();
    Frame(0.0);
    Frame(0.25);
    const AvatarRuntimeState& state = *animator.GetEvaluationSet().runtimeState;
    dynamic_array<uint8_t> blob(kMemDynamicArray);
    WriteStateBlob(state, blob);
    // A vector of float4 gives storage aligned for the records' math types, which a byte vector
    // need not. Dividing by 16 and adding one leaves room for a last partial element.
    std::vector<math::float4> first(blob.size() / 16 + 1);
    std::vector<math::float4> second(blob.size() / 16 + 1);
    std::memcpy(first.data(), blob.data(), blob.size());
    std::memcpy(second.data(), first.data(), blob.size());
    // A pointer that still led into the first copy would now read 0xAB bytes, so the checks below
    // can pass only if the distances hold at the new address.
    std::memset(static_cast<void*>(first.data()), 0xAB, blob.size()); // the first copy is gone (raw bytes)
    const auto& copy = *reinterpret_cast<const AvatarRuntimeState*>(second.data());
    const auto* begin = reinterpret_cast<const uint8_t*>(second.data());
    // Tells whether a record lies within the second copy; a pointer back to the live state or the
    // first copy fails.
    const auto inside = [&](const void* p)
    { return static_cast<const uint8_t*>(p) >= begin && static_cast<const uint8_t*>(p) < begin + blob.size(); };
    const ControllerRuntimeState* controller = copy.m_ControllerMemory.Get();
    // Asserted before the controller is read, since a stray pointer must not be followed.
    ASSERT_TRUE(inside(controller));
    const ControllerRuntimeState& original = *state.m_ControllerMemory;
    ASSERT_EQ(controller->m_StateMachineCount, original.m_StateMachineCount);
    const StateMachineRunState* run = controller->m_StateMachineMemory[0].Get();
    ASSERT_TRUE(inside(run));
    EXPECT_EQ(run->m_CurrentStatePreviousTime, original.m_StateMachineMemory[0]->m_CurrentStatePreviousTime);
    EXPECT_TRUE(inside(controller->m_LayerWeights.Get()));
    EXPECT_EQ(controller->m_LayerWeights[0], original.m_LayerWeights[0]);
    const ValueArray& values = *controller->m_Values;
    ASSERT_TRUE(inside(&values));
    ASSERT_EQ(values.m_FloatCount, 1u);
    EXPECT_TRUE(inside(values.m_FloatValues.Get()));
    EXPECT_EQ(values.m_FloatValues[0], 0.75f);
    EXPECT_EQ(copy.m_AvatarX.t.x, state.m_AvatarX.t.x);
    // Written again from the copy: the same bytes.
    dynamic_array<uint8_t> again(kMemDynamicArray);
    WriteStateBlob(copy, again);
    ASSERT_EQ(again.size(), blob.size());
    // The bytes depend on the contents alone, not on where the records lay: separate records and
    // an already packed state give the same blob.
    EXPECT_EQ(std::memcmp(again.data(), blob.data(), blob.size()), 0);
}

TEST_F(AnimatorRecorderTest, ReleasingAPackedRuntimeStateFreesItsOneBlockOnce)
{
    BaseAllocator& heap = *GetMemoryManager().GetAllocator(kMemAnimation);
    Animator& animator = AddAnimator();
    // Released first, so that the count taken next is that of an Animator without an evaluation
    // set.
    animator.ReleaseEvaluationSet();
    const int before = heap.GetNumberOfAllocations();
    // IsBound does more than ask: after a release it builds the evaluation set again, and its
    // allocations are in the count below.
    ASSERT_TRUE(animator.IsBound());
    const int bound = heap.GetNumberOfAllocations();
    animator.PackRuntimeState();
    const int32_t size = animator.GetEvaluationSet().stateBlobSize;
    EXPECT_GT(size, 0);
    // The separate records of the controller state and the avatar state made way for one block.
    EXPECT_LT(heap.GetNumberOfAllocations(), bound);
    // Packing is guarded against running twice; the size stays as it was.
    animator.PackRuntimeState(); // packed already: nothing
    EXPECT_EQ(animator.GetEvaluationSet().stateBlobSize, size);
    animator.ReleaseEvaluationSet();
    EXPECT_EQ(animator.GetEvaluationSet().stateBlobSize, 0);
    // A packed state has to be freed as one block and not record by record. The count is back at
    // its start, so nothing is left over and nothing was freed twice.
    EXPECT_EQ(heap.GetNumberOfAllocations(), before);
    // Bound again, the runtime state is made of separate records.
    ASSERT_TRUE(animator.IsBound());
    EXPECT_EQ(heap.GetNumberOfAllocations(), bound);
}

// --- Match target ------------------------------------------------------------------------------------------

class MatchTargetTest : public AnimatorRecorderTest
{
  protected:
    // Adds a humanoid avatar to the recorder fixture. The Animator must be bound at the end,
    // because Prepare reaches straight into its evaluation set.
    void SetUp() override
    {
        AnimatorRecorderTest::SetUp();
        avatar = static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        content::SyntheticHumanoid humanoid = content::BuildSyntheticHumanoid(avatar->GetAllocator());
        avatar->SetAvatarConstant(humanoid.constant, humanoid.size);
        animator = &AddAnimator(avatar);
        ASSERT_TRUE(animator->IsBound());
        // The motion frames hold translations divided by the human scale, so the expected values
        // below are target / scale.
        scale = humanoid.constant->m_Human->m_Scale;
    }

    // Layer 0 at normalized time t of a state lasting duration seconds, a frame of dt, identity transforms.
    StateMachineRunState& Prepare(float t, float duration, float dt)
    {
        // Writes the step's inputs directly, so TargetMatchStep can be run without a player loop
        // and with exact times. Resetting m_DX lets each step's result be read by itself, and
        // clearing m_InTransition means a test that wants a transition has to set it afterwards.
        AnimatorEvaluationSet& set = animator->GetEvaluationSet();
        StateMachineRunState& run = *set.runtimeState->m_ControllerMemory->m_StateMachineMemory[0];
        run.m_CurrentStatePreviousTime = t;
        run.m_CurrentStateDuration = duration;
        run.m_InTransition = false;
        set.frameInput->m_DeltaTime = dt;
        set.runtimeState->m_AvatarX = math::xform();
        set.frameResult->m_MotionFrame->m_DX = math::xform();
        set.frameResult->m_MotionFrame->m_TargetX = math::xform();
        return run;
    }
    const math::xform& DX() const { return animator->GetEvaluationSet().frameResult->m_MotionFrame->m_DX; }
    // Start and stop are normalized times of the state, on the same scale as Prepare's t. The
    // target position and rotation are the fixture's.
    bool Request(int32_t bodyPart, float start, float stop)
    {
        return animator->MatchTarget(kTarget, kRotation, bodyPart, Vector3f(1, 1, 1), 1.0f, start, stop);
    }

    const Vector3f kTarget{0.4f, 0.0f, 2.0f};
    // A unit quaternion, 0.6² + 0.8² = 1, that turns about y.
    const Quaternionf kRotation{0.0f, 0.6f, 0.0f, 0.8f};
    Avatar* avatar = nullptr;
    Animator* animator = nullptr;
    float scale = 1.0f;
};

TEST_F(MatchTargetTest, EachFrameAppliesItsShareOfTheRemainingCorrection)
{
    ASSERT_TRUE(Request(-1, 0.25f, 0.6f));
    Prepare(0.40f, 2.0f, 0.02f);
    animator->TargetMatchStep();
    // (0.02 / 2) / (0.60 - 0.40) = 0.05 of the way; the request goes on.
    EXPECT_NEAR(DX().t.x, 0.05f * kTarget.x / scale, 1e-5f);
    EXPECT_NEAR(DX().t.z, 0.05f * kTarget.z / scale, 1e-5f);
    EXPECT_GE(animator->GetMatchTarget().startTime, 0.0f);
    EXPECT_FALSE(animator->GetMatchTarget().interrupted);

    // No time passing in a state of no duration moves nothing.
    Prepare(0.40f, 0.0f, 0.0f);
    // The share would be 0 / 2 of the way at best, with the state's duration of 0 as divisor; the
    // step has to give an identity motion and keep the request alive.
    animator->TargetMatchStep();
    EXPECT_EQ(DX().t.x, 0.0f);
    EXPECT_EQ(DX().q.w, 1.0f);
    EXPECT_GE(animator->GetMatchTarget().startTime, 0.0f);

    // At the stop time the whole correction is applied and the request ends.
    Prepare(0.60f, 2.0f, 0.02f);
    // Nothing is left between the time and the stop, 0.60 - 0.60 = 0, so the share cannot come
    // from the quotient and is the whole.
    animator->TargetMatchStep();
    EXPECT_NEAR(DX().t.x, kTarget.x / scale, 1e-5f);
    // Finishing puts both the start time and the target state back to -1.
    EXPECT_EQ(animator->GetMatchTarget().startTime, -1.0f);
    EXPECT_EQ(animator->GetMatchTarget().targetState, -1);
}

TEST_F(MatchTargetTest, ATransitionStartingWhileTheRequestRunsCompletesItTowardsTheCurrentTransform)
{
    ASSERT_TRUE(Request(0, 0.25f, 0.6f));
    StateMachineRunState& run = Prepare(0.40f, 2.0f, 0.02f);
    // The motion's current transform is the identity: the interrupted match aims at it, not at m_TargetX.
    animator->GetEvaluationSet().frameResult->m_MotionFrame->m_TargetX.t = math::Float4(5, 5, 5, 0);
    // Set after Prepare, which clears it.
    run.m_InTransition = true;
    // Without the transition this time and step would give only the 0.05 share of the test above;
    // the interruption applies the full correction at once.
    animator->TargetMatchStep();
    // The flag outlasts the request: it is still up after the step although the start time is
    // already back at -1.
    EXPECT_TRUE(animator->GetMatchTarget().interrupted);
    EXPECT_NEAR(DX().t.x, kTarget.x / scale, 1e-5f);
    EXPECT_NEAR(DX().t.y, 0.0f, 1e-5f);
    EXPECT_NEAR(DX().t.z, kTarget.z / scale, 1e-5f);
    // The rotation turns all the way to the target's.
    EXPECT_NEAR(DX().q.y, kRotation.y, 1e-5f);
    EXPECT_NEAR(DX().q.w, kRotation.w, 1e-5f);
    EXPECT_EQ(animator->GetMatchTarget().startTime, -1.0f);
}

TEST_F(MatchTargetTest, ARequestOfAnotherStateWaitsBeforeItsStartAndIsInterruptedAtIt)
{
    ASSERT_TRUE(Request(-1, 0.25f, 0.6f));
    animator->GetMatchTarget().targetState = 0x7777; // made in a state layer 0 is not in
    Prepare(0.20f, 2.0f, 0.02f);
    // At 0.20 the start of 0.25 is not reached. The wrong state is flagged already, but nothing is
    // moved.
    animator->TargetMatchStep();
    EXPECT_TRUE(animator->GetMatchTarget().interrupted);
    EXPECT_EQ(animator->GetMatchTarget().startTime, 0.25f); // waiting: still active
    EXPECT_EQ(DX().t.x, 0.0f);
    // Cleared by hand, because the step is called directly here and not through the frame
    // pipeline.
    animator->GetMatchTarget().interrupted = false;

    Prepare(0.25f, 2.0f, 0.02f);
    // At its start the request still finds another state, so the whole correction is applied in
    // this step and the request ends.
    animator->TargetMatchStep();
    EXPECT_NEAR(DX().t.x, kTarget.x / scale, 1e-5f);
    EXPECT_EQ(animator->GetMatchTarget().startTime, -1.0f);
}

TEST_F(MatchTargetTest, TheFramePipelineRunsTheStepAndClearsTheInterruptedFlag)
{
    // These frames move the state past normalized time 0, so that the stop time of the request
    // below is already behind it.
    Frame(0.0);
    Frame(0.1);
    // Requested in the current state with a stop time long past: the next frame completes it.
    ASSERT_TRUE(Request(-1, 0.0f, 0.0f));
    Frame(0.1);
    EXPECT_EQ(animator->GetMatchTarget().startTime, -1.0f);
    // The step may have raised the flag during the frame; by the frame's end the pipeline has
    // taken it down again.
    EXPECT_FALSE(animator->GetMatchTarget().interrupted);
}

ControllerConstant* BuildLayerWithoutStateMachine(memory::Allocator& a)
{
    // An ordinary one-state constant whose layer 0 is then cut off from its state machine, so the
    // rest of the controller stays well formed.
    ControllerConstant* constant = BuildOneStateConstant(a);
    constant->m_LayerArray[0]->m_StateMachineIndex = kNoStateMachine;
    return constant;
}

TEST_F(MatchTargetTest, AControllerWhoseLayerZeroHasNoStateMachineRefusesARequest)
{
    // It gets its own game object because the root already carries the fixture's Animator; the
    // avatar is shared by both.
    Animator& other =
        AddAnimator(avatar, MakeController(&BuildLayerWithoutStateMachine), MakeGameObjectWithTransform("Other"));
    // The request is refused before anything is stored, as the start time of -1 shows. The queries
    // after it must answer false without reading a run state, since layer 0 has none.
    EXPECT_FALSE(other.MatchTarget(kTarget, kRotation, 0, Vector3f(1, 1, 1), 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(other.GetMatchTarget().startTime, -1.0f);
    EXPECT_FALSE(other.TargetMatchInterrupted());
    EXPECT_FALSE(other.LayerInTransition(0));
    EXPECT_FALSE(other.LayerZeroInTargetState());
    // Whole frames must also get through the evaluation with such a layer present.
    Frame(0.0);
    Frame(0.1);
}
using HumanoidRecorderTest = MatchTargetTest;

TEST_F(HumanoidRecorderTest, AHumanoidStateBlobCarriesItsSnapshotsMotionAndPoseAligned)
{
    // Runs on the match-target fixture for its humanoid avatar, which is what gives the snapshots
    // motion and pose records.
    Frame(0.0);
    Frame(0.1);
    const AvatarRuntimeState& state = *animator->GetEvaluationSet().runtimeState;
    const LayerTransitionSnapshot& snapshot = state.m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
    ASSERT_NE(snapshot.m_MotionBlending.Get(), nullptr);
    ASSERT_NE(snapshot.m_HumanPoseBlending.Get(), nullptr);
    // Marks the live snapshot with known values, to be found again in the copy.
    snapshot.m_MotionBlending->m_DX.t = math::Float4(1, 2, 3, 0);
    snapshot.m_HumanPoseBlending->m_DoFArray[5] = 0.5f;
    dynamic_array<uint8_t> blob(kMemDynamicArray);
    WriteStateBlob(state, blob);
    std::vector<math::float4> copy(blob.size() / 16 + 1);
    std::memcpy(copy.data(), blob.data(), blob.size());
    const auto& copied = *reinterpret_cast<const AvatarRuntimeState*>(copy.data());
    const LayerTransitionSnapshot& inCopy = copied.m_ControllerMemory->m_InteruptedTransitionsBlendingStateArray[0];
    const MotionFrame* motion = inCopy.m_MotionBlending.Get();
    const HumanPose* pose = inCopy.m_HumanPoseBlending.Get();
    const auto* begin = reinterpret_cast<const uint8_t*>(copy.data());
    for (const void* record : {static_cast<const void*>(motion), static_cast<const void*>(pose)})
    {
        const auto offset = static_cast<const uint8_t*>(record) - begin;
        // The avatar state stands at offset 0, so no other record can lie there.
        EXPECT_GT(offset, 0);
        EXPECT_LT(static_cast<size_t>(offset), blob.size());
        // The copy begins on a 16-byte boundary, so an offset divisible by 16 gives the record the
        // alignment its math types need.
        EXPECT_EQ(offset % 16, 0);
    }
    EXPECT_EQ(motion->m_DX.t.y, 2.0f);
    EXPECT_EQ(pose->m_DoFArray[5], 0.5f);
    // Compares the root transform as raw bytes, so every lane has to match and not just the
    // numbers set above.
    EXPECT_EQ(std::memcmp(&pose->m_RootX, &snapshot.m_HumanPoseBlending->m_RootX, sizeof(math::xform)), 0);
    ASSERT_NE(inCopy.m_DynamicValuesBlending.Get(), nullptr);
    EXPECT_EQ(inCopy.m_DynamicValuesBlending->m_PositionCount, snapshot.m_DynamicValuesBlending->m_PositionCount);
}
} // namespace

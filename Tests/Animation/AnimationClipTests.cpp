// The clip in memory: its time range and when it is recomputed, the change step (users, range, hook) of
// each operation, SetCurve's routing into transform and float curves with its refusals, events in time
// order and their stored form, the type check, destruction while a state listens, the compressed form of
// rotation curves and the reference remapping pass.

#include "Runtime/Animation/AnimationCurveOperations.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Drives animation clips in memory and checks their curve lists, time range, events and
// notifications. The fixture swaps the global did-modify hook for a recorder and captures console
// lines, so a test sees an operation through three channels: s_HookCalls, MotionMessageReceivers()
// and m_Lines. Curves pushed straight into a clip's lists bypass its change step, and several
// tests use this to tell a cached range from a recomputed one. Making a clip through the fixture
// empties s_HookCalls, so clips have to exist before the calls to be counted.
constexpr int kTransform = 4;

// Builds two keys whose slopes are zero, so the curve is flat at both ends. The tests rely on key
// times and key values, not on samples between them.
AnimationCurve LineCurve(float t0, float v0, float t1, float v1)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(t0, v0, 0.0f, 0.0f));
    curve.AddKey(Keyframe(t1, v1, 0.0f, 0.0f));
    return curve;
}

// What the did-modify hook saw, call by call: the clip (null while destroyed) and the states' count.
struct HookCall
{
    AnimationClip* clip;
    int states;
};
// Lives outside the fixture because the hooks that fill it, RecordHook and the lambda of the
// destruction test, have no access to the test object.
std::vector<HookCall> s_HookCalls;

// Copies the count during the call instead of keeping the list, so a record stays readable after
// its clip is destroyed.
void RecordHook(AnimationClip* clip, AnimationClipStateList& states)
{
    s_HookCalls.push_back({clip, states.GetCount()});
}

class AnimationClipTest : public ::testing::Test
{
  protected:
    // The recorders start empty, since s_HookCalls and the message receivers outlive a single
    // test.
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        s_HookCalls.clear();
        MotionMessageReceivers().clear();
        // Must be read before the recorder is installed; otherwise TearDown would put RecordHook
        // back as if it were the earlier hook.
        m_InstalledHook = AnimationClip::GetDidModifyClipCallback();
        AnimationClip::SetDidModifyClipCallback(&RecordHook);
        CaptureConsoleLines(&m_Lines);
    }
    void TearDown() override
    {
        // The capture holds a pointer to m_Lines, so it has to end before the fixture and that
        // vector go away.
        CaptureConsoleLines(nullptr);
        // Comes before the objects are destroyed, because destroying a clip calls the hook. This
        // also replaces the lambda that the destruction test installs.
        AnimationClip::SetDidModifyClipCallback(m_InstalledHook);
        for (Object* object : m_Objects)
            DestroyObjectImmediate(object);
    }

    // The clip belongs to the fixture, which destroys it in TearDown, so a test must not destroy
    // it itself. Hook records are dropped on return, which keeps creation out of the counts but
    // also loses earlier records; motion messages stay.
    AnimationClip* Clip(const char* name = "clip")
    {
        AnimationClip* clip = NewAnimationClip(name);
        m_Objects.push_back(clip);
        s_HookCalls.clear();
        return clip;
    }
    // Looks for a substring in the lines captured since SetUp. Lines are not cleared between
    // steps, so a text that was logged earlier in the test still matches.
    bool Logged(const std::string& text) const
    {
        return std::any_of(m_Lines.begin(), m_Lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::vector<std::string> m_Lines;
    std::vector<Object*> m_Objects;
    // The legacy states' hook, back in place for the suites that run after this one.
    AnimationClip::DidModifyClipCallback m_InstalledHook = nullptr;
};

TEST_F(AnimationClipTest, AnEmptyClipSpansZeroToOneAndPPtrKeysReachOneFrameFurther)
{
    AnimationClip* clip = Clip();
    // With no curves and no events there is nothing to measure, so the range falls back to 0 to 1.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(clip->GetLength(), 1.0f);

    AnimationClip* pptr = Clip();
    pptr->SetSampleRate(30.0f);
    PPtrCurve curve;
    curve.curve.push_back({0.0f, PPtr<Object>()});
    curve.curve.push_back({1.0f, PPtr<Object>()});
    pptr->GetPPtrCurves().push_back(curve);
    // Runs the change step for the keys added directly above. The last key is at 1 s and a frame
    // lasts 1/30 s, so the range ends at about 1.033.
    pptr->AwakeAfterLoad(0);
    EXPECT_EQ(pptr->GetRange(), std::make_pair(0.0f, 1.0f + 1.0f / 30.0f));

    // The range is cached: a frame-rate store neither notifies nor recomputes it.
    pptr->SetSampleRate(10.0f);
    EXPECT_EQ(pptr->GetRange().second, 1.0f + 1.0f / 30.0f);
    // The recomputation now uses the rate of 10, which moves the end from 1 + 1/30 to 1 + 1/10 =
    // 1.1.
    pptr->ClipWasModified(false);
    EXPECT_EQ(pptr->GetRange().second, 1.0f + 1.0f / 10.0f);
}

TEST_F(AnimationClipTest, EachChangeRecomputesTheRangeOnTheNextCall)
{
    AnimationClip* clip = Clip();
    const AnimationCurve curve = LineCurve(0.5f, 0, 2, 1);
    // Curves added behind the clip's back are seen only after a change step.
    FloatCurve hidden;
    // Wider than the other curves on both sides, so -1 and 5 show up in the range as soon as this
    // curve is counted.
    hidden.curve = LineCurve(-1, 0, 5, 0);

    clip->SetCurve("", 114, PPtr<MonoScript>(), "speed", &curve);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 2.0f));

    clip->GetFloatCurves().push_back(hidden);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 2.0f));
    AnimationEvent event;
    event.time = 3.0f;
    // Adding an event recomputes the range over curves too, which brings in the hidden curve. The
    // event at 3 lies inside -1 to 5 and has no visible effect yet.
    clip->AddEvent(event);
    EXPECT_EQ(clip->GetRange(), std::make_pair(-1.0f, 5.0f));

    // Takes off the hidden curve, which is last because "speed" was added before it. What remains
    // is the curve from 0.5 to 2 and the event at 3, hence 0.5 to 3.
    clip->GetFloatCurves().pop_back();
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.5f, 3.0f));

    clip->GetFloatCurves().push_back(hidden);
    const AnimationCurve later = LineCurve(0, 0, 4, 1);
    // Replaces the existing "speed" curve. Its own span of 0 to 4 lies within the hidden curve's,
    // so -1 to 5 proves that the whole clip was measured again.
    clip->SetCurve("", 114, PPtr<MonoScript>(), "speed", &later);
    EXPECT_EQ(clip->GetRange(), std::make_pair(-1.0f, 5.0f));

    // Events survive ClearCurves, so the event at 3 is both start and end of the range. The length
    // is then 3 and not 0: it follows the end of the range, not its width.
    clip->ClearCurves();
    EXPECT_EQ(clip->GetRange(), std::make_pair(3.0f, 3.0f));
    EXPECT_EQ(clip->GetLength(), 3.0f);
}

TEST_F(AnimationClipTest, TheChangeStepsOfEachOperation)
{
    AnimationClip* clip = Clip("watched");
    AnimationClip* user = Clip("user");
    // Stands for the references that "user" holds. Once linked to the clip, it makes "user" a
    // receiver of the clip's change messages.
    ObjectReferenceList userList(user);
    clip->AddObjectUser(userList);
    // The number is a running total since SetUp, so the expectations below add up from step to
    // step.
    const auto messages = [&] { return static_cast<int>(MotionMessageReceivers().size()); };

    // Steps 2 to 4: the user hears, the hook is called with the clip.
    clip->AddEvent(AnimationEvent());
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(MotionMessageReceivers().back(), user->GetInstanceID());
    ASSERT_EQ(s_HookCalls.size(), 1u);
    EXPECT_EQ(s_HookCalls.back().clip, clip);

    // The hook only.
    clip->GetRange();
    // Together with GetRange above this adds one hook call, from 1 to 2, and no message.
    clip->EnsureQuaternionContinuity();
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(s_HookCalls.size(), 2u);

    // Plain stores: nothing.
    clip->SetSampleRate(24.0f);
    clip->SetWrapMode(WrapLoop);
    clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)));
    EXPECT_EQ(messages(), 1);
    EXPECT_EQ(s_HookCalls.size(), 2u);

    const AnimationCurve curve = LineCurve(0, 0, 1, 1);
    // SetCurve, ClearCurves and AwakeAfterLoad add one message and one hook call each: messages go
    // from 1 to 4, hook calls from 2 to 5.
    clip->SetCurve("", 114, PPtr<MonoScript>(), "speed", &curve);
    clip->ClearCurves();
    clip->AwakeAfterLoad(0);
    EXPECT_EQ(messages(), 4);
    EXPECT_EQ(s_HookCalls.size(), 5u);

    // A removal that finds nothing runs no step.
    clip->SetCurve("", 114, PPtr<MonoScript>(), "speed", nullptr);
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_LocalScale", nullptr);
    EXPECT_EQ(messages(), 4);

    // Gone users hear nothing.
    userList.Clear();
    clip->AddEvent(AnimationEvent());
    EXPECT_EQ(messages(), 4);
}

TEST_F(AnimationClipTest, SetCurveRoutesTransformAttributesIntoOneCurvePerPath)
{
    AnimationClip* clip = Clip();
    const AnimationCurve w = LineCurve(0, 1, 1, 0.5f);
    // A single component is enough to create whole quaternion keys at that curve's times: (0, 0,
    // 0, 1) at 0 s and (0, 0, 0, 0.5) at 1 s.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "localRotation.w", &w);
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    // Refers to an element of the clip's vector and would dangle if the vector grew, so the checks
    // after the next SetCurve fetch the record again.
    const AnimationCurveQuaternion& rotation = clip->GetRotationCurves()[0].curve;
    EXPECT_EQ(clip->GetRotationCurves()[0].path, "");
    ASSERT_EQ(rotation.GetKeyCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(rotation.GetKey(i).value.x, 0.0f);
        EXPECT_EQ(rotation.GetKey(i).value.y, 0.0f);
        EXPECT_EQ(rotation.GetKey(i).value.z, 0.0f);
        EXPECT_EQ(rotation.GetKey(i).value.w, w.GetKey(i).value);
    }
    const AnimationCurve x = LineCurve(0, 0.5f, 1, 0.25f);
    // The names with and without "m_" lead to the same record. The x values are merged into the
    // existing keys, so key 1 has x = 0.25 and keeps w = 0.5.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_LocalRotation.x", &x);
    EXPECT_EQ(clip->GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(1).value.x, 0.25f);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(1).value.w, 0.5f);

    // Euler angles are none of the three: a float curve of the transform class.
    clip->SetCurve("Hip", kTransform, PPtr<MonoScript>(), "m_LocalEulerAngles.x", &x);
    ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
    EXPECT_EQ(clip->GetFloatCurves()[0].classID, kTransform);
    EXPECT_EQ(clip->GetFloatCurves()[0].path, "Hip");

    // Position: paths are separate records; a component removal is refused, the bare name removes.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
    clip->SetCurve("Hip", kTransform, PPtr<MonoScript>(), "localPosition.y", &x);
    ASSERT_EQ(clip->GetPositionCurves().size(), 2u);
    s_HookCalls.clear();
    // A null curve means removal. One component can't be taken out of a vector key, so the call
    // logs, leaves both records and runs no change step.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_LocalPosition.x", nullptr);
    EXPECT_TRUE(Logged("Can't remove individual position animation curve m_LocalPosition.x you must remove the "
                       "entire animation curve with m_LocalPosition."));
    EXPECT_EQ(clip->GetPositionCurves().size(), 2u);
    EXPECT_TRUE(s_HookCalls.empty());
    // The path is part of the match: the record of the empty path goes and the one of "Hip" stays.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_LocalPosition", nullptr);
    ASSERT_EQ(clip->GetPositionCurves().size(), 1u);
    EXPECT_EQ(clip->GetPositionCurves()[0].path, "Hip");

    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "localRotation.y", nullptr);
    EXPECT_TRUE(Logged("Can't remove individual animation rotation curve localRotation.y you must remove the entire "
                       "animation curve with m_LocalRotation."));
    // The clip has no scale curve at this point, so the refusal depends on the attribute's name
    // and not on finding a record.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "localScale.z", nullptr);
    EXPECT_TRUE(Logged("Can't remove individual scale animation curve localScale.z you must remove the entire "
                       "animation curve with m_LocalScale."));

    // A bad component letter makes the path's record and still runs the change step; w is rotation-only.
    s_HookCalls.clear();
    clip->SetCurve("Arm", kTransform, PPtr<MonoScript>(), "m_LocalScale.w", &x);
    EXPECT_TRUE(Logged("Can't assign curve because m_LocalScale.w is not a valid Transform property."));
    ASSERT_EQ(clip->GetScaleCurves().size(), 1u);
    EXPECT_EQ(clip->GetScaleCurves()[0].curve.GetKeyCount(), 0);
    EXPECT_EQ(s_HookCalls.size(), 1u);
}

TEST_F(AnimationClipTest, FloatCurvesAreKeyedByClassPathAttributeAndScript)
{
    AnimationClip* clip = Clip();
    // Only its instance ID is used, as a script reference that differs from the null one.
    AnimationClip* script = Clip("stands for a script");
    const AnimationCurve a = LineCurve(0, 0, 1, 1);
    AnimationCurve b = LineCurve(0, 5, 2, 6);
    b.SetPostWrapMode(WrapPingPong);
    clip->SetCurve("p", 114, PPtr<MonoScript>(), "speed", &a);
    // Differs from the first record in the script alone, and the next call differs in the class
    // alone, so three records result.
    clip->SetCurve("p", 114, PPtr<MonoScript>(script->GetInstanceID()), "speed", &a);
    clip->SetCurve("p", 23, PPtr<MonoScript>(), "speed", &a);
    ASSERT_EQ(clip->GetFloatCurves().size(), 3u);
    // Matches the second record in class, path, attribute and script, so that curve is replaced in
    // place, wrap mode included, and the count stays 3.
    clip->SetCurve("p", 114, PPtr<MonoScript>(script->GetInstanceID()), "speed", &b);
    ASSERT_EQ(clip->GetFloatCurves().size(), 3u);
    EXPECT_EQ(clip->GetFloatCurves()[1].curve.GetKey(1).value, 6.0f);
    EXPECT_EQ(clip->GetFloatCurves()[1].curve.GetPostInfinity(), AnimationCurve::kWrapPingPong);
    // Removes the record with the null script. The scripted one moves from index 1 to 0.
    clip->SetCurve("p", 114, PPtr<MonoScript>(), "speed", nullptr);
    ASSERT_EQ(clip->GetFloatCurves().size(), 2u);
    EXPECT_EQ(clip->GetFloatCurves()[0].script.GetInstanceID(), script->GetInstanceID());
}

TEST_F(AnimationClipTest, SetCurveRefusesNonLegacyClipsAndTypesThatAreNoComponents)
{
    AnimationClip* clip = Clip();
    const AnimationCurve curve = LineCurve(0, 0, 1, 1);
    clip->SetAnimationType(2);
    EXPECT_TRUE(clip->IsAnimatorClip());
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_LocalPosition.x", &curve);
    EXPECT_TRUE(Logged("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"));
    EXPECT_TRUE(clip->GetPositionCurves().empty());
    EXPECT_TRUE(s_HookCalls.empty());

    // Back to legacy, so that the next refusal can come only from the class ID and not from the
    // clip's type.
    clip->SetAnimationType(1);
    clip->SetCurve("", -1, PPtr<MonoScript>(), "x", &curve);
    EXPECT_TRUE(Logged("Can't assign curve because the type does not inherit from Component."));
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_TRUE(s_HookCalls.empty());
}

TEST_F(AnimationClipTest, EnsureQuaternionContinuityKeepsTheRangeAndTheCompiledData)
{
    AnimationClip* clip = Clip();
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f)); // cached before the curve is added
    QuaternionCurve record;
    record.curve.AddKey(KeyframeTpl<Quaternionf>(0.0f, Quaternionf(0, 0, 0, 1)));
    // The negated quaternion is the same rotation with opposite sign, which is the jump the
    // continuity pass has to remove.
    record.curve.AddKey(KeyframeTpl<Quaternionf>(2.0f, Quaternionf(0, 0, 0, -1)));
    clip->GetRotationCurves().push_back(record);
    // A marker for the compiled data: it stays in the list unless an operation clears it.
    clip->GetBindingConstant().genericBindings.push_back(GenericBinding());
    clip->EnsureQuaternionContinuity();
    // The pushed curve ends at 2 s, so a recomputed range would be 0 to 2. Still reading 0 to 1
    // shows that the cached range was left alone.
    EXPECT_EQ(clip->GetRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), 1u);
    // Key 0 is matched to the last key first, so both end up as the last key's sign.
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(0).value.w, -1.0f);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKey(1).value.w, -1.0f);

    // Unlike the continuity pass, ClearCurves also empties the compiled bindings.
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
}

TEST_F(AnimationClipTest, CheckConsistencyMakesAnUnknownTypeLegacyWithoutCompiledData)
{
    // Types 1, 2 and 3 pass unchanged and keep their binding. Types 7 and 0 become 1 and lose it.
    const struct
    {
        int32_t type;
        int32_t after;
        size_t bindings;
    } cases[] = {{7, 1, 0}, {0, 1, 0}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}};
    for (const auto& c : cases)
    {
        AnimationClip* clip = Clip();
        clip->SetAnimationType(c.type);
        clip->GetBindingConstant().genericBindings.push_back(GenericBinding());
        // Gives the allocator one block, so that the check can tell released memory from kept
        // memory.
        clip->GetClipAllocator().Allocate(64, 16);
        clip->CheckConsistency();
        EXPECT_EQ(clip->GetAnimationType(), c.after) << c.type;
        EXPECT_EQ(clip->GetBindingConstant().genericBindings.size(), c.bindings) << c.type;
        // Bindings and allocator memory go together: where the bindings were cleared no block is
        // left, otherwise the one block remains.
        EXPECT_EQ(clip->GetClipAllocator().GetBlockCount(), c.bindings == 0 ? 0 : 1) << c.type;
        EXPECT_EQ(clip->GetCompiledClip(), nullptr);
        EXPECT_TRUE(s_HookCalls.empty()) << c.type;
    }
}

TEST_F(AnimationClipTest, EventsOfOneTimeKeepTheLaterFirstThroughAWriteAndARead)
{
    AnimationClip* clip = Clip("events");
    const struct
    {
        float time;
        const char* name;
    } added[] = {{1.0f, "first"}, {0.5f, "early"}, {1.0f, "second"}, {2.0f, "late"}, {1.0f, "third"}};
    // A new event goes in front of those with an equal time. For 1 s the list grows from "first"
    // to "second, first" and then to "third, second, first", with "early" before and "late" after
    // them.
    for (const auto& a : added)
    {
        AnimationEvent event;
        event.time = a.time;
        event.functionName = a.name;
        event.data = core::string(a.name) + " data";
        // Derived from the time so that it can be checked after reading: "third" at 1 s must come
        // back with 2.
        event.floatParameter = a.time * 2.0f;
        event.intParameter = 7;
        event.messageOptions = 3;
        event.objectReferenceParameter = PPtr<Object>(clip->GetInstanceID());
        clip->AddEvent(event);
    }
    const std::vector<std::string> order = {"early", "third", "second", "first", "late"};
    const auto names = [](const AnimationClip& c)
    {
        std::vector<std::string> seen;
        for (const AnimationEvent& e : c.GetEvents())
            seen.push_back(e.functionName.c_str());
        return seen;
    };
    EXPECT_EQ(names(*clip), order);
    EXPECT_TRUE(clip->HasEvents());

    clip->SetSampleRate(24.0f);
    clip->SetWrapMode(WrapPingPong);
    clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*clip, bytes, 0));
    AnimationClip* read = Clip();
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_STREQ(read->GetName(), "events");
    // The stored order is taken as it is. Inserting the events one by one again would reverse
    // those at 1 s, because a later one goes in front.
    EXPECT_EQ(names(*read), order);
    // Index 1 is "third", the event at 1 s that was added last.
    const AnimationEvent& e = read->GetEvents()[1];
    EXPECT_EQ(e.time, 1.0f);
    EXPECT_EQ(e.data, "third data");
    EXPECT_EQ(e.floatParameter, 2.0f);
    EXPECT_EQ(e.intParameter, 7);
    EXPECT_EQ(e.messageOptions, 3);
    EXPECT_EQ(e.objectReferenceParameter.GetInstanceID(), clip->GetInstanceID());
    // The firing state is not filled by reading; a fresh event has none.
    EXPECT_EQ(e.firingState, nullptr);
    EXPECT_EQ(read->GetSampleRate(), 24.0f);
    EXPECT_EQ(read->GetWrapMode(), WrapPingPong);
    EXPECT_EQ(read->GetBounds().m_Extent.z, 6.0f);
    EXPECT_TRUE(read->IsLegacy());
    EXPECT_TRUE(read->GetUseHighQualityCurve());
}

TEST_F(AnimationClipTest, ADestroyedClipTellsItsStatesAndUsersBeforeItsMemoryGoes)
{
    // Made without the fixture's Clip(), because the test destroys it itself and TearDown would
    // otherwise destroy it a second time.
    AnimationClip* clip = NewAnimationClip("doomed");
    AnimationClip* user = Clip("user");
    ObjectReferenceList userList(user);
    clip->AddObjectUser(userList);
    // Lives on the stack and is merely linked into the clip's list, so it outlasts the clip and
    // can be examined afterwards.
    AnimationClipStateNode state;
    clip->GetAnimationStates().PushBack(state);
    clip->GetClipAllocator().Allocate(100, 16);
    // Cleared after setup so that the records below come from the destruction alone.
    s_HookCalls.clear();

    // The hook listener reads the states while the clip is still whole.
    AnimationClip::SetDidModifyClipCallback(
        [](AnimationClip* destroyed, AnimationClipStateList& states)
        {
            s_HookCalls.push_back({destroyed, states.GetCount()});
            // Walks the links during the call, which needs the list to be intact. The listener
            // does not unlink the node; the destruction does that afterwards.
            for (AnimationClipStateNode* node = states.begin(); node != states.end(); node = node->next)
                node->state = nullptr;
        });
    DestroyObjectImmediate(clip);
    ASSERT_EQ(s_HookCalls.size(), 1u);
    // The listener gets null for the clip, which marks the destruction, while the list still holds
    // its one state.
    EXPECT_EQ(s_HookCalls[0].clip, nullptr);
    EXPECT_EQ(s_HookCalls[0].states, 1);
    EXPECT_FALSE(state.IsLinked());
    EXPECT_EQ(MotionMessageReceivers(), std::vector<int>{user->GetInstanceID()});
    // The link is undone from the user's side too, so its list keeps no entry for the dead clip.
    EXPECT_EQ(userList.GetCount(), 0);
}

TEST_F(AnimationClipTest, RotationCurvesCompressWithOneNegativeTimeReportAndDecompressIndexForIndex)
{
    AnimationClip* clip = Clip("negative");
    // Two of the three curves start before zero, yet the message is expected once: it is reported
    // per clip and not per curve.
    for (float start : {0.0f, -0.5f, -1.0f})
    {
        QuaternionCurve record;
        // The path is numbered from the current size, giving bone0, bone1 and bone2, so a swapped
        // order would show after decompression.
        record.path = ("bone" + std::to_string(clip->GetRotationCurves().size())).c_str();
        record.curve.AddKey(KeyframeTpl<Quaternionf>(start, Quaternionf(0, 0, 0, 1)));
        record.curve.AddKey(KeyframeTpl<Quaternionf>(start + 1.0f, Quaternionf(0, 0.6f, 0, 0.8f)));
        clip->GetRotationCurves().push_back(record);
    }
    core::vector<CompressedAnimationCurve> compressed;
    clip->CompressRotationCurves(compressed);
    ASSERT_EQ(compressed.size(), 3u);
    const std::string message = "Animation Clip negative contains negative time keys. This may cause your animation to "
                                "look wrong, as negative time keys are not supported in compressed animation clips!";
    EXPECT_EQ(std::count_if(m_Lines.begin(), m_Lines.end(),
                            [&](const std::string& line) { return line.find(message) != std::string::npos; }),
              1);

    AnimationClip* read = Clip();
    // Starts with more records than the compressed data holds, so decompression has to bring the
    // list down from 5 to 3 and not just append or overwrite.
    read->GetRotationCurves().resize(5);
    read->DecompressRotationCurves(compressed);
    ASSERT_EQ(read->GetRotationCurves().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read->GetRotationCurves()[i].path, clip->GetRotationCurves()[i].path);
        EXPECT_EQ(read->GetRotationCurves()[i].curve.GetKeyCount(), 2);
    }
}
// Records every visited ID and answers it plus 1000.
class ShiftingRemapper : public GenerateIDFunctor
{
  public:
    // The shift makes a written answer distinguishable from the old ID: 3 becomes 1003. The second
    // argument plays no part.
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t) override
    {
        visited.push_back(oldInstanceID);
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> visited;
};

TEST_F(AnimationClipTest, TheRemapPassVisitsEveryReferenceInOrderAndWritesTheAnswersBack)
{
    AnimationClip* clip = Clip();
    FloatCurve floatCurve;
    // The references are numbered 1 to 7 in the order the pass is expected to reach them, so the
    // visited list shows both order and completeness.
    floatCurve.script = PPtr<MonoScript>(1);
    clip->GetFloatCurves().push_back(floatCurve);
    PPtrCurve pptrCurve;
    pptrCurve.curve.push_back({0.0f, PPtr<Object>(2)});
    pptrCurve.curve.push_back({1.0f, PPtr<Object>(3)});
    // Comes after the keys in the numbering because the pass visits a reference curve's keys, 2
    // and 3, before its script.
    pptrCurve.script = PPtr<MonoScript>(4);
    clip->GetPPtrCurves().push_back(pptrCurve);
    GenericBinding binding;
    binding.script = PPtr<Object>(5);
    clip->GetBindingConstant().genericBindings.push_back(binding);
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(6));
    AnimationEvent event;
    event.objectReferenceParameter = PPtr<Object>(7);
    // Adding the event leaves the compiled bindings in place, otherwise 5 and 6 would be missing
    // from the visited list.
    clip->AddEvent(event);

    ShiftingRemapper remapper;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remapper);
    clip->TransferRemapReferences(transfer);
    // An exact comparison: a skipped reference, a second visit or another order would fail here.
    EXPECT_EQ(remapper.visited, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(clip->GetFloatCurves()[0].script.GetInstanceID(), 1001);
    EXPECT_EQ(clip->GetPPtrCurves()[0].curve[1].value.GetInstanceID(), 1003);
    EXPECT_EQ(clip->GetBindingConstant().pptrCurveMapping[0].GetInstanceID(), 1006);
    EXPECT_EQ(clip->GetEvents()[0].objectReferenceParameter.GetInstanceID(), 1007);
}
} // namespace

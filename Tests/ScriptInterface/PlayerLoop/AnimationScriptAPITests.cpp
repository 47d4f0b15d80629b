// The animation script API called by a behaviour in the player loop, over the clip and the legacy
// component: states by index and name, queued clones, the play calls with their defaults, bounds,
// dead states, the state enumerator, curves (against the engine curve and through the script-field
// transfer), clip data, curves built with SetCurve and its refusals, and the animator name hash.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Animation/Velarin/NamedValueIds.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
using namespace scriptapitest;
using ZorvaEngine::Animation;
using ZorvaEngine::AnimationClip;
using ZorvaEngine::AnimationCurve;
using ZorvaEngine::AnimationState;
using ZorvaEngine::Keyframe;

// A behaviour holding a curve in a serialized field.
class CurveHolder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(CurveHolder, ZorvaEngine::MonoBehaviour, "", "CurveHolder")
  public:
    // Registered below as a script field. The field transfer test expects a copied object to hold
    // a curve of its own, not this same pointer.
    AnimationCurve* curve = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<CurveHolder>& c)
    {
        c.Field<&CurveHolder::curve>("curve");
    }
};

// Passed by pointer to RegisterModule in SetUp; a further script class used by these tests would
// have to be declared here too.
void DeclareCurveModule(scripthost::ModuleBuilder& m)
{
    m.Class<CurveHolder>();
}

// Names the clip itself. The name of a state is given separately to AddClip and can differ, as
// with the jump clip added as jump-start.
AnimationClip* NewClip(const char* name)
{
    AnimationClip* clip = AnimationClip::Create();
    clip->set_name(S(name));
    return clip;
}

// Copies the keys in the order given, without sorting, so a test can hand unordered keys to a
// curve.
scripthost::ArrayOf<Keyframe>* Keys(const std::vector<Keyframe>& keys)
{
    auto* array = scripthost::NewArrayOf<Keyframe>(&scripthost::ClassOf<Keyframe>(), static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = keys[i];
    return array;
}

std::string Utf8(scripthost::ManagedString* text)
{
    return scripthost::StringToUtf8(text);
}

// Gives each test an Animation component on a new object. Names with a leading :: are engine
// types, while the unqualified ones are their script-side counterparts; Component and Native cross
// from the second to the first. Work is done inside InUpdate callbacks, and a test uses several of
// them when the component has to update in between.
class AnimationScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        // Registered ahead of the base set-up, so whatever that starts can already find the
        // module.
        scripthost::RegisterModule("AnimationAPIProbe.dll", &DeclareCurveModule);
        ScriptAPIPlayerTest::SetUp();
        // A fatal assertion in the base set-up leaves only that function. Without this test the
        // code would go on to add a component to a fixture that is not ready.
        if (HasFatalFailure())
            return;
        m_Animation = AddComponentOnNew<Animation>("Skier");
        ASSERT_NE(m_Animation, nullptr);
    }

    ::Animation& Component() { return *static_cast<::Animation*>(m_Animation->m_CachedPtr); }
    ::AnimationState& Native(AnimationState* state) { return *GetAnimationStateOfScriptObject(state); }

    // The script-side object; the engine component is reached through its m_CachedPtr.
    Animation* m_Animation = nullptr;
};

TEST_F(AnimationScriptAPITest, StatesByIndexRefuseOutOfBoundsAndQueuedClonesAreNamedAfterTheirState)
{
    // Declared outside the callbacks because it is used across updates: created in the first, and
    // checked again in the third after its state is gone.
    AnimationState* queued = nullptr;
    InUpdate(
        [&]
        {
            m_Animation->AddClip(NewClip("walk"), S("walk"));
            // A failed assertion inside a callback returns from that callback alone; the later
            // InUpdate calls of the test still run.
            ASSERT_EQ(m_Animation->GetStateCount(), 1);
            EXPECT_EQ(m_Animation->GetClipCount(), 1);
            // These are the nearest invalid indices on either side: with one state, 0 is valid
            // while -1 and 1 must raise.
            for (int32_t index : {-1, m_Animation->GetStateCount()})
            {
                std::string exceptionClass;
                EXPECT_EQ(RaisedMessage([&] { m_Animation->GetStateAtIndex(index); }, &exceptionClass),
                          "Animation State out of bounds!")
                    << index;
                EXPECT_EQ(exceptionClass, "ZorvaEngine.ZorvaException");
            }
            AnimationState* walk = m_Animation->GetStateAtIndex(0);
            ASSERT_NE(walk, nullptr);
            EXPECT_EQ(Utf8(walk->get_name()), "walk");
            // Lookup by name and by index must hand out the same script object, not two wrappers
            // for one state.
            EXPECT_EQ(m_Animation->get_Item(S("walk")), walk);
            // An unknown name gives null, whereas a bad index raises.
            EXPECT_EQ(m_Animation->GetState(S("run")), nullptr);

            // Queued behind nothing: it waits for the component's next update, which starts it.
            queued = m_Animation->CrossFadeQueued(S("walk"));
            ASSERT_NE(queued, nullptr);
            EXPECT_EQ(Utf8(queued->get_name()), "walk - Queued Clone");
            // The clone is a state of its own beside walk, so the count rises at once even though
            // it has not started.
            EXPECT_EQ(m_Animation->GetStateCount(), 2);
            EXPECT_FALSE(m_Animation->IsPlaying(S("walk")));
            // A missing name gives null without raising; the reason goes to the console and is
            // checked at the end of the test.
            EXPECT_EQ(m_Animation->PlayQueued(S("missing")), nullptr);
        });
    InUpdate(
        [&]
        {
            // Only the clone was started, yet it answers to the name walk: the clone counts as
            // playing under the name of the state it was made from.
            EXPECT_TRUE(m_Animation->IsPlaying(S("walk")));
            // Stopping a playing clone marks it; the next update destroys it and its script object no longer
            // reaches a state.
            m_Animation->Stop();
            EXPECT_EQ(m_Animation->GetStateCount(), 2);
        });
    InUpdate(
        [&]
        {
            EXPECT_EQ(m_Animation->GetStateCount(), 1);
            // The script object outlives its state. It converts to false, and the next line shows
            // that using it raises instead of returning stale data.
            EXPECT_FALSE(ZorvaEngine::NativeItemReference::op_Implicit(queued));
            EXPECT_EQ(RaisedMessage([&] { queued->get_time(); }), "GetRef");
        });
    EXPECT_TRUE(ConsoleHas("The animation state missing could not be played because it couldn't be found!\nPlease "
                           "attach an animation clip with the name 'missing' or call this function only for existing "
                           "animations."));
}

TEST_F(AnimationScriptAPITest, PlayCallsFillInTheirDefaultsAndReachTheComponent)
{
    InUpdate(
        [&]
        {
            AnimationClip* walk = NewClip("walk");
            m_Animation->AddClip(walk, S("walk"));
            m_Animation->AddClip(NewClip("run"), S("run"));
            // Sets the clip that Play uses when it is called without a name.
            m_Animation->set_clip(walk);
            EXPECT_EQ(m_Animation->get_clip(), walk);
            ::AnimationState& w = Native(m_Animation->GetState(S("walk")));
            ::AnimationState& r = Native(m_Animation->GetState(S("run")));

            EXPECT_TRUE(m_Animation->Play(S("walk")));
            EXPECT_TRUE(w.IsEnabled());
            // Play brings the state to full weight at once, without a fade.
            EXPECT_EQ(w.m_Weight, 1.0f);
            // CrossFade's default fade of 0.3 s: run fades in, walk fades out to a stop.
            m_Animation->CrossFade(S("run"));
            EXPECT_TRUE(r.IsEnabled());
            EXPECT_TRUE(r.IsFading());
            EXPECT_EQ(r.m_TargetWeight, 1.0f);
            // The speed is weight per second: going from 0 to 1 in 0.3 seconds takes 1 / 0.3,
            // about 3.33.
            EXPECT_FLOAT_EQ(r.m_FadeSpeed, 1.0f / 0.3f);
            EXPECT_TRUE(w.IsFading());
            EXPECT_EQ(w.m_TargetWeight, 0.0f);
            // This flag is what turns a fade to zero into a stop once the fade is over.
            EXPECT_TRUE(w.m_StopWhenFaded);
            // Blend's defaults: toward weight 1 over 0.3 s, nothing else touched.
            m_Animation->Blend(S("walk"));
            EXPECT_EQ(w.m_TargetWeight, 1.0f);
            // Blend has to withdraw the stop that CrossFade left pending on walk, or the state
            // would still be marked to stop after its fade.
            EXPECT_FALSE(w.m_StopWhenFaded);
            // Run keeps the fade it already had; unlike CrossFade, Blend does not fade the other
            // states.
            EXPECT_TRUE(r.IsFading());

            // Play mode 1 queues a clone; playing the default clip then clears the queue of its layer.
            EXPECT_TRUE(m_Animation->Play(S("walk"), ZorvaEngine::kAnimationLegacyPlayQueued));
            // Must hold before the next line reads the first queue entry.
            ASSERT_EQ(Component().GetQueue().size(), 1u);
            EXPECT_EQ(Component().GetQueue()[0].state->GetName(), "walk - Queued Clone");
            EXPECT_TRUE(m_Animation->Play());
            EXPECT_TRUE(Component().GetQueue().empty());
            // Playing the default clip also stops the other state of the layer at once, although
            // run was still fading in.
            EXPECT_FALSE(r.IsEnabled());
            EXPECT_EQ(w.m_Weight, 1.0f);

            // Both states get the same non-zero time, so the checks can tell that Rewind with a
            // name resets one state and Rewind without a name resets both.
            w.SetTime(0.5);
            r.SetTime(0.5);
            m_Animation->Rewind(S("walk"));
            EXPECT_EQ(w.m_Time, 0.0);
            EXPECT_EQ(r.m_Time, 0.5);
            m_Animation->Rewind();
            EXPECT_EQ(r.m_Time, 0.0);
            m_Animation->Sample();
            m_Animation->Stop(S("walk"));
            // Run was already disabled by the earlier Play call, so stopping walk leaves nothing
            // playing.
            EXPECT_FALSE(m_Animation->get_isPlaying());
            // The repeated 3 is stored once and a negative layer is accepted. The list comes back
            // in ascending order, -1 before 3, although -1 was added last.
            m_Animation->SyncLayer(3);
            m_Animation->SyncLayer(3);
            m_Animation->SyncLayer(-1);
        });
    EXPECT_EQ(Component().GetSyncedLayers(), (core::vector<int32_t>{-1, 3}));

    InUpdate(
        [&]
        {
            // Two ways for the default clip to be unplayable: none is set, or the one set was
            // never added to the component. Both make Play return false rather than raise.
            m_Animation->set_clip(nullptr);
            EXPECT_FALSE(m_Animation->Play());
            m_Animation->set_clip(NewClip("unlisted"));
            EXPECT_FALSE(m_Animation->Play());
        });
    EXPECT_TRUE(ConsoleHas("Default clip could not be found in attached animations list."));
}

TEST_F(AnimationScriptAPITest, FlagsCullingAndBoundsReadBackAsTheComponentStoresThem)
{
    InUpdate(
        [&]
        {
            // The culling type is not kept as written: 3 reads back as 1. That same value is what
            // animateOnlyIfVisible reports as true, and clearing the flag turns it into 0, so the
            // two properties share one setting.
            m_Animation->set_cullingType(3);
            EXPECT_EQ(m_Animation->get_cullingType(), 1);
            EXPECT_TRUE(m_Animation->get_animateOnlyIfVisible());
            m_Animation->set_animateOnlyIfVisible(false);
            EXPECT_EQ(m_Animation->get_cullingType(), 0);
            m_Animation->set_animatePhysics(true);
            EXPECT_TRUE(m_Animation->get_animatePhysics());
            m_Animation->set_playAutomatically(false);
            EXPECT_FALSE(m_Animation->get_playAutomatically());
            m_Animation->AddClip(NewClip("walk"), S("walk"));
            m_Animation->set_wrapMode(2);
            EXPECT_EQ(m_Animation->get_wrapMode(), 2);

            m_Animation->set_localBounds(
                ZorvaEngine::Bounds(ZorvaEngine::Vector3(1, 2, 3), ZorvaEngine::Vector3(4, 4, 4)));
            // The component does not hand back the bounds just written; the parts checked read 0.
            // The clip further down does keep its bounds.
            const ZorvaEngine::Bounds read = m_Animation->get_localBounds();
            EXPECT_EQ(read.get_center().x, 0.0f);
            EXPECT_EQ(read.get_center().z, 0.0f);
            EXPECT_EQ(read.get_extents().y, 0.0f);

            AnimationClip* clip = NewClip("bounded");
            clip->set_localBounds(ZorvaEngine::Bounds(ZorvaEngine::Vector3(1, 2, 3), ZorvaEngine::Vector3(4, 4, 4)));
            EXPECT_EQ(clip->get_localBounds().get_center().y, 2.0f);
            // Bounds is built from a centre and a full size, so a size of 4 reads back as an
            // extent of 2.
            EXPECT_EQ(clip->get_localBounds().get_extents().x, 2.0f);
        });
}

TEST_F(AnimationScriptAPITest, TheEnumeratorRebuildsTheStatesAfterTheClipsChangedAndDeadStatesRaiseGetRef)
{
    InUpdate(
        [&]
        {
            // Walks a new enumerator on each call, so every list reflects the clips present at
            // that moment. MoveNext comes before the first get_Current, since an enumerator starts
            // ahead of its first element.
            const auto names = [&]
            {
                std::vector<std::string> seen;
                auto* enumerator = static_cast<ZorvaEngine::AnimationStateEnumerator*>(m_Animation->GetEnumerator());
                while (enumerator->MoveNext())
                    seen.push_back(Utf8(static_cast<AnimationState*>(enumerator->get_Current())->get_name()));
                return seen;
            };
            m_Animation->AddClip(NewClip("walk"), S("walk"));
            EXPECT_EQ(names(), (std::vector<std::string>{"walk"}));
            AnimationState* walk = m_Animation->GetState(S("walk"));
            // Values other than a fresh state's make it visible if adding a clip replaced the
            // state instead of keeping it.
            walk->set_time(0.5f);
            walk->set_speed(2.0f);
            walk->set_layer(1);

            m_Animation->AddClip(NewClip("run"), S("run"));
            EXPECT_EQ(names(), (std::vector<std::string>{"walk", "run"}));
            // The walk state was kept through the rebuild.
            EXPECT_EQ(m_Animation->GetState(S("walk")), walk);
            EXPECT_FLOAT_EQ(walk->get_time(), 0.5f);
            EXPECT_FLOAT_EQ(walk->get_speed(), 2.0f);

            m_Animation->RemoveClip(S("walk"));
            EXPECT_EQ(names(), (std::vector<std::string>{"run"}));
            // The removed state's script object still exists, but reading from it and writing to
            // it both raise.
            EXPECT_EQ(RaisedMessage([&] { walk->get_time(); }), "GetRef");
            EXPECT_EQ(RaisedMessage([&] { walk->set_speed(1.0f); }), "GetRef");
            EXPECT_EQ(m_Animation->GetClip(S("walk")), nullptr);
            EXPECT_NE(m_Animation->GetClip(S("run")), nullptr);

            // A sub-range of frames makes a copy under the new name.
            AnimationClip* source = NewClip("jump");
            // The clip is named jump and the state jump-start, with frames 0 to 30 as the range.
            // The lookup by the new name must find a clip that is not the source.
            m_Animation->AddClip(source, S("jump-start"), 0, 30);
            AnimationClip* copied = m_Animation->GetClip(S("jump-start"));
            ASSERT_NE(copied, nullptr);
            EXPECT_NE(copied, source);
        });
}

TEST_F(AnimationScriptAPITest, CurvesSortTheirKeysAndEvaluateAsTheEngineCurveDoes)
{
    InUpdate(
        [&]
        {
            // Times are given as 2, 0, 1 and must read back as 0, 1, 2, with the sorting left to
            // Create.
            const std::vector<Keyframe> unordered = {{2, 4, 0, 1}, {0, 0, 1, 1}, {1, 3, -1, 2}};
            AnimationCurve* curve = AnimationCurve::Create(Keys(unordered));
            scripthost::ArrayOf<Keyframe>* keys = curve->get_keys();
            ASSERT_EQ(keys->GetLength(), 3);
            EXPECT_EQ((*keys)[0].m_Time, 0.0f);
            EXPECT_EQ((*keys)[1].m_Time, 1.0f);
            EXPECT_EQ((*keys)[2].m_Time, 2.0f);

            ::AnimationCurve engine;
            // The engine curve receives the same keys one at a time in the same unsorted order, so
            // both sides have to sort them.
            for (const Keyframe& key : unordered)
                engine.AddKey(::Keyframe(key.m_Time, key.m_Value, key.m_InTangent, key.m_OutTangent));
            curve->set_preWrapMode(2);
            curve->set_postWrapMode(4);
            engine.SetPreWrapMode(2);
            engine.SetPostWrapMode(4);
            // The keys span 0 to 2, so -1.5, 3.3 and 5.9 exercise the wrap modes while the rest
            // fall on or between keys. The comparison is exact: both sides must compute the same
            // float.
            for (float t : {-1.5f, 0.0f, 0.25f, 0.5f, 1.0f, 1.75f, 2.0f, 3.3f, 5.9f})
                EXPECT_EQ(curve->Evaluate(t), engine.Evaluate(t)) << t;

            // Wrap modes read back in the script's values.
            curve->set_preWrapMode(0);
            // Writing 0 reads back as 8, and the post mode set earlier is not disturbed.
            EXPECT_EQ(curve->get_preWrapMode(), 8);
            EXPECT_EQ(curve->get_postWrapMode(), 4);

            // Keys by index, with the member's name as the message.
            EXPECT_EQ(curve->AddKey(1.0f, 5.0f), -1);
            EXPECT_EQ(curve->get_length(), 3);
            // Returns the index in sorted order: 1.5 falls between the keys at 1 and 2, so it
            // becomes index 2.
            EXPECT_EQ(curve->AddKey(Keyframe(1.5f, 1, 0, 0)), 2);
            // Before every other key the new time stands, however near the next key it lies.
            EXPECT_EQ(curve->MoveKey(0, Keyframe(0.999995f, 9, 0, 0)), 0);
            EXPECT_EQ(curve->get_Item(0).m_Time, 0.999995f);
            EXPECT_EQ(curve->get_Item(0).m_Value, 9.0f);
            // Takes out the key just added at 1.5. Three keys remain, which makes 3 the first
            // invalid index for the loop below.
            curve->RemoveKey(2);
            EXPECT_EQ(curve->get_length(), 3);
            for (int32_t bad : {-1, 3})
            {
                std::string exceptionClass;
                EXPECT_EQ(RaisedMessage([&] { curve->get_Item(bad); }, &exceptionClass), "GetKey") << bad;
                EXPECT_EQ(exceptionClass, "System.IndexOutOfRangeException");
                EXPECT_EQ(RaisedMessage([&] { curve->RemoveKey(bad); }), "RemoveKey");
                EXPECT_EQ(RaisedMessage([&] { curve->MoveKey(bad, Keyframe()); }), "MoveKey");
                EXPECT_EQ(RaisedMessage([&] { curve->SmoothTangents(bad, 0.0f); }), "SmoothTangents");
            }

            AnimationCurve* linear = AnimationCurve::Linear(0, 0, 2, 4);
            // The slope is (4 - 0) / (2 - 0) = 2, used as the tangent at both ends.
            EXPECT_EQ(linear->get_Item(0).m_OutTangent, 2.0f);
            EXPECT_EQ(linear->get_Item(1).m_InTangent, 2.0f);
            EXPECT_EQ(linear->get_Item(1).m_Value, 4.0f);
            EXPECT_EQ(AnimationCurve::EaseInOut(0, 0, 1, 1)->get_Item(0).m_OutTangent, 0.0f);

            // A curve whose native data is gone.
            curve->Finalize();
            EXPECT_EQ(RaisedMessage([&] { curve->get_length(); }), "GetRef");
            // The index is checked before the native pointer: a bad index on a dead curve reports
            // GetKey, not GetRef.
            EXPECT_EQ(RaisedMessage([&] { curve->get_Item(-1); }), "GetKey");
        });
}

TEST_F(AnimationScriptAPITest, ACurveInAScriptFieldSurvivesTheFieldTransferOfACopy)
{
    InUpdate(
        [&]
        {
            CurveHolder* holder = AddComponentOnNew<CurveHolder>("Holder");
            ASSERT_NE(holder, nullptr);
            // The second key has non-zero tangents and the wrap mode is set explicitly, so a
            // transfer that carried only times and values would be noticed.
            holder->curve = AnimationCurve::Create(Keys({{0, 1, 0, 0}, {3, 7, 0.5f, 0.5f}}));
            holder->curve->set_postWrapMode(2);
            auto* copy =
                dynamic_cast<ZorvaEngine::GameObject*>(ZorvaEngine::Object::Instantiate(holder->get_gameObject()));
            // Guards against a null result and against a copy that is not a GameObject, for which
            // the dynamic_cast gives null.
            ASSERT_NE(copy, nullptr);
            auto* copied = copy->GetComponent<CurveHolder>();
            ASSERT_NE(copied, nullptr);
            ASSERT_NE(copied->curve, nullptr);
            // The copy must own a separate curve with equal contents; sharing the pointer would
            // let a change to one object show up in the other.
            EXPECT_NE(copied->curve, holder->curve);
            ASSERT_EQ(copied->curve->get_length(), 2);
            EXPECT_EQ(copied->curve->get_Item(1).m_Value, 7.0f);
            EXPECT_EQ(copied->curve->get_Item(1).m_InTangent, 0.5f);
            EXPECT_EQ(copied->curve->get_postWrapMode(), 2);
            EXPECT_EQ(copied->curve->Evaluate(1.5f), holder->curve->Evaluate(1.5f));
        });
}

TEST_F(AnimationScriptAPITest, ClipsKeepTimesRatesCurvesAndEventsAndTheNameHashIsCRC32)
{
    InUpdate(
        [&]
        {
            AnimationClip* clip = NewClip("slide");
            // A clip without curves or events reports a range of 0 to 1, not an empty one.
            EXPECT_EQ(clip->get_startTime(), 0.0f);
            EXPECT_EQ(clip->get_stopTime(), 1.0f);
            clip->set_frameRate(24.0f);
            EXPECT_EQ(clip->get_frameRate(), 24.0f);
            clip->set_wrapMode(2);
            EXPECT_EQ(clip->get_wrapMode(), 2);
            clip->SetCurve(S(""), ZorvaEngine::TypeOf<ZorvaEngine::Transform>(), S("m_LocalPosition.x"),
                           AnimationCurve::Linear(0.5f, 0, 2.5f, 1));
            EXPECT_EQ(clip->get_startTime(), 0.5f);
            EXPECT_EQ(clip->get_stopTime(), 2.5f);
            // The length equals the stop time, 2.5, and not the span of 2 seconds between the
            // first and the last key.
            EXPECT_EQ(clip->get_length(), 2.5f);
            // A null type raises instead of being ignored, as does a null event on the next line.
            EXPECT_EQ(RaisedMessage([&] { clip->SetCurve(S(""), nullptr, S("x"), nullptr); }), "(null)");
            EXPECT_EQ(RaisedMessage([&] { clip->AddEvent(nullptr); }), "(null)");
            ZorvaEngine::AnimationEvent* late = ZorvaEngine::AnimationEvent::Create();
            // Placed after the last curve key at 2.5, so the event alone pushes the stop time out
            // to 4.
            late->set_time(4.0f);
            late->set_functionName(S("OnLand"));
            clip->AddEvent(late);
            EXPECT_EQ(clip->get_stopTime(), 4.0f);
            clip->ClearCurves();
            clip->EnsureQuaternionContinuity();
            // With the curves cleared the event is the sole content left, so the range now starts
            // at its time. It also shows that ClearCurves keeps events.
            EXPECT_EQ(clip->get_startTime(), 4.0f);
            auto* engineClip = static_cast<::AnimationClip*>(clip->m_CachedPtr);
            ASSERT_EQ(engineClip->GetEvents().size(), 1u);
            EXPECT_EQ(engineClip->GetEvents()[0].functionName, "OnLand");

            ZorvaEngine::AnimationInfo info;
            EXPECT_EQ(info.get_clip(), nullptr);
            // The info holds an instance id rather than a pointer; get_clip looks the object up by
            // that id, and without one it gives null.
            info.m_ClipInstanceID = clip->GetInstanceID();
            EXPECT_EQ(info.get_clip(), clip);

            ZorvaEngine::GameObject* target = m_Animation->get_gameObject();
            // Reaches the native by its registered name. The signature in the template has to
            // match the registered function, because the name does not carry it.
            static const scripthost::InternalCallSite<void(ScriptingObjectPtr, ScriptingObjectPtr, float)> sample(
                "ZorvaEngine.GameObject::SampleAnimation");
            // A clip without curves leaves the object where it is.
            ::Transform* transform = static_cast<::GameObject*>(target->m_CachedPtr)->GetTransformPtr();
            ASSERT_NE(transform, nullptr);
            // Copied by value before sampling, so the exact comparison afterwards would show any
            // movement.
            const Vector3f before = transform->GetLocalPosition();
            sample(target, clip, 0.25f);
            EXPECT_EQ(transform->GetLocalPosition(), before);

            EXPECT_EQ(ZorvaEngine::Animator::StringToHash(nullptr), 0);
            EXPECT_EQ(ZorvaEngine::Animator::StringToHash(S("")), 0);
            // The standard CRC-32 check value for this text. The hash is returned as a signed
            // integer and its top bit is set here, hence the cast before comparing.
            EXPECT_EQ(static_cast<uint32_t>(ZorvaEngine::Animator::StringToHash(S("123456789"))), 0xCBF43926u);
            // Text beyond ASCII hashes its UTF-8 bytes.
            EXPECT_EQ(static_cast<uint32_t>(ZorvaEngine::Animator::StringToHash(S("\xc3\xa9t\xc3\xa9"))), 0x44D16CD4u);
            // The animation runtime's named value ids are the same hashes.
            for (int i = 0; i < velarin::kNamedValueIdCount; ++i)
                EXPECT_EQ(
                    static_cast<uint32_t>(ZorvaEngine::Animator::StringToHash(S(velarin::NamedValueNameByIndex(i)))),
                    velarin::NamedValueIdByIndex(i))
                    << velarin::NamedValueNameByIndex(i);
            ZorvaEngine::AnimatorStateInfo state;
            // The state keeps the hash and not the text, so IsName works by hashing its argument
            // and comparing the two numbers.
            state.m_Path = ZorvaEngine::Animator::StringToHash(S("Base.Run"));
            EXPECT_TRUE(state.IsName(S("Base.Run")));
            EXPECT_FALSE(state.IsName(S("Base.Walk")));
            EXPECT_EQ(state.get_nameHash(), state.m_Path);
        });
}
TEST_F(AnimationScriptAPITest, SetCurveBuildsTransformAndFloatCurvesAndRefusesWhatItCannotChange)
{
    InUpdate(
        [&]
        {
            AnimationClip* clip = NewClip("built");
            // Direct access to the engine clip, used to inspect the curve lists that SetCurve
            // builds or leaves alone.
            auto& engine = *static_cast<::AnimationClip*>(clip->m_CachedPtr);
            auto* transform = ZorvaEngine::TypeOf<ZorvaEngine::Transform>();

            clip->SetCurve(S(""), transform, S("localRotation.w"), AnimationCurve::Linear(0, 1, 1, 0.5f));
            ASSERT_EQ(engine.GetRotationCurves().size(), 1u);
            // A reference into the clip's list, so it is read before the next SetCurve call, which
            // may change that list.
            const AnimationCurveQuaternion& rotation = engine.GetRotationCurves()[0].curve;
            ASSERT_EQ(rotation.GetKeyCount(), 2);
            for (int i = 0; i < 2; ++i)
            {
                // Only w was supplied. The other components of the new rotation keys are filled
                // with 0, and the 0.5 checked below shows that the keys are not normalised either.
                EXPECT_EQ(rotation.GetKey(i).value.x, 0.0f);
                EXPECT_EQ(rotation.GetKey(i).value.y, 0.0f);
                EXPECT_EQ(rotation.GetKey(i).value.z, 0.0f);
            }
            EXPECT_EQ(rotation.GetKey(1).value.w, 0.5f);

            clip->SetCurve(S(""), transform, S("m_LocalEulerAngles.x"), AnimationCurve::Linear(0, 0, 1, 90));
            // Euler angles do not join the rotation curves; they become a float curve that keeps
            // the attribute name as it was passed.
            ASSERT_EQ(engine.GetFloatCurves().size(), 1u);
            EXPECT_EQ(engine.GetFloatCurves()[0].classID, 4);
            EXPECT_EQ(engine.GetFloatCurves()[0].attribute, "m_LocalEulerAngles.x");

            clip->SetCurve(S(""), transform, S("m_LocalPosition.x"), AnimationCurve::Linear(0, 0, 2, 1));
            // A null curve asks for removal, but one component of a position curve cannot be
            // removed alone, so the curve and the length of 2 stay.
            clip->SetCurve(S(""), transform, S("m_LocalPosition.x"), nullptr);
            EXPECT_EQ(engine.GetPositionCurves().size(), 1u);
            EXPECT_EQ(clip->get_length(), 2.0f);
            clip->SetCurve(S(""), transform, S("m_LocalPosition"), nullptr);
            EXPECT_TRUE(engine.GetPositionCurves().empty());
            // With the position curve gone, the remaining rotation and angle curves both end at
            // time 1, so the length drops from 2 to 1.
            EXPECT_EQ(clip->get_length(), 1.0f);

            // A type that is no component, and a clip that is not legacy, change nothing.
            clip->SetCurve(S(""), ZorvaEngine::TypeOf<AnimationClip>(), S("x"), AnimationCurve::Linear(0, 0, 1, 1));
            EXPECT_EQ(engine.GetFloatCurves().size(), 1u);
            // From here on SetCurve must neither add the scale curve nor remove the angle curve;
            // the counts below check both directions.
            engine.SetAnimationType(2);
            clip->SetCurve(S(""), transform, S("m_LocalScale.x"), AnimationCurve::Linear(0, 0, 1, 1));
            clip->SetCurve(S(""), transform, S("m_LocalEulerAngles.x"), nullptr);
            EXPECT_TRUE(engine.GetScaleCurves().empty());
            EXPECT_EQ(engine.GetFloatCurves().size(), 1u);

            // Events of one time: the later one first.
            for (const char* name : {"OnFirst", "OnSecond"})
            {
                ZorvaEngine::AnimationEvent* event = ZorvaEngine::AnimationEvent::Create();
                // Both events get time 0.5, so their order depends solely on how AddEvent treats a
                // tie. Adding them works even though the clip is no longer legacy.
                event->set_time(0.5f);
                event->set_functionName(S(name));
                event->set_stringParameter(S("payload"));
                clip->AddEvent(event);
            }
            ASSERT_EQ(engine.GetEvents().size(), 2u);
            EXPECT_EQ(engine.GetEvents()[0].functionName, "OnSecond");
            // Entry 1 is the event added first; its string parameter arrives in the engine event's
            // data.
            EXPECT_EQ(engine.GetEvents()[1].data, "payload");
        });
    // The refusals above neither raise nor return a status, so the console text is what tells a
    // caller why nothing changed.
    EXPECT_TRUE(ConsoleHas("Can't remove individual position animation curve m_LocalPosition.x you must remove the "
                           "entire animation curve with m_LocalPosition."));
    EXPECT_TRUE(ConsoleHas("Can't assign curve because the type does not inherit from Component."));
    EXPECT_TRUE(ConsoleHas("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips"));
}
} // namespace

/*
 * Gives tests a game object, "Dancer", with two script behaviours whose methods write each call
 * they receive into one shared log. A test adds events to the one-second clip, starts a state with
 * Play and moves it with Advance, which runs the state's update inside a script Update, so events
 * reach the behaviours as they would in a running player. The log, the halt hook, the victim and
 * the last event object are process-wide statics, so SetUp resets them before each test. States
 * point to clips without owning them and are therefore released first on teardown.
 */
#pragma once
// A player with the engine's script module in which legacy states are stepped from inside a behaviour's
// Update: the test behaviours of the animated game object ("Dancer") log what the events hand them.

#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/AnimationState.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"
#include "Tests/Support/ScriptComponentTestSupport.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace legacyanimtest
{
// What the behaviours were handed, in order ("<class>:<what>").
inline std::vector<std::string>& Log()
{
    // A static inside an inline function is one object for the whole program, so the test files
    // that include this header share it.
    static std::vector<std::string> log;
    return log;
}

inline std::string Number(double value)
{
    char text[32];
    // "%g" keeps six significant digits, which hides float noise: 0.7f widened to double logs as
    // "0.7", and 2 logs as "2" without decimals.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// What the behaviour's Halt event does (to the state that fires it).
inline std::function<void()>& OnHalt()
{
    // Empty unless a test sets it, so Halt tests it first; calling an empty std::function throws.
    static std::function<void()> run;
    return run;
}

// The object the Smash and Sweep events destroy.
inline ZorvaEngine::Object*& Victim()
{
    static ZorvaEngine::Object* victim = nullptr;
    return victim;
}

// The script event object the last Event call was handed.
inline ZorvaEngine::AnimationEvent*& LastEventObject()
{
    // Kept after the call has returned, so that a test can check that its m_Ptr was cleared.
    static ZorvaEngine::AnimationEvent* event = nullptr;
    return event;
}

enum class Gait : int32_t
{
    kWalk = 0,
    // Differs from 0, so a logged 7 cannot come from a default-initialised argument.
    kGallop = 7,
};

// Has one method for each parameter kind an event can pass, plus methods that halt, throw, destroy
// or start a coroutine. Its fields are targets for the curve binding tests.
class Receiver : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Receiver, ZorvaEngine::MonoBehaviour, "", "Receiver")
  public:
    void Step() { Log().push_back("Receiver:Step"); }
    void Mark(float value) { Log().push_back("Receiver:Mark " + Number(value)); }
    // Two parameters, a signature events must refuse; the call should never reach the log.
    void Pair(int32_t a, int32_t b) { Log().push_back("Receiver:Pair " + Number(a) + " " + Number(b)); }
    void Float(float value) { Log().push_back("Receiver:Float " + Number(value)); }
    void Int(int32_t value) { Log().push_back("Receiver:Int " + Number(value)); }
    void Text(scripthost::ManagedString* text)
    {
        Log().push_back("Receiver:Text " + (text != nullptr ? scripthost::StringToUtf8(text) : std::string("null")));
    }
    void Pace(Gait gait) { Log().push_back("Receiver:Pace " + Number(static_cast<int32_t>(gait))); }
    void Event(ZorvaEngine::AnimationEvent* event)
    {
        LastEventObject() = event;
        // The native record is reachable through m_Ptr during the call. Its firingState tells
        // whether the clip counts the event as being delivered, logged as "firing" or "idle".
        auto* record = event != nullptr ? static_cast<::AnimationEvent*>(event->m_Ptr) : nullptr;
        Log().push_back("Receiver:Event " +
                        (record != nullptr
                             ? scripthost::StringToUtf8(event->get_functionName()) + " " + Number(event->get_time()) +
                                   (record->firingState != nullptr ? " firing" : " idle")
                             : std::string("none")));
    }
    void Target(ZorvaEngine::Object* object)
    {
        Log().push_back("Receiver:Target " +
                        (object != nullptr ? scripthost::StringToUtf8(object->get_name()) : std::string("null")));
    }
    scripthost::ManagedObject* Walk();
    void Halt()
    {
        Log().push_back("Receiver:Halt");
        if (OnHalt())
            OnHalt()();
    }
    void Smash()
    {
        Log().push_back("Receiver:Smash");
        ZorvaEngine::Object::DestroyImmediate(Victim());
    }
    void Fail()
    {
        Log().push_back("Receiver:Fail");
        // Raised after the log line, so the log proves that the method was entered.
        scripthost::RaiseCore("System", "InvalidOperationException", "the event failed");
    }
    void Sweep()
    {
        Log().push_back("Receiver:Sweep");
        ZorvaEngine::Object::Destroy(Victim());
    }

    // Fields for the binder.
    bool open = false;
    // A plain byte, next to the bool, for the check that such a field cannot be bound to a curve.
    uint8_t raw = 0;
    float height = 0.0f;

    static void DeclareScriptMembers(scripthost::ClassBuilder<Receiver>& c);
};

// A second behaviour with a callable Pair.
class Listener : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Listener, ZorvaEngine::MonoBehaviour, "", "Listener")
  public:
    void Pair(int32_t value) { Log().push_back("Listener:Pair " + Number(value)); }
    void Step() { Log().push_back("Listener:Step"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Listener>& c)
    {
        c.Method<&Listener::Pair>("Pair").Method<&Listener::Step>("Step");
    }
};

// Two steps of a coroutine started by an event, logged "Walk:<n>" and "Walk:end".
class WalkRoutine : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(WalkRoutine, scripthost::ManagedObject, "", "WalkRoutine")
  public:
    int32_t moves = 0;
    bool MoveNext()
    {
        // Counts calls from 1: the first two log "Walk:1" and "Walk:2" and return true, the third
        // logs "Walk:end" and returns false, which ends the coroutine.
        ++moves;
        Log().push_back(moves > 2 ? std::string("Walk:end") : "Walk:" + Number(moves));
        return moves <= 2;
    }
    scripthost::ManagedObject* GetCurrent() { return nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<WalkRoutine>& c)
    {
        c.Implements<scripthost::corlib::IEnumerator>()
            .Method<&WalkRoutine::MoveNext>("MoveNext")
            .Method<&WalkRoutine::GetCurrent>("get_Current");
    }
};

// Defined down here because it needs the complete WalkRoutine class, which follows Receiver.
inline scripthost::ManagedObject* Receiver::Walk()
{
    Log().push_back("Receiver:Walk");
    return NewScriptingObject(&scripthost::ClassOf<WalkRoutine>());
}

inline void Receiver::DeclareScriptMembers(scripthost::ClassBuilder<Receiver>& c)
{
    c.Field<&Receiver::open>("open")
        .Field<&Receiver::raw>("raw")
        .Field<&Receiver::height>("height")
        .Method<&Receiver::Step>("Step")
        .Method<&Receiver::Mark>("Mark")
        .Method<&Receiver::Pair>("Pair")
        .Method<&Receiver::Float>("Float")
        .Method<&Receiver::Int>("Int")
        .Method<&Receiver::Text>("Text")
        .Method<&Receiver::Pace>("Pace")
        .Method<&Receiver::Event>("Event")
        .Method<&Receiver::Target>("Target")
        .Method<&Receiver::Halt>("Halt")
        .Method<&Receiver::Smash>("Smash")
        .Method<&Receiver::Sweep>("Sweep")
        .Method<&Receiver::Fail>("Fail")
        .Method<&Receiver::Walk>("Walk");
    scripttest::ReturnsEnumerator(c);
}

inline void DeclareModule(scripthost::ModuleBuilder& m)
{
    m.Enum<Gait>("", "Gait", scripthost::GetEnumClass());
    m.Class<Receiver>();
    m.Class<Listener>();
    m.Class<WalkRoutine>();
}
} // namespace legacyanimtest

class LegacyAnimationPlayerTest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        // The statics outlive a test, so entries left by the one before are dropped first.
        legacyanimtest::Log().clear();
        legacyanimtest::OnHalt() = nullptr;
        legacyanimtest::Victim() = nullptr;
        legacyanimtest::LastEventObject() = nullptr;
        // Comes before the base SetUp, so the probe module is already registered when that runs.
        scripthost::RegisterModule("LegacyAnimationProbe.dll", &legacyanimtest::DeclareModule);
        ScriptAPIPlayerTest::SetUp();
        // A failed ASSERT leaves just the function it stands in, so a fatal failure in the base
        // has to be checked for here before its results are used.
        if (HasFatalFailure())
            return;
        m_Receiver = AddComponentOnNew<legacyanimtest::Receiver>("Dancer");
        ASSERT_NE(m_Receiver, nullptr);
        m_Dancer = &NativeOf(m_Receiver)->GetGameObject();
        // Added after Receiver; tests rely on this order when both behaviours hear one event. The
        // cast gives null for a missing or different component, which the next assertion catches.
        m_Listener = dynamic_cast<legacyanimtest::Listener*>(
            m_Receiver->get_gameObject()->AddComponent(ZorvaEngine::TypeOf<legacyanimtest::Listener>()));
        ASSERT_NE(m_Listener, nullptr);
        m_Clip = NewClip(0.0f, 1.0f);
    }

    void TearDown() override
    {
        // Each state was initialised with a raw clip pointer, so the states go before the clips.
        m_States.clear();
        for (AnimationClip* clip : m_Clips)
            DestroyObjectImmediate(clip);
        m_Clips.clear();
        // The hook may hold references to a finished test's locals, so it must not live on.
        legacyanimtest::OnHalt() = nullptr;
        ScriptAPIPlayerTest::TearDown();
    }

    static ::MonoBehaviour* NativeOf(ZorvaEngine::MonoBehaviour* behaviour)
    {
        return static_cast<::MonoBehaviour*>(behaviour->m_CachedPtr);
    }

    // A legacy clip whose range is (start, stop).
    AnimationClip* NewClip(float start, float stop)
    {
        auto* clip = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->Reset();
        clip->AwakeAfterLoad(4);
        clip->SetName("dance");
        // Both keys have value 0; the curve is there for its key times, which give the clip its
        // range. Tests with curves of their own clear it first.
        FloatCurve record;
        record.attribute = "height";
        record.classID = ::MonoBehaviour::kClassID;
        Keyframe first{};
        first.time = start;
        Keyframe last{};
        last.time = stop;
        record.curve.AddKey(first);
        record.curve.AddKey(last);
        clip->GetFloatCurves().push_back(record);
        clip->ClipWasModified(false);
        // Recorded for TearDown, which destroys the clip; callers must not destroy it themselves.
        m_Clips.push_back(clip);
        return clip;
    }

    // Covers events with an int parameter or none. Tests that pass a float, text or object fill in
    // an event of their own.
    void AddEvent(float time, const char* function, int32_t intParameter = 0)
    {
        ::AnimationEvent event;
        event.time = time;
        event.functionName = function;
        event.intParameter = intParameter;
        m_Clip->AddEvent(event);
    }

    // A playing state of the clip on the dancer, its step clock at 0.
    ::AnimationState& Play(int32_t wrapMode)
    {
        // Held by unique_ptr so that the returned reference stays valid when a later Play makes
        // the vector grow.
        m_States.push_back(std::make_unique<::AnimationState>());
        ::AnimationState& state = *m_States.back();
        state.Init("dance", m_Clip, 0.0, wrapMode, false);
        state.SetEnabled(true);
        // This and m_Time both start at 0, so the first Advance(dt) steps the state by exactly dt.
        state.m_LastGlobalTime = 0.0;
        state.SetWeightNow(1.0f, false);
        m_Time = 0.0;
        return state;
    }

    // One frame: the state steps by dt seconds of its own clock from inside the probe's Update.
    void Advance(::AnimationState& state, double dt)
    {
        // States get absolute time: two calls with 0.4 pass 0.4 and then 0.8. The clock is shared
        // by the fixture's states, and Play sets it back to 0.
        m_Time += dt;
        InUpdate([&] { state.Update(m_Time, *m_Dancer->GetTransformPtr()); });
    }

    int CountConsole(const std::string& text) const
    {
        // Counts lines that contain the text, so a line that repeats it still counts once.
        int count = 0;
        for (const std::string& line : m_Console)
            if (line.find(text) != std::string::npos)
                ++count;
        return count;
    }

    legacyanimtest::Receiver* m_Receiver = nullptr;
    legacyanimtest::Listener* m_Listener = nullptr;
    GameObject* m_Dancer = nullptr;
    AnimationClip* m_Clip = nullptr;
    std::vector<AnimationClip*> m_Clips;
    std::vector<std::unique_ptr<::AnimationState>> m_States;
    double m_Time = 0.0;
};

#pragma once
// Fixture of the script component tests: a fresh object module with the scene classes, the script
// component and the managers of the player loop (time, delayed calls), the message table numbered with the
// script component's handler, a data folder with the manifests of a test engine module ("ZorvaEngine.dll")
// and a behaviour module ("Assembly-CSharp.dll"), the script host started on it, an awake runtime manager,
// and a log that the test behaviours append to ("name:Event" with the game object's name).

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace behtest
{
// Every lifecycle call, message and call by name of the test behaviours, in order; Record appends
// "<game object name>:<what>" for the script object's component.
using scripttest::Log;
using scripttest::Record;

// The test engine module's behaviour classes (their engine side is the script component).
class ScriptBehaviour : public ZorvaEngine::Component
{
    ZORVA_SCRIPT_CLASS(ScriptBehaviour, ZorvaEngine::Component, "ZorvaEngine", "Behaviour")
};
class ScriptMonoBehaviour : public ScriptBehaviour
{
    ZORVA_SCRIPT_CLASS(ScriptMonoBehaviour, ScriptBehaviour, "ZorvaEngine", "MonoBehaviour")
};
class ScriptCoroutine : public ScriptCoroutineObject
{
    ZORVA_SCRIPT_CLASS(ScriptCoroutine, scripthost::ManagedObject, "ZorvaEngine", "Coroutine")
};

// Every lifecycle and per-frame callback, each recorded.
class Recorder : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Recorder, ScriptMonoBehaviour, "", "Recorder")
  public:
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void Start() { Record(this, "Start"); }
    void FixedUpdate() { Record(this, "FixedUpdate"); }
    void Update() { Record(this, "Update"); }
    void LateUpdate() { Record(this, "LateUpdate"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Recorder>& c);
};

// A recorder whose Awake raises.
class ThrowingAwake : public Recorder
{
    ZORVA_SCRIPT_CLASS(ThrowingAwake, Recorder, "", "ThrowingAwake")
  public:
    void Awake();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThrowingAwake>& c);
};

// A recorder that destroys its own game object in OnEnable.
class SelfDestroying : public Recorder
{
    ZORVA_SCRIPT_CLASS(SelfDestroying, Recorder, "", "SelfDestroying")
  public:
    void OnEnable();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SelfDestroying>& c);
};

// A class with a constructor that raises.
class ThrowingConstructor : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(ThrowingConstructor, ScriptMonoBehaviour, "Game", "ThrowingConstructor")
  public:
    void Construct();
    static void DeclareScriptMembers(scripthost::ClassBuilder<ThrowingConstructor>& c);
};

class AbstractBehaviour : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(AbstractBehaviour, ScriptMonoBehaviour, "Game", "AbstractBehaviour")
};

// A script interface, implemented by Messenger.
struct IDamageable;

// Engine messages and calls by name.
class Messenger : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Messenger, ScriptMonoBehaviour, "", "Messenger")
  public:
    void OnLevelWasLoaded(int32_t level) { Record(this, "OnLevelWasLoaded:" + std::to_string(level)); }
    void OnApplicationPause(bool paused) { Record(this, std::string("OnApplicationPause:") + (paused ? "1" : "0")); }
    void OnMasterServerEvent(int32_t value) { Record(this, "OnMasterServerEvent:" + std::to_string(value)); }
    void OnFailedToConnectToMasterServer(int32_t value)
    {
        Record(this, "OnFailedToConnectToMasterServer:" + std::to_string(value));
    }
    void OnDisconnectedFromMasterServer(int32_t value)
    {
        Record(this, "OnDisconnectedFromMasterServer:" + std::to_string(value));
    }
    void OnJointBreak(float force);
    void OnWillRenderObject() { Record(this, "OnWillRenderObject"); }
    void OnControllerColliderHit(Messenger* other) { Record(this, "OnControllerColliderHit"); }
    void TakeFloat(float value);
    void TakeDouble(double value);
    void TakeInt(int32_t value);
    void TakeText(scripthost::ManagedString* text);
    void TakeMessenger(Messenger* other) { Record(this, "TakeMessenger"); }
    void TakeRecorder(Recorder* recorder) { Record(this, "TakeRecorder"); }
    void TakeRecorderObject(scripthost::ManagedObject* other) { Record(this, "TakeRecorderObject"); }
    void NoArguments() { Record(this, "NoArguments"); }
    void TwoArguments(int32_t a, int32_t b) { Record(this, "TwoArguments"); }
    void Fails();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Messenger>& c);
};

// A plugin's reply from inside a delivered method: Relay records the text and posts "TakeText" with
// "relayed" to the game object named by the text (as a plugin called by the script would, on the main thread).
class Relay : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Relay, ScriptMonoBehaviour, "", "Relay")
  public:
    void Forward(scripthost::ManagedString* target);
    static void DeclareScriptMembers(scripthost::ClassBuilder<Relay>& c);
};

// Scripted enumerator: MoveNext answers true `steps` times, each yielding null (resume next frame).
class CountingEnumerator : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(CountingEnumerator, scripthost::ManagedObject, "", "CountingEnumerator")
  public:
    int32_t steps = 0;
    int32_t moves = 0;
    std::string name;
    bool MoveNext() { return scripttest::CountEnumeratorStep(moves, steps, name); }
    scripthost::ManagedObject* GetCurrent() { return nullptr; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<CountingEnumerator>& c);
};

// Coroutines by name.
class Runner : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Runner, ScriptMonoBehaviour, "", "Runner")
  public:
    // Three steps, each recorded as "Walk:<n>".
    scripthost::ManagedObject* Walk();
    // Ends at once.
    scripthost::ManagedObject* Finish();
    // A plain method, no coroutine.
    void Plain() { Record(this, "Plain"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Runner>& c);
};

// A behaviour with a Start coroutine.
class StartCoroutine : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(StartCoroutine, ScriptMonoBehaviour, "", "StartCoroutine")
  public:
    scripthost::ManagedObject* Start();
    static void DeclareScriptMembers(scripthost::ClassBuilder<StartCoroutine>& c);
};

// Query classes: a base, a derived class implementing IDamageable, an unrelated class.
class Enemy : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Enemy, ScriptMonoBehaviour, "", "Enemy")
};
class Boss : public Enemy
{
    ZORVA_SCRIPT_CLASS(Boss, Enemy, "", "Boss")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<Boss>& c);
};
class Pickup : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Pickup, ScriptMonoBehaviour, "", "Pickup")
};

// A script-defined data object.
class Settings : public ZorvaEngine::ScriptableObject
{
    ZORVA_SCRIPT_CLASS(Settings, ZorvaEngine::ScriptableObject, "", "Settings")
  public:
    int32_t volume = 3;
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Settings>& c);
};

// OnGUI and OnRenderObject, each recorded; OnGUI raises while fail is set.
class GuiUser : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GuiUser, ScriptMonoBehaviour, "", "GuiUser")
  public:
    bool fail = false;
    void Start() { Record(this, "Start"); }
    void OnGUI();
    void OnRenderObject() { Record(this, "OnRenderObject"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<GuiUser>& c);
};

// The GUI manager's tests: OnGUI records the event type it sees ("OnGUI <type>"), leaves its depth, asks for
// its control IDs (hints 100, 101, ...), gives keyboard focus to focusID when it is not 0, marks the event used
// when its type is useType and raises while fail is set.
class GuiPass : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(GuiPass, ScriptMonoBehaviour, "", "GuiPass")
  public:
    int32_t depth = 1;
    int32_t useType = -1;
    int32_t controls = 2;
    int32_t focusID = 0;
    bool fail = false;
    void OnGUI();
    static void DeclareScriptMembers(scripthost::ClassBuilder<GuiPass>& c);
};

// A behaviour with serialized fields.
class Stats : public ScriptMonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Stats, ScriptMonoBehaviour, "", "Stats")
  public:
    int32_t health = 10;
    float speed = 1.5f;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Stats>& c);
};

constexpr const char* kEngineModule = "ZorvaEngine.dll";
constexpr const char* kGameModule = "Assembly-CSharp.dll";

class BehaviourTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    ScriptingClassPtr ClassOf(const char* name) const;
    template <class T> static ScriptingClassPtr HostClassOf() { return &scripthost::ClassOf<T>(); }

    // An active game object with a Transform (optionally under a parent).
    GameObject* MakeObject(const char* name, Transform* parent = nullptr);
    // A script component of the class added to the game object (bound by class, awoken), or with a script
    // asset of that execution order when order is given.
    MonoBehaviour* AddBehaviour(GameObject* owner, ScriptingClassPtr klass, bool enabled = true);
    MonoBehaviour* AddBehaviourWithScript(GameObject* owner, ScriptingClassPtr klass, int executionOrder);
    // A script component produced and bound but not attached nor awoken.
    MonoBehaviour* MakeDetachedBehaviour(ScriptingClassPtr klass);

    // One player-loop frame after moving the clock by the seconds.
    void Frame(double seconds = 0.02);

    // Reports since the fixture started (message texts) and of one type.
    std::vector<std::string> ReportsOfType(LogType type) const;
    int ReportCount(const std::string& message) const;

  public:
    struct Report
    {
        std::string message;
        LogType type;
        int instanceID;
    };
    static std::vector<Report> s_Reports;

  protected:
    TestBundleFolders m_Folders;
    MonoManager* m_Manager = nullptr;
    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
};
} // namespace behtest

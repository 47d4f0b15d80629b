#pragma once
// Fixture of the core script API tests: a fresh object module with the scene classes, the script component,
// the time and delayed-call managers and the message table; a data folder whose "Managed" holds the manifests
// of the engine's script API module and of a behaviour module of test behaviours; the script host started on
// it with every internal call registered; an awake runtime manager; the default tags and layers; and the
// reports captured (text, type, instance ID, file, line through the preprocess hook).

#include "Platform/Clock/Clock.h"
#include "Platform/Clock/ManualClock.h"
#include "Platform/ScriptHost/ScriptHostExceptions.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tests/Support/RaisedScriptException.h"
#include "Tests/Support/ScriptComponentTestSupport.h"
#include "Tests/Support/TestBundleFolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace apitest
{
// What the test behaviours did, in order ("<game object name>:<what>").
using scripttest::Log;
using scripttest::Record;
// A script string of the UTF-8 text.
scripthost::ManagedString* S(const std::string& text);
std::string Text(const scripthost::ManagedString* text);

// An enumerator whose MoveNext answers true `steps` times (each step yields `current`, null by default: the
// next frame).
class StepEnumerator : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(StepEnumerator, scripthost::ManagedObject, "", "StepEnumerator")
  public:
    int32_t steps = 0;
    int32_t moves = 0;
    std::string name;
    scripthost::ManagedObject* current = nullptr;
    bool MoveNext() { return scripttest::CountEnumeratorStep(moves, steps, name); }
    scripthost::ManagedObject* GetCurrent() { return current; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<StepEnumerator>& c);
};

// A test behaviour that uses the script API from its methods.
class Probe : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(Probe, ZorvaEngine::MonoBehaviour, "Game", "Probe")
  public:
    void Ping() { Record(this, "Ping"); }
    void Tick() { Record(this, "Tick"); }
    void Receive(scripthost::ManagedObject* value);
    void TakesTwo(int32_t, int32_t) { Record(this, "TakesTwo"); }
    // Raises ArgumentException "it failed".
    void Fail();
    // Destroys its own game object at once.
    void DestroyOwner();
    // Two steps, then the end.
    scripthost::ManagedObject* Walk();
    static void DeclareScriptMembers(scripthost::ClassBuilder<Probe>& c);
};

// A second behaviour class, derived from Probe.
class SubProbe : public Probe
{
    ZORVA_SCRIPT_CLASS(SubProbe, Probe, "Game", "SubProbe")
};

// Classes carrying the attributes the engine inspects.
class SingleBase : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SingleBase, ZorvaEngine::MonoBehaviour, "Game", "SingleBase")
};
class SingleLeaf : public SingleBase
{
    ZORVA_SCRIPT_CLASS(SingleLeaf, SingleBase, "Game", "SingleLeaf")
};
class NeedsTransform : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(NeedsTransform, ZorvaEngine::MonoBehaviour, "Game", "NeedsTransform")
};
class NeedsTransformDeep : public Probe
{
    ZORVA_SCRIPT_CLASS(NeedsTransformDeep, Probe, "Game", "NeedsTransformDeep")
};
class EditorTool : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(EditorTool, ZorvaEngine::MonoBehaviour, "Game", "EditorTool")
};

constexpr const char* kGameModule = "Assembly-CSharp.dll";

struct Report
{
    std::string message;
    uint32_t mode;
    int instanceID;
    std::string file;
    int line;
};

class ScriptAPITest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform, optionally under a parent.
    GameObject* MakeObject(const char* name, Transform* parent = nullptr);
    template <class T> T* Wrapper(Object* object) { return dynamic_cast<T*>(GetOrCreateScriptingObjectOf(object)); }
    static scripthost::ManagedObject* GetOrCreateScriptingObjectOf(Object* object);
    // A test behaviour of the class added through the script API; its script instance.
    template <class T> T* AddBehaviour(GameObject* owner)
    {
        return dynamic_cast<T*>(Wrapper<ZorvaEngine::GameObject>(owner)->AddComponent(ZorvaEngine::TypeOf<T>()));
    }
    // One player-loop frame after moving the clock by the seconds.
    void Frame(double seconds = 0.02);

    // The texts of the reports whose mode bits give this log type.
    std::vector<std::string> ReportsOfType(LogType type) const;

  public:
    static std::vector<Report> s_Reports;
    // Every entry the log callback received (exception reports skip the preprocess hook): text and type.
    static std::vector<std::pair<std::string, LogType>> s_Logged;

  protected:
    TestBundleFolders m_Folders;
    MonoManager* m_Manager = nullptr;
    ManualClock m_Clock{100.0};
    ScopedClockSource m_ClockScope{m_Clock};
};
} // namespace apitest

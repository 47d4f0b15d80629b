#pragma once
// Stand-ins for the classes the behaviour, rule, search and cloning tests need from subsystems above the
// core: a script component double (class 114) that joins the behaviour managers and records its calls, a
// scripting-runtime double with fake script classes and script assets, a game clock double, and component
// classes registered under the names and IDs the component rules refer to.

#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/GameTimeSource.h"
#include "Runtime/Core/Scene/ScriptComponentServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SceneTestSupport.h"

// The doubles carry the names of the real classes (the class registry stores them), so they live in a namespace
// of their own to stay clear of the real classes at link time.
namespace SceneTestDoubles
{
// A script class of the double runtime; handed to the engine as the opaque ScriptingClass pointer.
struct FakeScriptClass
{
    std::string name;
    std::string space;
    const FakeScriptClass* parent = nullptr;
    const FakeScriptClass* disallowMultiple = nullptr;
    std::vector<const FakeScriptClass*> required;
};

inline const ScriptingClass* AsScriptingClass(const FakeScriptClass* klass)
{
    return reinterpret_cast<const ScriptingClass*>(klass);
}
inline const FakeScriptClass* AsFake(const ScriptingClass* klass)
{
    return reinterpret_cast<const FakeScriptClass*>(klass);
}

// A script asset (class 115) of the double runtime.
class MonoScript : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoScript, NamedObject, 115, false)

  public:
    explicit MonoScript(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<MonoScript>(); }

    const FakeScriptClass* klass = nullptr;
    int status = 0;
    bool editorScript = false;
};

// The script component double: joins the Update, FixedUpdate and LateUpdate managers at its execution order
// and records every call as "<tag>:<phase>"; `onUpdate` runs inside its Update.
class MonoBehaviour : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)

  public:
    explicit MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Behaviour(label, mode), updateNode(this), fixedNode(this), lateNode(this)
    {
    }
    static void RegisterClass() { RegisterObjectClass<MonoBehaviour>(); }

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    void OnWillDestroy() override { beingDestroyed = true; }
    void Deactivate(int operation) override
    {
        Behaviour::Deactivate(operation);
        if (onDeactivate)
            onDeactivate(operation);
    }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Target, "m_Target");
        transfer.Transfer(m_Value, "m_Value");
    }
    ZORVA_DECLARE_OBJECT_TRANSFERS()

    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
    int executionOrder = 0;
    int timesAddedToManagers = 0;
    std::string tag;
    std::function<void()> onUpdate;
    std::function<void(int)> onDeactivate;
    const FakeScriptClass* scriptClass = nullptr;
    PPtr<MonoScript> script;
    bool beingDestroyed = false;
    // Serialized fields: one reference and one value, for the cloning tests.
    PPtr<Object> m_Target;
    int32_t m_Value = 0;

    static std::vector<std::string>* calls;
};

class ScriptServicesDouble : public IScriptComponentServices
{
  public:
    bool IsSubclassOf(const ScriptingClass* klass, const ScriptingClass* base) const override;
    core::string GetClassName(const ScriptingClass* klass) const override;
    core::string GetClassNamespace(const ScriptingClass* klass) const override;
    const ScriptingClass* ClassIDToScriptingClass(int classID) const override;
    Object* FindScriptForClass(const ScriptingClass* klass) const override;
    Object* FindScriptByClassName(const char* className) const override;
    const ScriptingClass* GetScriptClass(Object* script) const override;
    int GetScriptStatus(Object* script) const override;
    bool IsEditorScript(Object* script) const override;
    core::string GetScriptFullClassName(Object* script) const override;
    const ScriptingClass* GetDisallowMultipleClass(const ScriptingClass* klass) const override;
    void GetRequiredComponentTypes(const ScriptingClass* klass,
                                   core::vector<const ScriptingClass*>& types) const override;
    const ScriptingClass* GetBehaviourScriptClass(Component* behaviour) const override;
    const ScriptingClass* GetBehaviourInstanceClass(Component* behaviour) const override;
    Object* GetBehaviourScript(Component* behaviour) const override;
    bool IsBehaviourBeingDestroyed(Component* behaviour) const override;
    void SetBehaviourScript(Component* behaviour, Object* script) const override;
    void SetBehaviourScriptClass(Component* behaviour, const ScriptingClass* klass) const override;
    void RaiseZorvaException(const char* message) const override;

    // A new script class (and, with withAsset, its loaded script asset).
    FakeScriptClass* MakeClass(const std::string& name, const std::string& space = "",
                               const FakeScriptClass* parent = nullptr, bool withAsset = true);
    MonoScript* AssetOf(const FakeScriptClass* klass) const;

    std::vector<std::unique_ptr<FakeScriptClass>> classes;
    std::vector<MonoScript*> scripts;
    // Engine classes bound to script classes ("ZorvaEngine.<name>").
    std::vector<std::pair<int, const FakeScriptClass*>> engineClasses;
    mutable std::vector<std::string> raised;
};

class GameClockDouble : public IGameTimeSource
{
  public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return frame; }
    double time = 0.0;
    int frame = 0;
};

// The fixture of these tests: the scene fixture plus class 8, the script component and asset doubles, the
// delayed-call manager and the component classes of the rule list; the doubles installed.
class BehaviourSceneTest : public SceneTest
{
  protected:
    void RegisterExtraClasses() override;
    void SetUp() override;
    void TearDown() override;

    MonoBehaviour* AddScript(GameObject* gameObject, const char* tag, int order = 0);
    // Adds a component by class through the component rules; fails the test on refusal.
    Component* Add(GameObject* gameObject, int classID);

    ScriptServicesDouble scripts;
    GameClockDouble clock;
    std::vector<std::string> calls;
};

// The registered class ID of a name (fails the test when it is not registered).
int ClassIDOf(const char* name);
} // namespace SceneTestDoubles

using namespace SceneTestDoubles;

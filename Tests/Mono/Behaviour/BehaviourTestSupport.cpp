/*
 * Provides the fixture and the script classes that the behaviour tests run on. The classes are
 * native C++ types declared to the script host as two modules, and their methods append a line to
 * a shared log when called. Engine log messages take a second route, through a callback into a
 * static report list. SetUp has to register the classes and write the module manifests before it
 * starts the host, and it creates the manager and the player loop after that. Tests then attach
 * behaviours to objects, advance frames and compare the log and the reports.
 */
#include "BehaviourTestSupport.h"

#include "Platform/ScriptHost/CoreLibrary.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/BehaviourManager.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/PluginMessageQueue.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/SmallScriptTypes.h"
#include "Runtime/Serialize/Player/PlayerLoop.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/ScriptModuleFolder.h"

#include <cstdio>

namespace behtest
{
// Static because the log callback is a plain function with no fixture to reach. It therefore
// outlives a single test, and SetUp has to clear it.
std::vector<BehaviourTest::Report> BehaviourTest::s_Reports;

namespace
{
using scripttest::ReturnsEnumerator;

// Goes from the managed instance to its native component through the cached pointer. Neither cast
// is checked, so the instance must belong to a MonoBehaviour.
MonoBehaviour* ComponentOf(scripthost::ManagedObject* self)
{
    return static_cast<MonoBehaviour*>(static_cast<ScriptingObject*>(self)->m_CachedPtr);
}

// Allocates the enumerator as a managed object of its declared class, then fills in the fields
// directly; no script constructor is called here.
CountingEnumerator* NewEnumerator(const char* name, int steps)
{
    auto* enumerator = static_cast<CountingEnumerator*>(NewScriptingObject(&scripthost::ClassOf<CountingEnumerator>()));
    enumerator->name = name;
    enumerator->steps = steps;
    return enumerator;
}

void DeclareEngineModule(scripthost::ModuleBuilder& m)
{
    // The parents passed here form the script hierarchy: Object sits on the host's root class,
    // Component and GameObject on Object, and Transform on Component.
    const scripthost::HostClass* object = &scripthost::ClassOf<scripthost::ManagedObject>();
    m.Class<ZorvaEngine::Object>("ZorvaEngine", "Object", object)
        .Field<&ZorvaEngine::Object::m_InstanceID>("m_InstanceID", scripthost::kFieldPrivate)
        .Field<&ZorvaEngine::Object::m_CachedPtr>("m_CachedPtr", scripthost::kFieldPrivate);
    m.Class<ZorvaEngine::Component>("ZorvaEngine", "Component", &scripthost::ClassOf<ZorvaEngine::Object>());
    m.Class<ZorvaEngine::GameObject>("ZorvaEngine", "GameObject", &scripthost::ClassOf<ZorvaEngine::Object>());
    m.Class<ZorvaEngine::Transform>("ZorvaEngine", "Transform", &scripthost::ClassOf<ZorvaEngine::Component>());
    m.Class<ScriptBehaviour>();
    m.Class<ScriptMonoBehaviour>();
    m.Class<ScriptCoroutine>();
    ZorvaEngine::DeclareSmallScriptTypes(m);
}

void DeclareGameModule(scripthost::ModuleBuilder& m)
{
    m.Class<Recorder>();
    m.Class<ThrowingAwake>();
    m.Class<SelfDestroying>();
    m.Class<ThrowingConstructor>();
    // The abstract class and the interface are flagged explicitly, because the host learns such
    // properties only from the declaration.
    m.Class<AbstractBehaviour>().Flags(scripthost::kClassAbstract);
    m.Declaration<IDamageable>("", "IDamageable", nullptr, scripthost::kClassInterface | scripthost::kClassAbstract);
    m.Class<Messenger>();
    m.Class<Relay>();
    m.Class<CountingEnumerator>();
    m.Class<Runner>();
    m.Class<StartCoroutine>();
    m.Class<Enemy>();
    m.Class<Boss>();
    m.Class<Pickup>();
    m.Class<Settings>();
    m.Class<Stats>();
    m.Class<GuiUser>();
    m.Class<GuiPass>();
}

// SetUp runs for every test, but the modules are registered once per process, so a static flag
// turns later calls into no-ops.
void RegisterModulesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    scripthost::RegisterModule(kEngineModule, &DeclareEngineModule);
    scripthost::RegisterModule(kGameModule, &DeclareGameModule);
}

void CaptureReport(const char* message, const char*, LogType type)
{
    // Keeps the message and its type in arrival order; the callback's second argument is ignored.
    BehaviourTest::s_Reports.push_back({message, type, 0});
}

} // namespace

// --- Test behaviours -------------------------------------------------------------------------------------------

void Recorder::DeclareScriptMembers(scripthost::ClassBuilder<Recorder>& c)
{
    // Binds each method under the name by which the engine looks up its message. A method left out
    // here would exist in C++ but not for scripts.
    c.Method<&Recorder::Awake>("Awake")
        .Method<&Recorder::OnEnable>("OnEnable")
        .Method<&Recorder::Start>("Start")
        .Method<&Recorder::FixedUpdate>("FixedUpdate")
        .Method<&Recorder::Update>("Update")
        .Method<&Recorder::LateUpdate>("LateUpdate")
        .Method<&Recorder::OnDisable>("OnDisable")
        .Method<&Recorder::OnDestroy>("OnDestroy");
}

void ThrowingAwake::Awake()
{
    // Recorded before the exception, so the log proves that Awake was entered even though it never
    // completes.
    Record(this, "Awake");
    RaiseArgumentException("Awake fails");
}

void ThrowingAwake::DeclareScriptMembers(scripthost::ClassBuilder<ThrowingAwake>& c)
{
    c.Method<&ThrowingAwake::Awake>("Awake");
}

// Destroys its own game object while OnEnable is still running. The record comes first and nothing
// follows the destruction, since the component must not be touched afterwards.
void SelfDestroying::OnEnable()
{
    Record(this, "OnEnable");
    MonoBehaviour* component = ComponentOf(this);
    DestroyObjectImmediate(component->GetGameObjectPtr());
}

void SelfDestroying::DeclareScriptMembers(scripthost::ClassBuilder<SelfDestroying>& c)
{
    c.Method<&SelfDestroying::OnEnable>("OnEnable");
}

// Takes the role of the script constructor, being bound as ".ctor", and fails after leaving its
// line in the log.
void ThrowingConstructor::Construct()
{
    Log().push_back("ThrowingConstructor:.ctor");
    RaiseArgumentException("constructor fails");
}

void ThrowingConstructor::DeclareScriptMembers(scripthost::ClassBuilder<ThrowingConstructor>& c)
{
    c.Method<&ThrowingConstructor::Construct>(".ctor");
}

void Messenger::OnJointBreak(float force)
{
    char text[64];
    // Two decimals are enough here: a force of 2.5 is logged as "OnJointBreak:2.50".
    std::snprintf(text, sizeof(text), "OnJointBreak:%.2f", force);
    Record(this, text);
}

void Messenger::TakeFloat(float value)
{
    char text[64];
    // Nine significant digits identify any float exactly, so a changed bit in the argument changes
    // the text: 0.1f prints as 0.100000001.
    std::snprintf(text, sizeof(text), "TakeFloat:%.9g", value);
    Record(this, text);
}

void Messenger::TakeDouble(double value)
{
    char text[64];
    // A double needs 17 digits for the same guarantee. A value that went through a float on its
    // way here would print differently.
    std::snprintf(text, sizeof(text), "TakeDouble:%.17g", value);
    Record(this, text);
}

void Messenger::TakeInt(int32_t value)
{
    Record(this, "TakeInt:" + std::to_string(value));
}

void Messenger::TakeText(scripthost::ManagedString* text)
{
    Record(this, "TakeText:" + std::string(ScriptingStringToStdString(text).c_str()));
}

void Messenger::Fails()
{
    Record(this, "Fails");
    RaiseArgumentException("Fails fails");
}

void Messenger::DeclareScriptMembers(scripthost::ClassBuilder<Messenger>& c)
{
    // Two C++ methods are bound to the one name "TakeRecorder", which gives the script class an
    // overloaded method. Lookups by name alone find more than one candidate there.
    c.Method<&Messenger::OnLevelWasLoaded>("OnLevelWasLoaded")
        .Method<&Messenger::OnApplicationPause>("OnApplicationPause")
        .Method<&Messenger::OnMasterServerEvent>("OnMasterServerEvent")
        .Method<&Messenger::OnFailedToConnectToMasterServer>("OnFailedToConnectToMasterServer")
        .Method<&Messenger::OnDisconnectedFromMasterServer>("OnDisconnectedFromMasterServer")
        .Method<&Messenger::OnJointBreak>("OnJointBreak")
        .Method<&Messenger::OnWillRenderObject>("OnWillRenderObject")
        .Method<&Messenger::OnControllerColliderHit>("OnControllerColliderHit")
        .Method<&Messenger::TakeFloat>("TakeFloat")
        .Method<&Messenger::TakeDouble>("TakeDouble")
        .Method<&Messenger::TakeInt>("TakeInt")
        .Method<&Messenger::TakeText>("TakeText")
        .Method<&Messenger::TakeMessenger>("TakeMessenger")
        .Method<&Messenger::TakeRecorder>("TakeRecorder")
        .Method<&Messenger::TakeRecorderObject>("TakeRecorder")
        .Method<&Messenger::NoArguments>("NoArguments")
        .Method<&Messenger::TwoArguments>("TwoArguments")
        .Method<&Messenger::Fails>("Fails");
}

// Sends a message from inside a message handler. Its own line is logged before the nested call, so
// with a Messenger on the target the log reads "Forward:" first and "TakeText:relayed" second.
void Relay::Forward(scripthost::ManagedString* target)
{
    const std::string name = ScriptingStringToStdString(target).c_str();
    Record(this, "Forward:" + name);
    ZorvaSendMessage(name.c_str(), "TakeText", "relayed");
}

void Relay::DeclareScriptMembers(scripthost::ClassBuilder<Relay>& c)
{
    c.Method<&Relay::Forward>("Forward");
}

void CountingEnumerator::DeclareScriptMembers(scripthost::ClassBuilder<CountingEnumerator>& c)
{
    // "get_Current" is the name under which .NET exposes the getter of the Current property, so
    // the binding uses it in place of the C++ name.
    c.Method<&CountingEnumerator::MoveNext>("MoveNext").Method<&CountingEnumerator::GetCurrent>("get_Current");
}

scripthost::ManagedObject* Runner::Walk()
{
    return NewEnumerator("Walk", 3);
}

// Zero steps gives the shortest possible routine, next to the three steps of Walk.
scripthost::ManagedObject* Runner::Finish()
{
    return NewEnumerator("Finish", 0);
}

void Runner::DeclareScriptMembers(scripthost::ClassBuilder<Runner>& c)
{
    // ReturnsEnumerator gets only the builder, so it has to follow directly after the method it
    // marks. Plain is bound without it and remains an ordinary method.
    c.Method<&Runner::Walk>("Walk");
    ReturnsEnumerator(c);
    c.Method<&Runner::Finish>("Finish");
    ReturnsEnumerator(c);
    c.Method<&Runner::Plain>("Plain");
}

// Because Start returns an enumerator, the log line marks the call itself, while the two steps
// belong to the returned routine.
scripthost::ManagedObject* StartCoroutine::Start()
{
    Record(this, "Start");
    return NewEnumerator("StartRoutine", 2);
}

void StartCoroutine::DeclareScriptMembers(scripthost::ClassBuilder<StartCoroutine>& c)
{
    c.Method<&StartCoroutine::Start>("Start");
    ReturnsEnumerator(c);
}

void Boss::DeclareScriptMembers(scripthost::ClassBuilder<Boss>& c)
{
    c.Implements<IDamageable>();
}

void Settings::DeclareScriptMembers(scripthost::ClassBuilder<Settings>& c)
{
    c.Field<&Settings::volume>("volume")
        .Method<&Settings::Awake>("Awake")
        .Method<&Settings::OnEnable>("OnEnable")
        .Method<&Settings::OnDisable>("OnDisable")
        .Method<&Settings::OnDestroy>("OnDestroy");
}

void GuiUser::OnGUI()
{
    Record(this, "OnGUI");
    // The failure can be switched on per instance, and it comes after the record, so failed calls
    // are still counted.
    if (fail)
        RaiseArgumentException("OnGUI fails");
}

void GuiUser::DeclareScriptMembers(scripthost::ClassBuilder<GuiUser>& c)
{
    c.Method<&GuiUser::Start>("Start").Method<&GuiUser::OnGUI>("OnGUI").Method<&GuiUser::OnRenderObject>(
        "OnRenderObject");
}

// Plays one GUI pass from its fields: it sets the depth, requests controls, may take the keyboard
// focus and may use up the event.
void GuiPass::OnGUI()
{
    GUIState& state = GetGUIState();
    // The type is logged before the code below can overwrite it with the used type, so the log
    // shows the event as it arrived.
    Record(this, "OnGUI " + std::to_string(state.currentEvent->type));
    state.depth = depth;
    // Each control gets its own hint: with two controls these are 100 and 101.
    for (int32_t i = 0; i < controls; ++i)
        state.GetControlID(100 + i, kGUIFocusKeyboard, Rectf(), false);
    // Zero means that this pass leaves the keyboard focus as it is.
    if (focusID != 0)
        state.keyboardControl = focusID;
    if (state.currentEvent->type == useType)
        state.currentEvent->type = kGUIEventUsed;
    // Raised last, so the changes to the GUI state are already made when the exception leaves the
    // method.
    if (fail)
        RaiseArgumentException("OnGUI fails");
}

void GuiPass::DeclareScriptMembers(scripthost::ClassBuilder<GuiPass>& c)
{
    c.Method<&GuiPass::OnGUI>("OnGUI");
}

void Stats::DeclareScriptMembers(scripthost::ClassBuilder<Stats>& c)
{
    c.Field<&Stats::health>("health").Field<&Stats::speed>("speed");
}

// --- Fixture ---------------------------------------------------------------------------------------------------

void BehaviourTest::SetUp()
{
    RegisterModulesOnce();
    // Discards the objects and active lists of the previous test before the object module is
    // initialised again.
    CleanupActiveObjectLists();
    CleanupObjectModule();
    InitializeObjectModule();
    scripttest::AddScriptSceneClassRegistrations();
    RunClassRegistrations();
    // The script asset classes come as a second batch, which needs its own registration run. The
    // manager table below is built after both, so that it sees the full set.
    ProvideScriptAssetClassRegistrations();
    AddClassRegistration(TextAsset::kClassID, &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(MonoScript::kClassID, &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RunClassRegistrations();
    BuildManagerClassIDTable();
    InvalidateComponentRules();
    Behaviour::InitializeClass();
    MonoBehaviour::InitializeClass();

    scripttest::CreateScriptComponentMessageTable();

    const std::string managed = MakeManagedBundleFolder(m_Folders, "zorva-behaviour");
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its module folder.
    ASSERT_FALSE(managed.empty());
    WriteScriptModuleManifest(managed, kEngineModule);
    WriteScriptModuleManifest(managed, kGameModule);

    SetConsoleHook(&QuietConsole);
    // The native function behind script object creation is bound by name before the host starts,
    // so it is in place for the first script that needs it.
    scripthost::AddInternalCall(ZorvaEngine::kCreateScriptableObjectName,
                                reinterpret_cast<scripthost::InternalCallFunction>(
                                    &ZorvaEngine::ScriptableObject_CUSTOM_Internal_CreateScriptableObject));
    ASSERT_TRUE(StartScriptHostOn(managed));
    s_Reports.clear();
    // Installed after the host has started, so messages from the start-up itself do not reach the
    // reports.
    SetLogCallback(&CaptureReport, false);

    m_Manager = MakeAwakeMonoManager({kEngineModule, "ZorvaEditor.dll", kGameModule});

    scripttest::InstallPlayerLoopManagers();
    Log().clear();
    s_Reports.clear();
    // The first frames run here so that a test begins with a running player loop. Whatever they
    // log is cleared right after.
    scripttest::RunFirstPlayerLoopFrames(m_Clock);
    Log().clear();
}

void BehaviourTest::TearDown()
{
    scripttest::TearDownScriptScene(m_Folders.bundle);
}

// Searches the manager's images in the empty namespace, so the name must be given without one.
ScriptingClassPtr BehaviourTest::ClassOf(const char* name) const
{
    return m_Manager->FindScriptClassInAllImages("", name);
}

GameObject* BehaviourTest::MakeObject(const char* name, Transform* parent)
{
    return MakeGameObjectWithTransform(name, parent);
}

// Makes a behaviour with a script class but no game object, and does not run its awake step.
MonoBehaviour* BehaviourTest::MakeDetachedBehaviour(ScriptingClassPtr klass)
{
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    behaviour->SetScriptByClass(klass);
    return behaviour;
}

MonoBehaviour* BehaviourTest::AddBehaviour(GameObject* owner, ScriptingClassPtr klass, bool enabled)
{
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    // The component joins its owner before it gets its class, so the script instance already has a
    // game object when it is created or woken.
    owner->AppendComponentNoNotify(behaviour);
    behaviour->SetScriptByClass(klass);
    // Disabled before the awake step, so the behaviour wakes up in that state and is not switched
    // off afterwards.
    if (!enabled)
        behaviour->SetEnabled(false);
    behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return behaviour;
}

// Differs from AddBehaviour by going through a script asset, which is what carries the execution
// order.
MonoBehaviour* BehaviourTest::AddBehaviourWithScript(GameObject* owner, ScriptingClassPtr klass, int executionOrder)
{
    MonoScript* script = CreateMonoScriptForClass(klass);
    // Set before the script is registered and before a behaviour refers to it, so neither sees the
    // default order.
    script->m_ExecutionOrder = executionOrder;
    RegisterMonoScript(script);
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->Reset();
    owner->AppendComponentNoNotify(behaviour);
    behaviour->SetScript(script->GetInstanceID());
    behaviour->AwakeAfterLoad(kDefaultAwakeFromLoad);
    return behaviour;
}

void BehaviourTest::Frame(double seconds)
{
    // The clock moves first, so that the loop run by this call already sees the elapsed time.
    m_Clock.Advance(seconds);
    PlayerLoop();
}

std::vector<std::string> BehaviourTest::ReportsOfType(LogType type) const
{
    std::vector<std::string> out;
    for (const Report& report : s_Reports)
        if (report.type == type)
            out.push_back(report.message);
    return out;
}

// Counts exact matches of the whole text, whatever the type of the report.
int BehaviourTest::ReportCount(const std::string& message) const
{
    int count = 0;
    for (const Report& report : s_Reports)
        count += report.message == message ? 1 : 0;
    return count;
}
} // namespace behtest

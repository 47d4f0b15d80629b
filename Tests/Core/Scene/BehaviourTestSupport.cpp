/*
 * Gives scene tests a double of the scripting runtime and a set of minimal component classes, so
 * component rules and behaviour scheduling can be exercised without real scripts. The fixture's
 * SetUp plugs its services double, clock and call log into the engine, and RegisterExtraClasses
 * makes the classes known by ID. Tests then build fake classes with MakeClass and attach
 * components with AddScript or Add. A MonoBehaviour joins three managers through its nodes, and
 * its update methods append to one shared log, which shows the order in which they ran.
 */
#include "BehaviourTestSupport.h"

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/DelayedCallManager.h"

#include <stdexcept>

namespace
{
// Component classes under the names and IDs the component rules use. Behaviours among them register nowhere.
#define TEST_COMPONENT_CLASS(Name, Parent, ID, Abstract)                                                               \
    class Name : public Parent                                                                                         \
    {                                                                                                                  \
        ZORVA_DECLARE_OBJECT_CLASS(Name, Parent, ID, Abstract)                                                         \
      public:                                                                                                          \
        explicit Name(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)                        \
            : Parent(label, mode) {}                                                                                   \
        static void RegisterClass() { RegisterObjectClass<Name>(); }                                                   \
    };
// Differs from the macro above only in the two empty manager hooks, which replace whatever the
// parent would do there.
#define TEST_BEHAVIOUR_CLASS(Name, Parent, ID, Abstract)                                                               \
    class Name : public Parent                                                                                         \
    {                                                                                                                  \
        ZORVA_DECLARE_OBJECT_CLASS(Name, Parent, ID, Abstract)                                                         \
      public:                                                                                                          \
        explicit Name(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)                        \
            : Parent(label, mode) {}                                                                                   \
        void AddToManagers() override {}                                                                               \
        void RemoveFromManagers() override {}                                                                          \
        static void RegisterClass() { RegisterObjectClass<Name>(); }                                                   \
    };

// A parent has to stand above its children, since each line defines a real C++ class: Joint2D,
// then AnchoredJoint2D, then HingeJoint2D.
TEST_COMPONENT_CLASS(Rigidbody, Component, 54, false)
TEST_COMPONENT_CLASS(Rigidbody2D, Component, 50, false)
TEST_COMPONENT_CLASS(Joint2D, Component, 230, true)
TEST_COMPONENT_CLASS(AnchoredJoint2D, Joint2D, 229, true)
TEST_COMPONENT_CLASS(HingeJoint2D, AnchoredJoint2D, 233, false)
TEST_COMPONENT_CLASS(Joint, Component, 57, true)
TEST_COMPONENT_CLASS(HingeJoint, Joint, 59, false)
TEST_COMPONENT_CLASS(Collider, Component, 56, true)
TEST_COMPONENT_CLASS(BoxCollider, Collider, 65, false)
TEST_COMPONENT_CLASS(Renderer, Component, 25, true)
TEST_COMPONENT_CLASS(MeshRenderer, Renderer, 23, false)
TEST_COMPONENT_CLASS(SpriteRenderer, Renderer, 212, false)
TEST_COMPONENT_CLASS(MeshFilter, Component, 33, false)
TEST_BEHAVIOUR_CLASS(Camera, Behaviour, 20, false)
TEST_BEHAVIOUR_CLASS(AudioBehaviour, Behaviour, 180, true)
TEST_BEHAVIOUR_CLASS(AudioListener, AudioBehaviour, 81, false)
TEST_BEHAVIOUR_CLASS(AudioSource, AudioBehaviour, 82, false)
TEST_BEHAVIOUR_CLASS(AudioLowPassFilter, Behaviour, 169, false)
TEST_COMPONENT_CLASS(AssetBundle, NamedObject, 142, false)

template <class T> void Register()
{
    AddClassRegistration(T::kClassID, &T::RegisterClass, nullptr, nullptr, nullptr);
}

// Walks the parent chain starting above klass, so a class does not derive from itself. With C
// under B under A, C derives from B and A, but C against C is false. A null klass or base also
// gives false.
bool Derives(const FakeScriptClass* klass, const FakeScriptClass* base)
{
    for (const FakeScriptClass* current = klass != nullptr ? klass->parent : nullptr; current != nullptr;
         current = current->parent)
        if (current == base)
            return true;
    return false;
}

// Checks the class ID before the downcast, so null and components of other classes come back as
// null. The behaviour queries below rely on this to accept any component.
MonoBehaviour* AsBehaviour(Component* component)
{
    return component != nullptr && component->IsDerivedFrom(MonoBehaviour::kClassID)
               ? static_cast<MonoBehaviour*>(component)
               : nullptr;
}
} // namespace

namespace SceneTestDoubles
{
// One log for all instances, owned by the fixture. Null means that calls are not recorded.
std::vector<std::string>* MonoBehaviour::calls = nullptr;

void MonoBehaviour::Update()
{
    // Logged before the callback runs, so entries the callback causes come after this one.
    if (calls != nullptr)
        calls->push_back(tag + ":Update");
    if (onUpdate)
        onUpdate();
}

void MonoBehaviour::FixedUpdate()
{
    if (calls != nullptr)
        calls->push_back(tag + ":FixedUpdate");
}

void MonoBehaviour::LateUpdate()
{
    if (calls != nullptr)
        calls->push_back(tag + ":LateUpdate");
}

// Queues the behaviour once per update phase, each with its own node and the same order.
// executionOrder is read here, so a later change to it has no effect on nodes already queued. The
// counter only goes up; removal leaves it alone, which lets a test count repeated additions.
void MonoBehaviour::AddToManagers()
{
    ++timesAddedToManagers;
    GetBehaviourManager().AddBehaviour(updateNode, executionOrder);
    GetFixedBehaviourManager().AddBehaviour(fixedNode, executionOrder);
    GetLateBehaviourManager().AddBehaviour(lateNode, executionOrder);
}

void MonoBehaviour::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(updateNode);
    BaseBehaviourManager::RemoveBehaviour(fixedNode);
    BaseBehaviourManager::RemoveBehaviour(lateNode);
}

ZORVA_DEFINE_OBJECT_TRANSFERS(MonoBehaviour)

// --- The scripting-runtime double ---------------------------------------------------------------------------------

bool ScriptServicesDouble::IsSubclassOf(const ScriptingClass* klass, const ScriptingClass* base) const
{
    return Derives(AsFake(klass), AsFake(base));
}

core::string ScriptServicesDouble::GetClassName(const ScriptingClass* klass) const
{
    return klass != nullptr ? core::string(AsFake(klass)->name.c_str()) : core::string();
}

core::string ScriptServicesDouble::GetClassNamespace(const ScriptingClass* klass) const
{
    return klass != nullptr ? core::string(AsFake(klass)->space.c_str()) : core::string();
}

// Looks the ID up in the list the test filled. The first entry wins if an ID appears twice, and an
// unmapped ID gives null.
const ScriptingClass* ScriptServicesDouble::ClassIDToScriptingClass(int classID) const
{
    for (const auto& entry : engineClasses)
        if (entry.first == classID)
            return AsScriptingClass(entry.second);
    return nullptr;
}

Object* ScriptServicesDouble::FindScriptForClass(const ScriptingClass* klass) const
{
    return AssetOf(AsFake(klass));
}

// Compares the bare name and ignores the namespace, so of two classes with one name in different
// namespaces the script created first is found. Scripts without a class are passed over.
Object* ScriptServicesDouble::FindScriptByClassName(const char* className) const
{
    for (MonoScript* script : scripts)
        if (script->klass != nullptr && script->klass->name == className)
            return script;
    return nullptr;
}

const ScriptingClass* ScriptServicesDouble::GetScriptClass(Object* script) const
{
    return script != nullptr ? AsScriptingClass(static_cast<MonoScript*>(script)->klass) : nullptr;
}

// Needs a non-null script, unlike GetScriptClass, which answers null with null.
int ScriptServicesDouble::GetScriptStatus(Object* script) const
{
    return static_cast<MonoScript*>(script)->status;
}

bool ScriptServicesDouble::IsEditorScript(Object* script) const
{
    return static_cast<MonoScript*>(script)->editorScript;
}

core::string ScriptServicesDouble::GetScriptFullClassName(Object* script) const
{
    const FakeScriptClass* klass = static_cast<MonoScript*>(script)->klass;
    if (klass == nullptr)
        return core::string();
    // Space "Game" and name "Player" give "Game.Player"; with an empty namespace the result is
    // "Player", without a leading dot.
    const std::string full = klass->space.empty() ? klass->name : klass->space + "." + klass->name;
    return core::string(full.c_str());
}

const ScriptingClass* ScriptServicesDouble::GetDisallowMultipleClass(const ScriptingClass* klass) const
{
    return klass != nullptr ? AsScriptingClass(AsFake(klass)->disallowMultiple) : nullptr;
}

// Appends to types without clearing it, so entries the caller already holds stay in front.
void ScriptServicesDouble::GetRequiredComponentTypes(const ScriptingClass* klass,
                                                     core::vector<const ScriptingClass*>& types) const
{
    if (klass == nullptr)
        return;
    for (const FakeScriptClass* type : AsFake(klass)->required)
        types.push_back(AsScriptingClass(type));
}

const ScriptingClass* ScriptServicesDouble::GetBehaviourScriptClass(Component* behaviour) const
{
    MonoBehaviour* mono = AsBehaviour(behaviour);
    if (mono == nullptr)
        return nullptr;
    // An assigned script decides alone: scriptClass is used only when there is no script, not when
    // the script lacks a class.
    if (MonoScript* script = mono->script)
        return AsScriptingClass(script->klass);
    return AsScriptingClass(mono->scriptClass);
}

// The double makes no difference between the class of the script and that of the instance.
const ScriptingClass* ScriptServicesDouble::GetBehaviourInstanceClass(Component* behaviour) const
{
    return GetBehaviourScriptClass(behaviour);
}

Object* ScriptServicesDouble::GetBehaviourScript(Component* behaviour) const
{
    MonoBehaviour* mono = AsBehaviour(behaviour);
    return mono != nullptr ? static_cast<MonoScript*>(mono->script) : nullptr;
}

bool ScriptServicesDouble::IsBehaviourBeingDestroyed(Component* behaviour) const
{
    MonoBehaviour* mono = AsBehaviour(behaviour);
    return mono != nullptr && mono->beingDestroyed;
}

// Does nothing for a component that is not a MonoBehaviour. The class set through
// SetBehaviourScriptClass is kept, but stays hidden while a script is assigned.
void ScriptServicesDouble::SetBehaviourScript(Component* behaviour, Object* script) const
{
    if (MonoBehaviour* mono = AsBehaviour(behaviour))
        mono->script = static_cast<MonoScript*>(script);
}

void ScriptServicesDouble::SetBehaviourScriptClass(Component* behaviour, const ScriptingClass* klass) const
{
    if (MonoBehaviour* mono = AsBehaviour(behaviour))
        mono->scriptClass = AsFake(klass);
}

// Records the message before throwing, so a test can still inspect it after catching. Control does
// not return to the caller.
void ScriptServicesDouble::RaiseZorvaException(const char* message) const
{
    raised.emplace_back(message);
    throw std::runtime_error(message);
}

// Creates a class owned by this double and, if asked, a script object that points to it. The
// parent is kept as a pointer, so it must outlive the new class.
FakeScriptClass* ScriptServicesDouble::MakeClass(const std::string& name, const std::string& space,
                                                 const FakeScriptClass* parent, bool withAsset)
{
    // Held through unique_ptr so that the returned pointer stays valid when the vector grows with
    // later classes.
    classes.push_back(std::make_unique<FakeScriptClass>());
    FakeScriptClass* klass = classes.back().get();
    klass->name = name;
    klass->space = space;
    klass->parent = parent;
    if (withAsset)
    {
        MonoScript* script =
            static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        script->SetName(name.c_str());
        script->klass = klass;
        scripts.push_back(script);
    }
    return klass;
}

MonoScript* ScriptServicesDouble::AssetOf(const FakeScriptClass* klass) const
{
    // The null check keeps a script that has no class from matching a null klass.
    for (MonoScript* script : scripts)
        if (script->klass == klass && klass != nullptr)
            return script;
    return nullptr;
}

// --- Fixture ----------------------------------------------------------------------------------------------------

int ClassIDOf(const char* name)
{
    const int classID = FindClassIDByName(name);
    // Reports an unknown name but does not stop the test; the caller still receives -1.
    EXPECT_NE(classID, -1) << name;
    return classID;
}

void BehaviourSceneTest::RegisterExtraClasses()
{
    AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
    AddClassRegistration(NamedObject::kClassID, &NamedObject::RegisterClass, nullptr, nullptr, nullptr);
    Register<MonoBehaviour>();
    Register<MonoScript>();
    Register<DelayedCallManager>();
    Register<Rigidbody>();
    Register<Rigidbody2D>();
    Register<Joint2D>();
    Register<AnchoredJoint2D>();
    Register<HingeJoint2D>();
    Register<Joint>();
    Register<HingeJoint>();
    Register<Collider>();
    Register<BoxCollider>();
    Register<Renderer>();
    Register<MeshRenderer>();
    Register<SpriteRenderer>();
    Register<MeshFilter>();
    Register<Camera>();
    Register<AudioBehaviour>();
    Register<AudioListener>();
    Register<AudioSource>();
    Register<AudioLowPassFilter>();
    Register<AssetBundle>();
}

// The base fixture is set up first. The services, clock and log handed over here are members of
// the fixture, passed by address, so the engine uses the very objects the test changes.
void BehaviourSceneTest::SetUp()
{
    SceneTest::SetUp();
    MonoBehaviour::calls = &calls;
    SetScriptComponentServices(&scripts);
    SetGameTimeSource(&clock);
    // The behaviour and engine classes of the script side.
}

void BehaviourSceneTest::TearDown()
{
    // The manager is there only if something in the test created it. It is destroyed ahead of the
    // base tear-down, while the scene it belongs to still stands.
    if (Object* manager = GetManagerFromTable(kDelayedCallManagerSlot))
        DestroySingleObject(manager);
    MonoBehaviour::calls = nullptr;
    SceneTest::TearDown();
}

// Attaches directly through AddComponentInternal, unlike Add, which goes through AddComponent and
// can be refused with an error.
MonoBehaviour* BehaviourSceneTest::AddScript(GameObject* gameObject, const char* tag, int order)
{
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Tag and order are set before attaching, because AddToManagers reads the order and the update
    // methods log the tag.
    behaviour->tag = tag;
    behaviour->executionOrder = order;
    gameObject->AddComponentInternal(behaviour);
    return behaviour;
}

// A refusal fails the test with the error text and still returns null, so callers that go on to
// use the result must allow for that.
Component* BehaviourSceneTest::Add(GameObject* gameObject, int classID)
{
    core::string error;
    Component* component = AddComponent(*gameObject, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error.c_str();
    return component;
}
} // namespace SceneTestDoubles

/*
 * Exercises the script-side object API against engine objects: creation, cloning, destruction,
 * searches, tags, layers, activity and components, then the registration of the internal calls
 * behind it. A script object is a managed wrapper whose m_CachedPtr leads to the engine object,
 * and tests cast through ScriptingObject to set up or check the engine side directly. The wrapper
 * outlives the destroyed engine object, and the comparisons with null follow from that. Refusals
 * show up in two ways: as exceptions read through RaisedMessage and as log entries read from
 * s_Reports.
 */
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/ScriptInterface/ComponentBindings.h"
#include "Runtime/ScriptInterface/GameObjectBindings.h"
#include "Runtime/ScriptInterface/ObjectBindings.h"
#include "Runtime/ScriptInterface/TransformBindings.h"
#include "Tests/ScriptInterface/API/ScriptAPITestSupport.h"

#include <gtest/gtest.h>

namespace apitest
{
namespace
{
using ZorvaEngine::GameObject;
using ZorvaEngine::Object;

class ObjectAPITest : public ScriptAPITest
{
};

TEST_F(ObjectAPITest, CreatedGameObjectsCarryTheirNameATransformAndTheirText)
{
    GameObject* named = GameObject::Create(S("Hero"));
    GameObject* unnamed = GameObject::Create();
    ASSERT_NE(nullptr, named);
    EXPECT_EQ("Hero", Text(named->get_name()));
    EXPECT_EQ("New Game Object", Text(unnamed->get_name()));
    EXPECT_NE(nullptr, named->get_transform());
    EXPECT_EQ("Hero (ZorvaEngine.GameObject)", Text(named->ToString()));
    EXPECT_EQ(named, named->get_transform()->get_gameObject());

    named->set_name(S("Villain"));
    EXPECT_EQ("Villain", Text(named->get_name()));
    named->set_hideFlags(0x13); // only the 4 bits of the hide flags are kept
    // 0x13 is binary 1 0011; dropping the fifth bit leaves 0011, which is 3.
    EXPECT_EQ(0x3, named->get_hideFlags());

    // The form with component types adds one of each, in order.
    auto* types =
        scripthost::NewArrayOf<scripthost::ManagedObject*>(&scripthost::ClassOf<scripthost::corlib::Type>(), 2);
    (*types)[0] = ZorvaEngine::TypeOf<Probe>();
    (*types)[1] = ZorvaEngine::TypeOf<SubProbe>();
    // Allocated and constructed in two steps, so that the constructor taking a type array can be
    // called directly.
    auto* withComponents = static_cast<GameObject*>(scripthost::Heap::NewObject(&scripthost::ClassOf<GameObject>()));
    withComponents->Construct(S("Both"), types);
    ::GameObject* engine = static_cast<::GameObject*>(static_cast<ScriptingObject*>(withComponents)->m_CachedPtr);
    // Three: the Transform that a game object comes with, then Probe and SubProbe.
    ASSERT_EQ(3, engine->GetComponentCount());
    // A search by Probe also finds the derived SubProbe. Probe was added first and takes slot 0,
    // so slot 1 must be the SubProbe.
    EXPECT_NE(nullptr,
              dynamic_cast<SubProbe*>(
                  withComponents->GetComponents(ZorvaEngine::TypeOf<Probe>())->At<scripthost::ManagedObject*>(1)));
}

TEST_F(ObjectAPITest, ClonesAreNamedAfterTheSourceAndNullSourcesAreRefused)
{
    GameObject* source = GameObject::Create(S("Crate"));
    Object* copy = Object::Instantiate(source);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("Crate(Clone)", Text(copy->get_name()));
    EXPECT_FALSE(Object::op_Equality(copy, source));

    const ZorvaEngine::Vector3 position(1.0f, 2.0f, 3.0f);
    Object* placed = Object::Instantiate(source, position, ZorvaEngine::Quaternion::get_identity());
    ::Transform* transform =
        static_cast<::GameObject*>(static_cast<ScriptingObject*>(placed)->m_CachedPtr)->GetTransformPtr();
    EXPECT_EQ(2.0f, transform->GetPosition().y);

    std::string exceptionClass;
    // Null is stopped on the script side with its own message, which is why the class differs from
    // the one raised for a destroyed source below.
    EXPECT_EQ(ZorvaEngine::kInstantiateNullMessage,
              RaisedMessage([] { Object::Instantiate(nullptr); }, &exceptionClass));
    EXPECT_EQ("System.ArgumentException", exceptionClass);
    // A destroyed source passes the script-side check and is refused by the native.
    Object::DestroyImmediate(source);
    EXPECT_EQ("", RaisedMessage([&] { Object::Instantiate(source); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
}

TEST_F(ObjectAPITest, DestroyedObjectsCompareEqualToNullAndKeepTheirInstanceID)
{
    GameObject* gone = GameObject::Create(S("Gone"));
    GameObject* live = GameObject::Create(S("Live"));
    // Read before destruction; the wrapper has to go on returning it afterwards, also as its hash
    // code, so that a hash table holding the wrapper can still find it.
    const int32_t id = gone->GetInstanceID();
    EXPECT_TRUE(Object::op_Implicit(gone));
    // Text is not an engine object and compares like null: unequal to a live object here, equal to
    // the destroyed one further down.
    EXPECT_FALSE(gone->Equals(S("text")));
    EXPECT_TRUE(gone->Equals(gone));

    Object::DestroyImmediate(gone);
    EXPECT_TRUE(Object::op_Equality(gone, nullptr));
    EXPECT_FALSE(Object::op_Inequality(gone, nullptr));
    EXPECT_FALSE(Object::op_Implicit(gone));
    EXPECT_EQ(id, gone->GetInstanceID());
    EXPECT_EQ(id, gone->GetHashCode());
    EXPECT_TRUE(gone->Equals(S("text")));
    // Being equal to null does not make a destroyed object equal to others: the live one still
    // differs.
    EXPECT_FALSE(Object::op_Equality(gone, live));
    EXPECT_EQ("null", Text(gone->ToString()));
    std::string exceptionClass;
    // The wrapper itself still exists, but the name belongs to the engine object, so reading it
    // raises.
    EXPECT_EQ("", RaisedMessage([&] { gone->get_name(); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
    // Destroying again, or destroying null, does nothing.
    Object::DestroyImmediate(gone);
    Object::Destroy(nullptr);
}

TEST_F(ObjectAPITest, DelayedDestructionHappensInALaterPass)
{
    GameObject* doomed = GameObject::Create(S("Doomed"));
    Object::Destroy(doomed);
    // Destroy only schedules the removal, so the object still counts as alive until a frame has
    // run.
    EXPECT_TRUE(Object::op_Implicit(doomed));
    Frame();
    EXPECT_FALSE(Object::op_Implicit(doomed));

    GameObject* later = GameObject::Create(S("Later"));
    Object::Destroy(later, 1.0f);
    // Four frames of 0.2 make 0.8 seconds, short of the delay of 1. Two more reach 1.2; stopping
    // at five would land on 1.0 and leave the result to rounding.
    for (int i = 0; i < 4; ++i)
        Frame(0.2);
    EXPECT_TRUE(Object::op_Implicit(later));
    for (int i = 0; i < 2; ++i)
        Frame(0.2);
    EXPECT_FALSE(Object::op_Implicit(later));
}

TEST_F(ObjectAPITest, FindsObjectsByTypePathAndTag)
{
    GameObject* root = GameObject::Create(S("Root"));
    ::GameObject* engineRoot = static_cast<::GameObject*>(static_cast<ScriptingObject*>(root)->m_CachedPtr);
    MakeObject("Child", engineRoot->GetTransformPtr());

    // A path may start with a slash or not, and names are joined by slashes down the hierarchy.
    EXPECT_EQ(root, GameObject::Find(S("/Root")));
    EXPECT_EQ("Child", Text(GameObject::Find(S("Root/Child"))->get_name()));
    EXPECT_EQ(nullptr, GameObject::Find(S("Nobody")));

    scripthost::ManagedArray* all = Object::FindObjectsOfType(ZorvaEngine::TypeOf<GameObject>());
    ASSERT_NE(nullptr, all);
    // Root and its child. The array is typed by the class searched for, not as a plain object
    // array.
    EXPECT_EQ(2, all->GetLength());
    EXPECT_EQ(&scripthost::ClassOf<GameObject>(), all->GetElementClass());
    EXPECT_NE(nullptr, Object::FindObjectOfType(ZorvaEngine::TypeOf<GameObject>()));
    EXPECT_EQ(nullptr, Object::FindObjectOfType(ZorvaEngine::TypeOf<Probe>()));

    root->set_tag(S("Player"));
    EXPECT_EQ("Player", Text(root->get_tag()));
    EXPECT_TRUE(root->CompareTag(S("Player")));
    EXPECT_FALSE(root->CompareTag(S("Untagged")));
    EXPECT_EQ(root, GameObject::FindWithTag(S("Player")));
    scripthost::ManagedArray* first = GameObject::FindGameObjectsWithTag(S("Player"));
    scripthost::ManagedArray* second = GameObject::FindGameObjectsWithTag(S("Player"));
    ASSERT_EQ(1, first->GetLength());
    EXPECT_NE(first, second);
    first->At<scripthost::ManagedObject*>(0) = nullptr; // the caller's copy only
    EXPECT_EQ(root, GameObject::FindGameObjectsWithTag(S("Player"))->At<scripthost::ManagedObject*>(0));
    // Respawn is a defined tag that no object carries here, so the searches give an empty array
    // and null. An undefined tag raises instead, as the next test shows.
    EXPECT_EQ(0, GameObject::FindGameObjectsWithTag(S("Respawn"))->GetLength());
    EXPECT_EQ(nullptr, GameObject::FindGameObjectWithTag(S("Respawn")));
}

TEST_F(ObjectAPITest, TagRefusalsRaiseTheirExactTexts)
{
    GameObject* object = GameObject::Create(S("Tagged"));
    // Each call is kept as a function so that the loop can run it inside RaisedMessage.
    struct Case
    {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[&] { object->set_tag(S("Nope")); }, "Tag: Nope is not defined!"},
        {[&] { object->CompareTag(S("Nope")); }, "Tag: Nope is not defined!"},
        {[&] { GameObject::FindGameObjectWithTag(S("Nope")); }, "Tag: Nope is not defined!"},
        {[&] { GameObject::FindGameObjectsWithTag(S("")); }, "Tag:  is not defined!"},
    };
    for (const Case& c : cases)
    {
        std::string exceptionClass;
        EXPECT_EQ(c.message, RaisedMessage(c.call, &exceptionClass));
        EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    }
    // Set on the engine object directly, since set_tag refuses undefined names and could not bring
    // about this state. The number 12345 belongs to no tag, so looking up its name raises.
    static_cast<::GameObject*>(static_cast<ScriptingObject*>(object)->m_CachedPtr)->SetTag(12345);
    std::string exceptionClass;
    EXPECT_EQ("GameObject has undefined tag!", RaisedMessage([&] { object->get_tag(); }, &exceptionClass));
    EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
}

TEST_F(ObjectAPITest, LayersAndActivity)
{
    GameObject* object = GameObject::Create(S("Layered"));
    object->set_layer(8);
    EXPECT_EQ(8, object->get_layer());
    // 32 is one past the last layer; it is refused with a report and the old value 8 stays.
    object->set_layer(32);
    EXPECT_EQ(8, object->get_layer());
    // Checked before the next refusal, as the list must hold exactly this one entry.
    EXPECT_EQ(
        std::vector<std::string>{"A game object can only be in one layer. The layer needs to be in the range [0...31]"},
        ReportsOfType(kLogTypeError));
    object->set_layer(-1);
    EXPECT_EQ(8, object->get_layer());

    GameObject* child = GameObject::Create(S("Child"));
    ::GameObject* engineChild = static_cast<::GameObject*>(static_cast<ScriptingObject*>(child)->m_CachedPtr);
    engineChild->GetTransformPtr()->SetParent(
        static_cast<::GameObject*>(static_cast<ScriptingObject*>(object)->m_CachedPtr)->GetTransformPtr(), 0);
    // Only the parent's own flag changes. The child keeps activeSelf true but is inactive in the
    // hierarchy, and get_active follows the hierarchy value.
    object->SetActive(false);
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_FALSE(child->get_activeInHierarchy());
    EXPECT_FALSE(child->get_active());
    object->set_active(true);
    EXPECT_TRUE(child->get_activeInHierarchy());
    // Unlike SetActive, this clears the child's own flag too.
    object->SetActiveRecursively(false);
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_FALSE(object->get_isStatic());
    // Setting the static flag changes nothing here: it still reads false.
    object->set_isStatic(true);
    EXPECT_FALSE(object->get_isStatic());
    EXPECT_FALSE(object->get_isStaticBatchable());
}

TEST_F(ObjectAPITest, ComponentsByTypeNameAndInTheHierarchy)
{
    GameObject* parent = GameObject::Create(S("Parent"));
    GameObject* child = GameObject::Create(S("Child"));
    ::GameObject* engineParent = static_cast<::GameObject*>(static_cast<ScriptingObject*>(parent)->m_CachedPtr);
    ::GameObject* engineChild = static_cast<::GameObject*>(static_cast<ScriptingObject*>(child)->m_CachedPtr);
    engineChild->GetTransformPtr()->SetParent(engineParent->GetTransformPtr(), 0);

    SubProbe* sub = child->AddComponent<SubProbe>();
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(child, sub->get_gameObject());
    // Searching by the base class returns the derived component, and as the very same wrapper, so
    // plain pointer comparison works.
    EXPECT_EQ(sub, child->GetComponent<Probe>());
    EXPECT_EQ(sub, sub->GetComponent<SubProbe>());
    EXPECT_EQ(nullptr, parent->GetComponent<Probe>());
    EXPECT_EQ(sub, parent->GetComponentInChildren<Probe>());
    // The upward search includes the object it starts from: sub sits on child itself, not on a
    // parent.
    EXPECT_EQ(sub, child->GetComponentInParent<Probe>());
    // The class name works with and without its namespace.
    EXPECT_EQ(sub, child->GetComponent(S("SubProbe")));
    EXPECT_EQ(sub, child->GetComponent(S("Game.SubProbe")));
    EXPECT_EQ(child->get_transform(), child->GetComponent(S("Transform")));
    EXPECT_EQ(nullptr, child->GetComponent(S("NoSuchClass")));
    EXPECT_EQ(1, parent->GetComponentsInChildren<Probe>()->GetLength());
    // Counts the parent's own Transform as well as the child's.
    EXPECT_EQ(2, parent->GetComponentsInChildren(ZorvaEngine::TypeOf<ZorvaEngine::Transform>())->GetLength());
    EXPECT_EQ(child->get_transform(), sub->get_transform());
    EXPECT_EQ(parent->get_transform(), child->get_transform()->get_parent());
    EXPECT_EQ(1, parent->get_transform()->get_childCount());
    EXPECT_EQ(nullptr, child->get_rigidbody());
    EXPECT_EQ(nullptr, child->get_networkView());

    // An inactive game object: the single search in children finds nothing, nor the list without inactive.
    parent->SetActive(false);
    EXPECT_EQ(nullptr, parent->GetComponentInChildren<Probe>());
    EXPECT_EQ(0, parent->GetComponentsInChildren<Probe>()->GetLength());
    EXPECT_EQ(1, parent->GetComponentsInChildren<Probe>(true)->GetLength());
    // A direct lookup ignores activity and still finds the component on the inactive child.
    EXPECT_EQ(sub, child->GetComponent<Probe>());

    std::string exceptionClass;
    // There is one child, so the only valid index is 0, and 1 is the first one refused.
    EXPECT_EQ("Transform child out of bounds",
              RaisedMessage([&] { parent->get_transform()->GetChild(1); }, &exceptionClass));
    EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    // The cast picks the overload that takes a type; a bare nullptr would fit the one taking a
    // name as well.
    EXPECT_EQ(
        "Type cannot be null.",
        RaisedMessage([&] { child->GetComponent(static_cast<scripthost::ManagedObject*>(nullptr)); }, &exceptionClass));
    EXPECT_EQ("System.ArgumentException", exceptionClass);
}

TEST_F(ObjectAPITest, AddingComponentsByNameAndTypeReportsRefusals)
{
    GameObject* object = GameObject::Create(S("Adder"));
    // By name only once the class has a script asset (adding by type makes one).
    EXPECT_EQ(nullptr, object->AddComponent(S("Probe")));
    EXPECT_NE(nullptr, object->AddComponent<Probe>());
    // Cleared so that the count below covers only the two calls by name that follow.
    s_Reports.clear();
    EXPECT_NE(nullptr, object->AddComponent(S("Probe")));
    EXPECT_EQ(nullptr, object->AddComponent(S("NoSuchThing")));
    // Only the unknown class is reported; the successful call by name adds nothing.
    ASSERT_EQ(1u, s_Reports.size());
    EXPECT_EQ("Can't add component because class 'NoSuchThing' doesn't exist!", s_Reports[0].message);
    EXPECT_EQ(4u, s_Reports[0].mode);
    EXPECT_EQ(object->GetInstanceID(), s_Reports[0].instanceID);
    // A second Transform is refused by the component rules.
    s_Reports.clear();
    EXPECT_EQ(nullptr, object->AddComponent(ZorvaEngine::TypeOf<ZorvaEngine::Transform>()));
    ASSERT_EQ(1u, s_Reports.size());
    EXPECT_EQ(object->GetInstanceID(), s_Reports[0].instanceID);
    // A type without script class gives null silently.
    s_Reports.clear();
    EXPECT_EQ(nullptr, object->AddComponent(static_cast<scripthost::ManagedObject*>(nullptr)));
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(ObjectAPITest, ComponentsWithoutGameObjectAndUnsupportedCalls)
{
    ::Transform* loose =
        static_cast<::Transform*>(::Object::Produce(::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The transform was produced directly and has no game object, so this wrapper shows how
    // component members behave without an owner.
    auto* wrapper = Wrapper<ZorvaEngine::Transform>(loose);
    ASSERT_NE(nullptr, wrapper);
    // Asking for the game object gives null without raising, whereas the four calls below refuse
    // with the not-attached message.
    EXPECT_EQ(nullptr, wrapper->get_gameObject());
    for (const std::function<void()>& call :
         std::vector<std::function<void()>>{[&] { wrapper->get_transform(); }, [&] { wrapper->GetComponent<Probe>(); },
                                            [&] { wrapper->get_camera(); }, [&] { wrapper->SendMessage(S("Ping")); }})
    {
        std::string exceptionClass;
        EXPECT_EQ(ZorvaEngine::kComponentNotAttachedMessage, RaisedMessage(call, &exceptionClass));
        EXPECT_EQ("ZorvaEngine.ZorvaException", exceptionClass);
    }
    // The members that go through the game object meet none: the host's null-reference error.
    std::string exceptionClass;
    EXPECT_NE("(nothing raised)", RaisedMessage([&] { wrapper->GetComponentInChildren<Probe>(); }, &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
    // No game object owns this transform, so the test destroys it itself.
    DestroySingleObject(loose);

    GameObject* object = GameObject::Create(S("Animated"));
    // Neither animation call raises; each logs one error, and the expected list follows the call
    // order.
    object->StopAnimation();
    object->PlayAnimation(nullptr);
    EXPECT_EQ((std::vector<std::string>{ZorvaEngine::kStopAnimationMessage, ZorvaEngine::kPlayAnimationMessage}),
              ReportsOfType(kLogTypeError));
}
} // namespace
} // namespace apitest

namespace apitest
{
namespace
{
class CoreAPIRegistrationTest : public ScriptAPITest
{
};

TEST_F(CoreAPIRegistrationTest, EveryInternalCallOfTheCoreAPIIsRegisteredByItsFullName)
{
    // The lookup key is the full name: namespace, class, two colons and the method, with .ctor for
    // a constructor.
    const char* const names[] = {
        "ZorvaEngine.Object::CompareBaseObjectsInternal",
        "ZorvaEngine.Object::ToString",
        "ZorvaEngine.Object::get_name",
        "ZorvaEngine.Object::set_name",
        "ZorvaEngine.Object::get_hideFlags",
        "ZorvaEngine.Object::set_hideFlags",
        "ZorvaEngine.Object::Internal_CloneSingle",
        "ZorvaEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
        "ZorvaEngine.Object::Destroy",
        "ZorvaEngine.Object::DestroyImmediate",
        "ZorvaEngine.Object::FindObjectsOfType",
        "ZorvaEngine.Object::DontDestroyOnLoad",
        "ZorvaEngine.Component::InternalGetTransform",
        "ZorvaEngine.Component::InternalGetGameObject",
        "ZorvaEngine.Component::get_particleEmitter",
        "ZorvaEngine.Component::GetComponent",
        "ZorvaEngine.Component::GetComponentsWithCorrectReturnType",
        "ZorvaEngine.Component::SendMessage",
        "ZorvaEngine.Component::BroadcastMessage",
        "ZorvaEngine.GameObject::Internal_CreateGameObject",
        "ZorvaEngine.GameObject::AddComponent",
        "ZorvaEngine.GameObject::Internal_AddComponentWithType",
        "ZorvaEngine.GameObject::get_particleSystem",
        "ZorvaEngine.GameObject::SendMessageUpwards",
        "ZorvaEngine.GameObject::PlayAnimation",
        "ZorvaEngine.MonoBehaviour::.ctor",
        "ZorvaEngine.MonoBehaviour::Invoke",
        "ZorvaEngine.MonoBehaviour::CancelInvoke",
        "ZorvaEngine.MonoBehaviour::StartCoroutine_Auto",
        "ZorvaEngine.MonoBehaviour::StartCoroutine",
        "ZorvaEngine.MonoBehaviour::StopCoroutine",
        "ZorvaEngine.MonoBehaviour::StopAllCoroutines",
        "ZorvaEngine.Coroutine::ReleaseCoroutine",
        "ZorvaEngine.Debug::Internal_Log",
        "ZorvaEngine.Debug::INTERNAL_CALL_DrawLine",
        "ZorvaEngine.Debug::Break",
        "ZorvaEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
        "ZorvaEngine.ZorvaLogWriter::WriteStringToZorvaLog",
    };
    // Expectations rather than assertions, so one run lists every missing name.
    for (const char* name : names)
        EXPECT_NE(nullptr, scripthost::LookupInternalCall(name)) << name;
}

// Filled by a hook without captures, which therefore needs static storage to write to.
std::vector<int> g_KeptIDs;

TEST_F(CoreAPIRegistrationTest, PrimitivesLevelSurvivorsAndRefusedSearches)
{
    // Number 3 makes the cube, while 6 gives null instead of raising.
    ZorvaEngine::GameObject* cube = ZorvaEngine::GameObject::CreatePrimitive(3);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ("Cube", Text(cube->get_name()));
    EXPECT_NE(nullptr, cube->get_transform());
    EXPECT_EQ(nullptr, ZorvaEngine::GameObject::CreatePrimitive(6));

    g_KeptIDs.clear();
    // The hook receives the engine object, not the wrapper, and notes its instance ID, which is
    // the same on both sides.
    ZorvaEngine::SetKeepAcrossLevelLoadsFunction([](::Object* object)
                                                 { g_KeptIDs.push_back(object->GetInstanceID()); });
    ZorvaEngine::Object::DontDestroyOnLoad(cube);
    // Null must not reach the hook, which would dereference it; the list below therefore holds one
    // ID.
    ZorvaEngine::Object::DontDestroyOnLoad(nullptr);
    // Removed before the checks, so no later test runs with this hook.
    ZorvaEngine::SetKeepAcrossLevelLoadsFunction(nullptr);
    EXPECT_EQ(std::vector<int>{cube->GetInstanceID()}, g_KeptIDs);

    // A type outside ZorvaEngine.Object is refused with a report; the single search then raises.
    std::string exceptionClass;
    EXPECT_NE("(nothing raised)",
              RaisedMessage([] { ZorvaEngine::Object::FindObjectOfType(ZorvaEngine::TypeOf<StepEnumerator>()); },
                            &exceptionClass));
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
    EXPECT_EQ(1u, ReportsOfType(kLogTypeError).size());
}
} // namespace
} // namespace apitest

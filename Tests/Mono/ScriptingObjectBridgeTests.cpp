/*
 * Tests the link between engine objects and the script objects that wrap them. The fixture
 * registers the behaviour classes, starts the host with two modules and notes the ID of each game
 * object it makes, so that it can destroy them afterwards. The tests follow a wrapper from
 * creation through the destruction of its engine object, then cover the mapping of script classes
 * to class IDs, searches by type and destruction from scripts. The last ones create data objects
 * and slot objects from the script side.
 */
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Tests/Mono/ScriptCacheTestClasses.h"

namespace monotest
{
namespace
{
// A script component double (class 114): enough of a behaviour to be enabled and disabled.
class MonoBehaviour : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114, false)

  public:
    explicit MonoBehaviour(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Behaviour(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<MonoBehaviour>(); }
    // Left empty so that enabling and disabling changes only the component's own state.
    void AddToManagers() override {}
    void RemoveFromManagers() override {}
};

class ScriptingObjectBridgeTest : public MonoTest
{
  protected:
    void SetUp() override
    {
        MonoTest::SetUp();
        // Both classes are queued first and registered together by RunClassRegistrations.
        // AddBehaviour depends on this, since it adds the component by class ID.
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        AddClassRegistration(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClass, nullptr, nullptr, nullptr);
        RunClassRegistrations();
        // The set of component classes has just changed, so rules worked out earlier must not be
        // reused. TearDown repeats this for the next test.
        InvalidateComponentRules();
        ASSERT_TRUE(StartHost());
        WriteModuleFile("ZorvaEngine.dll", kEngineModule);
        WriteModuleFile("Assembly-CSharp.dll", kGameModule);
        CreateManager({"ZorvaEngine.dll", "", "Assembly-CSharp.dll"})->AwakeAfterLoad(0);
        s_Reports.clear();
    }
    void TearDown() override
    {
        // Goes by ID and not by pointer, because a test may have destroyed the object already.
        // Such an ID finds nothing and is skipped.
        for (const int id : m_MadeIDs)
            if (Object* gameObject = Object::FindLiveObject(id))
                DestroyObjectImmediate(gameObject);
        // Runs after the loop, so the game objects are gone before the base fixture shuts down.
        MonoTest::TearDown();
        InvalidateComponentRules();
    }
    GameObject* Make(const char* name, bool active = true, uint32_t hideFlags = 0)
    {
        GameObject* made = CreateGameObjectWithHideFlags(name, active, hideFlags, "Transform", nullptr);
        // Every object made here is cleaned up by TearDown; objects a test creates in other ways
        // are its own to destroy.
        m_MadeIDs.push_back(made->GetInstanceID());
        return made;
    }
    MonoBehaviour* AddBehaviour(GameObject& gameObject)
    {
        return static_cast<MonoBehaviour*>(AddComponent(gameObject, MonoBehaviour::kClassID));
    }
    // Gives null for a script object that is not an engine wrapper, and for null itself.
    static ScriptingObject* Wrapper(ScriptingObjectPtr object) { return dynamic_cast<ScriptingObject*>(object); }
    template <class T> static ScriptingObjectPtr TypeOf() { return GetScriptingTypeObject(&scripthost::ClassOf<T>()); }
    // Reads the instance IDs in array order. Each element must be a wrapper, since the result of
    // the cast is used without a test.
    static std::vector<int> IDsOf(ScriptingArrayPtr array)
    {
        std::vector<int> ids;
        for (int i = 0; i < ScriptingArrayLength(array); ++i)
            ids.push_back(Wrapper(GetScriptingArrayObjectElement(array, i))->m_InstanceID);
        return ids;
    }

    std::vector<int> m_MadeIDs;
};

TEST_F(ScriptingObjectBridgeTest, WrappersAreMadeOnceAndCarryTheInstanceIDAndPointer)
{
    GameObject* gameObject = Make("A");
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(gameObject);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(&scripthost::ClassOf<EngineObject>(), wrapper->GetClass()); // nearest script class of GameObject
    EXPECT_EQ(gameObject->GetInstanceID(), Wrapper(wrapper)->m_InstanceID);
    // The wrapper holds both the ID and the direct pointer. Destruction clears only the pointer,
    // as the next test shows.
    EXPECT_EQ(gameObject, Wrapper(wrapper)->m_CachedPtr);
    EXPECT_EQ(wrapper, GetOrCreateScriptingObject(gameObject));
    // Going by the ID leads to the same wrapper, not to a second one. ID 0 stands for no object.
    EXPECT_EQ(wrapper, GetOrCreateScriptingObjectForInstanceID(gameObject->GetInstanceID()));
    EXPECT_EQ(nullptr, GetOrCreateScriptingObjectForInstanceID(0));
    EXPECT_EQ(nullptr, GetOrCreateScriptingObject(nullptr));
    // A later binding finds the first one.
    EXPECT_EQ(wrapper,
              BindScriptingWrapper(NewScriptingObjectOfClass(&scripthost::ClassOf<EngineObject>()), gameObject));
    // A script component without script instance has no script object.
    EXPECT_EQ(nullptr, GetOrCreateScriptingObject(AddBehaviour(*gameObject)));
}

TEST_F(ScriptingObjectBridgeTest, DestroyedObjectsCompareEqualToNullAndToEachOther)
{
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    GameObject* live = Make("Live");
    ScriptingObjectPtr aWrapper = GetOrCreateScriptingObject(a);
    ScriptingObjectPtr bWrapper = GetOrCreateScriptingObject(b);
    ScriptingObjectPtr liveWrapper = GetOrCreateScriptingObject(live);
    // Saved now, because the pointer must not be used after the object is destroyed.
    const int aID = a->GetInstanceID();

    // Another script object with the same instance ID stands for the same live object.
    ScriptingObject* twin = Wrapper(NewScriptingObjectOfClass(&scripthost::ClassOf<EngineObject>()));
    // Only the ID is filled in and no engine object is bound, so the twin can count as alive only
    // through its ID.
    twin->m_InstanceID = aID;
    EXPECT_TRUE(IsScriptingObjectAlive(twin));
    EXPECT_TRUE(CompareBaseObjects(aWrapper, twin));
    EXPECT_FALSE(CompareBaseObjects(aWrapper, nullptr));
    EXPECT_FALSE(CompareBaseObjects(aWrapper, bWrapper));
    EXPECT_TRUE(CompareBaseObjects(nullptr, nullptr));

    DestroyObjectImmediate(a);
    DestroyObjectImmediate(b);
    EXPECT_EQ(nullptr, Wrapper(aWrapper)->m_CachedPtr);
    // The ID outlives the object, so the wrapper still tells which object it stood for.
    EXPECT_EQ(aID, Wrapper(aWrapper)->m_InstanceID);
    EXPECT_FALSE(IsScriptingObjectAlive(aWrapper));
    EXPECT_TRUE(CompareBaseObjects(aWrapper, nullptr));
    // The two have different IDs, but both count as null once destroyed and so equal each other.
    EXPECT_TRUE(CompareBaseObjects(aWrapper, bWrapper));
    // A destroyed object and a live one differ, whichever side they are on.
    EXPECT_FALSE(CompareBaseObjects(aWrapper, liveWrapper));
    EXPECT_FALSE(CompareBaseObjects(liveWrapper, aWrapper));
    // The twin was never bound, yet its ID no longer finds a live object.
    EXPECT_TRUE(CompareBaseObjects(twin, nullptr));
}

// Whether a script object is an engine wrapper is remembered per script class: asked again and again, in any
// order, a wrapper stays one and a script object of another class (a string) never becomes one.
TEST_F(ScriptingObjectBridgeTest, OnlyWrappersUnwrapHoweverOftenAsked)
{
    ScriptingObjectPtr wrapper = GetOrCreateScriptingObject(Make("A"));
    ScriptingObjectPtr text = CreateScriptingString("not an engine object");
    ASSERT_NE(nullptr, wrapper);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(nullptr, AsWrapper(nullptr));
    // Alternates the two classes, so an answer remembered for one would show up if it were given
    // for the other. The later rounds can be served from memory.
    for (int round = 0; round < 3; ++round)
    {
        EXPECT_EQ(nullptr, AsWrapper(text)) << round;
        EXPECT_EQ(static_cast<ScriptingObject*>(wrapper), AsWrapper(wrapper)) << round;
    }
    // A string is no wrapper, so this comparison treats it like null even though the object
    // exists.
    EXPECT_TRUE(CompareBaseObjects(text, nullptr));
    EXPECT_FALSE(CompareBaseObjects(wrapper, nullptr));
}

TEST_F(ScriptingObjectBridgeTest, ScriptClassesMapToEngineClassIDs)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int classID;
    };
    // Expected mapping: a class without an engine counterpart takes the ID of its nearest mapped
    // base, so GoodBehaviour gives the script component class. ScriptableObject shares that class.
    // -1 marks a class outside the engine objects, and also null.
    const Case cases[] = {
        {&scripthost::ClassOf<EngineObject>(), 0},
        {&scripthost::ClassOf<EngineComponent>(), Component::kClassID},
        {&scripthost::ClassOf<EngineBehaviour>(), Behaviour::kClassID},
        {&scripthost::ClassOf<GoodBehaviour>(), MonoBehaviour::kClassID},
        {&scripthost::ClassOf<EngineScriptableObject>(), MonoBehaviour::kClassID},
        {&scripthost::ClassOf<EngineRenderTexture>(), 0}, // no engine texture classes here: up to Object
        {&scripthost::ClassOf<Player>(), -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classID, ScriptingClassToClassID(c.klass)) << (c.klass != nullptr ? c.klass->name : "null");
}

TEST_F(ScriptingObjectBridgeTest, FindObjectsOfTypeSearchesTheSceneOrEverything)
{
    GameObject* active = Make("Active");
    GameObject* inactive = Make("Inactive", false);
    GameObject* hidden = Make("Hidden", true, 4);
    // The search asks for components, and each of these objects has only its transform, so the
    // expected IDs are those of the transforms.
    const int activeID = active->GetTransformPtr()->GetInstanceID();
    const int inactiveID = inactive->GetTransformPtr()->GetInstanceID();
    const int hiddenID = hidden->GetTransformPtr()->GetInstanceID();

    ScriptingArrayPtr scene = FindAllObjectsOfType(TypeOf<EngineComponent>(), kFindObjectsInScene);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(&scripthost::ClassOf<EngineComponent>(),
              static_cast<scripthost::ManagedArray*>(scene)->GetElementClass());
    // The scene search leaves out the inactive object and the one with hide flags; the full search
    // below returns both.
    EXPECT_EQ(std::vector<int>{activeID}, IDsOf(scene));
    std::vector<int> all = {activeID, inactiveID, hiddenID};
    // Results come in ascending order of instance ID, which need not be the order of creation, so
    // the expected list is sorted.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, IDsOf(FindAllObjectsOfType(TypeOf<EngineComponent>(), kFindObjectsAll)));
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(ScriptingObjectBridgeTest, FindObjectsOfTypeKeepsOnlyScriptComponentsOfTheRequestedType)
{
    GameObject* owner = Make("Owner");
    MonoBehaviour* derived = AddBehaviour(*owner);
    MonoBehaviour* other = AddBehaviour(*owner);
    MonoBehaviour* bare = AddBehaviour(*owner);
    // Binding gives the component its script instance, and the class of that instance decides
    // which searches find it.
    BindScriptingWrapper(NewScriptingObjectOfClass(&scripthost::ClassOf<DerivedBehaviour>()), derived);
    BindScriptingWrapper(NewScriptingObjectOfClass(&scripthost::ClassOf<BadBehaviour>()), other);
    (void)bare; // no script instance: no script object, not found
    // All three components share one engine class, so that class alone cannot decide.
    // DerivedBehaviour is a GoodBehaviour and is found; BadBehaviour only shares the MonoBehaviour
    // base.
    EXPECT_EQ(std::vector<int>{derived->GetInstanceID()},
              IDsOf(FindAllObjectsOfType(TypeOf<GoodBehaviour>(), kFindObjectsInScene)));
    // Both bound components derive from the wider type. The third still has no script object, so
    // the result is 2 and not 3.
    EXPECT_EQ(2u, IDsOf(FindAllObjectsOfType(TypeOf<EngineMonoBehaviour>(), kFindObjectsAll)).size());
}

TEST_F(ScriptingObjectBridgeTest, FindObjectsOfTypeRefusesTypesOutsideEngineObjects)
{
    EXPECT_EQ(nullptr, FindAllObjectsOfType(nullptr, kFindObjectsInScene));
    // Player is a valid script class but no engine object, so it gets the longer message, while a
    // null type gets the short one.
    EXPECT_EQ(nullptr, FindAllObjectsOfType(TypeOf<Player>(), kFindObjectsInScene));
    EXPECT_EQ((std::vector<std::string>{"FindAllObjectsOfType: Invalid Type",
                                        "FindAllObjectsOfType: The type has to be derived from ZorvaEngine.Object. "
                                        "Type is Player."}),
              ReportsOfType(kLogTypeError));
}

TEST_F(ScriptingObjectBridgeTest, LargeResultsLeaveTheStackBuffer)
{
    // More entries than the 1999-byte stack buffer holds with 8-byte references (249).
    constexpr int kCount = 300;
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i)
        expected.push_back(Make("Many")->GetInstanceID());
    std::sort(expected.begin(), expected.end());
    ScriptingArrayPtr found = FindAllObjectsOfType(TypeOf<EngineObject>(), kFindObjectsInScene);
    // Transforms and the manager also derive from Object, so the game objects are picked out
    // before the comparison. Their order is kept, which checks the sorting across the larger
    // buffer too.
    std::vector<int> gameObjects;
    for (const int id : IDsOf(found))
        if (Object::FindLiveObject(id)->IsDerivedFrom(GameObject::kClassID))
            gameObjects.push_back(id);
    EXPECT_EQ(expected, gameObjects);
    // Each game object and its transform, and the runtime manager.
    EXPECT_EQ(2 * kCount + 1, ScriptingArrayLength(found));
}

TEST_F(ScriptingObjectBridgeTest, DestroyWithoutDelayDisablesBehavioursOfTheObjectAndItsChildren)
{
    GameObject* root = Make("Root");
    GameObject* child = Make("Child");
    GameObject* grandchild = Make("Grandchild");
    // Builds a chain of three levels, so that a direct child can be told apart from a deeper one.
    child->GetTransformPtr()->SetParent(root->GetTransformPtr());
    grandchild->GetTransformPtr()->SetParent(child->GetTransformPtr());
    MonoBehaviour* rootBehaviour = AddBehaviour(*root);
    MonoBehaviour* childBehaviour = AddBehaviour(*child);
    MonoBehaviour* grandchildBehaviour = AddBehaviour(*grandchild);
    for (MonoBehaviour* behaviour : {rootBehaviour, childBehaviour, grandchildBehaviour})
        behaviour->SetEnabled(true);

    // With a delay of one second nothing changes yet, so the behaviour stays enabled.
    DestroyObjectFromScripting(root->GetInstanceID(), 1.0f);
    EXPECT_TRUE(rootBehaviour->GetEnabled());
    // Without a delay the behaviours on the object and on its direct children are disabled at
    // once. The grandchild is two levels down and stays enabled.
    DestroyObjectFromScripting(root->GetInstanceID(), 0.0f);
    EXPECT_FALSE(rootBehaviour->GetEnabled());
    EXPECT_FALSE(childBehaviour->GetEnabled());
    EXPECT_TRUE(grandchildBehaviour->GetEnabled());
    // A negative delay counts as none. The ID names a component this time, and that component
    // itself is disabled.
    DestroyObjectFromScripting(grandchildBehaviour->GetInstanceID(), -1.0f);
    EXPECT_FALSE(grandchildBehaviour->GetEnabled());
    DestroyObjectFromScripting(123456, 0.0f); // missing: ignored
    EXPECT_TRUE(s_Reports.empty());
}

TEST_F(ScriptingObjectBridgeTest, DataObjectsMadeWithNewAreWarnedAboutAndStillCreated)
{
    // Made without an engine object, as a plain new in a script would do. The next call adds the
    // engine object and logs the warning.
    ScriptingObjectPtr made = NewScriptingObjectOfClass(&scripthost::ClassOf<DataAsset>());
    CreateScriptableObjectFromScripting(made);
    EXPECT_EQ(std::vector<std::string>{"Game.DataAsset must be instantiated using the ScriptableObject.CreateInstance "
                                       "method instead of new DataAsset."},
              ReportsOfType(kLogTypeWarning));
    const int instanceID = Wrapper(made)->m_InstanceID;
    // Objects created at run time get negative IDs, and 0 would mean that no engine object was
    // attached.
    EXPECT_LT(instanceID, 0);
    Object* engineObject = Object::FindLiveObject(instanceID);
    ASSERT_NE(nullptr, engineObject);
    // Data objects use the same engine class as script components, in line with the class mapping
    // tested above.
    EXPECT_EQ(MonoBehaviour::kClassID, engineObject->GetClassID());
    // The link runs both ways: the wrapper holds the ID, and the engine object holds the wrapper.
    EXPECT_EQ(made, engineObject->GetCachedScriptingObject());
    // One the engine made (it has its instance ID) logs nothing.
    CreateScriptableObjectFromScripting(made);
    // Still the one warning from the first call.
    EXPECT_EQ(1u, ReportsOfType(kLogTypeWarning).size());
    // Not made through Make, so TearDown does not know its ID and the test destroys it here.
    DestroySingleObject(engineObject);
}

TEST_F(ScriptingObjectBridgeTest, NativeRecordObjectsLiveInTheirSlot)
{
    struct Record
    {
        // Zero means that no script object has been made for this record yet.
        ScriptingGCHandle handle = 0;
    } record;
    // Without a slot there is nowhere to keep the handle, so no object is made.
    EXPECT_EQ(nullptr, GetOrCreateNativeItemReferenceObject(nullptr, &scripthost::ClassOf<EngineObject>()));
    ScriptingObjectPtr made =
        GetOrCreateNativeItemReferenceObject(&record.handle, &scripthost::ClassOf<EngineObject>());
    ASSERT_NE(nullptr, made);
    EXPECT_NE(0u, record.handle);
    // The first pointer after the managed object header holds the address of the slot, which leads
    // from the script object back to its native record. A change in that layout breaks this check.
    EXPECT_EQ(static_cast<void*>(&record.handle),
              *reinterpret_cast<void**>(reinterpret_cast<unsigned char*>(made) + sizeof(scripthost::ManagedObject)));
    // The filled slot now answers with the existing object and makes no second one.
    EXPECT_EQ(made, GetOrCreateNativeItemReferenceObject(&record.handle, &scripthost::ClassOf<EngineObject>()));
    // The record is a local variable, so its handle is freed before the slot disappears.
    ScriptingGCHandleFree(record.handle);
}
} // namespace
} // namespace monotest

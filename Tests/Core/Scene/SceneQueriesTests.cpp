// Scene searches and broadcast: tags and the main camera over the active lists, components in parents and
// children, script-aware component search, object descriptions, and broadcasting in ascending instance ID
// with receivers that deactivate, destroy or create objects.

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/TagManager.h"

#include <stdexcept>

#include "BehaviourTestSupport.h"

namespace
{
// Builds small scenes and checks which objects a search returns and in what order. The fixture
// adds the default tags to the behaviour test setup, and its helpers make tagged objects and
// cameras. Order is part of the results: tag and camera searches follow activation order, child
// searches go down the hierarchy, and broadcasts go by instance ID. The script tests use the
// fixture's script host double to make classes and record raised errors. The last test changes the
// scene from inside a broadcast.
class SceneQueriesTest : public BehaviourSceneTest
{
  protected:
    void SetUp() override
    {
        BehaviourSceneTest::SetUp();
        RegisterDefaultTagsAndLayers();
    }

    GameObject* Tagged(const char* name, uint16_t tag, bool active = true)
    {
        GameObject* gameObject = MakeObject(name, nullptr, active);
        // The tag is set after the object was made, so the searches must notice a tag that changes
        // on an existing object.
        gameObject->SetTag(tag);
        return gameObject;
    }

    Behaviour* AddCamera(GameObject* gameObject, bool enabled)
    {
        Behaviour* camera = static_cast<Behaviour*>(Add(gameObject, kCameraClassID));
        // Enabled is set explicitly either way, so no test depends on the default state of a new
        // camera.
        camera->SetEnabled(enabled);
        return camera;
    }
};

TEST_F(SceneQueriesTest, FindByTag)
{
    MakeObject("Untagged");
    // Made before "First", so a search that ignored the active state would return this one.
    Tagged("Hidden", 6, false);
    GameObject* first = Tagged("First", 6);
    Tagged("Other", 7);
    GameObject* second = Tagged("Second", 6);

    // Tag 0 means untagged and finds nothing, even though an active untagged object exists.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    EXPECT_EQ(FindGameObjectWithTag(6), first);
    EXPECT_EQ(FindGameObjectWithTag(9), nullptr);
    core::vector<GameObject*> found;
    FindGameObjectsWithTag(6, found);
    // Matches come in activation order, with the inactive object left out.
    EXPECT_EQ(found, (core::vector<GameObject*>{first, second}));

    // Re-activation moves an object to the end of its list.
    first->Deactivate();
    first->Activate();
    EXPECT_EQ(FindGameObjectWithTag(6), second);
}

TEST_F(SceneQueriesTest, MainCameraIsTheFirstEnabledTaggedCamera)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    // The objects ahead of A each lack one condition: this one has a disabled camera, the next has
    // the tag but no camera. The search has to pass over both instead of stopping at the first
    // tagged object.
    GameObject* disabled = Tagged("Disabled", kMainCameraTag);
    AddCamera(disabled, false);
    GameObject* noCamera = Tagged("NoCamera", kMainCameraTag);
    Add(noCamera, ClassIDOf("AudioSource"));
    GameObject* a = Tagged("A", kMainCameraTag);
    Behaviour* cameraA = AddCamera(a, true);
    GameObject* b = Tagged("B", kMainCameraTag);
    Behaviour* cameraB = AddCamera(b, true);
    GameObject* untagged = MakeObject("Untagged");
    AddCamera(untagged, true);

    EXPECT_EQ(FindMainCamera(), cameraA);
    // Switching A off and on puts it behind B in the active list, so the main camera changes
    // although no camera was edited.
    a->Deactivate();
    a->Activate();
    EXPECT_EQ(FindMainCamera(), cameraB);
}

TEST_F(SceneQueriesTest, TagNamesFromScripts)
{
    EXPECT_EQ(TagFromScriptString("MainCamera"), 5);
    EXPECT_EQ(TagFromScriptString("Untagged"), 0);
    // An undefined tag is raised as a script error, which the host double records and throws as a
    // C++ exception.
    EXPECT_THROW(TagFromScriptString("Nope"), std::runtime_error);
    EXPECT_EQ(scripts.raised, (std::vector<std::string>{"Tag: Nope is not defined!"}));
    // Without a script host the call answers -1.
    SetScriptComponentServices(nullptr);
    EXPECT_EQ(TagFromScriptString("Nope"), -1);
}

TEST_F(SceneQueriesTest, ComponentsInParents)
{
    GameObject* top = MakeObject("Top");
    Component* topCollider = Add(top, ClassIDOf("BoxCollider"));
    GameObject* middle = MakeObject("Middle", top->GetTransformPtr());
    Component* middleBody = Add(middle, ClassIDOf("Rigidbody"));
    GameObject* leaf = MakeObject("Leaf", middle->GetTransformPtr());

    EXPECT_EQ(FindComponentOfExactClassInParents(*leaf, ClassIDOf("Rigidbody")), middleBody);
    EXPECT_EQ(FindComponentOfExactClassInParents(*leaf, ClassIDOf("BoxCollider")), topCollider);
    // Collider is only a base class of BoxCollider, so the exact search finds nothing while the
    // derived search below returns the box.
    EXPECT_EQ(FindComponentOfExactClassInParents(*leaf, ClassIDOf("Collider")), nullptr);
    EXPECT_EQ(FindComponentDerivedFromInParents(*leaf, ClassIDOf("Collider")), topCollider);
    // The search starts at the object itself, so the leaf's own Transform wins over those of its
    // parents.
    EXPECT_EQ(FindComponentDerivedFromInParents(*leaf, Transform::kClassID), leaf->GetTransformPtr());
    EXPECT_EQ(FindComponentDerivedFromInParents(*leaf, ClassIDOf("MeshRenderer")), nullptr);
    // Without a Transform nothing is found, not even on the object itself.
    GameObject* bare = GameObject::CreateFromCode("Bare");
    AddRecorder(bare, "r");
    EXPECT_EQ(FindComponentDerivedFromInParents(*bare, RecordingComponent::kClassID), nullptr);
}

TEST_F(SceneQueriesTest, ComponentsInChildren)
{
    GameObject* root = MakeObject("Root");
    Component* rootBody = Add(root, ClassIDOf("Rigidbody"));
    GameObject* off = MakeObject("Off", root->GetTransformPtr(), false);
    Component* offCollider = Add(off, ClassIDOf("BoxCollider"));
    // Its own active flag is set, but it sits below an inactive parent and therefore counts as
    // inactive.
    GameObject* underOff = MakeObject("UnderOff", off->GetTransformPtr());
    Component* underOffCollider = Add(underOff, ClassIDOf("BoxCollider"));
    GameObject* on = MakeObject("On", root->GetTransformPtr());
    Component* onCollider = Add(on, ClassIDOf("BoxCollider"));

    core::vector<Component*> found;
    GetComponentsInChildren(*root, false, ClassIDOf("Collider"), found);
    // The inactive object cuts off its whole subtree, so the collider of UnderOff is left out as
    // well.
    EXPECT_EQ(found, (core::vector<Component*>{onCollider}));
    found.clear();
    GetComponentsInChildren(*root, true, ClassIDOf("Collider"), found);
    // A parent comes before its children, and a whole branch is finished before the next sibling
    // starts.
    EXPECT_EQ(found, (core::vector<Component*>{offCollider, underOffCollider, onCollider}));
    found.clear();
    GetComponentsInChildren(*root, false, Component::kClassID, found);
    EXPECT_EQ(found.size(), 4u); // root's Transform and body, On's Transform and collider
    EXPECT_EQ(found[1], rootBody);
    found.clear();
    // An inactive parent with active-flagged children gives nothing without include inactive.
    GetComponentsInChildren(*off, false, ClassIDOf("Collider"), found);
    EXPECT_TRUE(found.empty());
    // Takes no flag and includes inactive objects, giving the same result as the search with
    // include inactive set.
    CollectComponentsInHierarchy(*root, ClassIDOf("Collider"), found);
    EXPECT_EQ(found, (core::vector<Component*>{offCollider, underOffCollider, onCollider}));
}

TEST_F(SceneQueriesTest, ComponentOfClassOrScript)
{
    GameObject* gameObject = MakeObject("Box");
    FakeScriptClass* base = scripts.MakeClass("Base");
    FakeScriptClass* derived = scripts.MakeClass("Derived", "", base);
    FakeScriptClass* other = scripts.MakeClass("Other");
    // Added first on purpose: the search must look past a script component of an unrelated class
    // instead of settling for the first MonoBehaviour.
    AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(other));
    Component* derivedComponent = AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(derived));
    // Asking for the script of the base class also finds a component whose class derives from it.
    EXPECT_EQ(FindComponentOfClassOrScript(*gameObject, MonoBehaviour::kClassID, scripts.AssetOf(base)),
              derivedComponent);
    // For MonoBehaviour a script is required, and null finds nothing even though two such
    // components exist. For other classes, as in the next check, the class ID alone decides.
    EXPECT_EQ(FindComponentOfClassOrScript(*gameObject, MonoBehaviour::kClassID, nullptr), nullptr);
    EXPECT_EQ(FindComponentOfClassOrScript(*gameObject, Transform::kClassID, nullptr), gameObject->GetTransformPtr());
    // A script asset that has no class behind it matches no component.
    MonoScript* classless =
        static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(FindComponentOfClassOrScript(*gameObject, MonoBehaviour::kClassID, classless), nullptr);
}

TEST_F(SceneQueriesTest, ObjectDescriptions)
{
    GameObject* gameObject = MakeObject("Hero");
    FakeScriptClass* spaced = scripts.MakeClass("Mover", "Game.Logic");
    FakeScriptClass* plain = scripts.MakeClass("Plain");
    FakeScriptClass* loose = scripts.MakeClass("Loose", "Free", nullptr, false);
    Component* spacedComponent = AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(spaced));
    Component* plainComponent = AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(plain));
    Component* looseComponent = AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(loose));
    // Produced directly, so it has neither a GameObject nor a script. Its description falls back
    // to the native class name with empty parentheses.
    Component* bare =
        static_cast<Component*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));

    // The form is object name, then type. Native types get the ZorvaEngine prefix, script classes
    // use their own namespace, and a class without one shows no leading dot.
    const std::vector<std::pair<Object*, std::string>> cases = {
        {nullptr, "null"},
        {gameObject, "Hero (ZorvaEngine.GameObject)"},
        {gameObject->GetTransformPtr(), "Hero (ZorvaEngine.Transform)"},
        {spacedComponent, "Hero (Game.Logic.Mover)"},
        {plainComponent, "Hero (Plain)"},
        {looseComponent, "Hero (Free.Loose)"},
        {bare, "MonoBehaviour ()"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(std::string(ObjectToString(testCase.first).c_str()), testCase.second);

    // The display name drops the namespace and marks script components, while native components
    // show just the class name.
    EXPECT_STREQ(GetComponentDisplayName(*spacedComponent).c_str(), "Mover (Script)");
    EXPECT_STREQ(GetComponentDisplayName(*gameObject->GetTransformPtr()).c_str(), "Transform");
}

TEST_F(SceneQueriesTest, BroadcastInAscendingInstanceID)
{
    // Run-time IDs count down, so the newest object comes first.
    GameObject* oldest = MakeObject("Oldest");
    AddRecorder(oldest, "oldest");
    GameObject* inactive = MakeObject("Inactive", nullptr, false);
    AddRecorder(inactive, "inactive");
    GameObject* deactivated = MakeObject("Deactivated");
    AddRecorder(deactivated, "deactivated");
    GameObject* doomed = MakeObject("Doomed");
    AddRecorder(doomed, "doomed");
    GameObject* newest = MakeObject("Newest");
    RecordingComponent* first = AddRecorder(newest, "newest");

    // Building the scene has already logged messages, which would otherwise mix with those of the
    // broadcast.
    log.clear();
    // The recorder appends the integer to the log entry, hence the ":3" in the expected texts.
    MessageData level(kMessageParameterInt, 3);
    BroadcastToAllGameObjects(kLevelWasLoaded, level);
    EXPECT_EQ(log, (std::vector<std::string>{"newest:OnLevelWasLoaded:3", "doomed:OnLevelWasLoaded:3",
                                             "deactivated:OnLevelWasLoaded:3", "oldest:OnLevelWasLoaded:3"}));

    // The first receiver deactivates one object, destroys another and creates a third: none of them receives
    // this broadcast.
    bool acted = false;
    first->onMessage = [&](const std::string&)
    {
        // The callback stays installed for the second broadcast below. Without this guard it would
        // then use doomed, which has been destroyed by that time.
        if (acted)
            return;
        acted = true;
        deactivated->Deactivate();
        DestroyObjectImmediate(doomed);
        AddRecorder(MakeObject("Created"), "created");
    };
    log.clear();
    MessageData none;
    BroadcastToAllGameObjects(kPlayerQuit, none);
    // The entries for "deactivated", "doomed" and "created" come only from the callback's own
    // actions. None of them shows OnApplicationQuit, while "oldest", still waiting further down
    // the order, gets it as usual.
    EXPECT_EQ(log,
              (std::vector<std::string>{"newest:OnApplicationQuit", "deactivated:deactivate:0", "doomed:deactivate:3",
                                        "created:awake:8", "created:OnDidAddComponent", "oldest:OnApplicationQuit"}));
    log.clear();
    BroadcastToAllGameObjects(kPlayerQuit, none);
    // The new object has the lowest ID and now comes first. The deactivated and destroyed objects
    // are absent.
    EXPECT_EQ(log, (std::vector<std::string>{"created:OnApplicationQuit", "newest:OnApplicationQuit",
                                             "oldest:OnApplicationQuit"}));
}
} // namespace

// Component rules: the expanded rule tables, adding with requirements first and every refusal message, script
// requirements and exclusions, removal refusals, immediate destruction of components, game objects and their
// hierarchies, and game objects created from code with component names.

#include "Runtime/Core/Scene/ComponentRules.h"

#include "BehaviourTestSupport.h"

namespace
{
using Names = std::vector<std::string>;

// The tests compare whole component lists as names, which shows requirements that were added,
// their order, and leftovers after a refusal in a single check.
class ComponentRulesTest : public BehaviourSceneTest
{
  protected:
    // Class names of the components in list order; script components as "MonoBehaviour:<script class>".
    Names ComponentNames(GameObject* gameObject) const
    {
        Names names;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentPtrAtIndex(i);
            std::string name = component->GetClassName().c_str();
            // Script components all share one engine class name, so the script class is appended
            // to tell them apart, as in "MonoBehaviour:Mover".
            if (component->IsDerivedFrom(MonoBehaviour::kClassID))
                name += ":" + std::string(scripts.GetClassName(scripts.GetBehaviourScriptClass(component)).c_str());
            names.push_back(name);
        }
        return names;
    }

    // The components go through the rules, so their requirements come along: asking for HingeJoint
    // alone gives Transform, Rigidbody, HingeJoint. Each name must be addable in the given order,
    // since Add fails the test on a refusal.
    GameObject* MakeWith(const Names& components, const char* name = "Box")
    {
        GameObject* gameObject = MakeObject(name);
        for (const std::string& component : components)
            Add(gameObject, ClassIDOf(component.c_str()));
        return gameObject;
    }

    // Catches messages that are reported, as opposed to refusals handed back through an error
    // string. Several tests depend on telling the two apart.
    SceneReportCapture reports;
};

TEST_F(ComponentRulesTest, TablesAreExpandedToDerivedClasses)
{
    EXPECT_EQ(GetRequiredComponents(ClassIDOf("HingeJoint2D")), (ComponentClassSet{4, 50}));
    EXPECT_EQ(GetRequiredComponents(ClassIDOf("MeshRenderer")), (ComponentClassSet{4}));
    EXPECT_TRUE(GetRequiredComponents(ClassIDOf("MeshFilter")) == (ComponentClassSet{4}));
    // Transform requires nothing itself, so an object's first component can be added without any
    // other.
    EXPECT_TRUE(GetRequiredComponents(Transform::kClassID).empty());
    // ConstantForce is not registered here, so it adds nothing.
    EXPECT_EQ(GetConflictingComponents(ClassIDOf("HingeJoint2D")), (ComponentClassSet{54, 56, 57}));
    EXPECT_EQ(GetConflictingComponents(ClassIDOf("BoxCollider")), (ComponentClassSet{50, 230}));
    // The answer belongs to the class asked about: BoxCollider may repeat, while its abstract base
    // Collider may not.
    EXPECT_TRUE(IsMultipleAllowed(ClassIDOf("BoxCollider")));
    EXPECT_TRUE(IsMultipleAllowed(MonoBehaviour::kClassID));
    EXPECT_FALSE(IsMultipleAllowed(ClassIDOf("Collider")));
    EXPECT_FALSE(IsMultipleAllowed(ClassIDOf("MeshRenderer")));
}

struct AddCase
{
    const char* name;
    // Added through the rules before the tested call; the Transform is already there and is not
    // listed.
    Names existing;
    const char* add;   // a class name, added by name
    Names after;       // the component list afterwards
    const char* error; // the refusal, or "" for success
};

// A refused add must leave the list exactly as it was, without a requirement that was added on the
// way. On success the requirements come first and the requested component comes last.
TEST_F(ComponentRulesTest, AddingByName)
{
    // HingeJoint2D on a bare object first brings in Rigidbody2D; with that body present only the
    // joint is added. With a Rigidbody present the joint itself is refused, and no Rigidbody2D is
    // left behind. An abstract requirement cannot be created on the caller's behalf, so its
    // message names the concrete classes to choose from, and the add works once one of them, such
    // as AudioSource, is there.
    const std::vector<AddCase> cases = {
        {"requirement first", {}, "HingeJoint2D", {"Transform", "Rigidbody2D", "HingeJoint2D"}, ""},
        {"requirement present", {"Rigidbody2D"}, "HingeJoint2D", {"Transform", "Rigidbody2D", "HingeJoint2D"}, ""},
        {"2D joint next to a 3D body",
         {"Rigidbody"},
         "HingeJoint2D",
         {"Transform", "Rigidbody"},
         "Can't add component 'HingeJoint2D' to Box because it conflicts with the existing 'Rigidbody' derived "
         "component!"},
        {"sprite next to a mesh filter",
         {"MeshFilter"},
         "SpriteRenderer",
         {"Transform", "MeshFilter"},
         "Can't add component 'SpriteRenderer' to Box because it conflicts with the existing 'MeshFilter' derived "
         "component!"},
        {"abstract class",
         {},
         "Collider",
         {"Transform"},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {"abstract requirement",
         {},
         "AudioLowPassFilter",
         {"Transform"},
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
         "object 'Box' first."},
        {"abstract requirement present",
         {"AudioSource"},
         "AudioLowPassFilter",
         {"Transform", "AudioSource", "AudioLowPassFilter"},
         ""},
        {"second box collider", {"BoxCollider"}, "BoxCollider", {"Transform", "BoxCollider", "BoxCollider"}, ""},
        {"second mesh renderer",
         {"MeshRenderer"},
         "MeshRenderer",
         {"Transform", "MeshRenderer"},
         "Can't add component 'MeshRenderer' to Box because such a component is already added to the game object!"},
        {"second transform",
         {},
         "Transform",
         {"Transform"},
         "Can't add component 'Transform' to Box because such a component is already added to the game object!"},
        {"engine prefix", {}, "ZorvaEngine.AudioSource", {"Transform", "AudioSource"}, ""},
        {"unknown class", {}, "Nope", {"Transform"}, "Can't add component because class 'Nope' doesn't exist!"},
        {"not a component",
         {},
         "GameObject",
         {"Transform"},
         "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const AddCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        GameObject* gameObject = MakeWith(testCase.existing);
        // A new string for each case, so text from an earlier refusal cannot satisfy a later
        // check.
        core::string error;
        Component* added = AddComponentByName(*gameObject, testCase.add, &error);
        // The empty expected text stands for success, so a component and an error text must
        // exclude each other.
        EXPECT_EQ(added != nullptr, std::string(testCase.error).empty());
        EXPECT_EQ(std::string(error.c_str()), testCase.error);
        EXPECT_EQ(ComponentNames(gameObject), testCase.after);
        if (added != nullptr)
        {
            EXPECT_EQ(added->GetGameObjectPtr(), gameObject);
            EXPECT_EQ(gameObject->GetComponentPtrAtIndex(gameObject->GetComponentCount() - 1), added);
        }
    }
    // The refusals were returned, not reported.
    EXPECT_TRUE(reports.messages.empty());
}

// Without an error string the caller learns of the refusal only from the null result. The text is
// not sent to the report channel instead.
TEST_F(ComponentRulesTest, ChecksWithoutErrorTextRefuseSilently)
{
    GameObject* gameObject = MakeWith({"MeshRenderer"});
    EXPECT_EQ(AddComponent(*gameObject, ClassIDOf("MeshRenderer")), nullptr);
    EXPECT_EQ(AddComponent(*gameObject, ClassIDOf("Collider")), nullptr);
    EXPECT_EQ(AddComponentByName(*gameObject, "Nope"), nullptr);
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(ComponentRulesTest, GeneratedPrefabsAreNotModified)
{
    GameObject* gameObject = MakeObject("Prefab");
    // Hide flag 8 and the persistent flag together set up the state that the rules take for a
    // generated prefab.
    gameObject->SetHideFlags(8);
    gameObject->SetPersistentFlag(true);
    core::string error;
    EXPECT_EQ(AddComponent(*gameObject, ClassIDOf("BoxCollider"), nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component 'BoxCollider' to Prefab because the game object is a generated "
                                "prefab and can only be modified through an AssetPostprocessor.");
    // Taken back so that the object leaves the test as an ordinary scene object.
    gameObject->SetPersistentFlag(false);
}

TEST_F(ComponentRulesTest, AddedComponentsAreAwakenedAndRegistered)
{
    GameObject* gameObject = MakeObject("Box");
    FakeScriptClass* mover = scripts.MakeClass("Mover");
    // The caller passes only the script class. The asset that belongs to it is looked up and
    // stored in the behaviour, as the check on `script` below shows.
    Component* added = AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(mover));
    ASSERT_NE(added, nullptr);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(added);
    // The script was given by its asset; the behaviour joined the managers.
    EXPECT_EQ(static_cast<MonoScript*>(behaviour->script), scripts.AssetOf(mover));
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_TRUE(behaviour->updateNode.IsInList());
    // Without an asset the script class is given directly.
    FakeScriptClass* loose = scripts.MakeClass("Loose", "", nullptr, false);
    MonoBehaviour* second =
        static_cast<MonoBehaviour*>(AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(loose)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->scriptClass, loose);
    // Two script components fit on one object, because the engine class allows several and neither
    // script class forbids it.
    EXPECT_EQ(ComponentNames(gameObject), (Names{"Transform", "MonoBehaviour:Mover", "MonoBehaviour:Loose"}));
}

struct ScriptStatusCase
{
    // Copied into the script asset before the add. An asset starts with 0, which is accepted; each
    // value in the table is refused.
    int status;
    // Decides between two texts for status -2: the "Editor" folder message when set, the wrong
    // base class message when not. With status -3 the file name message is expected although the
    // flag is set.
    bool editor;
    const char* error;
};

TEST_F(ComponentRulesTest, ScriptAssetStatusRefusals)
{
    // Status 7 has no text of its own and gets the same one as a plain -2, so an unlisted status
    // is a refusal too and not a success.
    const std::vector<ScriptStatusCase> cases = {
        {-3, true,
         "Can't add script behaviour Mover. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {-2, true,
         "Can't add script behaviour Mover because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Mover. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Mover. The script class can't be abstract!"},
        {-1, false,
         "Script Mover has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {-6, false, "Can't add script behaviour Mover. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
        {7, false, "Can't add script behaviour Mover. The script needs to derive from MonoBehaviour!"},
    };
    // One class and asset serve all cases. Both fields are written anew each time, so nothing
    // carries over from the case before.
    FakeScriptClass* mover = scripts.MakeClass("Mover");
    for (const ScriptStatusCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.status);
        scripts.AssetOf(mover)->status = testCase.status;
        scripts.AssetOf(mover)->editorScript = testCase.editor;
        GameObject* gameObject = MakeObject("Box");
        core::string error;
        EXPECT_EQ(AddComponent(*gameObject, MonoBehaviour::kClassID, AsScriptingClass(mover), &error), nullptr);
        EXPECT_STREQ(error.c_str(), testCase.error);
        // Only the Transform: a refused script leaves no half-built component behind.
        EXPECT_EQ(gameObject->GetComponentCount(), 1);
    }
}

TEST_F(ComponentRulesTest, ScriptExclusionsAndRequirements)
{
    // Binds two engine classes to script classes, so that a script can name an engine component as
    // its requirement. They have no script asset, which leaves the binding as the only way to
    // resolve them.
    scripts.engineClasses = {
        {ClassIDOf("Rigidbody"), scripts.MakeClass("Rigidbody", "ZorvaEngine", nullptr, false)},
        {ClassIDOf("Rigidbody2D"), scripts.MakeClass("Rigidbody2D", "ZorvaEngine", nullptr, false)}};
    // The class objects are held through unique_ptr, so these pointers stay good while later
    // MakeClass calls add more classes.
    const FakeScriptClass* engineBody = scripts.engineClasses[0].second;
    const FakeScriptClass* engineBody2D = scripts.engineClasses[1].second;

    // A class forbidding a second instance of itself or its subclasses.
    FakeScriptClass* base = scripts.MakeClass("Base", "Game");
    base->disallowMultiple = base;
    FakeScriptClass* derived = scripts.MakeClass("Derived", "Game", base);
    // Both classes name Base as the one that forbids a second instance. This is how Derived is
    // refused next to Base although the two differ, and why the message speaks of 'Base'.
    derived->disallowMultiple = base;
    GameObject* single = MakeObject("Box");
    ASSERT_NE(AddComponent(*single, MonoBehaviour::kClassID, AsScriptingClass(base)), nullptr);
    core::string error;
    EXPECT_EQ(AddComponent(*single, MonoBehaviour::kClassID, AsScriptingClass(derived), &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add 'Derived' to Box because a 'Base' is already added to the game object!");

    // Required types: an engine class by its script class, then a script class with an asset; a type with
    // neither is skipped. They come before the requested script, in list order.
    FakeScriptClass* helper = scripts.MakeClass("Helper");
    FakeScriptClass* phantom = scripts.MakeClass("Phantom", "", nullptr, false);
    FakeScriptClass* main = scripts.MakeClass("Main");
    // The four entries take different ways: the body through its engine class, the null entry is
    // passed over, Helper through its asset, and Phantom is dropped because it has neither.
    main->required = {engineBody, nullptr, helper, phantom};
    GameObject* needy = MakeObject("Needy");
    ASSERT_NE(AddComponent(*needy, MonoBehaviour::kClassID, AsScriptingClass(main), &error), nullptr) << error.c_str();
    EXPECT_EQ(ComponentNames(needy), (Names{"Transform", "Rigidbody", "MonoBehaviour:Helper", "MonoBehaviour:Main"}));
    // A second one finds its requirements present.
    ASSERT_NE(AddComponent(*needy, MonoBehaviour::kClassID, AsScriptingClass(main)), nullptr);
    // Four components before and one more now: only Main itself was added again, while Rigidbody
    // and Helper were found in place.
    EXPECT_EQ(needy->GetComponentCount(), 5);

    // A requirement conflicting with one collected before it.
    FakeScriptClass* torn = scripts.MakeClass("Torn");
    // The list order decides the message: Rigidbody2D is collected first, so Rigidbody is the one
    // refused. The text says "the 'Rigidbody2D'" and not "the existing", because that body is only
    // planned and not yet on the object.
    torn->required = {engineBody2D, engineBody};
    GameObject* tornObject = MakeObject("Torn");
    EXPECT_EQ(AddComponent(*tornObject, MonoBehaviour::kClassID, AsScriptingClass(torn), &error), nullptr);
    EXPECT_STREQ(
        error.c_str(),
        "Can't add component 'Rigidbody' to Torn because it conflicts with the 'Rigidbody2D' derived component!");
    // The conflict is found before anything is created, so not even the first, acceptable body
    // stays on the object.
    EXPECT_EQ(tornObject->GetComponentCount(), 1);

    // Removing what a script requires.
    Component* helperComponent = needy->GetComponentPtrAtIndex(2);
    // The list now reads Transform, Rigidbody, Helper, Main, Main. The -1 stands for no
    // replacement class.
    EXPECT_FALSE(CanRemoveComponent(*helperComponent, -1, &error));
    // Each dependent component is listed, not each class, so the two Main scripts appear by name
    // twice.
    EXPECT_STREQ(error.c_str(), "Can't remove Helper (Script) because Main (Script), Main (Script) depends on it");
    // A replacement of the required type lifts the dependency on the engine body.
    Component* body = needy->GetComponentPtrAtIndex(1);
    EXPECT_FALSE(CanRemoveComponent(*body, -1, &error));
    EXPECT_STREQ(error.c_str(), "Can't remove Rigidbody because Main (Script), Main (Script) depends on it");
    EXPECT_TRUE(CanRemoveComponent(*body, ClassIDOf("Rigidbody"), &error));
    // The string still held the refusal from the call before; a successful check empties it.
    EXPECT_STREQ(error.c_str(), "");
    // Two of a kind: either may go.
    ASSERT_NE(AddComponent(*needy, MonoBehaviour::kClassID, AsScriptingClass(helper)), nullptr);
    // With a second Helper on the object, both Main scripts still have what they need after one of
    // them goes.
    EXPECT_TRUE(CanRemoveComponent(*helperComponent, -1, &error));
}

// The same dependency rule is met in two ways: CanRemoveComponent returns the text to its caller,
// and DestroyObjectImmediate reports that text and leaves the component in place.
TEST_F(ComponentRulesTest, RemovalRefusals)
{
    GameObject* gameObject = MakeWith({"HingeJoint"});
    EXPECT_EQ(ComponentNames(gameObject), (Names{"Transform", "Rigidbody", "HingeJoint"}));
    Component* body = gameObject->GetComponentPtrAtIndex(1);
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*body, -1, &error));
    EXPECT_STREQ(error.c_str(), "Can't remove Rigidbody because HingeJoint depends on it");

    DestroyObjectImmediate(body);
    EXPECT_EQ(reports.messages, (std::vector<std::string>{"Can't remove Rigidbody because HingeJoint depends on it"}));
    EXPECT_EQ(gameObject->GetComponentCount(), 3);

    // With the check skipped it goes.
    DestroyObjectImmediate(body, true);
    // Skipping the check leaves the joint without the body it requires, so a caller who passes
    // true takes over responsibility for the dependency.
    EXPECT_EQ(ComponentNames(gameObject), (Names{"Transform", "HingeJoint"}));

    // A Transform stays, with or without the check: its hierarchy would be left referring to it.
    for (bool skip : {false, true})
    {
        // Cleared in each round, so that the second one is compared with its own report and not
        // with both.
        reports.messages.clear();
        DestroyObjectImmediate(gameObject->GetTransformPtr(), skip);
        EXPECT_EQ(reports.messages,
                  (std::vector<std::string>{
                      "Can't destroy Transform component of 'Box'. If you want to destroy the game object, please call "
                      "'Destroy' on the game object instead. Destroying the transform component is not allowed."}));
        EXPECT_EQ(gameObject->GetComponentCount(), 2);
    }

    // A detached component cannot be removed (nothing to say).
    Component* detached =
        static_cast<Component*>(Object::Produce(ClassIDOf("BoxCollider"), 0, kMemBaseObject, kCreateObjectDefault));
    // A marker text: this refusal returns false and leaves the string alone, unlike a success,
    // which would empty it. A caller must therefore go by the result and not by the text.
    error = "unchanged";
    EXPECT_FALSE(CanRemoveComponent(*detached, -1, &error));
    EXPECT_STREQ(error.c_str(), "unchanged");
    DestroyObjectImmediate(detached);
}

TEST_F(ComponentRulesTest, DestroyingAComponent)
{
    GameObject* gameObject = MakeObject("Box");
    MonoBehaviour* behaviour = AddScript(gameObject, "b");
    // Kept because the pointer is dead after the destruction; the lookup by ID then shows that the
    // object is gone.
    const int behaviourID = behaviour->GetInstanceID();
    std::vector<int> deactivations;
    behaviour->onDeactivate = [&](int operation) { deactivations.push_back(operation); };
    DestroyObjectImmediate(behaviour);
    // Exactly one deactivation, with operation 2. Destroying a whole game object passes 3 instead,
    // as the hierarchy test below shows.
    EXPECT_EQ(deactivations, (std::vector<int>{2}));
    EXPECT_EQ(Object::FindLiveObject(behaviourID), nullptr);
    EXPECT_EQ(gameObject->GetComponentCount(), 1);
    GetBehaviourManager().Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(reports.messages.empty());

    // On an inactive game object nothing is deactivated.
    GameObject* inactive = MakeObject("Off", nullptr, false);
    MonoBehaviour* idle = AddScript(inactive, "idle");
    idle->onDeactivate = [&](int operation) { deactivations.push_back(operation); };
    DestroyObjectImmediate(idle);
    // Still the single entry from the first part; the idle behaviour added none.
    EXPECT_EQ(deactivations, (std::vector<int>{2}));
    EXPECT_EQ(inactive->GetComponentCount(), 1);
}

struct DestroyRefusalCase
{
    const char* name;
    // Runs on a fresh object holding Transform, BoxCollider and the script. It has to trigger
    // exactly one report and undo whatever it switched, since the checks after it expect the
    // object to be complete.
    std::function<void(ComponentRulesTest&, GameObject*, MonoBehaviour*)> act;
    const char* message;
    bool objectSurvives;
};

// Every refusal must do two things: report its message once, and leave the game object alive with
// its three components. The cases differ in what blocks the destruction: a global ban, a flag on
// the component, a running activity change, or the kind of object.
TEST_F(ComponentRulesTest, DestroyRefusals)
{
    const std::vector<DestroyRefusalCase> cases = {
        {"component during physics callback",
         [](ComponentRulesTest&, GameObject*, MonoBehaviour* behaviour)
         {
             // The ban is global and not tied to this object. If it stayed on, later immediate
             // destructions would be refused as well.
             SetImmediateDestroyForbidden(true);
             DestroyObjectImmediate(behaviour);
             SetImmediateDestroyForbidden(false);
         },
         "Destroying components immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead.",
         true},
        {"game object during physics callback",
         [](ComponentRulesTest&, GameObject* gameObject, MonoBehaviour*)
         {
             // The same ban with a game object as the target, which has a message of its own.
             SetImmediateDestroyForbidden(true);
             DestroyObjectImmediate(gameObject);
             SetImmediateDestroyForbidden(false);
         },
         "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
         "callbacks or OnValidate. You must use Destroy instead.",
         true},
        {"script component being destroyed",
         [](ComponentRulesTest&, GameObject*, MonoBehaviour* behaviour)
         {
             // Puts the behaviour in the state of one whose destruction is already running, as
             // when a script destroys itself again from its own callback.
             behaviour->beingDestroyed = true;
             DestroyObjectImmediate(behaviour);
             behaviour->beingDestroyed = false;
         },
         "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.",
         true},
        {"component while deactivating",
         [](ComponentRulesTest&, GameObject* gameObject, MonoBehaviour* behaviour)
         {
             Component* body = gameObject->GetComponentPtrAtIndex(1);
             // The callback runs inside Deactivate below, so the request to destroy the collider
             // arrives in the middle of the pass over the components. Removing one there would
             // change the list being walked.
             behaviour->onDeactivate = [body](int) { DestroyObjectImmediate(body); };
             gameObject->Deactivate();
             // Cleared before the object is used again, so that a later deactivation does not
             // repeat the attempt.
             behaviour->onDeactivate = nullptr;
             gameObject->Activate();
         },
         "Cannot destroy Component while GameObject is being activated or deactivated.", true},
        {"game object while deactivating",
         [](ComponentRulesTest&, GameObject* gameObject, MonoBehaviour* behaviour)
         {
             // The same moment, but aimed at the game object whose deactivation is still in
             // progress.
             behaviour->onDeactivate = [gameObject](int) { DestroyObjectImmediate(gameObject); };
             gameObject->Deactivate();
             behaviour->onDeactivate = nullptr;
             gameObject->Activate();
         },
         "Cannot destroy GameObject while it is being activated or deactivated.", true},
        {"asset bundle",
         [](ComponentRulesTest&, GameObject*, MonoBehaviour*)
         {
             Object* bundle = Object::Produce(ClassIDOf("AssetBundle"), 0, kMemBaseObject, kCreateObjectDefault);
             DestroyObjectImmediate(bundle);
             // Checked here because the common checks after the case look only at the game object,
             // which has nothing to do with the bundle.
             EXPECT_NE(Object::FindLiveObject(bundle->GetInstanceID()), nullptr);
         },
         "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle.",
         true},
    };
    for (const DestroyRefusalCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        GameObject* gameObject = MakeWith({"BoxCollider"});
        MonoBehaviour* behaviour = AddScript(gameObject, "b");
        // Dropped after the setup and just before the act, so that the single expected message can
        // only come from the act.
        reports.messages.clear();
        testCase.act(*this, gameObject, behaviour);
        EXPECT_EQ(reports.messages, (std::vector<std::string>{testCase.message}));
        EXPECT_EQ(Object::FindLiveObject(gameObject->GetInstanceID()), gameObject);
        EXPECT_EQ(gameObject->GetComponentCount(), 3);
    }
}

TEST_F(ComponentRulesTest, DestroyingAHierarchyInOneBatch)
{
    GameObject* parent = MakeObject("Parent");
    GameObject* root = MakeObject("Root", parent->GetTransformPtr());
    GameObject* left = MakeObject("Left", root->GetTransformPtr());
    GameObject* right = MakeObject("Right", root->GetTransformPtr());
    AddRecorder(left, "l");
    AddScript(root, "r");

    // Every object of the hierarchy reports its destruction (listener kind 2) with its description.
    static std::vector<std::string>* order = nullptr;
    std::vector<std::string> destroyed;
    order = &destroyed;
    // The listener captures nothing and reaches the vector through the static pointer, which needs
    // no capture. It ignores other event kinds, so only destructions are recorded.
    auto listen = [](void*, Object* sender, int kind)
    {
        if (kind == kObjectEventWillDestroy)
            order->push_back(std::string(sender->GetName()) + "/" + sender->GetClassName().c_str());
    };
    for (GameObject* gameObject : {root, left, right})
    {
        // The game object and each of its components get their own listener, as every one of them
        // is a separate object with its own destruction event.
        Object::AddEventCallback(gameObject, listen, nullptr);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            Object::AddEventCallback(gameObject->GetComponentPtrAtIndex(i), listen, nullptr);
    }
    log.clear();
    DestroyObjectImmediate(root);
    // The vector is a local of this test, so the static pointer must not keep its address beyond
    // it.
    order = nullptr;
    // Children go before their parent and siblings in child order: Left, Right, then Root. Within
    // one object the components go in list order and the game object last, so a component can
    // still name its owner when its event is sent; that is where "Left" in "Left/Transform" comes
    // from.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Left/Transform", "Left/RecordingComponent", "Left/GameObject",
                                                   "Right/Transform", "Right/GameObject", "Root/Transform",
                                                   "Root/MonoBehaviour", "Root/GameObject"}));
    // The deactivation pass ran first, with the destroy operation.
    EXPECT_EQ(log, (std::vector<std::string>{"l:deactivate:3"}));
    // The parent survives and must drop its link to the destroyed root, or it would hold a
    // dangling child.
    EXPECT_EQ(parent->GetTransformPtr()->GetChildrenCount(), 0);
    GetBehaviourManager().Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(reports.messages.empty());
}

// The list holds A twice, an ID that is not expected to exist, and 0. Such entries must be skipped
// without ending the walk, which B shows by standing behind them. The count passed along has to
// match the array, here 5.
TEST_F(ComponentRulesTest, DestroyingByInstanceIDs)
{
    GameObject* a = MakeObject("A");
    GameObject* b = MakeObject("B");
    const int ids[] = {a->GetInstanceID(), 123456, a->GetInstanceID(), b->GetInstanceID(), 0};
    DestroyObjectsByInstanceIDs(ids, 5);
    EXPECT_EQ(Object::FindLiveObject(ids[0]), nullptr);
    EXPECT_EQ(Object::FindLiveObject(ids[3]), nullptr);
}

TEST_F(ComponentRulesTest, CreatingGameObjectsWithComponentNames)
{
    // The names end with a null pointer, which every call needs because the function cannot know
    // their number. "Nope" is reported and skipped, and the names after it are still handled.
    // HingeJoint2D brings its Rigidbody2D along, so four components come from three valid names.
    GameObject* made = CreateGameObject("Made", "Transform", "MeshRenderer", "Nope", "HingeJoint2D", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetName(), "Made");
    EXPECT_TRUE(made->IsActiveInHierarchy());
    EXPECT_EQ(ComponentNames(made), (Names{"Transform", "MeshRenderer", "Rigidbody2D", "HingeJoint2D"}));
    // Here the caller has no error string to receive the text, so the refusal is reported;
    // AddComponentByName stays silent in the same situation.
    EXPECT_EQ(reports.messages, (std::vector<std::string>{"Can't add component because class 'Nope' doesn't exist!"}));

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 3, "Transform", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetHideFlags(), 3u);
    // The flags are given to the components as well as to the game object.
    EXPECT_EQ(hidden->GetTransformPtr()->GetHideFlags(), 3u);

    GameObject* bare = CreateGameObject("Bare", nullptr);
    // Without names there is no component at all, not even a Transform, so code that takes such an
    // object must not expect one.
    EXPECT_EQ(bare->GetComponentCount(), 0);
}
} // namespace

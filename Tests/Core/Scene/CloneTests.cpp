// Cloning: hierarchies copied with their structure and values, references inside the copy remapped and
// outside ones kept, "(Clone)" naming, hide flags cleared, placement before awake, component and asset
// sources, large trees, and the remap table itself.

#include "Runtime/Core/Scene/CloneObject.h"
#include "Runtime/Core/Scene/ComponentRules.h"

#include "BehaviourTestSupport.h"

namespace
{
class CloneTest : public BehaviourSceneTest
{
  protected:
    // The names of a hierarchy, depth first, with each object's parent name.
    static void Describe(Transform* transform, std::vector<std::string>& out)
    {
        // A root has no parent and is written with a dash, as in "Root(Clone)<-"; a child reads
        // "Left<Root(Clone)".
        Transform* parent = transform->GetParent();
        out.push_back(std::string(transform->GetGameObject().GetName()) + "<" +
                      (parent != nullptr ? parent->GetGameObject().GetName() : "-"));
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            Describe(transform->GetChild(i), out);
    }
};

// The second pair for 10 must lose against the first, so 10 stays mapped to -12. The pairs come
// back sorted by source ID: inserted as 10, -4, 3, they read -4, 3, 10.
TEST_F(CloneTest, RemapTableKeepsFirstPairAndAnswersUnknownIDs)
{
    TempRemapTable table;
    table.Insert(10, -12);
    table.Insert(-4, -14);
    table.Insert(10, -99);
    table.Insert(3, -16);
    EXPECT_EQ(table.GetPairs(), (TempRemapTable::Container{{-4, -14}, {3, -16}, {10, -12}}));
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(functor.GenerateInstanceID(10, 0), -12);
    // 7 was not inserted and comes back unchanged. This is what lets a reference to an object
    // outside the copied hierarchy keep its target.
    EXPECT_EQ(functor.GenerateInstanceID(7, 0x10041), 7);
}

// Three references cover the remapping: root to its own Transform, Right to its sibling Left, and
// Left to Outside. Outside is the parent of the source and not part of what is cloned, so only the
// first two may change.
TEST_F(CloneTest, HierarchyIsCopiedWithRemappedReferences)
{
    GameObject* outside = MakeObject("Outside");
    GameObject* root = MakeObject("Root", outside->GetTransformPtr());
    GameObject* left = MakeObject("Left", root->GetTransformPtr());
    GameObject* right = MakeObject("Right", root->GetTransformPtr());
    left->GetTransformPtr()->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    MonoBehaviour* self = AddScript(root, "self");
    self->m_Target = PPtr<Object>(root->GetTransformPtr());
    self->m_Value = 7;
    MonoBehaviour* toChild = AddScript(right, "toChild");
    toChild->m_Target = PPtr<Object>(left);
    MonoBehaviour* toOutside = AddScript(left, "toOutside");
    toOutside->m_Target = PPtr<Object>(outside);
    // Counted before cloning, so that a rise of exactly three (Root, Left, Right) shows that
    // Outside was not copied along.
    const int liveBefore = Object::FindObjectsOfClass(GameObject::kClassID, nullptr, false);

    Object* clone = InstantiateObject(*root);
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->IsDerivedFrom(GameObject::kClassID));
    GameObject* rootClone = static_cast<GameObject*>(clone);
    EXPECT_NE(rootClone, root);
    EXPECT_EQ(Object::FindObjectsOfClass(GameObject::kClassID, nullptr, false), liveBefore + 3);

    std::vector<std::string> tree;
    Describe(rootClone->GetTransformPtr(), tree);
    // The copy's root has no parent although the source has one.
    EXPECT_EQ(tree, (std::vector<std::string>{"Root(Clone)<-", "Left<Root(Clone)", "Right<Root(Clone)"}));
    EXPECT_STREQ(root->GetName(), "Root");

    Transform* cloneTransform = rootClone->GetTransformPtr();
    // Children keep their order in the copy, so index 0 is the copy of Left and index 1 that of
    // Right.
    GameObject* leftClone = &cloneTransform->GetChild(0)->GetGameObject();
    GameObject* rightClone = &cloneTransform->GetChild(1)->GetGameObject();
    EXPECT_NE(leftClone, left);
    EXPECT_EQ(leftClone->GetTransformPtr()->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    // Index 0 is the Transform that MakeObject gives each object; the script was added after it.
    MonoBehaviour* selfClone = static_cast<MonoBehaviour*>(rootClone->GetComponentPtrAtIndex(1));
    MonoBehaviour* toChildClone = static_cast<MonoBehaviour*>(rightClone->GetComponentPtrAtIndex(1));
    MonoBehaviour* toOutsideClone = static_cast<MonoBehaviour*>(leftClone->GetComponentPtrAtIndex(1));
    EXPECT_EQ(selfClone->m_Target.GetInstanceID(), cloneTransform->GetInstanceID());
    EXPECT_EQ(selfClone->m_Value, 7);
    EXPECT_EQ(toChildClone->m_Target.GetInstanceID(), leftClone->GetInstanceID());
    EXPECT_EQ(toOutsideClone->m_Target.GetInstanceID(), outside->GetInstanceID());
    // The sources are untouched.
    EXPECT_EQ(self->m_Target.GetInstanceID(), root->GetTransformPtr()->GetInstanceID());
    EXPECT_EQ(selfClone->GetGameObjectPtr(), rootClone);

    // The copies are awake: active, in the active list and registered with the behaviour managers.
    EXPECT_TRUE(rootClone->IsActiveInHierarchy());
    EXPECT_TRUE(selfClone->IsAddedToManager());
    calls.clear();
    GetBehaviourManager().Update();
    // Three source behaviours and their three copies, each called once.
    EXPECT_EQ(calls.size(), 6u);
}

// Cloning a component copies the game object that owns it, but the result is the matching
// component of the copy and not the game object. A caller that wants the object has to go through
// the component.
TEST_F(CloneTest, ComponentSourceClonesItsGameObject)
{
    GameObject* parent = MakeObject("Parent");
    GameObject* child = MakeObject("Child", parent->GetTransformPtr());
    MonoBehaviour* behaviour = AddScript(child, "b");
    FakeScriptClass* mover = scripts.MakeClass("Mover");
    behaviour->script = scripts.AssetOf(mover);
    behaviour->m_Value = 5;

    Object* clone = InstantiateObject(*behaviour);
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->IsDerivedFrom(MonoBehaviour::kClassID));
    MonoBehaviour* behaviourClone = static_cast<MonoBehaviour*>(clone);
    EXPECT_EQ(behaviourClone->m_Value, 5);
    // The script asset is not part of the copied object, so the reference still names the original
    // asset.
    EXPECT_EQ(static_cast<MonoScript*>(behaviourClone->script), scripts.AssetOf(mover));
    GameObject* owner = behaviourClone->GetGameObjectPtr();
    ASSERT_NE(owner, nullptr);
    EXPECT_NE(owner, child);
    EXPECT_STREQ(owner->GetName(), "Child(Clone)");
    EXPECT_EQ(owner->GetTransformPtr()->GetParent(), nullptr);
    // The copy was made a root and not a second child of the source's parent.
    EXPECT_EQ(parent->GetTransformPtr()->GetChildrenCount(), 1);
}

// An asset belongs to no game object, so exactly one object is created. The flags are set on the
// source first, as otherwise the zero on the copy would prove nothing.
TEST_F(CloneTest, AssetSourceIsCopiedAlone)
{
    FakeScriptClass* mover = scripts.MakeClass("Mover");
    MonoScript* asset = scripts.AssetOf(mover);
    asset->SetHideFlags(4);
    const int before = Object::FindObjectsOfClass(0, nullptr, false);
    Object* clone = InstantiateObject(*asset);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetClassID(), MonoScript::kClassID);
    EXPECT_STREQ(clone->GetName(), "Mover(Clone)");
    EXPECT_EQ(clone->GetHideFlags(), 0u);
    EXPECT_EQ(Object::FindObjectsOfClass(0, nullptr, false), before + 1);
}

// The active switch is copied while the hide flags are not: the clone stays inactive, yet it and
// both of its components have flags 0.
TEST_F(CloneTest, HiddenInactiveSourceGivesVisibleInactiveCopies)
{
    GameObject* source = MakeObject("Hidden", nullptr, false);
    AddRecorder(source, "r");
    source->SetHideFlags(1);
    log.clear();
    GameObject* clone = static_cast<GameObject*>(InstantiateObject(*source));
    EXPECT_EQ(clone->GetHideFlags(), 0u);
    EXPECT_EQ(clone->GetComponentPtrAtIndex(0)->GetHideFlags(), 0u);
    EXPECT_EQ(clone->GetComponentPtrAtIndex(1)->GetHideFlags(), 0u);
    EXPECT_FALSE(clone->IsActive());
    EXPECT_FALSE(clone->IsActiveInHierarchy());
    // The copies are awakened as objects created from code, after the copy is complete.
    EXPECT_EQ(log, (std::vector<std::string>{":awake:4"}));
}

TEST_F(CloneTest, InstantiateAtPlacesTheRootBeforeAwake)
{
    GameObject* source = MakeObject("Placed");
    RecordingComponent* recorder = AddRecorder(source, "r");
    (void)recorder;
    const Vector3f position(4.0f, 5.0f, 6.0f);
    // A quarter turn about the y axis: y is sin 45° and w is cos 45°, both about 0.7071.
    const Quaternionf rotation(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    log.clear();
    Object* clone = InstantiateObjectAt(*source, position, rotation);
    ASSERT_NE(clone, nullptr);
    Transform* transform = static_cast<GameObject*>(clone)->GetTransformPtr();
    EXPECT_EQ(transform->GetPosition(), position);
    const Quaternionf placed = transform->GetRotation();
    // The position must match exactly, while the rotation gets a small tolerance for rounding.
    EXPECT_NEAR(placed.y, rotation.y, 1e-6f);
    EXPECT_NEAR(placed.w, rotation.w, 1e-6f);
    // Placing sent its change before the awake; the awake came last.
    ASSERT_FALSE(log.empty());
    // Only the last entry is compared, because the change sent by the placement is logged before
    // it. An awake that ran first would see the position of the source.
    EXPECT_EQ(log.back(), ":awake:4");
}

TEST_F(CloneTest, LargeTreesGrowTheTable)
{
    GameObject* root = MakeObject("Root");
    Transform* chainEnd = root->GetTransformPtr();
    for (int i = 0; i < 150; ++i)
        MakeObject("Wide", root->GetTransformPtr());
    // The first Deep object hangs on the root and each later one on the one before. The root thus
    // has 150 + 1 children, with the chain at index 150.
    for (int i = 0; i < 200; ++i)
        chainEnd = MakeObject("Deep", chainEnd)->GetTransformPtr();

    TempRemapTable table;
    // CloneObject only builds the copies and fills the table; AwakeClonedObjects then wakes them
    // from that same table, so the table has to live until the second call is done.
    Object* clone = CloneObject(*root, table);
    ASSERT_NE(clone, nullptr);
    // Each game object and its Transform.
    EXPECT_EQ(table.Size(), 2u * (1 + 150 + 200));
    AwakeClonedObjects(table);
    Transform* cloneRoot = static_cast<GameObject*>(clone)->GetTransformPtr();
    EXPECT_EQ(cloneRoot->GetChildrenCount(), 151);
    int depth = 0;
    // Follows the first child down from the head of the chain and counts that head as well, which
    // gives 200 for an unbroken chain.
    for (Transform* t = cloneRoot->GetChild(150); t != nullptr; t = t->GetChildrenCount() ? t->GetChild(0) : nullptr)
        ++depth;
    EXPECT_EQ(depth, 200);
    // Nothing of the source was touched or taken over.
    EXPECT_EQ(root->GetTransformPtr()->GetChildrenCount(), 151);
    // A pair with equal IDs would mean that a source object had been entered as its own copy.
    for (const TempRemapTable::Pair& pair : table.GetPairs())
        EXPECT_NE(pair.first, pair.second);
}
} // namespace

// Game objects and components: attaching and detaching, activation passes with their awake modes and
// deactivation order, layers and tags, messages, the active lists and the load-time consistency repairs.

#include "Runtime/Core/Objects/MessageIdentifiers.h"

#include "SceneTestSupport.h"

namespace
{
using GameObjectTest = SceneTest;

TEST_F(GameObjectTest, ComponentsAttachAndDetach)
{
    GameObject* go = MakeObject("Thing");
    RecordingComponent* recorder = AddRecorder(go, "r");
    // The object already has its Transform at index 0, so the recorder makes two and sits at index
    // 1.
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentIndex(recorder), 1);
    EXPECT_EQ(recorder->GetGameObjectPtr(), go);
    EXPECT_EQ(go->FindComponentOfExactClass(Transform::kClassID), go->GetTransformPtr());
    // Both components derive from Component; the search returns the first one in the list, which
    // is the Transform.
    EXPECT_EQ(go->FindComponentDerivedFrom(Component::kClassID), go->GetTransformPtr());
    EXPECT_EQ(go->CountComponentsDerivedFrom(Component::kClassID), 2);
    EXPECT_STREQ(recorder->GetName(), "Thing");
    // The recorder handles "OnTransformChanged", so the transform reports mask bit 8.
    EXPECT_EQ(go->GetSupportedMessages() & 8u, 8u);
    EXPECT_TRUE(go->GetTransformPtr()->HasChangeReceivers());

    // Removing detaches the component without destroying it, which is why the recorder can still
    // be queried below.
    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(go->GetComponentCount(), 1);
    EXPECT_EQ(recorder->GetGameObjectPtr(), nullptr);
    // The mask is rebuilt from the components that are left, and the Transform alone adds no bit.
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
    EXPECT_FALSE(go->GetTransformPtr()->HasChangeReceivers());
    // Detached: the name is the class name and renaming does nothing.
    EXPECT_STREQ(recorder->GetName(), "RecordingComponent");
    recorder->SetName("Other");
    EXPECT_STREQ(go->GetName(), "Thing");
}

TEST_F(GameObjectTest, AddedComponentAwakesByActivity)
{
    GameObject* active = MakeObject("A");
    GameObject* inactive = MakeObject("B", nullptr, false);
    AddRecorder(active, "a");
    AddRecorder(inactive, "b");
    // The number is the awake mode: 8 on an active object, 0 on an inactive one. The awake call
    // comes before OnDidAddComponent in both cases.
    EXPECT_EQ(log, (std::vector<std::string>{"a:awake:8", "a:OnDidAddComponent", "b:awake:0", "b:OnDidAddComponent"}));
}

TEST_F(GameObjectTest, ActivationFollowsTheHierarchy)
{
    GameObject* parent = MakeObject("P", nullptr, false);
    GameObject* child = MakeObject("C", parent->GetTransformPtr(), false);
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    // Adding the recorders has already logged their awakes; dropping those lines leaves just the
    // activation pass.
    log.clear();

    // Sets the child's own flag. The parent is still inactive, so the child does not become active
    // in the hierarchy and nothing is awakened or logged.
    child->Activate();
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(log.empty());

    parent->Activate();
    EXPECT_TRUE(child->IsActiveInHierarchy());
    // Children first in the pass; the queue awakes after all flags are set, in bucket then list order. The
    // transforms are awakened too and announce themselves with mask 11.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnTransformChanged:11", "c:awake:8", "p:OnTransformChanged:11",
                                             "c:OnTransformChanged:11", "p:awake:8"}));

    log.clear();
    // Turns the whole subtree off, children before the parent, but changes just the parent's own
    // flag. The child keeps its flag and would return with the parent.
    parent->Deactivate();
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(log, (std::vector<std::string>{"c:deactivate:0", "p:deactivate:0"}));

    log.clear();
    parent->SetActiveRecursively(true);
    EXPECT_TRUE(child->IsActiveInHierarchy());
    // Unlike Deactivate, this writes the own flag of the descendants too, so the child now reports
    // inactive by itself.
    parent->SetActiveRecursively(false);
    EXPECT_FALSE(child->IsActive());
    EXPECT_FALSE(parent->IsActive());
}

TEST_F(GameObjectTest, PersistentObjectIsNeverActive)
{
    GameObject* go = MakeObject("Asset", nullptr, false);
    // The flag must be set before activation. Activate then still records the object's own flag,
    // but the object stays out of the active hierarchy.
    go->SetPersistentFlag(true);
    go->Activate();
    EXPECT_TRUE(go->IsActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
}

TEST_F(GameObjectTest, LayerRangeAndLayerMessage)
{
    GameObject* go = MakeObject("L");
    AddRecorder(go, "r");
    log.clear();
    SceneReportCapture capture;
    // 32 is the first value outside the range. It is rejected with a report, the old layer 0 is
    // kept, and the components get no message.
    go->SetLayer(32);
    EXPECT_EQ(go->GetLayer(), 0u);
    EXPECT_TRUE(
        capture.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    EXPECT_TRUE(log.empty());
    go->SetLayer(31);
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(log, (std::vector<std::string>{"r:OnLayersChanged"}));
}

TEST_F(GameObjectTest, TagMovesBetweenActiveLists)
{
    GameObject* go = MakeObject("T");
    ActiveObjectLists& lists = GetActiveObjectLists();
    // The list is a ring closed by its head node, so the walk ends when it is back at the head. An
    // empty list has head.next pointing to the head and gives false.
    auto inList = [](ActiveListNode& head, GameObject* target)
    {
        for (ActiveListNode* node = head.next; node != &head; node = node->next)
            if (node->owner == target)
                return true;
        return false;
    };
    EXPECT_TRUE(inList(lists.untagged, go));
    // An active object's tag decides which list holds it, so changing the tag has to unlink it
    // from one list and link it into the other.
    go->SetTag(5);
    EXPECT_TRUE(inList(lists.tagged, go));
    EXPECT_FALSE(inList(lists.untagged, go));
    go->Deactivate();
    // An inactive object leaves the list but keeps its tag.
    EXPECT_FALSE(inList(lists.tagged, go));
}

TEST_F(GameObjectTest, MarkForDestructionKeepsMaskZero)
{
    GameObject* go = MakeObject("D");
    AddRecorder(go, "r");
    go->MarkForDestruction();
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
    // Removing a component normally rebuilds the message mask. On an object marked for destruction
    // it must stay 0, so that no message bit comes back.
    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
    // A game object being destroyed can no longer change the hierarchy.
    GameObject* other = MakeObject("O");
    EXPECT_FALSE(go->GetTransformPtr()->SetParent(other->GetTransformPtr()));
}

TEST_F(GameObjectTest, SecondTransformMovesToOrphanObject)
{
    GameObject* go = MakeObject("Loaded");
    Transform* second =
        static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    second->Reset();
    // Builds the broken state directly: the second Transform goes into the list without the usual
    // notifications, and CheckConsistency has to find it.
    go->AppendComponentNoNotify(second);
    SceneReportCapture capture;
    go->CheckConsistency();
    EXPECT_EQ(go->CountComponentsDerivedFrom(Transform::kClassID), 1);
    // The surplus Transform is not destroyed; it gets a new owner, so its data survives.
    ASSERT_NE(second->GetGameObjectPtr(), nullptr);
    EXPECT_STREQ(second->GetGameObjectPtr()->GetName(), "!! ORPHAN TRANSFORM !!");
    EXPECT_TRUE(capture.Contains(
        "Object has multiple transform components. Created dummy GameObject and added transform to it!"));
}

TEST_F(GameObjectTest, ConsistencyRepairsComponentList)
{
    GameObject* go = GameObject::CreateFromCode("Broken");
    // An entry whose component is gone, and no Transform.
    GameObject::ComponentPair missing;
    // The class ID is stored beside the reference, so the report can name the class although the
    // component itself cannot be found.
    missing.classID = RecordingComponent::kClassID;
    missing.component.SetInstanceID(12344);
    // The container is exposed as const. The cast lets the test add an entry that the normal
    // attach path would not produce.
    const_cast<GameObject::Container&>(go->GetComponentContainer()).push_back(missing);
    SceneReportCapture capture;
    go->CheckConsistency();
    EXPECT_TRUE(
        capture.Contains("Component RecordingComponent could not be loaded when loading game object. Cleaning up!"));
    EXPECT_TRUE(capture.Contains("Transform component could not be found on game object. Adding one!"));
    // The dead entry was dropped and a Transform was added: 1 - 1 + 1 = 1.
    ASSERT_EQ(go->GetComponentCount(), 1);
    EXPECT_NE(go->GetTransformPtr(), nullptr);

    // A component that names this owner but is not listed is added back by its own check.
    RecordingComponent* stray = static_cast<RecordingComponent*>(
        Object::Produce(RecordingComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Sets just the component's side of the link. The object's list does not know the component
    // until the check repairs it.
    stray->SetGameObjectInternal(go);
    stray->CheckConsistency();
    EXPECT_TRUE(
        capture.Contains("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."));
    // The repair appends the component after the Transform, which stays at index 0.
    EXPECT_EQ(go->GetComponentIndex(stray), 1);
}
} // namespace

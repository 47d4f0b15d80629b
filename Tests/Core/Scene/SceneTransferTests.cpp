// GameObject, Transform and TagManager transfers: byte layout, byte-exact round trips, the skip-hierarchy
// option, type trees and reference remapping.

#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Core/Scene/TagManager.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Support/ObjectBytesTestSupport.h"

#include <cstring>

#include "SceneTestSupport.h"

namespace
{
using SceneTransferTest = SceneTest;

// Produces a bare object to read bytes into: unlike MakeObject, it attaches no components and does
// not activate anything.
template <class T> T* Make()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Writes an object, reads the bytes into an empty one and writes that again. Equal bytes at the
// end cover the fields that have no check of their own, and the returned read size shows that the
// whole buffer was consumed.
TEST_F(SceneTransferTest, GameObjectRoundTripsByteExact)
{
    GameObject* go = MakeObject("Hero");
    AddRecorder(go, "r");
    go->SetLayer(9);
    go->SetTag(5);
    const SerializationBuffer bytes = WriteObjectBytes(*go);
    // Component count 2, then (class ID, file ID, path ID) entries.
    EXPECT_EQ(IntAt(bytes, 0), 2);
    // MakeObject attaches the Transform before AddRecorder runs, so the Transform is entry 0 and
    // the recorder entry 1.
    EXPECT_EQ(IntAt(bytes, 4), Transform::kClassID);

    GameObject* copy = Make<GameObject>();
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    EXPECT_STREQ(copy->GetName(), "Hero");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 5);
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 2);
    // The list holds references, not clones: the copy's second entry names the very recorder that
    // belongs to the source object.
    EXPECT_EQ(copy->GetComponentContainer()[1].component.GetInstanceID(),
              go->GetComponentPtrAtIndex(1)->GetInstanceID());
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);

    // Skipping the hierarchy references leaves out the component list.
    const SerializationBuffer skipped = WriteObjectBytes(*go, kCopyObjectData);
    EXPECT_EQ(skipped.size(), bytes.size() - 4 - 2 * 12); // count, then (class ID, PPtr) pairs
}

TEST_F(SceneTransferTest, TransformRoundTripsByteExact)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    Transform* t = parent->GetTransformPtr();
    // Already of unit length (0.36 + 0.64 = 1), so normalising would leave it as it is and the
    // floats can be compared exactly.
    t->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    t->SetLocalPosition(Vector3f(1, 2, 3));
    t->SetLocalScale(Vector3f(4, 5, 6));
    const SerializationBuffer bytes = WriteObjectBytes(*t);
    // m_GameObject (8 bytes), then ten floats, then the children and the parent.
    EXPECT_EQ(IntAt(bytes, 0), parent->GetInstanceID());
    const float expected[10] = {0, 0.6f, 0, 0.8f, 1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(FloatAt(bytes, 8 + 4 * i), expected[i]) << i;
    // The child count follows the floats at 8 + 10 * 4 = 48. The one child reference takes bytes
    // 52 to 59 and the parent reference 60 to 67, which makes 68 bytes in all.
    EXPECT_EQ(IntAt(bytes, 48), 1);
    EXPECT_EQ(IntAt(bytes, 52), child->GetTransformPtr()->GetInstanceID());
    EXPECT_EQ(bytes.size(), 48u + 4 + 8 + 8);

    Transform* copy = Make<Transform>();
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    // The scale kind is not among the written bytes, so the copy has to derive it from the scale
    // it read; (4, 5, 6) differs per axis and gives 2.
    EXPECT_EQ(copy->GetScaleKind(), 2);
    EXPECT_EQ(copy->GetChildrenCount(), 1);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    // Only the ten floats remain, 10 * 4 = 40 bytes: the game object, children and parent
    // references are all left out.
    EXPECT_EQ(WriteObjectBytes(*t, kCopyObjectData).size(), 40u);
}

// Checks the type names the transfers report for chosen paths. In a path, "Array.data" stands for
// the element of a vector, and a pair is split into first and second.
TEST_F(SceneTransferTest, TypeTrees)
{
    GameObject* go = MakeObject("G");
    TypeTree tree;
    GenerateTypeTree(*go, tree, 0);
    EXPECT_EQ(tree.m_Type, "GameObject");
    EXPECT_EQ(tree.m_Version, 4);
    struct Case
    {
        const char* path;
        const char* type;
    };
    for (const Case& c : {Case{"m_Component", "vector"}, Case{"m_Component.Array.data", "pair"},
                          Case{"m_Component.Array.data.first", "int"},
                          Case{"m_Component.Array.data.second", "PPtr<Component>"}, Case{"m_Layer", "unsigned int"},
                          Case{"m_Name", "string"}, Case{"m_Tag", "UInt16"}, Case{"m_IsActive", "bool"}})
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tree, c.path);
        // A fatal check, because the next line dereferences the node.
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
    }
    // The lookup can be dereferenced directly here, since the loop above has already found this
    // path. Masking first means that further flags may be set without failing the test.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Component")->m_MetaFlag & 0x10041, 0x10041);

    TypeTree transformTree;
    GenerateTypeTree(*go->GetTransformPtr(), transformTree, 0);
    EXPECT_EQ(transformTree.m_Type, "Transform");
    for (const Case& c : {Case{"m_GameObject", "PPtr<GameObject>"}, Case{"m_LocalRotation", "Quaternionf"},
                          Case{"m_LocalPosition.z", "float"}, Case{"m_LocalScale", "Vector3f"},
                          Case{"m_Children.Array.data", "PPtr<Transform>"}, Case{"m_Father", "PPtr<Transform>"}})
    {
        const TypeTree* node = FindTypeTreeNodeByPath(transformTree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
    }

    TagManager* tagManager = Make<TagManager>();
    TypeTree tagTree;
    GenerateTypeTree(*tagManager, tagTree, 0);
    // Layers are separate named string fields rather than an array. Layer 7 is the last with the
    // built-in prefix here and 8 the first with the user one, so both sides of the boundary are
    // covered.
    for (const Case& c : {Case{"tags", "vector"}, Case{"Builtin Layer 7", "string"}, Case{"User Layer 8", "string"},
                          Case{"User Layer 31", "string"}, Case{"m_SortingLayers.Array.data", "SortingLayerEntry"},
                          Case{"m_SortingLayers.Array.data.uniqueID", "unsigned int"}})
    {
        const TypeTree* node = FindTypeTreeNodeByPath(tagTree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_EQ(node->m_Type, c.type) << c.path;
    }
}

class OffsetFunctor : public GenerateIDFunctor
{
  public:
    int GenerateInstanceID(int oldInstanceID, int32_t metaFlags) override
    {
        // Recorded before the test for zero, so null references are counted too.
        seen.push_back(metaFlags);
        // Null stays null; any other ID is moved by 1000, so 1500 would become 500.
        return oldInstanceID == 0 ? 0 : oldInstanceID - 1000;
    }
    std::vector<int32_t> seen;
};

TEST_F(SceneTransferTest, RemappingVisitsHierarchyReferences)
{
    GameObject* parent = MakeObject("P");
    GameObject* child = MakeObject("C", parent->GetTransformPtr());
    Transform* t = child->GetTransformPtr();
    const int parentID = parent->GetTransformPtr()->GetInstanceID();
    // Declared before the transfer that is given its address, so it is destroyed after it.
    OffsetFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    t->TransferRemapReferences(transfer);
    // m_GameObject and m_Father (no children), with their meta flags.
    ASSERT_EQ(functor.seen.size(), 2u);
    EXPECT_EQ(functor.seen[0] & 0x10041, 0x10041);
    EXPECT_EQ(functor.seen[1] & 0x10001, 0x10001);
    // 0x10041 is 0x10001 plus 0x40: the game object reference carries the 0x40 bit and the parent
    // reference does not.
    EXPECT_EQ(functor.seen[1] & 0x40, 0);
    // The written-back parent ID (offset by the functor) names no live object.
    EXPECT_NE(parentID, 0);
    EXPECT_EQ(t->GetParent(), nullptr);
}

TEST_F(SceneTransferTest, TagManagerWritesAndReadsTheTables)
{
    TagManager* tagManager = Make<TagManager>();
    // The registration calls below take no manager argument, so the manager is put in its slot
    // before they are used.
    SetManagerInTable(kTagManagerSlot, tagManager);
    RegisterDefaultTagsAndLayers();
    RegisterTag(20000, "A");
    RegisterTag(20001, "B");
    RegisterLayer(9, "Enemies");
    // Replacing the list through the reference does not update the default layer's index, so it is
    // looked up again afterwards. "Default" is deliberately second, which makes the expected index
    // 1 rather than 0.
    tagManager->GetSortingLayers() = {{"Back", 1, 77}, {"Default", 0, 0}};
    FindDefaultSortingLayer(*tagManager);
    const SerializationBuffer bytes = WriteObjectBytes(*tagManager);
    // A, B and an empty name.
    EXPECT_EQ(IntAt(bytes, 0), 3);

    // Reading starts from the defaults; built-in layer names always win.
    RegisterLayer(10, "Stale");
    TagManager* copy = Make<TagManager>();
    EXPECT_EQ(ReadObjectFromVector(*copy, bytes, 0), bytes.size());
    // Tag numbers come back from list positions: "A" at 0 is 20000 and "B" at 1 is 20001. The
    // empty third name would be 20002, and that number has no name.
    EXPECT_EQ(StringToTag("A"), 20000);
    EXPECT_EQ(StringToTag("B"), 20001);
    EXPECT_EQ(TagToString(20002), "");
    EXPECT_EQ(NameToLayer("Enemies"), 9);
    // "Stale" was registered after the bytes were written, so reading them has to remove it again.
    EXPECT_EQ(LayerToName(10), "");
    EXPECT_EQ(copy->GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}

TEST_F(SceneTransferTest, TagManagerReadAddsMissingDefaultSortingLayer)
{
    TagManager* tagManager = Make<TagManager>();
    tagManager->GetSortingLayers() = {{"Only", 3, 5}};
    const SerializationBuffer bytes = WriteObjectBytes(*tagManager);
    TagManager* copy = Make<TagManager>();
    ReadObjectFromVector(*copy, bytes, 0);
    // One layer was written and two come back: the missing "Default" is inserted in front, which
    // moves "Only" from index 0 to 1.
    ASSERT_EQ(copy->GetSortingLayers().size(), 2u);
    EXPECT_EQ(copy->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(copy->GetSortingLayers()[1].name, "Only");
}
} // namespace

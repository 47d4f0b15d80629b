// Object-level services: object-data copies between live objects, type trees of objects, and the collection
// of strongly referenced objects.

#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Tests/Support/TestClassRegistration.h"

#include <gtest/gtest.h>

#include "ReportCapture.h"

namespace
{
// Class IDs below are free in a test process that registers only these classes.
class CopyMesh : public NamedObject
{
    ZORVA_DECLARE_OBJECT_CLASS(CopyMesh, NamedObject, 200, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CopyMesh(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : NamedObject(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<CopyMesh>(); }
    void AwakeAfterLoad(int mode) override { m_AwakeModes.push_back(mode); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Material, "m_Material", kStrongPPtrMask);
        transfer.Transfer(m_Weak, "m_Weak");
    }

    core::vector<float> m_Vertices;
    PPtr<Object> m_Material;
    PPtr<Object> m_Weak;
    std::vector<int> m_AwakeModes;
};

class CopyCamera : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(CopyCamera, EditorExtension, 201, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CopyCamera(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : EditorExtension(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<CopyCamera>(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    }
    float m_FieldOfView = 60.0f;
};

// Stands for the script component: one class whose layout depends on its script.
class CopyScript : public EditorExtension
{
    ZORVA_DECLARE_OBJECT_CLASS(CopyScript, EditorExtension, 202, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit CopyScript(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : EditorExtension(label, mode)
    {
    }
    static void RegisterClass() { RegisterObjectClass<CopyScript>(); }
    bool HasScriptLayout() const override { return true; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Speed, "m_Speed");
        if (m_HasExtraField)
            transfer.Transfer(m_Extra, "m_Extra");
    }
    bool m_HasExtraField = false;
    float m_Speed = 0.0f;
    int32_t m_Extra = 0;
};
} // namespace

ZORVA_DEFINE_OBJECT_TRANSFERS(CopyMesh)
ZORVA_DEFINE_OBJECT_TRANSFERS(CopyCamera)
ZORVA_DEFINE_OBJECT_TRANSFERS(CopyScript)

namespace
{
class ObjectDataCopy : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupObjectModule();
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<CopyMesh>(), ClassRegistrationOf<CopyCamera>(),
                                           ClassRegistrationOf<CopyScript>()});
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        CleanupObjectModule();
    }

    template <class T> T* Make()
    {
        T* object = new (kMemBaseObject) T(kMemBaseObject);
        Object::AssignNewInstanceID(object);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(ObjectDataCopy, CopiesEveryFieldAndKeepsTheDestinationsIdentity)
{
    CopyMesh* source = Make<CopyMesh>();
    CopyCamera* material = Make<CopyCamera>();
    source->SetName("Rock");
    source->m_Vertices = {1.0f, 2.0f, 3.0f};
    source->m_Material = PPtr<Object>(material);
    CopyMesh* destination = Make<CopyMesh>();
    const int destinationID = destination->GetInstanceID();

    ReportCapture capture;
    CopySerialized(*source, *destination);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_STREQ(destination->GetName(), "Rock");
    EXPECT_EQ(destination->m_Vertices, source->m_Vertices);
    EXPECT_EQ(destination->m_Material.GetInstanceID(), material->GetInstanceID());
    EXPECT_EQ(destination->GetInstanceID(), destinationID);
    EXPECT_EQ(destination->m_AwakeModes, (std::vector<int>{kDidCopySerializedData}));
}

TEST_F(ObjectDataCopy, DifferentClassesAreRefusedAndNothingChanges)
{
    CopyMesh* mesh = Make<CopyMesh>();
    mesh->m_Vertices = {4.0f};
    CopyCamera* camera = Make<CopyCamera>();
    ReportCapture capture;
    CopySerialized(*mesh, *camera);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Messages()[0], "Source and Destination Types do not match");
    EXPECT_EQ(camera->m_FieldOfView, 60.0f);
}

TEST_F(ObjectDataCopy, ScriptLayoutsMustMatch)
{
    struct Case
    {
        bool sourceExtra, destinationExtra;
        bool copies;
    };
    const Case cases[] = {{false, false, true}, {true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases)
    {
        CopyScript* source = Make<CopyScript>();
        CopyScript* destination = Make<CopyScript>();
        source->m_HasExtraField = c.sourceExtra;
        destination->m_HasExtraField = c.destinationExtra;
        source->m_Speed = 3.5f;
        source->m_Extra = 9;
        ReportCapture capture;
        CopySerialized(*source, *destination);
        EXPECT_EQ(capture.CountOf("Source and Destination Types do not match"), c.copies ? 0u : 1u);
        EXPECT_EQ(destination->m_Speed, c.copies ? 3.5f : 0.0f);
    }
}

TEST_F(ObjectDataCopy, WriteAndReadThroughAVectorReportShortAndLongData)
{
    CopyMesh* mesh = Make<CopyMesh>();
    mesh->SetName("abc");
    mesh->m_Vertices = {1.0f, 2.0f};
    SerializationBuffer data;
    data.assign(100, 0xEE); // emptied first
    ReportCapture capture;
    WriteObjectToVector(*mesh, data, 0);
    // name (4 + 3 + 1 pad), two floats (4 + 8), two pointers (16)
    EXPECT_EQ(data.size(), 8u + 12u + 16u);
    EXPECT_EQ(capture.Count(), 0u);

    // Extra bytes at the end are not an error; a truncated array is.
    SerializationBuffer longer = data;
    longer.resize(longer.size() + 8, 0);
    CopyMesh* back = Make<CopyMesh>();
    ReadObjectFromVector(*back, longer, 0);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(back->m_Vertices, mesh->m_Vertices);

    SerializationBuffer shorter(data.begin(), data.begin() + 16);
    ReadObjectFromVector(*back, shorter, 0);
    EXPECT_EQ(capture.CountOf("Error while reading serialized data."), 0u);
    EXPECT_EQ(capture.Count(), 1u); // the corruption report of the cursor
}

TEST_F(ObjectDataCopy, ObjectTypeTreeHasTheClassNameAtTheRoot)
{
    CopyMesh* mesh = Make<CopyMesh>();
    TypeTree tree;
    GenerateTypeTree(*mesh, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "CopyMesh");
    const TypeTree* material = FindTypeTreeNodeByPath(tree, "m_Material");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_Type, "PPtr<Object>");
    EXPECT_EQ(material->m_ByteOffset, static_cast<int32_t>(reinterpret_cast<uint8_t*>(&mesh->m_Material) -
                                                           reinterpret_cast<uint8_t*>(static_cast<Object*>(mesh))));
    EXPECT_NE(FindTypeTreeNodeByPath(tree, "m_Name"), nullptr);
}

TEST_F(ObjectDataCopy, CollectsStrongReferencesOnceAndStops)
{
    CopyMesh* a = Make<CopyMesh>();
    CopyMesh* b = Make<CopyMesh>();
    CopyMesh* weakOnly = Make<CopyMesh>();
    a->m_Material = PPtr<Object>(b);
    b->m_Material = PPtr<Object>(a); // a cycle of strong references
    a->m_Weak = PPtr<Object>(weakOnly);
    weakOnly->m_Weak = PPtr<Object>(a);

    InstanceIDSet ids;
    CollectReferencedObjects(*a, ids);
    EXPECT_EQ(ids, (InstanceIDSet{a->GetInstanceID(), b->GetInstanceID()}));

    InstanceIDSet fromWeak;
    CollectReferencedObjects(*weakOnly, fromWeak);
    EXPECT_EQ(fromWeak, (InstanceIDSet{weakOnly->GetInstanceID()}));
}

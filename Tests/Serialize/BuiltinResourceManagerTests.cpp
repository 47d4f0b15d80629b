// The built-in resource table over a default resource file written by the test: lookups by name and class,
// the refusal, the few resources served before the table is filled.

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Serialize/BuiltinResourceManager.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/TestClassRegistration.h"
#include "Tests/Support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ReportCapture.h"

namespace
{
// Asset classes under the names and IDs the table names; each carries a value to tell objects apart. The
// registry sees them as direct children of NamedObject; the value lives in one shared base.
class ValuedAsset : public NamedObject
{
  public:
    using NamedObject::NamedObject;
    // Kept in a base that is not a template, so ValueOf can read it without knowing which asset
    // class it was given.
    int32_t m_Value = 0;
};

template <int ClassIDValue> class BuiltinAsset : public ValuedAsset
{
  public:
    using Super = NamedObject;
    // The parent that registration sees. It skips ValuedAsset, which has no class ID and is not
    // among the registered classes.
    static constexpr int kClassID = ClassIDValue;
    static constexpr bool kIsAbstract = false;
    int GetClassID() const override { return kClassID; }
    using ValuedAsset::ValuedAsset;
    // One body serves writing, reading, reference remapping and the type tree, so all four agree
    // on the fields and their order. A field added here reaches all of them.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
    }
    void TransferWrite(BinaryWriteTransfer& transfer) override { Transfer(transfer); }
    void TransferRead(BinaryReadTransfer& transfer) override { Transfer(transfer); }
    void TransferRemapReferences(PPtrRemapTransfer& transfer) override { Transfer(transfer); }
    void TransferTypeTree(TypeTreeBuilder& transfer) override
    {
        // The fields need an enclosing root node, which only the type tree has. BeginField and
        // EndField must stay paired around Transfer.
        transfer.BeginField("Base", "NamedObject", this, 0);
        Transfer(transfer);
        transfer.EndField();
    }
};

// The class name doubles as the registered class string through #Name, so renaming one of these
// classes changes the name under which the resource table can find it.
#define ZORVA_TEST_BUILTIN_ASSET(Name, ID)                                                                             \
    class Name : public BuiltinAsset<ID>                                                                               \
    {                                                                                                                  \
      public:                                                                                                          \
        using BuiltinAsset<ID>::BuiltinAsset;                                                                          \
        static const char* GetClassStringStatic() { return #Name; }                                                    \
        static void RegisterClass() { RegisterObjectClass<Name>(); }                                                   \
    };

ZORVA_TEST_BUILTIN_ASSET(Material, 21)
ZORVA_TEST_BUILTIN_ASSET(Texture2D, 28)
ZORVA_TEST_BUILTIN_ASSET(Shader, 48)
ZORVA_TEST_BUILTIN_ASSET(Font, 128)

class BuiltinResourceManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The module is taken down first because it is then set up again with only the six classes
        // listed. Any other class, such as Mesh, is unknown during these tests.
        CleanupObjectModule();
        InitializeObjectModuleWithClasses({ClassRegistrationOf<EditorExtension>(), ClassRegistrationOf<NamedObject>(),
                                           ClassRegistrationOf<Material>(), ClassRegistrationOf<Texture2D>(),
                                           ClassRegistrationOf<Shader>(), ClassRegistrationOf<Font>()});
        m_Folder = MakeTestDataFolder("zorva-builtin");
        ASSERT_FALSE(m_Folder.empty());
        // The default resource file: the font's three objects, one shader and one texture.
        WriteResource<Material>(10100, 1);
        // The values follow the order of writing, so a test can tell which object a lookup
        // returned: 2 is the font, 3 its texture, 1 its material, and 4 and 5 are the shaders at
        // 17 and 105.
        WriteResource<Font>(10102, 2);
        WriteResource<Texture2D>(10103, 3);
        WriteResource<Shader>(17, 4);
        WriteResource<Shader>(105, 5);
        std::filesystem::create_directories(m_Folder + "/Library");
        ASSERT_TRUE(m_Writer.WriteToFile((m_Folder + "/" + kDefaultResourcesPath).c_str()));
        // The objects made for writing go before the persistent manager is created, so those the
        // tests look up have to come from the file.
        DestroyLiveObjects();
        CreatePathNamePersistentManager();
        // The resource manager is one object for the whole process. Assigning a new one empties
        // its table, on which the test of lookups before InitializeResources depends.
        GetBuiltinResourceManager() = BuiltinResourceManager();
    }

    void TearDown() override
    {
        // The table is reset while the objects and the persistent manager still exist. The object
        // module goes last, and is then set up again without the short class list for the tests
        // that follow in this process.
        GetBuiltinResourceManager() = BuiltinResourceManager();
        DestroyLiveObjects();
        DestroyPersistentManager();
        RemoveTestDataFolder(m_Folder);
        CleanupObjectModule();
        InitializeObjectModule();
    }

    template <class T> void WriteResource(int localIdentifier, int value)
    {
        // ID 0 asks for a run-time ID. The place in the file comes from localIdentifier alone. The
        // object is not destroyed here, as SetUp clears all of them once the file is written.
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->m_Value = value;
        SerializationBuffer bytes;
        WriteObjectToVector(*object, bytes, kReadWriteFromSerializedFile);
        m_Writer.AddObjectData(localIdentifier, T::kClassID, bytes.data(), bytes.size());
    }

    // A null object gives -1, a value no resource here has, so a failed lookup shows up as a
    // failed comparison and not as a crash.
    static int ValueOf(Object* object) { return object != nullptr ? static_cast<ValuedAsset*>(object)->m_Value : -1; }

    std::string m_Folder;
    SerializedFileWriter m_Writer;
};

// The full text of the report, in which only the name varies. The class asked for does not appear
// in it.
std::string Refusal(const std::string& name)
{
    return "The resource " + name + " could not be loaded from the resource file!";
}

TEST_F(BuiltinResourceManagerTest, TheClassIsPartOfTheKey)
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    manager.InitializeResources();
    EXPECT_TRUE(manager.AllowsAllResources());
    // The table's size does not depend on the file, which holds just five objects. Entries without
    // an object are found out only when they are looked up.
    EXPECT_EQ(manager.GetResources().size(), 70u);

    ReportCapture reports;
    // One name leads to three objects, and the class asked for picks among them.
    EXPECT_EQ(ValueOf(manager.GetResource(Font::kClassID, "Arial.ttf")), 2);
    EXPECT_EQ(ValueOf(manager.GetResource(Texture2D::kClassID, "Arial.ttf")), 3);
    EXPECT_EQ(ValueOf(manager.GetResource(Material::kClassID, "Arial.ttf")), 1);
    EXPECT_EQ(ValueOf(manager.GetResource(Shader::kClassID, "Internal-ErrorShader.shader")), 4);
    EXPECT_EQ(reports.Count(), 0u);
    // The same object on the next lookup: it was loaded once.
    EXPECT_EQ(manager.GetResource(Font::kClassID, "Arial.ttf"), manager.GetResource(Font::kClassID, "Arial.ttf"));
}

TEST_F(BuiltinResourceManagerTest, RefusesMissingNamesOtherClassesAndObjectsThatDoNotLoad)
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    manager.InitializeResources();
    ReportCapture reports;
    // The name is in the table, but as a Shader, so asking for a Texture2D fails like an unknown
    // name.
    EXPECT_EQ(manager.GetResource(Texture2D::kClassID, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(manager.GetResource(Shader::kClassID, "No-Such.shader"), nullptr);
    // In the table, but the file has no object at its identifier.
    EXPECT_EQ(manager.GetResource(Shader::kClassID, "Internal-Clear.shader"), nullptr);
    // All three causes give the same report, one for each lookup and in the order of the calls.
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{Refusal("Internal-ErrorShader.shader"), Refusal("No-Such.shader"),
                                        Refusal("Internal-Clear.shader")}));
}

TEST_F(BuiltinResourceManagerTest, BeforeTheTableIsFilledOnlyThreeNamesAreServed)
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    EXPECT_FALSE(manager.AllowsAllResources());
    ReportCapture reports;
    // Null here does not mean refused: the name is turned away before any lookup, which is why no
    // report is made.
    EXPECT_EQ(manager.GetResource(Font::kClassID, "Arial.ttf"), nullptr);
    EXPECT_EQ(reports.Count(), 0u); // silently
    // One of the three: looked up (and, with an empty table, refused).
    EXPECT_EQ(manager.GetResource(Shader::kClassID, "Internal-Halo.shader"), nullptr);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{Refusal("Internal-Halo.shader")});

    manager.InitializeResources();
    // The earlier refusal is not remembered. Once the table is filled, the same call loads the
    // shader at 105, whose value is 5.
    EXPECT_EQ(ValueOf(manager.GetResource(Shader::kClassID, "Internal-Halo.shader")), 5);
}

TEST_F(BuiltinResourceManagerTest, TheTableIsSortedByNameThenClass)
{
    BuiltinResourceManager& manager = GetBuiltinResourceManager();
    manager.InitializeResources();
    const core::vector<BuiltinResourceManager::Resource>& table = manager.GetResources();
    for (size_t i = 1; i < table.size(); ++i)
    {
        // Names compare byte by byte, and equal names must have strictly rising class IDs, so a
        // repeated pair of name and class fails too. The three "Arial.ttf" entries, for example,
        // stand as 21, 28, 128.
        const int order = std::strcmp(table[i - 1].name.c_str(), table[i].name.c_str());
        EXPECT_TRUE(order < 0 || (order == 0 && table[i - 1].classID < table[i].classID)) << i;
    }
    // Classes that are not registered keep -1: "Sphere.fbx" is a Mesh, which this process lacks.
    for (const BuiltinResourceManager::Resource& resource : table)
    {
        if (resource.name == "Sphere.fbx")
        {
            // The entry stays in the table without its class, so the table has the same number of
            // entries whichever classes are registered.
            EXPECT_EQ(resource.classID, -1);
        }
    }
}
} // namespace

// Running command lists over objects of the script host's heap: a null serializable class field gets an
// instance, and the serialization callbacks run for the back end that owns them.

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptFieldTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <gtest/gtest.h>

namespace fieldtest
{
// An interface record with no methods of its own. SetUp hands it to the core classes as the
// receiver interface, and Inner implements it, which is how a transfer can tell that Inner has
// callbacks to run.
class CallbackReceiver : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(CallbackReceiver, scripthost::ManagedObject, "FieldTest", "ISerializationCallbackReceiver")
  public:
    static void DeclareScriptMembers(scripthost::ClassBuilder<CallbackReceiver>& c)
    {
        c.Flags(scripthost::kClassInterface);
    }
};

// The nested class under test. Its callbacks only count, so a test can see which of them a back
// end ran and how often.
class Inner : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Inner, scripthost::ManagedObject, "FieldTest", "Inner")
  public:
    int32_t value = 0;
    // Static because the transfer itself makes the Inner instances: a test has no object to read a
    // count from until the run is over.
    static int s_Before;
    static int s_After;
    void OnBeforeSerialize() { ++s_Before; }
    void OnAfterDeserialize() { ++s_After; }
    static void DeclareScriptMembers(scripthost::ClassBuilder<Inner>& c)
    {
        // Outer carries no serializable flag, since it is the object handed to the transfer; Inner
        // needs it as the class of a field.
        c.Flags(kScriptClassSerializable).Implements<CallbackReceiver>();
        c.Field<&Inner::value>("value");
        c.Method<&Inner::OnBeforeSerialize>("OnBeforeSerialize");
        c.Method<&Inner::OnAfterDeserialize>("OnAfterDeserialize");
    }
};
int Inner::s_Before = 0;
int Inner::s_After = 0;

class Outer : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(Outer, scripthost::ManagedObject, "FieldTest", "Outer")
  public:
    Inner* inner = nullptr;
    scripthost::ManagedString* label = nullptr;
    static void DeclareScriptMembers(scripthost::ClassBuilder<Outer>& c)
    {
        c.Field<&Outer::inner>("inner");
        c.Field<&Outer::label>("label");
    }
};

class ScriptFieldObjectTransferTest : public ::testing::Test
{
  protected:
    // Runs once for the suite, so both tests share one registered module through s_Module.
    static void SetUpTestSuite()
    {
        s_Module = scripthost::RegisterModule("FieldTest.dll",
                                              [](scripthost::ModuleBuilder& m)
                                              {
                                                  m.Class<CallbackReceiver>();
                                                  m.Class<Inner>();
                                                  m.Class<Outer>();
                                              });
    }
    void SetUp() override
    {
        // The counters outlive a test, so each test has to start them from zero.
        Inner::s_Before = 0;
        Inner::s_After = 0;
        // Outer's parent link leads to the host's own record for ManagedObject, the same record a
        // walk up the class chain meets.
        core.systemObject = scripthost::ClassOf<Outer>().parent;
        core.iSerializationCallbackReceiver = &scripthost::ClassOf<CallbackReceiver>();
        // The test framework makes a new fixture, and so a new core, for each test; the list
        // therefore holds the module once.
        core.loadedModules.push_back(s_Module);
    }
    static scripthost::HostModule* s_Module;
    ScriptFieldCoreClasses core;
};
scripthost::HostModule* ScriptFieldObjectTransferTest::s_Module = nullptr;

TEST_F(ScriptFieldObjectTransferTest, NullClassFieldGetsAnInstanceAndCallbacksRunPerBackEnd)
{
    const scripthost::HostClass* outerClass = &scripthost::ClassOf<Outer>();
    Outer* outer = static_cast<Outer*>(NewScriptingObject(outerClass));
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->inner, nullptr);
    // The handle keeps outer, and through it inner and label, alive while the transfers allocate
    // on the host's heap. It is freed at the end of the test.
    ScriptingGCHandle handle = ScriptingGCHandleNew(outer);

    SerializationBuffer bytes;
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer(0, kCurrentTargetPlatform);
        transfer.GetCachedWriter().Init(&writer);
        TransferScriptFields(transfer, outer, outerClass, nullptr, core);
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // Writing changes its source object: the null field was filled with a new Inner before its
    // value went out.
    ASSERT_NE(outer->inner, nullptr);
    // Four zero bytes are the value of the new Inner and four are the length of the null label.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Inner::s_Before, 1);
    EXPECT_EQ(Inner::s_After, 0);

    // A string field holding "abc": length, the bytes, one zero byte of alignment.
    bytes = {5, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Starts with a null inner, so the read has to make the instance before it can store 5 in it.
    Outer* fresh = static_cast<Outer*>(NewScriptingObject(outerClass));
    ScriptingGCHandle freshHandle = ScriptingGCHandleNew(fresh);
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        TransferScriptFields(transfer, fresh, outerClass, nullptr, core);
        // All 12 bytes are consumed: 4 for value, 4 for the length, 3 characters and 1 alignment
        // byte.
        EXPECT_EQ(transfer.GetCachedReader().End(), 12u);
    }
    ASSERT_NE(fresh->inner, nullptr);
    EXPECT_EQ(fresh->inner->value, 5);
    EXPECT_EQ(ScriptingStringToStdString(fresh->label), "abc");
    // A null string wrote length 0 above; invalid UTF-8 reads as the empty string, never null.
    bytes = {5, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFE, 0, 0};
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().Init(&reader, 0, bytes.size());
        // Reads into the first object, whose inner already exists but whose label is still null,
        // so a label found afterwards was made by this read.
        TransferScriptFields(transfer, outer, outerClass, nullptr, core);
    }
    ASSERT_NE(outer->label, nullptr);
    EXPECT_EQ(ScriptingStringToStdString(outer->label), "");
    // Still the one call from the write: neither read runs the before callback. The after callback
    // ran once for fresh and once for outer.
    EXPECT_EQ(Inner::s_Before, 1);
    EXPECT_EQ(Inner::s_After, 2);
    ScriptingGCHandleFree(freshHandle);
    ScriptingGCHandleFree(handle);
}
// Counts nothing: the callbacks are what is observed.
class NoRemap : public GenerateIDFunctor
{
  public:
    // Handing back the same ID means that even the run that writes back leaves references as they
    // were.
    int32_t GenerateInstanceID(int32_t oldID, int32_t) override { return oldID; }
};

TEST_F(ScriptFieldObjectTransferTest, RemappingAndTypeTreesRunTheCallbacksOfTheirOwn)
{
    const scripthost::HostClass* outerClass = &scripthost::ClassOf<Outer>();
    Outer* outer = static_cast<Outer*>(NewScriptingObject(outerClass));
    ScriptingGCHandle handle = ScriptingGCHandleNew(outer);
    struct Case
    {
        const char* name;
        int kind; // 0 remap, 1 remap with write-back, 2 type tree
        int before;
        int after;
    };
    // A remap reads the object, so it runs the before callback; writing back also changes it, so
    // the after callback follows. Building a type tree runs neither.
    const Case cases[] = {
        {"remap", 0, 1, 0},
        {"remap writing back", 1, 1, 1},
        {"type tree", 2, 0, 0},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // SetUp runs once per test, not per row, so the counts are cleared here as well.
        Inner::s_Before = 0;
        Inner::s_After = 0;
        // Without this, the instance made by the first row would still be there, and the type tree
        // row's non-null check would prove nothing.
        outer->inner = nullptr;
        if (row.kind == 2)
        {
            TypeTree tree;
            TypeTreeBuilder builder(0, tree, nullptr, 0);
            // The script fields become children of this open node, so the tree ends up with two of
            // them, inner and label, in declaration order.
            builder.BeginField("Base", "MonoBehaviour", nullptr, 0);
            TransferScriptFields(builder, outer, outerClass, nullptr, core);
            builder.EndField();
            // The nested class holds no references, so only the type tree lists it.
            ASSERT_EQ(tree.m_Children.size(), 2u);
            EXPECT_EQ(tree.m_Children[0]->m_Type, "Inner");
            // The type tree fills class fields too.
            EXPECT_NE(outer->inner, nullptr);
        }
        else
        {
            // Declared before the transfer that holds a pointer to it, so it is destroyed after
            // it.
            NoRemap functor;
            PPtrRemapTransfer transfer(0, row.kind == 1);
            transfer.SetGenerateIDFunctor(&functor);
            TransferScriptFields(transfer, outer, outerClass, nullptr, core);
        }
        EXPECT_EQ(Inner::s_Before, row.before);
        EXPECT_EQ(Inner::s_After, row.after);
    }
    ScriptingGCHandleFree(handle);
}
} // namespace fieldtest

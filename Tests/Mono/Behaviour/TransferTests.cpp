// The script component's serialized form: the behaviour's fields, m_Script, m_Name aligned to 4, then the
// script fields; reading another script rebuilds the instance first; remapping; the type tree.

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <gmock/gmock.h>

#include <cstring>

#include "BehaviourTestSupport.h"

namespace behtest
{
namespace
{
// The tests write components to a buffer and check it by size and by the integers at known
// offsets. With the layout below, m_Script starts at 8 + 4 = 12 and the name's length at 12 + 8 =
// 20.
class TransferTest : public BehaviourTest
{
  protected:
    // The engine fields of a detached component: m_GameObject (8), m_Enabled (1, aligned to 4), m_Script (8),
    // m_Name (4 + length, aligned to 4).
    static size_t EngineBytes(size_t nameLength) { return 8 + 4 + 8 + ((4 + nameLength + 3) / 4) * 4; }
    // Copies the bytes out, so the offset need not suit an int's alignment. Nothing checks the
    // range: offset + 4 must not exceed the buffer's size.
    static int32_t ReadInt(const SerializationBuffer& bytes, size_t offset)
    {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }
};

TEST_F(TransferTest, AComponentWithoutInstanceWritesOnlyItsEngineFields)
{
    // The lengths sit around the alignment step. Length 3 takes 4 + 3 = 7, padded to 8, for 28 in
    // all; length 4 takes exactly 8, also 28; the empty name takes 4, for 24.
    const struct
    {
        const char* name;
        size_t bytes;
    } cases[] = {{"abc", EngineBytes(3)}, {"abcd", EngineBytes(4)}, {"", EngineBytes(0)}};
    for (const auto& c : cases)
    {
        // Produced directly and never given a script, so there is no instance whose fields could
        // follow the name.
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->m_Name = c.name;
        SerializationBuffer bytes;
        ASSERT_TRUE(WriteObjectToVector(*behaviour, bytes, 0));
        EXPECT_EQ(c.bytes, bytes.size()) << c.name;
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.name)), ReadInt(bytes, 20)) << c.name;

        MonoBehaviour* copy = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The reader has to consume every byte, the padding after the name included, or a
        // following object would start at the wrong place.
        EXPECT_EQ(bytes.size(), ReadObjectFromVector(*copy, bytes, 0));
        EXPECT_EQ(nullptr, copy->GetInstance());
        EXPECT_STREQ(c.name, copy->m_Name.c_str());
        // Nothing else owns these detached components, so each pass destroys its own two.
        DestroySingleObject(behaviour);
        DestroySingleObject(copy);
    }
}

TEST_F(TransferTest, ScriptFieldsFollowTheEngineFieldsAndReadIntoTheStreamsClass)
{
    MonoScript* statsScript = CreateMonoScriptForClass(HostClassOf<Stats>());
    // Registered before the component is made, so that the component gets this script's ID; the
    // assertion below relies on it.
    RegisterMonoScript(statsScript);
    MonoBehaviour* source = MakeDetachedBehaviour(HostClassOf<Stats>());
    ASSERT_EQ(statsScript->GetInstanceID(), source->GetScriptInstanceID());
    auto* stats = static_cast<Stats*>(source->GetInstance());
    stats->health = 42;
    stats->speed = 3.25f;
    SerializationBuffer bytes;
    ASSERT_TRUE(WriteObjectToVector(*source, bytes, 0));
    // 24 bytes of engine fields plus a 4-byte int and a 4-byte float make 32.
    ASSERT_EQ(EngineBytes(0) + 8, bytes.size());
    // The first 4 of the 8 bytes of m_Script hold the instance ID.
    EXPECT_EQ(statsScript->GetInstanceID(), ReadInt(bytes, 12));
    EXPECT_EQ(42, ReadInt(bytes, EngineBytes(0)));

    // A component of another script reads the stream: it is rebound to Stats before the fields are read.
    MonoBehaviour* target = MakeDetachedBehaviour(HostClassOf<Recorder>());
    // Kept to show that reading replaced the instance and did not fill the old one.
    ScriptingObjectPtr before = target->GetInstance();
    // The full count shows that the 8 script bytes were read with the layout of Stats, not that of
    // Recorder, which the component had when the read began.
    EXPECT_EQ(bytes.size(), ReadObjectFromVector(*target, bytes, 0));
    EXPECT_NE(before, target->GetInstance());
    EXPECT_EQ(HostClassOf<Stats>(), target->GetScriptingClass());
    auto* read = static_cast<Stats*>(target->GetInstance());
    EXPECT_EQ(42, read->health);
    EXPECT_EQ(3.25f, read->speed);
}

// Maps a single ID and returns all others unchanged, so a pass can touch only the script
// reference.
class Remap : public GenerateIDFunctor
{
  public:
    explicit Remap(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    int32_t GenerateInstanceID(int32_t id, int32_t) override
    {
        // Recorded before the mapping, so the list holds the IDs as the component had them, in a
        // visiting pass as well.
        seen.push_back(id);
        return id == m_From ? m_To : id;
    }
    std::vector<int32_t> seen;

  private:
    int32_t m_From, m_To;
};

TEST_F(TransferTest, RemappingRebindsOnlyWhenItWritesBack)
{
    MonoScript* statsScript = CreateMonoScriptForClass(HostClassOf<Stats>());
    MonoScript* recorderScript = CreateMonoScriptForClass(HostClassOf<Recorder>());
    RegisterMonoScript(statsScript);
    RegisterMonoScript(recorderScript);
    MonoBehaviour* behaviour = MakeDetachedBehaviour(HostClassOf<Stats>());
    ScriptingObjectPtr instance = behaviour->GetInstance();

    Remap remap(statsScript->GetInstanceID(), recorderScript->GetInstanceID());
    // With false the pass asks the functor for each reference but stores no answer, so neither the
    // ID nor the instance may change.
    PPtrRemapTransfer visit(0, false);
    visit.SetGenerateIDFunctor(&remap);
    behaviour->TransferRemapReferences(visit);
    // Only containment is checked, because the component's other references may go through the
    // functor too.
    EXPECT_THAT(remap.seen, ::testing::Contains(statsScript->GetInstanceID()));
    EXPECT_EQ(statsScript->GetInstanceID(), behaviour->GetScriptInstanceID());
    EXPECT_EQ(instance, behaviour->GetInstance());

    // With true the mapped ID is stored in m_Script. The instance of Stats no longer fits it then,
    // so the component has to be bound again to Recorder.
    PPtrRemapTransfer writeBack(0, true);
    writeBack.SetGenerateIDFunctor(&remap);
    behaviour->TransferRemapReferences(writeBack);
    EXPECT_EQ(recorderScript->GetInstanceID(), behaviour->GetScriptInstanceID());
    EXPECT_EQ(HostClassOf<Recorder>(), behaviour->GetScriptingClass());
}

TEST_F(TransferTest, TheTypeTreeHoldsTheEngineFieldsThenTheScriptFieldsUnderBase)
{
    // The component needs an instance here, since the script fields in the tree come from its
    // class.
    MonoBehaviour* behaviour = MakeDetachedBehaviour(HostClassOf<Stats>());
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree, 0);
    EXPECT_EQ("Base", std::string(tree.m_Name.c_str()));
    EXPECT_EQ("MonoBehaviour", std::string(tree.m_Type.c_str()));
    std::vector<std::string> names;
    for (const TypeTree* child : tree.m_Children)
        names.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    // The children must stand in the order in which the data is written, as the tree describes
    // that same byte stream.
    EXPECT_THAT(names,
                ::testing::ElementsAre("m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Script:PPtr<MonoScript>",
                                       "m_Name:string", "health:int", "speed:float"));
    const TypeTree* name = FindTypeTreeNodeByPath(tree, "m_Name");
    ASSERT_NE(nullptr, name);
    // Only the lowest bit is tested; the node's other flags are left open.
    EXPECT_EQ(1, name->m_MetaFlag & 1);
}
} // namespace
} // namespace behtest

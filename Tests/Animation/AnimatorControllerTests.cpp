// The animator controller assets: their classes, the messages to users (destruction, a changed clip), the
// stored form (m_TOS in key order, its first name per key, round trips through our writer and reader, the
// type tree), clip-reference remapping, awake's clip users and clip set, and a refused constant.

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Binding/AnimationSetBindings.h"
#include "Runtime/Animation/Velarin/BlendTree.h"
#include "Runtime/Animation/Velarin/EvaluationRecords.h"
#include "Runtime/Animation/Velarin/StateMachine.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Runtime/Serialize/ObjectTypeTree.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Tests/Animation/AnimationClassesSupport.h"
#include "Tests/Animation/OneStateControllerConstant.h"
#include "Tests/Animation/StoredBytes.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/SerializedFileRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace velarin;
using stored_bytes::AppendString;
using stored_bytes::AppendWord;

// Checks animator controllers through their whole life: creation, clip registration on awake,
// messages to users, writing, reading and destruction. The fixture makes the controllers and
// clips, keeps them in one list for cleanup and captures console output. Most stored-form tests
// write a controller to bytes, sometimes alter those bytes, and read them into a second
// controller. Reading does not wake a controller, so a test that needs the clip set calls
// AwakeAfterLoad itself. The remapper declared first serves the reference test by recording each
// ID it is given and returning a shifted one.
class ClipReferenceRemapper : public GenerateIDFunctor
{
  public:
    int32_t GenerateInstanceID(int32_t oldInstanceID, int32_t) override
    {
        visited.push_back(oldInstanceID);
        // The shift makes written-back references easy to recognise: 5 becomes 1005.
        return oldInstanceID + 1000;
    }
    std::vector<int32_t> visited;
};

// Owns the objects its helpers create. A test that destroys one itself must first take it out of
// m_Objects, and an object obtained another way must be added.
class AnimatorControllerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RegisterAnimationClassesOnce();
        CaptureConsoleLines(&m_Lines);
        // These receiver lists are shared between tests, so messages left from an earlier test
        // would otherwise be counted here.
        MotionMessageReceivers().clear();
        ControllerMessageReceivers().clear();
    }
    void TearDown() override
    {
        CaptureConsoleLines(nullptr);
        // Objects go in reverse order of creation, so a controller made after its clips is
        // destroyed before them.
        for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
            DestroyObjectImmediate(*object);
    }

    // Without a constant the controller is an empty target for reading; with one it has a single
    // layer and state machine.
    AnimatorController* NewController(bool withConstant = true)
    {
        auto* controller = ProduceAnimationObject<AnimatorController>();
        m_Objects.push_back(controller);
        // The constant is built in the controller's own allocator. The 2048 is the size the
        // controller stores, and the round trip expects it back.
        if (withConstant)
            controller->SetControllerConstant(BuildOneStateConstant(controller->GetAllocator()), 2048);
        return controller;
    }
    AnimationClip* NewClip(const char* name)
    {
        AnimationClip* clip = NewAnimationClip(name);
        m_Objects.push_back(clip);
        return clip;
    }
    SerializationBuffer Write(AnimatorController& controller)
    {
        SerializationBuffer bytes;
        // EXPECT is used because gtest's ASSERT macros only work in functions that return void.
        EXPECT_TRUE(WriteObjectToVector(controller, bytes, 0));
        return bytes;
    }
    // Makes no check on the outcome, so tests can also pass damaged bytes and inspect what the
    // controller holds afterwards.
    AnimatorController* Read(const SerializationBuffer& bytes)
    {
        AnimatorController* controller = NewController(false);
        ReadObjectFromVector(*controller, bytes, 0);
        return controller;
    }
    bool Contains(const SerializationBuffer& bytes, const SerializationBuffer& part)
    {
        return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
    }

    std::vector<std::string> m_Lines;
    std::vector<Object*> m_Objects;
};

TEST_F(AnimatorControllerTest, ClassesAreRegisteredUnderTheirParents)
{
    EXPECT_EQ(Object::GetParentClassID(AnimatorController::kClassID), RuntimeAnimatorController::kClassID);
    EXPECT_EQ(Object::GetParentClassID(RuntimeAnimatorController::kClassID), NamedObject::kClassID);
    EXPECT_EQ(Object::GetClassNameByID(91), "AnimatorController");
    EXPECT_EQ(Object::GetClassNameByID(93), "RuntimeAnimatorController");
    // The parent class is registered and has a name, but no object of it can be produced.
    EXPECT_EQ(Object::Produce(RuntimeAnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault), nullptr);
    AnimatorController* controller = NewController(false);
    EXPECT_EQ(controller->GetClassID(), 91);
    EXPECT_TRUE(controller->IsDerivedFrom(RuntimeAnimatorController::kClassID));
    // A fresh controller: nothing loaded, nothing built.
    EXPECT_EQ(controller->GetConstant(), nullptr);
    EXPECT_EQ(controller->GetClipSet(), nullptr);
    EXPECT_TRUE(controller->CopyClipList().empty());
    EXPECT_EQ(controller->GetControllerSize(), 0u);
    // Zero blocks means that creating a controller takes nothing from its allocator.
    EXPECT_EQ(controller->GetAllocator().GetBlockCount(), 0);
}

TEST_F(AnimatorControllerTest, DestroyingTheControllerTellsItsUsers)
{
    // A clip stands in as the user because the controller messages that reach it are recorded by
    // its instance ID.
    AnimationClip* user = NewClip("user");
    ObjectReferenceList users(user);
    AnimatorController* controller = NewController();
    controller->AddObjectUser(users);
    // Taken off the cleanup list first, otherwise TearDown would destroy the controller a second
    // time.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), controller));
    DestroyObjectImmediate(controller);
    ASSERT_FALSE(ControllerMessageReceivers().empty());
    EXPECT_EQ(ControllerMessageReceivers().front(), user->GetInstanceID());
    // The controller left the user's list on the way out.
    EXPECT_EQ(users.GetCount(), 0);
}

TEST_F(AnimatorControllerTest, AChangedClipMakesEveryUserOfTheControllerHearIt)
{
    AnimationClip* played = NewClip("played");
    AnimationClip* first = NewClip("first user");
    AnimationClip* second = NewClip("second user");
    ObjectReferenceList firstUsers(first);
    ObjectReferenceList secondUsers(second);
    AnimatorController* controller = NewController();
    controller->SetAnimationClips({PPtr<AnimationClip>(played)});
    // Awake makes the controller a user of the played clip. Without that link the clip's message
    // below would not reach the controller or its users.
    controller->AwakeAfterLoad(0);
    ASSERT_EQ(controller->GetClipReferences().GetCount(), 1);
    controller->AddObjectUser(firstUsers);
    controller->AddObjectUser(secondUsers);
    const AnimationSetBindings* before = controller->GetClipSet();
    ASSERT_NE(before, nullptr);

    played->NotifyObjectUsers(kDidModifyMotion);
    // The users are clips too, yet no motion message is recorded: the controller passes the change
    // on as a controller message.
    EXPECT_EQ(MotionMessageReceivers(), std::vector<int>());
    // Most recent user first.
    EXPECT_EQ(ControllerMessageReceivers(), (std::vector<int>{second->GetInstanceID(), first->GetInstanceID()}));
    // The users bind again to a clip set made from the clips as they are now.
    ASSERT_NE(controller->GetClipSet(), nullptr);
    EXPECT_EQ(controller->GetClipSet()->animationSet->m_ClipCount, 1u);
}

TEST_F(AnimatorControllerTest, AwakeRegistersTheResolvingClipsOnceAndBuildsTheClipSetOnce)
{
    AnimationClip* clip = NewClip("clip");
    AnimatorController* controller = NewController();
    // One reference resolves, one is empty and one names an ID without an object. Only the first
    // gets a user entry, but the clip set still counts all 3, so its clips stay aligned with the
    // list.
    controller->SetAnimationClips({PPtr<AnimationClip>(clip), PPtr<AnimationClip>(), PPtr<AnimationClip>(987654)});
    controller->AwakeAfterLoad(0);
    EXPECT_EQ(controller->GetClipReferences().GetCount(), 1);
    EXPECT_EQ(clip->GetUsers().GetCount(), 1);
    const AnimationSetBindings* set = controller->GetClipSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->animationSet->m_ClipCount, 3u);
    controller->AwakeAfterLoad(0);
    // The same pointer after a second awake shows that the set was kept and not built again.
    EXPECT_EQ(controller->GetClipSet(), set);
    EXPECT_EQ(clip->GetUsers().GetCount(), 1);
}

TEST_F(AnimatorControllerTest, TheNameTableIsWrittenInAscendingKeyOrderAndNamesHashes)
{
    AnimatorController* controller = NewController();
    // The keys are given out of order on purpose, so a writer that kept the order given would fail
    // the comparison.
    controller->SetTOS({{0x30u, "Walk"}, {0x10u, "Base"}, {0x20u, "Idle"}});
    const SerializationBuffer bytes = Write(*controller);
    SerializationBuffer expected;
    // The table is stored as its entry count followed by a key word and a string for each entry.
    AppendWord(expected, 3);
    for (auto [key, name] : {std::pair<uint32_t, const char*>{0x10u, "Base"}, {0x20u, "Idle"}, {0x30u, "Walk"}})
    {
        AppendWord(expected, key);
        AppendString(expected, name);
    }
    AppendWord(expected, 0); // no clips
    ASSERT_GE(bytes.size(), expected.size());
    // The name table and the clip list are the last fields, so the expected bytes are compared
    // with the end of the stream. The size check above keeps that start position inside the
    // buffer.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.end() - static_cast<long>(expected.size())));
    EXPECT_EQ(controller->NameOfHash(0x20u), "Idle");
    // An unknown hash gives an empty string.
    EXPECT_EQ(controller->NameOfHash(0x99u), "");
}

TEST_F(AnimatorControllerTest, ARepeatedKeyKeepsItsFirstName)
{
    AnimatorController* controller = NewController();
    controller->SetTOS({{0x10u, "First"}, {0x20u, "Other"}});
    // The duplicate is made in the written bytes, which lets the reader meet a table with 0x10 in
    // it twice.
    SerializationBuffer bytes = Write(*controller);
    // The second entry's key becomes the first's.
    SerializationBuffer second;
    AppendWord(second, 0x20u);
    AppendString(second, "Other");
    // Searching for key and name together finds the entry itself and not some other word that
    // happens to be 0x20.
    const auto at = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
    ASSERT_NE(at, bytes.end());
    // Only the key word is replaced, so lengths and later offsets stay valid and the reader sees
    // 0x10 "First" followed by 0x10 "Other".
    stored_bytes::SetWordAt(bytes, static_cast<size_t>(at - bytes.begin()), 0x10u);
    AnimatorController* read = Read(bytes);
    EXPECT_EQ(read->GetTOS().size(), 1u);
    EXPECT_EQ(read->NameOfHash(0x10u), "First");
}

TEST_F(AnimatorControllerTest, RoundTripsThroughOurWriterAndReader)
{
    AnimationClip* a = NewClip("a");
    AnimationClip* b = NewClip("b");
    AnimatorController* controller = NewController();
    controller->SetName("Locomotion");
    controller->SetTOS({{11u, "State"}, {0x1234u, "Speed"}});
    controller->SetAnimationClips({PPtr<AnimationClip>(a), PPtr<AnimationClip>(b)});
    const SerializationBuffer bytes = Write(*controller);

    AnimatorController* read = Read(bytes);
    EXPECT_STREQ(read->GetName(), "Locomotion");
    EXPECT_EQ(read->GetControllerSize(), 2048u);
    ASSERT_NE(read->GetConstant(), nullptr);
    const ControllerConstant& constant = *read->GetConstant();
    EXPECT_EQ(constant.m_LayerCount, 1u);
    ASSERT_EQ(constant.m_StateMachineCount, 1u);
    EXPECT_EQ(constant.m_StateMachineArray[0]->m_StateConstantArray[0]->m_NameID, 11u);
    EXPECT_EQ(constant.m_DefaultValues->m_FloatValues[0], 0.75f);
    EXPECT_EQ(read->GetTOS(), controller->GetTOS());
    EXPECT_EQ(read->CopyClipList(), controller->CopyClipList());
    // Writing the copy again must give identical bytes. The field checks above are still needed,
    // since a value lost by both writer and reader would not show here.
    EXPECT_EQ(Write(*read), bytes);

    // Awake on the read controller: both clips register and the clip set covers them.
    read->AwakeAfterLoad(0);
    EXPECT_EQ(read->GetClipReferences().GetCount(), 2);
    ASSERT_NE(read->GetClipSet(), nullptr);
    EXPECT_EQ(read->GetClipSet()->animationSet->m_ClipCount, 2u);

    // A second read into the same controller reuses its constant and drops the clip set built before.
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_EQ(read->GetClipSet(), nullptr);
    read->AwakeAfterLoad(0);
    EXPECT_NE(read->GetClipSet(), nullptr);
    // Equal bytes after the second read show that nothing from the first load was added to or left
    // in the stored fields.
    EXPECT_EQ(Write(*read), bytes);
}

TEST_F(AnimatorControllerTest, LoadsFromASerializedFileLikeAnyAsset)
{
    AnimatorController* controller = NewController();
    controller->SetName("FromFile");
    controller->SetTOS({{11u, "State"}});
    Object* back = ReadBackThroughSerializedFile(*controller);
    ASSERT_NE(back, nullptr);
    // The object read back was not made by a fixture helper, so it is added here for TearDown to
    // destroy.
    m_Objects.push_back(back);
    // The class is asserted before the static_cast below, which checks nothing itself.
    ASSERT_EQ(back->GetClassID(), AnimatorController::kClassID);
    auto* read = static_cast<AnimatorController*>(back);
    EXPECT_STREQ(read->GetName(), "FromFile");
    ASSERT_NE(read->GetConstant(), nullptr);
    EXPECT_EQ(read->GetConstant()->m_LayerCount, 1u);
    EXPECT_EQ(read->NameOfHash(11u), "State");
    read->AwakeAfterLoad(0);
    EXPECT_NE(read->GetClipSet(), nullptr);
}

TEST_F(AnimatorControllerTest, LoadedWithoutClipsAwakeStillBuildsAClipSet)
{
    AnimatorController* read = Read(Write(*NewController()));
    EXPECT_TRUE(read->CopyClipList().empty());
    read->AwakeAfterLoad(0);
    ASSERT_NE(read->GetClipSet(), nullptr);
    // Having no clips does not stop the build: the set exists and is empty. It is a missing
    // constant that leaves a controller without one.
    EXPECT_EQ(read->GetClipSet()->animationSet->m_ClipCount, 0u);
    EXPECT_EQ(read->GetClipReferences().GetCount(), 0);
}

TEST_F(AnimatorControllerTest, AFreshControllerWritesAnEmptyConstant)
{
    AnimatorController* fresh = NewController(false);
    const SerializationBuffer bytes = Write(*fresh);
    AnimatorController* read = Read(bytes);
    // The fresh controller has no constant, but after writing and reading there is one with zero
    // layers. Writing that gives the same bytes, so the two states share one stored form.
    ASSERT_NE(read->GetConstant(), nullptr);
    EXPECT_EQ(read->GetConstant()->m_LayerCount, 0u);
    EXPECT_EQ(Write(*read), bytes);
}

TEST_F(AnimatorControllerTest, ClipReferencesAreRemapped)
{
    AnimatorController* controller = NewController();
    // These IDs need no objects behind them, since remapping works on the IDs alone.
    controller->SetAnimationClips({PPtr<AnimationClip>(5), PPtr<AnimationClip>(6)});
    ClipReferenceRemapper remapper;
    // The true asks for the new IDs to be written back into the controller, which the checks on
    // 1005 and 1006 depend on.
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remapper);
    controller->TransferRemapReferences(transfer);
    EXPECT_EQ(remapper.visited, (std::vector<int32_t>{5, 6}));
    const auto clips = controller->CopyClipList();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].GetInstanceID(), 1005);
    EXPECT_EQ(clips[1].GetInstanceID(), 1006);
}

TEST_F(AnimatorControllerTest, ARefusedConstantLeavesTheControllerWithoutClipSet)
{
    AnimatorController* controller = NewController();
    // The layer names a state machine the constant does not have.
    const_cast<LayerConstant&>(*controller->GetConstant()->m_LayerArray[0]).m_StateMachineIndex = 5;
    // Writing accepts the bad index, as Write expects success. The refusal comes from reading:
    // with one state machine only index 0 is valid, so 5 leaves the constant null.
    AnimatorController* read = Read(Write(*controller));
    EXPECT_EQ(read->GetConstant(), nullptr);
    read->AwakeAfterLoad(0);
    EXPECT_EQ(read->GetClipSet(), nullptr);
    // The refusal is also reported on the console, not only visible as a null constant.
    EXPECT_FALSE(m_Lines.empty());
}

TEST_F(AnimatorControllerTest, ShortOrHugeStreamsAreRefused)
{
    const SerializationBuffer bytes = Write(*NewController());
    // The cuts leave nothing, part of the first word, a few early bytes, half of the stream, and
    // everything but the final word, which is the clip count.
    for (size_t cut : {size_t(0), size_t(3), size_t(9), bytes.size() / 2, bytes.size() - 4})
    {
        AnimatorController* read = Read(SerializationBuffer(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        read->AwakeAfterLoad(0);
        // A late cut may leave a complete constant, so null is not demanded. The rule is that
        // constant and clip set are either both there or both missing.
        EXPECT_EQ(read->GetConstant() == nullptr, read->GetClipSet() == nullptr) << cut;
    }
    // A stored size far beyond the data reserves no more than the data could hold.
    SerializationBuffer huge = bytes;
    // The name comes first, and as none was set it takes only its length word. The word at offset
    // 4 is therefore m_ControllerSize.
    stored_bytes::SetWordAt(huge, 4, 0x7FFFFFFFu);
    AnimatorController* read = Read(huge);
    EXPECT_LE(read->GetAllocator().GetBlockCount(), 2);
}

TEST_F(AnimatorControllerTest, TypeTreeNamesTheStoredFields)
{
    TypeTree tree;
    GenerateTypeTree(*NewController(), tree, 0);
    EXPECT_EQ(tree.m_Type, "AnimatorController");
    // The five children are the top-level fields. The table below has eight paths because three of
    // them lie inside m_Controller and m_TOS.
    ASSERT_EQ(tree.m_Children.size(), 5u);
    const std::pair<const char*, const char*> nodes[] = {
        {"m_Name", "string"},
        {"m_ControllerSize", "unsigned int"},
        {"m_Controller", "ControllerConstant"},
        {"m_Controller.m_LayerArray", "vector"},
        {"m_TOS", "map"},
        {"m_TOS.Array.data.first", "unsigned int"},
        {"m_TOS.Array.data.second", "string"},
        {"m_AnimationClips", "vector"},
    };
    for (const auto& [path, type] : nodes)
    {
        // Adds the path to failure messages, which would otherwise not say which table row failed.
        SCOPED_TRACE(path);
        const TypeTree* node = FindTypeTreeNodeByPath(tree, path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, type);
    }
}
} // namespace

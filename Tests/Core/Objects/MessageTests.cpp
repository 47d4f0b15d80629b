// Engine message numbering, per-class handler tables with inheritance and parameter checks, and sending.

#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"

#include <cstring>
#include <string>

#include "ObjectTestSupport.h"

namespace
{
// Gives each test registered classes and a handler table whose messages are already numbered. The
// base SetUp runs first because it resets the object module, which would otherwise discard the
// class registrations. TearDown goes the other way, so the table is gone before the module is
// cleaned up.
class MessageTest : public ObjectModuleTest
{
  protected:
    void SetUp() override
    {
        ObjectModuleTest::SetUp();
        RegisterTestClasses();
        table = &CreateMessageHandlerTable();
        NumberMessages(*table);
    }
    void TearDown() override
    {
        DestroyMessageHandlerTable();
        ObjectModuleTest::TearDown();
    }
    MessageHandlerTable* table = nullptr;
};

TEST_F(MessageTest, MessagesAreNumberedByName)
{
    struct Case
    {
        const MessageIdentifier* message;
        int expectedID;
    };
    // Each number is the message's place in the sorted list of names, so adding or renaming an
    // engine message shifts the expected IDs of all messages that sort after it. The last entry
    // has a record but takes no part in the numbering and keeps -1.
    const Case cases[] = {
        {&kForceRecreateCollider, 0}, {&kAnimatorIK, 1},
        {&kAnimatorMove, 2},          {&kPlayerPause, 5},
        {&kBecameInvisible, 7},       {&kEnterContact, 9},
        {&kEnterContact2D, 10},       {&kDidAddComponent, 17},
        {&kDidModifyMesh, 20},        {&kJointBreak, 30},
        {&kLayerChanged, 31},         {&kTransformChanged, 44},
        {&kEnterTrigger, 45},         {&kEnterTrigger2D, 46},
        {&kWillRenderObject, 51},     {&kRecreateRigidBodyDependencies2D, 52},
        {&kSetLightmapIndex, 53},     {&kShiftLightmapIndex, 54},
        {&kDestroyedComponent, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message->messageID, c.expectedID) << c.message->messageName;
    // Numbered messages and definitions are counted separately: the table holds the numbered
    // messages, while the identifier list checked at the end counts definition records.
    EXPECT_EQ(table->GetMessageCount(), kEngineNumberedMessageCount);
    EXPECT_EQ(table->FindMessageID("OnDestroyedComponent"), -1);
    EXPECT_STREQ(GetMessageName(45), "OnTriggerEnter");
    EXPECT_EQ(GetMessageParameterKind(45), 56);
    EXPECT_STREQ(GetMessageIdentifierCopy(42)->scriptParamName, "NetworkPlayer");
    // 54 is the last valid ID, so 55 is the first one past the end and has to give null.
    EXPECT_EQ(GetMessageIdentifierCopy(55), nullptr);
    EXPECT_EQ(GetMessageIdentifierList().count, kEngineMessageDefinitionCount);
}

// IDs follow the byte order of the names, whatever the definition order; each is found by its name alone (a
// copy of the text, not the record's pointer), and nothing by a prefix, an extension or another case.
TEST_F(MessageTest, IDsAreAlphabeticalRanks)
{
    // Strictly less, not less or equal: two neighbours with the same name would mean that one
    // message had received two IDs.
    for (int id = 1; id < table->GetMessageCount(); ++id)
        EXPECT_LT(std::strcmp(table->GetMessage(id - 1)->messageName, table->GetMessage(id)->messageName), 0);
    // A plain linear search that serves as an independent answer to compare FindMessageID with. It
    // is needed because a name with its last letter cut off could itself be the name of another
    // message, so -1 can't be assumed for it.
    const auto rankOf = [this](const std::string& text)
    {
        for (int id = 0; id < table->GetMessageCount(); ++id)
            if (text == table->GetMessage(id)->messageName)
                return id;
        return -1;
    };
    for (int id = 0; id < table->GetMessageCount(); ++id)
    {
        const std::string name = table->GetMessage(id)->messageName;
        EXPECT_EQ(table->FindMessageID(name.c_str()), id) << name;
        const std::string shorter = name.substr(0, name.size() - 1);
        EXPECT_EQ(table->FindMessageID(shorter.c_str()), rankOf(shorter)) << name;
        EXPECT_EQ(table->FindMessageID((name + "x").c_str()), -1) << name;
    }
    EXPECT_EQ(table->FindMessageID("ontriggerenter"), -1);
    EXPECT_EQ(table->FindMessageID(""), -1);
    EXPECT_EQ(table->FindMessageID(nullptr), -1);
}

TEST_F(MessageTest, ConflictingDefinitionsAreReportedAndTheFirstStays)
{
    // The capture has to exist before NumberMessages runs, since the conflicts are reported from
    // there.
    ObjectReportCapture reports;
    {
        // Constructing a record also appends it to the global definition list, so the second
        // NumberMessages call sees both. The first repeats a name with another parameter kind, the
        // second repeats a name with other options.
        MessageIdentifier sameName("OnTriggerEnter", 1, kMessageParameterInt);
        MessageIdentifier otherOptions("OnBecameVisible", 5);
        NumberMessages(*table);
        // The duplicate still receives the shared ID 45, but the table goes on describing the
        // message by the earlier definition, with kind 56 and not the int kind given here.
        EXPECT_EQ(sameName.messageID, 45);
        EXPECT_EQ(table->GetMessage(45)->parameterKind, 56);
    }
    // One report for each conflicting record, in the order in which the records were defined.
    ASSERT_EQ(reports.Messages().size(), 2u);
    EXPECT_EQ(reports.Messages()[0], "There are conflicting definitions of the message: OnTriggerEnter. The parameter "
                                     "of one message has to be the same across all definitions of that message.");
    EXPECT_EQ(reports.Messages()[1], "There are conflicting options of the message: OnBecameVisible");
    // The two local records left the scope; drop them from the definition list for the later tests.
    MessageIdentifierList& list = GetMessageIdentifierList();
    // The list is singly linked, so removing the last two nodes needs the node before them. With
    // nodes A, B, C, X, Y the loop stops at C, because C's next but one is Y, the last.
    MessageIdentifierNode* node = list.first;
    while (node->next != nullptr && node->next->next != list.last)
        node = node->next;
    MessageIdentifierNode* first = node->next;
    MessageIdentifierNode* second = list.last;
    // The list must end at this node before the two nodes are freed, or later numbering would
    // follow freed memory. The count goes down as well, because MessagesAreNumberedByName compares
    // it with a fixed number.
    node->next = nullptr;
    list.last = node;
    list.count -= 2;
    FreeWithLabel(first, kMemPermanent);
    FreeWithLabel(second, kMemPermanent);
}

// Handlers are plain functions without a context argument, so they reach the running test's log
// through this pointer. They don't check it for null: a test must set it before it sends a
// message.
std::vector<std::string>* g_Log = nullptr;

// Logs the value too, which shows that the caller's MessageData reaches an inherited handler.
void ParentHandler(Object* receiver, int messageID, MessageData& data)
{
    g_Log->push_back("parent " + std::to_string(messageID) + " " + std::to_string(data.value));
}
void ChildHandler(Object* receiver, int messageID, MessageData& data)
{
    g_Log->push_back("child " + std::to_string(messageID));
}
void ScriptHandler(Object* receiver, int messageID, MessageData& data)
{
    g_Log->push_back("script " + std::to_string(messageID));
}
// Accepts a single message, so a test can tell whether WillHandle asked this function or just
// found that a handler exists.
bool ScriptWillHandle(Object* receiver, int messageID, MessageData& data)
{
    return messageID == kEnterTrigger.messageID;
}

TEST_F(MessageTest, HandlersAreInheritedAndCheckedAgainstTheMessageKind)
{
    std::vector<std::string> log;
    g_Log = &log;
    MessageForwarders forwarders;
    // Forwarders are indexed by class ID, so the ID of each class used below must not exceed that
    // of NamedObject.
    forwarders.resize(NamedObject::kClassID + 1);
    // EditorExtension handles OnTransformChanged; TestAsset (below NamedObject) registers nothing of its own
    // for it. TestThing has its own OnDidAddComponent and a wrong kind for OnApplicationPause.
    forwarders[EditorExtension::kClassID].RegisterHandler(kTransformChanged.messageID, &ParentHandler,
                                                          kMessageParameterInt);
    forwarders[EditorExtension::kClassID].RegisterHandler(kDidAddComponent.messageID, &ParentHandler, 2);
    forwarders[TestThing::kClassID].RegisterHandler(kDidAddComponent.messageID, &ChildHandler, 2);
    forwarders[TestThing::kClassID].RegisterHandler(kPlayerPause.messageID, &ChildHandler, kMessageParameterInt);
    forwarders[NamedObject::kClassID].RegisterAllMessagesHandler(&ScriptHandler, &ScriptWillHandle);
    forwarders[TestAsset::kClassID].RegisterHandler(-1, &ChildHandler, 0); // not numbered: ignored

    ObjectReportCapture reports;
    // Passes handlers down to subclasses and compares each parameter kind with the one in the
    // message's definition. Only the OnApplicationPause handler disagrees, so one report is
    // expected; the registration under -1 is dropped without one.
    BuildMessageHandlerTableFromForwarders(*table, forwarders);
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0], "The message: OnApplicationPause in the class with classID: 7 uses a parameter "
                                     "type that is different from the message's parameter type: 100000 != 100001.");
    // A handler of the wrong kind is left out of the table as well as reported, so it can't be
    // called with data it would misread.
    EXPECT_FALSE(table->HasMessageCallback(TestThing::kClassID, kPlayerPause.messageID));

    const int transformChanged = kTransformChanged.messageID;
    EXPECT_TRUE(table->HasMessageCallback(TestAsset::kClassID, transformChanged));
    EXPECT_TRUE(table->HasMessageCallback(TestThing::kClassID, transformChanged));
    // Inheritance runs downwards only: a handler of EditorExtension doesn't appear in its base
    // class.
    EXPECT_FALSE(table->HasMessageCallback(Object::kClassID, transformChanged));
    // The all-messages handler takes only messages delivered to scripts (options bit 0).
    EXPECT_TRUE(table->HasMessageCallback(TestAsset::kClassID, kEnterTrigger.messageID));
    EXPECT_FALSE(table->HasMessageCallback(TestAsset::kClassID, kAnimatorMoveBuiltin.messageID));
    EXPECT_FALSE(table->HasMessageCallback(TestThing::kClassID, kEnterTrigger.messageID));
    // A message ID or class ID beyond the table answers false.
    EXPECT_FALSE(table->HasMessageCallback(TestAsset::kClassID, 55));
    EXPECT_FALSE(table->HasMessageCallback(300, 0));

    TestThing* thing = MakeThing();
    MessageData data(kMessageParameterInt, 8);
    // The class ID argument picks the handler, not the receiver's real class, which is why one
    // TestThing can stand in for a TestAsset in the third call. The calls give "parent 44 8" from
    // the inherited handler, "child 17" from the class's own handler, which wins over the
    // inherited one, and "script 45" from the all-messages handler.
    table->HandleMessage(thing, TestThing::kClassID, transformChanged, data);
    table->HandleMessage(thing, TestThing::kClassID, kDidAddComponent.messageID, data);
    table->HandleMessage(thing, TestAsset::kClassID, kEnterTrigger.messageID, data);
    EXPECT_EQ(log, (std::vector<std::string>{"parent 44 8", "child 17", "script 45"}));

    EXPECT_TRUE(table->WillHandle(thing, NamedObject::kClassID, kEnterTrigger.messageID));
    EXPECT_FALSE(table->WillHandle(thing, NamedObject::kClassID, kBecameVisible.messageID));
    // The will-handle test is not inherited: the subclass answers false for messages only the
    // all-messages handler would take.
    EXPECT_FALSE(table->WillHandle(thing, TestAsset::kClassID, kEnterTrigger.messageID));
    EXPECT_TRUE(table->WillHandle(thing, TestAsset::kClassID, transformChanged));
    EXPECT_FALSE(table->WillHandle(thing, TestThing::kClassID, kEnterTrigger.messageID));
    DestroySingleObject(thing);
    // The log is a local variable, so the pointer must not outlive this test.
    g_Log = nullptr;
}

// The row scan must see a bit wherever it is in the row (its first and last class, inside a shared word) and
// never a bit of the neighbouring messages' rows.
TEST_F(MessageTest, AnyClassHandlesSeesEveryBitOfTheMessageRowAndNoOther)
{
    // Empty forwarders give a table with no callback bits set, the baseline for setting them one
    // at a time.
    MessageForwarders forwarders;
    forwarders.resize(NamedObject::kClassID + 1);
    BuildMessageHandlerTableFromForwarders(*table, forwarders);
    const int classes = table->GetClassCount();
    const int messages = table->GetMessageCount();
    ASSERT_GT(classes, 2);
    ASSERT_GT(messages, 2);
    for (int message = 0; message < messages; ++message)
        EXPECT_FALSE(table->AnyClassHandles(message)) << message;
    // The first, last and middle rows and columns cover the ends of the bit storage and the
    // borders between rows.
    for (int message : {0, 1, messages / 2, messages - 1})
        for (int classID : {0, 1, classes / 2, classes - 2, classes - 1})
        {
            table->SetMessageCallback(classID, message, true);
            for (int other = 0; other < messages; ++other)
                EXPECT_EQ(table->AnyClassHandles(other), other == message)
                    << "bit of class " << classID << " in message " << message << ", asked for " << other;
            // Clearing the bit restores the empty table; a leftover bit would make the next round
            // see two messages handled.
            table->SetMessageCallback(classID, message, false);
        }
    EXPECT_FALSE(table->AnyClassHandles(-1));
    EXPECT_FALSE(table->AnyClassHandles(messages));
}

// Works on forwarders alone with arbitrary message IDs, so it needs neither a table nor numbered
// messages.
TEST(MessageForwarder, InheritFromKeepsOwnHandlersAndTakesTheAllMessagesHandler)
{
    MessageForwarder parent;
    parent.RegisterHandler(3, &ParentHandler, 0);
    parent.RegisterHandler(9, &ParentHandler, kMessageParameterBool);
    parent.RegisterAllMessagesHandler(&ScriptHandler, &ScriptWillHandle);
    MessageForwarder child;
    child.RegisterHandler(3, &ChildHandler, 0);
    child.InheritFrom(parent);
    EXPECT_EQ(child.GetHandler(3), &ChildHandler);
    EXPECT_EQ(child.GetHandler(9), &ParentHandler);
    EXPECT_EQ(child.GetParameterKind(9), kMessageParameterBool);
    // The count is the highest registered ID plus one, not the number of registrations: message 9
    // needs slots 0 to 9, hence 10 with only two of them filled. ID 50 lies past these slots and
    // gives null.
    EXPECT_EQ(child.GetHandlerCount(), 10);
    EXPECT_EQ(child.GetAllMessagesHandler(), &ScriptHandler);
    EXPECT_EQ(child.GetHandler(50), nullptr);
}
} // namespace

/*
 * Works out which function of a class receives a numbered message, and keeps one bit per class and
 * message that tells whether there is one. NumberMessages assigns the IDs,
 * BuildMessageHandlerTableFromForwarders passes handlers down the class tree, and
 * BuildMessageMatrix sets the bits. Numbering has to come first, because handler slots and matrix
 * rows are both indexed by message ID. Afterwards AnyClassHandles reads the matrix, while
 * WillHandle and HandleMessage go through the table's own copy of the forwarders. The free
 * functions at the end serve one process-wide table.
 */
#include "Runtime/Core/Objects/MessageHandler.h"

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/Object.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
MessageHandlerTable* s_Table = nullptr;

// Null equals only null; strcmp must not be given a null pointer.
bool SameText(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

} // namespace

// --- MessageForwarder -----------------------------------------------------------------------------------

void MessageForwarder::RegisterHandler(int messageID, MessageHandlerFunction handler, int parameterKind)
{
    if (messageID < 0)
        return;
    // Slots are indexed by message ID: registering ID 5 on an empty forwarder makes six slots,
    // with 0 to 4 left null. Both vectors grow together so that a handler and its parameter kind
    // share an index.
    const size_t needed = static_cast<size_t>(messageID) + 1;
    if (m_Handlers.size() < needed)
    {
        m_Handlers.resize(needed, nullptr);
        m_ParameterKinds.resize(needed, 0);
    }
    m_Handlers[messageID] = handler;
    m_ParameterKinds[messageID] = parameterKind;
}

void MessageForwarder::RegisterAllMessagesHandler(MessageHandlerFunction handler, MessageWillHandleFunction willHandle)
{
    m_AllMessagesHandler = handler;
    m_WillHandle = willHandle;
}

MessageHandlerFunction MessageForwarder::GetHandler(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_Handlers.size())
        return nullptr;
    return m_Handlers[messageID];
}

int MessageForwarder::GetParameterKind(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_ParameterKinds.size())
        return 0;
    return m_ParameterKinds[messageID];
}

// Answers for the class as a whole, without a receiver, which is why the matrix can be built from
// it. The catch-all handler counts only for messages that carry kSendToScripts.
bool MessageForwarder::HasHandler(const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    return m_AllMessagesHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0;
}

// A handler registered for the message settles the answer. Otherwise the catch-all's query
// function decides for this particular receiver, so two objects of one class may answer
// differently.
bool MessageForwarder::WillHandle(Object* receiver, const MessageIdentifier& message) const
{
    if (GetHandler(message.messageID) != nullptr)
        return true;
    if (m_AllMessagesHandler != nullptr && (message.options & MessageIdentifier::kSendToScripts) != 0)
    {
        if (m_WillHandle == nullptr)
            return false;
        MessageData empty;
        return m_WillHandle(receiver, message.messageID, empty);
    }
    return false;
}

// At most one function is called, and the message's own handler goes before the catch-all. The
// kSendToScripts option is not tested here, only in HasHandler and WillHandle.
void MessageForwarder::HandleMessage(Object* receiver, int messageID, MessageData& data) const
{
    if (MessageHandlerFunction handler = GetHandler(messageID))
        handler(receiver, messageID, data);
    else if (m_AllMessagesHandler != nullptr)
        m_AllMessagesHandler(receiver, messageID, data);
}

void MessageForwarder::InheritFrom(const MessageForwarder& ancestor)
{
    const size_t length = std::max(m_Handlers.size(), ancestor.m_Handlers.size());
    m_Handlers.resize(length, nullptr);
    m_ParameterKinds.resize(length, 0);
    for (size_t i = 0; i < ancestor.m_Handlers.size(); ++i)
    {
        // Only empty slots are filled, so a class keeps its own handlers and whichever ancestor is
        // merged first wins over later ones. The kind moves with its handler because
        // BuildMessageMatrix checks the two as a pair.
        if (m_Handlers[i] == nullptr && ancestor.m_Handlers[i] != nullptr)
        {
            m_Handlers[i] = ancestor.m_Handlers[i];
            m_ParameterKinds[i] = ancestor.m_ParameterKinds[i];
        }
    }
    if (m_AllMessagesHandler == nullptr)
        m_AllMessagesHandler = ancestor.m_AllMessagesHandler;
}

// --- MessageHandlerTable --------------------------------------------------------------------------------

bool MessageHandlerTable::AnyClassHandles(int messageID) const
{
    if (messageID < 0 || messageID >= m_MessageCount || m_ClassCount <= 0)
        return false;
    // Each message has a row of one bit per class. With 100 classes, message 3 owns bits 300 to
    // 399: the first loop tests 300 to 319, the second reads the two whole words covering 320 to
    // 383, and the last tests 384 to 399.
    const size_t first = static_cast<size_t>(messageID) * m_ClassCount;
    const size_t end = first + static_cast<size_t>(m_ClassCount);
    size_t bit = first;
    // The row's ends share their words with the neighbouring messages' rows: those words are masked.
    while (bit < end && bit % 32 != 0)
    {
        if ((m_Matrix[bit / 32] >> (bit % 32)) & 1u)
            return true;
        ++bit;
    }
    for (; bit + 32 <= end; bit += 32)
        if (m_Matrix[bit / 32] != 0)
            return true;
    for (; bit < end; ++bit)
        if ((m_Matrix[bit / 32] >> (bit % 32)) & 1u)
            return true;
    return false;
}

// Changes the matrix bit alone. The forwarders are untouched, so WillHandle and HandleMessage
// answer as before, and the next BuildMessageMatrix overwrites the change.
void MessageHandlerTable::SetMessageCallback(int classID, int messageID, bool enabled)
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return;
    const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * m_ClassCount;
    if (enabled)
        m_Matrix[bit / 32] |= 1u << (bit % 32);
    else
        m_Matrix[bit / 32] &= ~(1u << (bit % 32));
}

// Asks the forwarder rather than the matrix, since the answer may depend on the receiver.
bool MessageHandlerTable::WillHandle(Object* receiver, int classID, int messageID) const
{
    const MessageForwarder* forwarder = GetForwarder(classID);
    const MessageIdentifier* message = GetMessage(messageID);
    if (forwarder == nullptr || message == nullptr)
        return false;
    return forwarder->WillHandle(receiver, *message);
}

void MessageHandlerTable::HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
{
    if (const MessageForwarder* forwarder = GetForwarder(classID))
        forwarder->HandleMessage(receiver, messageID, data);
}

// The pointer leads into m_Messages, which NumberMessages clears and refills, so it must not be
// held across a renumbering.
const MessageIdentifier* MessageHandlerTable::GetMessage(int messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_Messages.size())
        return nullptr;
    return &m_Messages[messageID];
}

int MessageHandlerTable::FindMessageID(const char* name) const
{
    if (name == nullptr)
        return -1;
    auto found = m_NameToID.find(name);
    return found == m_NameToID.end() ? -1 : found->second;
}

const MessageForwarder* MessageHandlerTable::GetForwarder(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_Forwarders.size())
        return nullptr;
    return &m_Forwarders[classID];
}

// --- Numbering and building -----------------------------------------------------------------------------

void NumberMessages(MessageHandlerTable& table)
{
    LinkEngineMessageIdentifiers();
    table.m_Messages.clear();
    table.m_NameToID.clear();

    // Holds one record per name, and its key order, not the order of the linked list, decides the
    // IDs. Three records of which two share a name give IDs 0 and 1, and the two sharing records
    // end up with the same ID.
    core::map<const char*, MessageIdentifier, CStringLess, kMemTempAlloc> byName;
    const MessageIdentifierList& list = GetMessageIdentifierList();
    for (const MessageIdentifierNode* node = list.first; node != nullptr; node = node->next)
    {
        const MessageIdentifier& record = *node->identifier;
        if ((record.options & MessageIdentifier::kNotNumbered) != 0 || record.messageName == nullptr)
            continue;
        auto found = byName.find(record.messageName);
        if (found == byName.end())
        {
            byName.insert(std::make_pair(record.messageName, record));
            continue;
        }
        // The first definition met is the one kept. A conflict is only reported and numbering goes
        // on; a record that differs in both parameter and options is reported twice.
        const MessageIdentifier& first = found->second;
        if (first.parameterKind != record.parameterKind || !SameText(first.scriptParamName, record.scriptParamName))
        {
            core::string message = core::string("There are conflicting definitions of the message: ") +
                                   record.messageName +
                                   ". The parameter of one message has to be the same across all definitions of "
                                   "that message.";
            ReportMessage(message.c_str(), 0, "", 0, kModeError);
        }
        if (first.options != record.options)
        {
            core::string message = core::string("There are conflicting options of the message: ") + record.messageName;
            ReportMessage(message.c_str(), 0, "", 0, kModeError);
        }
    }

    int nextID = 0;
    for (auto& entry : byName)
    {
        entry.second.messageID = nextID;
        table.m_NameToID[core::string(entry.first)] = nextID;
        // The position in m_Messages has to equal the ID, because GetMessage uses the ID as an
        // index.
        table.m_Messages.push_back(entry.second);
        ++nextID;
    }
    table.m_MessageCount = nextID;

    // The map and the table hold copies, so a second pass writes the IDs back into the original
    // records, including duplicates that were not kept. Records skipped here keep the messageID
    // they had.
    for (MessageIdentifierNode* node = list.first; node != nullptr; node = node->next)
    {
        MessageIdentifier& record = *node->identifier;
        if ((record.options & MessageIdentifier::kNotNumbered) != 0 || record.messageName == nullptr)
            continue;
        record.messageID = table.FindMessageID(record.messageName);
    }
}

void BuildMessageMatrix(MessageHandlerTable& table, const MessageForwarders& forwarders)
{
    // The table takes a copy, so handlers registered in the caller's forwarders later have no
    // effect until the matrix is built again.
    table.m_Forwarders = forwarders;
    table.m_ClassCount = static_cast<int>(forwarders.size());
    table.m_MessageCount = static_cast<int>(table.m_Messages.size());
    const size_t bits = static_cast<size_t>(table.m_ClassCount) * table.m_MessageCount;
    // Rounds up to whole words: 100 classes and 3 messages need 300 bits, hence 10 words. The
    // assign also clears bits left from an earlier build.
    table.m_Matrix.assign((bits + 31) / 32, 0u);

    for (int classID = 0; classID < table.m_ClassCount; ++classID)
    {
        const MessageForwarder& forwarder = table.m_Forwarders[classID];
        for (int messageID = 0; messageID < table.m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = table.m_Messages[messageID];
            if (!forwarder.HasHandler(message))
                continue;
            // Kind 0 means nothing to compare, as for a message that only the catch-all handler
            // takes. On a mismatch the bit stays clear, so AnyClassHandles does not count this
            // class.
            const int registeredKind = forwarder.GetParameterKind(messageID);
            if (registeredKind != 0 && registeredKind != message.parameterKind)
            {
                char text[512];
                std::snprintf(text, sizeof(text),
                              "The message: %s in the class with classID: %d uses a parameter type that is different "
                              "from the message's parameter type: %d != %d.",
                              message.messageName, classID, registeredKind, message.parameterKind);
                ReportMessage(text, 0, "", 0, kModeError);
                continue;
            }
            const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * table.m_ClassCount;
            table.m_Matrix[bit / 32] |= 1u << (bit % 32);
        }
    }
}

// Edits the caller's forwarders in place, adding the inherited handlers, before the table copies
// them. Handlers must already be registered under the IDs from NumberMessages.
void BuildMessageHandlerTableFromForwarders(MessageHandlerTable& table, MessageForwarders& forwarders)
{
    core::vector<int> classIDs;
    Object::FindDerivedClassIDs(Object::kClassID, &classIDs, false);
    // Takes the last ID as the highest, which relies on the list being in ascending order. The
    // resize keeps existing entries up to that ID and adds empty forwarders for the gaps; those
    // set no bits.
    const int highest = classIDs.empty() ? -1 : classIDs.back();
    forwarders.resize(static_cast<size_t>(highest + 1));

    for (int classID : classIDs)
    {
        // Nearest ancestor first, so its handlers win over farther ones; Object itself is not visited.
        for (int ancestor = Object::GetParentClassID(classID); ancestor != Object::kClassID;
             ancestor = Object::GetParentClassID(ancestor))
        {
            if (ancestor < 0 || ancestor > highest)
                break;
            // The order in which classes are visited does not matter: an ancestor that has already
            // inherited only passes on handlers that this walk would reach further up.
            forwarders[classID].InheritFrom(forwarders[ancestor]);
        }
    }
    BuildMessageMatrix(table, forwarders);
}

// --- The process-wide table -----------------------------------------------------------------------------

MessageHandlerTable* GetMessageHandlerTable()
{
    return s_Table;
}

// Later calls return the same table, with its contents kept.
MessageHandlerTable& CreateMessageHandlerTable()
{
    if (s_Table == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(MessageHandlerTable), kMemNewDelete, 16, "", 0);
        s_Table = new (memory) MessageHandlerTable();
    }
    return *s_Table;
}

void DestroyMessageHandlerTable()
{
    if (s_Table == nullptr)
        return;
    // The table was built by placement new in labelled memory, so it is destroyed and freed in two
    // steps, under the label used to allocate it. Resetting the pointer lets the lookups below
    // return null again and a new table be created.
    s_Table->~MessageHandlerTable();
    FreeWithLabel(s_Table, kMemNewDelete);
    s_Table = nullptr;
}

const char* GetMessageName(int messageID)
{
    const MessageIdentifier* message = GetMessageIdentifierCopy(messageID);
    return message != nullptr ? message->messageName : nullptr;
}

int GetMessageParameterKind(int messageID)
{
    const MessageIdentifier* message = GetMessageIdentifierCopy(messageID);
    return message != nullptr ? message->parameterKind : 0;
}

// Returns the table's own record, so the pointer is dead after DestroyMessageHandlerTable. Null
// for an unknown ID or while no table exists, which GetMessageName passes on as null and
// GetMessageParameterKind as 0.
const MessageIdentifier* GetMessageIdentifierCopy(int messageID)
{
    return s_Table != nullptr ? s_Table->GetMessage(messageID) : nullptr;
}

#pragma once
// Message handler tables: per class, the handlers it registered for engine messages (MessageForwarder), and
// the process-wide MessageHandlerTable with one bit per (class, message) so that a sender skips every
// component that does not care with one bit test.
//
// Life cycle: NumberMessages at engine initialisation (after class registration, before any class registers
// a handler); the classes' initialisers register handlers into per-class forwarders; when graphics start,
// BuildMessageHandlerTableFromForwarders inherits handlers down the class tree and builds the matrix. Main
// thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class Object;

using MessageHandlerFunction = void (*)(Object* receiver, int messageID, MessageData& data);
using MessageWillHandleFunction = bool (*)(Object* receiver, int messageID, MessageData& data);

class MessageForwarder
{
  public:
    // Grows both vectors to messageID + 1 (null, 0), then stores. IDs below 0 (messages left out of the
    // numbering) cannot be registered and are ignored.
    void RegisterHandler(int messageID, MessageHandlerFunction handler, int parameterKind);
    void RegisterAllMessagesHandler(MessageHandlerFunction handler, MessageWillHandleFunction willHandle);

    // Own handler for the ID, or an all-messages handler and options bit 0.
    bool HasHandler(const MessageIdentifier& message) const;
    // Own handler: true; else with an all-messages handler and options bit 0 the will-handle test with empty
    // message data; else false.
    bool WillHandle(Object* receiver, const MessageIdentifier& message) const;
    // The own handler for the ID when there is one, else the all-messages handler.
    void HandleMessage(Object* receiver, int messageID, MessageData& data) const;
    // Copies, for every ID without an own handler, the ancestor's entry; takes its all-messages handler when
    // there is none. The will-handle test is not inherited.
    void InheritFrom(const MessageForwarder& ancestor);

    MessageHandlerFunction GetHandler(int messageID) const;
    int GetParameterKind(int messageID) const;
    MessageHandlerFunction GetAllMessagesHandler() const { return m_AllMessagesHandler; }
    int GetHandlerCount() const { return static_cast<int>(m_Handlers.size()); }

  private:
    core::vector<MessageHandlerFunction, kMemNewDelete> m_Handlers;
    core::vector<int32_t, kMemNewDelete> m_ParameterKinds;
    MessageHandlerFunction m_AllMessagesHandler = nullptr;
    MessageWillHandleFunction m_WillHandle = nullptr;
};

using MessageForwarders = core::vector<MessageForwarder, kMemNewDelete>;

class MessageHandlerTable
{
  public:
    // Matrix bit (class ID + message ID x class count); false outside the table. Inline: every message sent
    // to a game object asks it once per component.
    bool HasMessageCallback(int classID, int messageID) const
    {
        if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
            return false;
        const size_t bit = static_cast<size_t>(classID) + static_cast<size_t>(messageID) * m_ClassCount;
        return (m_Matrix[bit / 32] >> (bit % 32)) & 1u;
    }
    // Whether any class has the message's bit set: the message's row of the matrix, a word at a time.
    bool AnyClassHandles(int messageID) const;
    // Sets or clears one bit at run time (outside the table nothing changes); the next delivery follows it.
    void SetMessageCallback(int classID, int messageID, bool enabled);
    bool WillHandle(Object* receiver, int classID, int messageID) const;
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const;

    int GetClassCount() const { return m_ClassCount; }
    int GetMessageCount() const { return m_MessageCount; }
    // The numbered copy; null outside 0..count-1.
    const MessageIdentifier* GetMessage(int messageID) const;
    // -1 for unknown names.
    int FindMessageID(const char* name) const;
    const MessageForwarder* GetForwarder(int classID) const;

  private:
    friend void NumberMessages(MessageHandlerTable& table);
    friend void BuildMessageMatrix(MessageHandlerTable& table, const MessageForwarders& forwarders);

    core::vector<uint32_t, kMemNewDelete> m_Matrix;
    MessageForwarders m_Forwarders;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    core::vector<MessageIdentifier, kMemNewDelete> m_Messages;
    // Looked up by the name as it stands (no string made for a look-up: the behaviours ask it for every
    // engine message when their supported messages are gathered).
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    core::unordered_map<core::string, int, NameHash, std::equal_to<>, kMemNewDelete> m_NameToID;
};

// Numbers the definition list: the numbered messages (options bit 1 clear) get the alphabetical ranks of
// their names (byte order); conflicting definitions of one name are reported and the first stays; every
// record of the list whose name was numbered takes its ID.
void NumberMessages(MessageHandlerTable& table);
// Copies the forwarders and sets each (class, message) bit whose class has a handler with a matching
// parameter kind; a mismatch is reported and leaves the bit clear.
void BuildMessageMatrix(MessageHandlerTable& table, const MessageForwarders& forwarders);
// Resizes the forwarders to the highest registered class ID + 1, lets every registered class inherit from
// its ancestors (nearest first, Object not visited), then builds the matrix.
void BuildMessageHandlerTableFromForwarders(MessageHandlerTable& table, MessageForwarders& forwarders);

// The process-wide table, made at engine initialisation under "NewDelete"; null before.
MessageHandlerTable* GetMessageHandlerTable();
MessageHandlerTable& CreateMessageHandlerTable();
void DestroyMessageHandlerTable();

// Read the table's copies (the script runtime builds its per-script message slots from them).
const char* GetMessageName(int messageID);
int GetMessageParameterKind(int messageID);
const MessageIdentifier* GetMessageIdentifierCopy(int messageID);

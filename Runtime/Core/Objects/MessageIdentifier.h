#pragma once
// Engine messages: named notifications sent to a game object's components and, through the script
// component, to script methods of the same name. Each message is one static MessageIdentifier; defining one
// appends it to the process-wide definition list. NumberMessages (MessageHandler.h) gives the messages their
// IDs: the alphabetical ranks of their names.

#include <cstdint>

namespace scripthost
{
class ManagedObject;
}

// What a message's argument is: 0 none, a class ID for an engine object, or one of these.
enum MessageParameterKind : int
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,        // the value word, a signed integer, converted to a float
    kMessageParameterScriptObject = 100003, // a script object, checked against the method's parameter type
    kMessageParameterCollision = 100004,    // a 3D collision, converted by the 3D physics module
    kMessageParameterVelocity = 100005,     // not delivered to scripts
    kMessageParameterRootMotion = 100006,   // not delivered to scripts
    kMessageParameterCollision2D = 100007,  // a 2D collision, converted by the 2D physics module
};

struct MessageIdentifier
{
    enum Options : int
    {
        kSendToScripts = 1,             // delivered to script components
        kNotNumbered = 2,               // left out of the numbering: ID -1, no table entry
        kDontSendToDisabledScripts = 4, // not delivered to disabled script components
    };

    // Fills the record with ID -1 and appends it to the definition list.
    MessageIdentifier(const char* name, int options = 0, int parameterKind = kMessageParameterNone,
                      const char* scriptTypeName = nullptr);
    // A copy of a record for the message table (it does not join the definition list).
    MessageIdentifier(const MessageIdentifier& other) = default;
    MessageIdentifier& operator=(const MessageIdentifier& other) = default;
    MessageIdentifier() = default;

    const char* messageName = nullptr;
    // For int-valued messages whose script parameter is an engine script type ("NetworkPlayer").
    const char* scriptParamName = nullptr;
    int32_t messageID = -1;
    int32_t parameterKind = kMessageParameterNone;
    int32_t options = 0;
};

// The argument of every send, passed by address. The value is pointer-sized (32 bits on the original
// layout) so it can also hold an engine object or a native collision record.
struct MessageData
{
    int32_t kind = 0;
    intptr_t value = 0;
    // Kind 100003 only: the script object the receiving methods get (an engine object's or a plain record's).
    scripthost::ManagedObject* scriptObject = nullptr;

    MessageData() = default;
    MessageData(int32_t messageKind, intptr_t messageValue) : kind(messageKind), value(messageValue) {}
};

// The definition list, in definition order.
struct MessageIdentifierNode
{
    MessageIdentifier* identifier;
    MessageIdentifierNode* next;
};
struct MessageIdentifierList
{
    MessageIdentifierNode* first = nullptr;
    MessageIdentifierNode* last = nullptr;
    int count = 0;
};

// The list (made on first use; nodes under "Permanent"). FreeMessageIdentifierList frees nodes and head at
// engine clean-up.
MessageIdentifierList& GetMessageIdentifierList();
// Appends the record to the end of the list (a new node under "Permanent"). Every definition does; engine
// start-up lists the known records again after a clean-up freed the list.
void AppendMessageIdentifier(MessageIdentifier& identifier);
void FreeMessageIdentifierList();

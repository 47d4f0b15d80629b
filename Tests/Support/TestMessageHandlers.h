#pragma once
// The message handler table of a test that records what one class receives: the messages numbered as at
// engine start-up, and one handler for the listed messages on that class (its subclasses inherit it).

#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"

#include <initializer_list>

inline void CreateTestMessageHandlerTable(int classID, MessageHandlerFunction handler,
                                          std::initializer_list<const MessageIdentifier*> messages)
{
    MessageHandlerTable& table = CreateMessageHandlerTable();
    NumberMessages(table);
    MessageForwarders forwarders;
    forwarders.resize(classID + 1);
    MessageForwarder& forwarder = forwarders[classID];
    for (const MessageIdentifier* message : messages)
        forwarder.RegisterHandler(message->messageID, handler, message->parameterKind);
    BuildMessageHandlerTableFromForwarders(table, forwarders);
}

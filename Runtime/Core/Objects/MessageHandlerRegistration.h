#pragma once
// The per-class message handlers that engine classes register while the engine starts (from their class
// init callbacks, after the messages are numbered) and that the graphics half of the engine start turns into
// the process-wide message handler table (BuildMessageHandlerTableFromForwarders). Main thread only.

#include "Runtime/Core/Objects/MessageHandler.h"

// The forwarders by class ID, grown on demand.
MessageForwarders& GetRegisteredMessageForwarders();
// The class's handler for the message (with the message's parameter kind). A message left out of the
// numbering (ID -1) cannot be registered and is ignored.
void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler);
void RegisterAllMessagesHandler(int classID, MessageHandlerFunction handler, MessageWillHandleFunction willHandle);
// Forgets every registration (engine clean-up).
void ClearRegisteredMessageForwarders();

/*
 * Collects message handlers in one process-wide vector of forwarders indexed by class ID. Both
 * register functions reach their entry through ForwarderOf, and the table build later takes the
 * same vector from GetRegisteredMessageForwarders.
 */
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"

namespace
{
MessageForwarders& Forwarders()
{
    // Made on first use and never freed: a function-local static outlives every engine start in the process.
    static MessageForwarders* forwarders = new MessageForwarders();
    return *forwarders;
}

MessageForwarder* ForwarderOf(int classID)
{
    if (classID < 0)
        return nullptr;
    MessageForwarders& forwarders = Forwarders();
    // Class ID 50 on an empty vector makes 51 entries, the gaps holding no handlers. Growth can
    // move the entries, so a returned pointer holds only until a higher class ID registers.
    if (forwarders.size() <= static_cast<size_t>(classID))
        forwarders.resize(static_cast<size_t>(classID) + 1);
    return &forwarders[classID];
}
} // namespace

MessageForwarders& GetRegisteredMessageForwarders()
{
    return Forwarders();
}

void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler)
{
    if (MessageForwarder* forwarder = ForwarderOf(classID))
        forwarder->RegisterHandler(message.messageID, handler, message.parameterKind);
}

void RegisterAllMessagesHandler(int classID, MessageHandlerFunction handler, MessageWillHandleFunction willHandle)
{
    if (MessageForwarder* forwarder = ForwarderOf(classID))
        forwarder->RegisterAllMessagesHandler(handler, willHandle);
}

void ClearRegisteredMessageForwarders()
{
    MessageForwarders empty;
    Forwarders().swap(empty);
}

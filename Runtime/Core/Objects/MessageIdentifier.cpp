/*
 * Keeps the singly linked list of message records that the record constructor fills while static
 * objects are built. Each node holds only the address of its record, so freeing the list leaves
 * the records themselves intact and ready to be appended again.
 */
#include "Runtime/Core/Objects/MessageIdentifier.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

namespace
{
// Made on first use: message records are defined during static construction, in any unit's order.
MessageIdentifierList* s_List = nullptr;
} // namespace

MessageIdentifierList& GetMessageIdentifierList()
{
    if (s_List == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(MessageIdentifierList), kMemPermanent, 16, "", 0);
        s_List = new (memory) MessageIdentifierList();
    }
    return *s_List;
}

void FreeMessageIdentifierList()
{
    if (s_List == nullptr)
        return;
    for (MessageIdentifierNode* node = s_List->first; node != nullptr;)
    {
        // The link has to be read before the node that holds it is freed.
        MessageIdentifierNode* next = node->next;
        FreeWithLabel(node, kMemPermanent);
        node = next;
    }
    FreeWithLabel(s_List, kMemPermanent);
    // With null here, the next append starts a fresh list.
    s_List = nullptr;
}

void AppendMessageIdentifier(MessageIdentifier& identifier)
{
    MessageIdentifierList& list = GetMessageIdentifierList();
    MessageIdentifierNode* node =
        static_cast<MessageIdentifierNode*>(AllocateWithLabel(sizeof(MessageIdentifierNode), kMemPermanent, 16, "", 0));
    node->identifier = &identifier;
    node->next = nullptr;
    // Both ends are null in an empty list, so the first node becomes first and last; later ones
    // are linked behind last without a walk.
    if (list.last != nullptr)
        list.last->next = node;
    else
        list.first = node;
    list.last = node;
    ++list.count;
}

MessageIdentifier::MessageIdentifier(const char* name, int messageOptions, int kind, const char* scriptTypeName)
    : messageName(name), scriptParamName(scriptTypeName), messageID(-1), parameterKind(kind), options(messageOptions)
{
    AppendMessageIdentifier(*this);
}

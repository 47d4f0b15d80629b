/*
 * Maintains two-way references between used objects and their users, so either side can go away
 * without leaving a dangling entry. AddNode and LinkLists append entries, and RemoveAt fills a
 * hole with the last entry and repairs its counterpart. Entry order is therefore not stable across
 * removals, which Clear and NotifyAll take into account.
 */
#include "Runtime/Core/Scene/ObjectReferenceList.h"

#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Scene/GameObject.h"

#include <algorithm>

ObjectReferenceNode::~ObjectReferenceNode()
{
    ObjectReferenceList::RemoveEntry(*this);
}

void ObjectReferenceList::AddNode(ObjectReferenceNode& node)
{
    RemoveEntry(node);
    node.list = this;
    node.index = GetCount();
    entries.push_back(Entry{&node, -1});
}

void ObjectReferenceList::LinkLists(ObjectReferenceList& a, ObjectReferenceList& b)
{
    // Each new entry stores the position its counterpart is about to take. With 2 entries in a and
    // 5 in b, a's entry 2 stores 5 and b's entry 5 stores 2.
    const int countA = a.GetCount();
    const int countB = b.GetCount();
    a.entries.push_back(Entry{&b, countB});
    b.entries.push_back(Entry{&a, countA});
}

void ObjectReferenceList::RemoveEntry(ObjectReferenceNode& node)
{
    if (node.list == nullptr)
        return;
    node.list->RemoveAt(node.index);
    node.list = nullptr;
    node.index = -1;
}

void ObjectReferenceList::RemoveAt(int i)
{
    const int last = GetCount() - 1;
    if (i < 0 || i > last)
        return;
    // Removing position 1 of 4 moves entry 3 there, and its counterpart must then store 1 instead
    // of 3.
    if (i != last)
    {
        const Entry moved = entries[static_cast<size_t>(last)];
        entries[static_cast<size_t>(i)] = moved;
        if (moved.index == -1)
            static_cast<ObjectReferenceNode*>(moved.other)->index = i;
        else
            static_cast<ObjectReferenceList*>(moved.other)->entries[static_cast<size_t>(moved.index)].index = i;
    }
    entries.pop_back();
}

void ObjectReferenceList::Clear()
{
    // Removing our entry from a linked list may move that list's last entry, which can be a link back to this
    // list: that entry's counterpart index here is repaired by RemoveAt, so read each entry afresh.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const Entry entry = entries[i];
        if (entry.index == -1)
        {
            ObjectReferenceNode* node = static_cast<ObjectReferenceNode*>(entry.other);
            node->list = nullptr;
            node->index = -1;
        }
        else
        {
            static_cast<ObjectReferenceList*>(entry.other)->RemoveAt(entry.index);
        }
    }
    entries.clear_dealloc();
}

Object* ObjectReferenceList::GetCounterpartOwner(int i) const
{
    const Entry& entry = entries[static_cast<size_t>(i)];
    return entry.index == -1 ? static_cast<ObjectReferenceNode*>(entry.other)->owner
                             : static_cast<ObjectReferenceList*>(entry.other)->owner;
}

void ObjectReferenceList::NotifyAll(const MessageIdentifier& message)
{
    // Walks from the end, so an entry moved into a hole has already been notified. Taking the
    // smaller count covers several removals: if the first of 5 notifications leaves 2 entries, k
    // drops to 2.
    int k = GetCount();
    while (k > 0)
    {
        if (Object* target = GetCounterpartOwner(k - 1))
        {
            MessageData data;
            SendMessageToObject(*target, message, data);
        }
        k = std::min(GetCount(), k - 1);
    }
}

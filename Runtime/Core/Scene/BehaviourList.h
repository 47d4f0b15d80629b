#pragma once
// The two moves every circular list of behaviour nodes makes: putting a node at the back (out of whatever list
// held it) and taking a whole list over into a local head, so a walk over it survives nodes that leave or join
// while it runs (each node goes back before it is visited).

#include "Runtime/Core/Scene/Behaviour.h"

// Unlinks the node from any list and links it before the head, as the list's last node.
inline void MoveBehaviourNodeToBack(BehaviourListNode& head, BehaviourListNode& node)
{
    node.Unlink();
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

// Moves every node of the list at from into the empty head to and leaves from an empty list.
inline void TakeBehaviourList(BehaviourListNode& to, BehaviourListNode& from)
{
    if (from.next == &from)
    {
        to.prev = to.next = &to;
        return;
    }
    to.prev = from.prev;
    to.next = from.next;
    to.prev->next = &to;
    to.next->prev = &to;
    from.prev = from.next = &from;
}

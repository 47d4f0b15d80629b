#pragma once
// Object reference lists: how a used object (an animation clip, an avatar, a controller) knows its users and
// tells them when it changes or goes away. The used object owns an ObjectReferenceList; each user owns either
// an ObjectReferenceNode (it uses at most one such object through it) or a list of its own, linked with the
// other list both ways. Every entry knows where its counterpart sits, so an entry is removed in constant time
// by moving the last entry into the hole and repairing that entry's counterpart. Main thread only.
//
// Invariants, for the entry e at position p of list L:
//   e.index == -1: e.other is a node whose list is L and whose index is p;
//   otherwise:     entry e.index of the list e.other points back at L with index p.

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

class Object;
class ObjectReferenceList;
struct MessageIdentifier;

struct ObjectReferenceNode
{
    explicit ObjectReferenceNode(Object* nodeOwner = nullptr) : owner(nodeOwner) {}
    // A node going away leaves its list, so the list never points at freed memory.
    ~ObjectReferenceNode();
    ObjectReferenceNode(const ObjectReferenceNode&) = delete;
    ObjectReferenceNode& operator=(const ObjectReferenceNode&) = delete;

    bool IsEntered() const { return list != nullptr; }

    Object* owner;                       // the object that holds the node
    ObjectReferenceList* list = nullptr; // the list it is entered in
    int32_t index = -1;                  // its entry's position in that list; -1 when not entered
};

class ObjectReferenceList
{
  public:
    struct Entry
    {
        void* other;   // an ObjectReferenceNode (index -1) or another ObjectReferenceList
        int32_t index; // -1 for a node; else the position of the entry in the other list that points back here
    };

    explicit ObjectReferenceList(Object* listOwner = nullptr, MemLabelIdentifier label = kMemDynamicArray)
        : owner(listOwner), entries(label)
    {
    }
    // A list going away unlinks its nodes and leaves the lists it is linked with.
    ~ObjectReferenceList() { Clear(); }
    ObjectReferenceList(const ObjectReferenceList&) = delete;
    ObjectReferenceList& operator=(const ObjectReferenceList&) = delete;

    // Enters the node at the end of this list, leaving the list it was entered in first.
    void AddNode(ObjectReferenceNode& node);
    // Links two lists both ways: each gets an entry for the other.
    static void LinkLists(ObjectReferenceList& a, ObjectReferenceList& b);
    // Takes the node out of its list; a node that is not entered is left alone.
    static void RemoveEntry(ObjectReferenceNode& node);
    // Removes the entry at position i: the last entry moves into its place and its counterpart follows.
    void RemoveAt(int i);
    // Unlinks every node, removes the matching entry of every linked list, and frees the entry storage.
    void Clear();
    // Sends the message (empty argument) to the owner of every entry's counterpart, last entry first. A user
    // that removes its own entry while notified makes no other user skipped or notified twice.
    void NotifyAll(const MessageIdentifier& message);
    void Reserve(int count) { entries.reserve(static_cast<size_t>(count)); }

    int GetCount() const { return static_cast<int>(entries.size()); }
    const Entry& GetEntry(int i) const { return entries[static_cast<size_t>(i)]; }
    // The owner of the entry's counterpart (node or list).
    Object* GetCounterpartOwner(int i) const;

    Object* owner; // the object that holds the list
    dynamic_array<Entry> entries;
};

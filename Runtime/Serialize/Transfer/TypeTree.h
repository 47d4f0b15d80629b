#pragma once
// TypeTree: the serialized layout of one object as a tree of nodes, one per field, built by running the
// object's transfer function with a TypeTreeBuilder. Type trees never leave the process here: they compare
// the layouts of two script components before their data is copied and find a field's byte offset by a
// dotted path (the animation binding of generic properties).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Memory/STLAllocator.h"

#include <cstdint>
#include <string>

using TypeTreeString = std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTypeTree>>;

class TypeTree
{
  public:
    // Children in visiting order, owned by this node (allocated under kMemTypeTree); pointers keep every
    // node's address stable while the tree grows, so father pointers stay valid.
    using Children = core::vector<TypeTree*, kMemTypeTree>;

    TypeTree() = default;
    ~TypeTree();
    TypeTree(const TypeTree&) = delete;
    TypeTree& operator=(const TypeTree&) = delete;

    // Back to the values of a new node: no children, no father, empty type and name, byte size -1,
    // index -1, not an array, version 1, no meta flags, byte offset -1, no direct pointer.
    void Reset();
    // Deep copy of children, type, name, byte size, index, is-array, version and meta flags (not the byte
    // offset nor the direct pointer); the copied children's fathers point into the copy.
    void Assign(const TypeTree& source);

    // Appends a new node (values of a new node) whose father is this node.
    TypeTree& AddChild();
    // Drops and deletes all children.
    void ClearChildren();

    Children m_Children;
    TypeTree* m_Father = nullptr;
    TypeTreeString m_Type;
    TypeTreeString m_Name;
    int32_t m_ByteSize = -1;   // fixed size of the field's data in bytes, -1 when variable
    int32_t m_Index = -1;      // number in visiting order, -1 when none
    int32_t m_IsArray = 0;     // 1 for an array node
    int32_t m_Version = 1;     // serialized version of the type
    int32_t m_MetaFlag = 0;    // TransferMetaFlags
    int32_t m_ByteOffset = -1; // offset of the data from the object's start, -1 when not inside the object
    void* m_DirectPtr = nullptr;
};

// Equal when byte size, name, type and version match, both have or both lack kAlignBytesFlag, and the
// children match pairwise in order by the same rule. Index, is-array, other meta flags, byte offset and
// direct pointer are not compared.
bool TypeTreesEqual(const TypeTree& a, const TypeTree& b);

// The node named by a dotted path below root ("m_LocalPosition.x"); the root's own name is not part of the
// path. Null when a part has no child of that exact name.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, const char* path);

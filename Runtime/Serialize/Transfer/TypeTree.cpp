/*
 * Builds, copies, compares and searches trees of layout nodes. Each node owns its children, so
 * clearing or destroying one takes down the whole subtree. Copying, comparing and destroying
 * recurse through the children, while the path search walks down in a loop.
 */
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstring>
#include <new>

TypeTree::~TypeTree()
{
    ClearChildren();
}

void TypeTree::ClearChildren()
{
    for (TypeTree* child : m_Children)
    {
        // AddChild constructs nodes in labelled memory, so the destructor is run by hand and the
        // memory freed under the same label.
        child->~TypeTree();
        FreeWithLabel(child, kMemTypeTree);
    }
    m_Children.clear();
}

void TypeTree::Reset()
{
    ClearChildren();
    m_Father = nullptr;
    m_Type.clear();
    m_Name.clear();
    m_ByteSize = -1;
    m_Index = -1;
    m_IsArray = 0;
    m_Version = 1;
    m_MetaFlag = 0;
    m_ByteOffset = -1;
    m_DirectPtr = nullptr;
}

void TypeTree::Assign(const TypeTree& source)
{
    if (&source == this)
        return;
    // The old children die before anything is copied, so source must not be a node below this one.
    ClearChildren();
    m_Type = source.m_Type;
    m_Name = source.m_Name;
    m_ByteSize = source.m_ByteSize;
    m_Index = source.m_Index;
    m_IsArray = source.m_IsArray;
    m_Version = source.m_Version;
    m_MetaFlag = source.m_MetaFlag;
    // m_Father, m_ByteOffset and m_DirectPtr of this node keep their values; the new children
    // start with the defaults for the last two.
    for (const TypeTree* child : source.m_Children)
        AddChild().Assign(*child);
}

TypeTree& TypeTree::AddChild()
{
    void* memory = AllocateWithLabel(sizeof(TypeTree), kMemTypeTree, alignof(TypeTree), "", 0);
    TypeTree* child = new (memory) TypeTree();
    child->m_Father = this;
    m_Children.push_back(child);
    return *child;
}

bool TypeTreesEqual(const TypeTree& a, const TypeTree& b)
{
    if (a.m_ByteSize != b.m_ByteSize || a.m_Version != b.m_Version || a.m_Name != b.m_Name || a.m_Type != b.m_Type)
        return false;
    // XOR leaves the bit set only when one side has it: 0x4001 against 0x4000 passes, 0x4000
    // against 0 fails.
    if (((a.m_MetaFlag ^ b.m_MetaFlag) & kAlignBytesFlag) != 0)
        return false;
    if (a.m_Children.size() != b.m_Children.size())
        return false;
    for (size_t i = 0; i < a.m_Children.size(); ++i)
    {
        if (!TypeTreesEqual(*a.m_Children[i], *b.m_Children[i]))
            return false;
    }
    return true;
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, const char* path)
{
    const TypeTree* current = &root;
    const char* part = path;
    while (true)
    {
        const char* dot = std::strchr(part, '.');
        const size_t length = dot ? static_cast<size_t>(dot - part) : std::strlen(part);
        const TypeTree* found = nullptr;
        for (const TypeTree* child : current->m_Children)
        {
            // For "m_LocalPosition.x" the first pass compares 15 characters and the second 1. With
            // duplicate names the first child wins.
            if (child->m_Name.size() == length && std::memcmp(child->m_Name.data(), part, length) == 0)
            {
                found = child;
                break;
            }
        }
        if (found == nullptr)
            return nullptr;
        current = found;
        if (dot == nullptr)
            return current;
        part = dot + 1;
    }
}

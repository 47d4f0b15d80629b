/*
 * Builds a tree of type nodes from paired begin and end calls, with m_Current as the cursor.
 * Opening a field adds a child and moves down to it; closing it folds its size and alignment flag
 * into the father and moves back up. Begin and end calls must therefore balance, and a node's own
 * size has to be set before it is closed. The small setters act on whichever field is open at that
 * moment.
 */
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

void TypeTreeBuilder::BeginField(const char* name, const char* type, const void* address, int32_t metaFlags)
{
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_Current->AddChild();
        // Children inherit the father's flags, except the child-uses-align bit, which travels
        // upward only, through Align and EndField.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~kAnyChildUsesAlignBytesFlag;
    }
    node->m_Type = type;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // The root takes an index whatever its flags. A skipped node gets -1 without using up a
    // number, so the other indices stay consecutive.
    if (node == &m_Root)
        node->m_Index = m_NextIndex++;
    else if ((node->m_MetaFlag & kNoIndexWhenSkippingMask) && (m_Flags & kSkipIndexOfIgnoredNodes))
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    node->m_ByteOffset = -1;
    if (address != nullptr && m_ObjectStart != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(address);
        // Addresses outside the object keep offset -1: in a 16-byte object, 12 bytes in gives 12,
        // but 16 bytes in gives -1.
        if (bytes >= m_ObjectStart && bytes - m_ObjectStart < m_ObjectByteSize)
            node->m_ByteOffset = static_cast<int32_t>(bytes - m_ObjectStart);
    }
    node->m_DirectPtr = const_cast<void*>(address);
    m_Current = node;
}

void TypeTreeBuilder::EndField()
{
    TypeTree* child = m_Current;
    TypeTree* father = child->m_Father;
    if (father == nullptr)
    {
        // Closing the root leaves the builder on it, so a later Align still reaches the tree.
        return;
    }
    // Once -1, a father stays -1: children of 4 and 4 make 8, a variable one then makes it -1, and
    // later sizes change nothing.
    if (child->m_ByteSize == -1)
        father->m_ByteSize = -1;
    else if (father->m_ByteSize != -1)
        father->m_ByteSize += child->m_ByteSize;
    if (child->m_MetaFlag & kAnyChildUsesAlignBytesFlag)
        father->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
    m_Current = father;
}

void TypeTreeBuilder::BeginArray(const char* name, const char* type, const void* sizeAddress, int32_t metaFlags)
{
    BeginField(name, type, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    BeginField("size", "int", sizeAddress, 0);
    m_Current->m_ByteSize = 4;
    EndField();
}

void TypeTreeBuilder::EndArray()
{
    // Replaces the sum gathered from the children, so EndField makes the enclosing fields variable
    // too.
    m_Current->m_ByteSize = -1;
    EndField();
}

void TypeTreeBuilder::SetVersion(int32_t version)
{
    if (m_Current)
        m_Current->m_Version = version;
}

void TypeTreeBuilder::Align()
{
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    // The flag lands on the newest child, so Align belongs after the EndField of the field it
    // follows.
    m_Current->m_Children.back()->m_MetaFlag |= kAlignBytesFlag;
    m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeBuilder::AddMetaFlag(int32_t flags)
{
    if (m_Current)
        m_Current->m_MetaFlag |= flags;
}

void TypeTreeBuilder::SetByteSize(int32_t size)
{
    if (m_Current)
        m_Current->m_ByteSize = size;
}

void TypeTreeBuilder::TransferTypelessDataHeaderNode(const char* name, int32_t metaFlags)
{
    BeginArray(name, "TypelessData", nullptr, metaFlags);
    BeginField("data", "UInt8", nullptr, metaFlags);
    m_Current->m_ByteSize = 1;
    EndField();
    m_Current->m_ByteSize = -1;
    EndField();
    Align();
}

void TypeTreeBuilder::TransferPPtr(int32_t& instanceID)
{
    int32_t fileID = 0;
    int32_t pathID = 0;
    BeginField("m_FileID", "int", &fileID, kHideInEditorMask);
    m_Current->m_ByteSize = 4;
    EndField();
    BeginField("m_PathID", "int", &pathID, kHideInEditorMask);
    m_Current->m_ByteSize = 4;
    EndField();
}

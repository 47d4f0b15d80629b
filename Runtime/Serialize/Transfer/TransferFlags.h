#pragma once
// The transfer flags handed to every transfer function (one int32; a class may test any bit) and the
// type-tree meta flags that transfer functions pass with their fields.

#include <cstdint>

enum TransferInstructionFlags : int32_t
{
    kNoTransferInstructionFlags = 0,
    // The stream belongs to a serialized file: persistent pointers are stored as (file ID, path ID) relative
    // to it and converted to and from instance IDs through the persistent manager.
    kReadWriteFromSerializedFile = 0x1,
    // Type-tree indices skip nodes that carry meta flag kNoIndexWhenSkippingMask.
    kSkipIndexOfIgnoredNodes = 0x20,
    // Set on every object read from a serialized file.
    kLoadedFromSerializedFile = 0x100,
    // Blob writer: store values byte-swapped.
    kSwapEndianess = 0x200,
    // Object data copied between live objects (object-data copies, cloning): the hierarchy references are
    // left out (a component's m_GameObject, a game object's m_Component, a transform's m_Children and
    // m_Father).
    kCopyObjectData = 0x4000,
    // The object is read on the background loading thread.
    kThreadedDeserialization = 0x800000,
};

enum TransferMetaFlags : int32_t
{
    kNoTransferMetaFlags = 0,
    // Hidden from editors; the halves of a persistent pointer carry it.
    kHideInEditorMask = 0x1,
    // A persistent pointer that is followed when the objects an object references are collected.
    kStrongPPtrMask = 0x40,
    // The node takes no type-tree index when the builder's transfer flags hold kSkipIndexOfIgnoredNodes.
    kNoIndexWhenSkippingMask = 0x1000,
    // The data is aligned to 4 bytes after this field.
    kAlignBytesFlag = 0x4000,
    // Some descendant of this node carries kAlignBytesFlag.
    kAnyChildUsesAlignBytesFlag = 0x8000,
    // A hierarchy reference: a component's owner, a game object's component list, a transform's children
    // and parent.
    kHierarchyReferenceMask = 0x10000,
};

#pragma once
// TypeTreeBuilder: the transfer kind that builds a type tree from a transfer function (the object's
// type-tree transfer). Every visited field opens a node; fixed-size values set their byte size, and closing a
// node adds its size to its father (-1, variable, spreads up). Conventions:
//   root            name "Base", type the class name
//   array           is-array node with "size" ("int", 4) then the element node "data"
//   vector          node "vector" over the array node "Array" (type "Array")
//   string          node "string" over "Array" of "data" ("char", 1), then an alignment
//   typeless data   array node "TypelessData" of "data" ("UInt8", 1), byte size -1, then an alignment
//   pointer         node "PPtr<Class>" with "m_FileID" and "m_PathID", both "int" of 4 bytes

#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"

#include <type_traits>

class TypeTreeBuilder
{
  public:
    TypeTreeBuilder(int32_t flags, TypeTree& root, const void* objectStart, int32_t objectByteSize)
        : m_Flags(flags), m_Root(root), m_ObjectStart(static_cast<const uint8_t*>(objectStart)),
          m_ObjectByteSize(objectByteSize)
    {
    }

    int32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool NeedsInstanceIDRemapping() const { return false; }

    // Node being filled; null before the first field.
    TypeTree* GetActiveNode() const { return m_Current; }

    void BeginField(const char* name, const char* type, const void* address, int32_t metaFlags);
    void EndField();
    void BeginArray(const char* name, const char* type, const void* sizeAddress, int32_t metaFlags);
    void EndArray();
    void SetVersion(int32_t version);
    // Marks that the data is aligned after the last closed child.
    void Align();
    void AddMetaFlag(int32_t flags);
    void SetByteSize(int32_t size);

    template <class T> void Transfer(T& data, const char* name, int32_t metaFlags = 0)
    {
        BeginField(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_Current->m_ByteSize = kSerializedByteSize<T>;
        else
            SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }
    // Names a field's type explicitly (the root's class name, script types).
    template <class T> void TransferWithTypeString(T& data, const char* name, const char* type, int32_t metaFlags = 0)
    {
        BeginField(name, type, &data, metaFlags);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            m_Current->m_ByteSize = kSerializedByteSize<T>;
        else
            SerializeTraits<T>::Transfer(data, *this);
        EndField();
    }

    template <class T> void TransferBasicData(T&) { m_Current->m_ByteSize = kSerializedByteSize<T>; }

    template <class Container> void TransferSTLStyleArray(Container& data, int32_t metaFlags = 0)
    {
        using Element = typename Container::value_type;
        int32_t size = 0; // a temporary: the "size" node has no byte offset
        BeginArray("Array", "Array", &size, metaFlags);
        Element element{};
        Transfer(element, "data", metaFlags);
        EndArray();
    }

    void TransferTypelessDataHeader(const uint32_t&, const char* name = "m_Data", int32_t metaFlags = 0)
    {
        TransferTypelessDataHeaderNode(name, metaFlags);
    }
    void TransferTypelessDataHeaderNode(const char* name, int32_t metaFlags);
    // The data of a typeless block adds no node.
    void TransferTypelessData(uint32_t, const void*) {}

    // The two halves of a persistent pointer under the current node.
    void TransferPPtr(int32_t& instanceID);

  private:
    int32_t m_Flags;
    TypeTree& m_Root;
    TypeTree* m_Current = nullptr;
    const uint8_t* m_ObjectStart;
    int32_t m_ObjectByteSize;
    int32_t m_NextIndex = 0;
};

class Object;

// Builds the type tree of any value with a transfer function and a type name: resets tree, sets up a builder
// over the value's bytes and visits it as the root "Base". Objects go through GenerateTypeTree (Object&)
// in ObjectTypeTree.h, which uses their registered class.
template <class T>
requires(!std::is_base_of_v<Object, T>) void GenerateTypeTree(T& data, TypeTree& tree, int32_t flags)
{
    tree.Reset();
    TypeTreeBuilder builder(flags, tree, &data, static_cast<int32_t>(sizeof(T)));
    builder.Transfer(data, "Base");
}

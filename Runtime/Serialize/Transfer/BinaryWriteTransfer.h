#pragma once
// BinaryWriteTransfer: writes an object's fields into a stream (the object's transfer-write operation), in
// the layout BinaryReadTransfer reads. The writer cursor is attached after construction:
//
//     BinaryWriteTransfer transfer(flags, kCurrentTargetPlatform);
//     transfer.GetCachedWriter().Init(&cacheWriter);
//     object.Transfer(transfer);
//     transfer.GetCachedWriter().CompleteWriting();

#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

// The platform the program runs on; every writer of this engine writes for it.
constexpr int32_t kCurrentTargetPlatform = -2;

class BinaryWriteTransfer
{
  public:
    explicit BinaryWriteTransfer(int32_t flags = 0, int32_t targetPlatform = kCurrentTargetPlatform)
        : m_Flags(flags), m_TargetPlatform(targetPlatform)
    {
    }

    int32_t GetFlags() const { return m_Flags; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    void SetVersion(int) {}

    CachedStreamWriter& GetCachedWriter() { return m_Cache; }

    template <class T> void Transfer(T& data, const char*, int32_t = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBlockCopyable && !SerializeTraits<T>::kIsBasicType)
            m_Cache.WriteValue(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }
    // Writing never changes the object; const data may be written too.
    template <class T> void Transfer(const T& data, const char* name, int32_t metaFlags = 0)
    {
        Transfer(const_cast<T&>(data), name, metaFlags);
    }

    template <class T> void TransferBasicData(const T& data) { m_Cache.WriteValue(data); }

    void WriteDirect(const void* source, size_t byteCount) { m_Cache.Write(source, byteCount); }
    void Align() { m_Cache.Align(); }

    template <class Container> void TransferSTLStyleArray(Container& data, int32_t = 0)
    {
        using Element = typename Container::value_type;
        const uint32_t count = static_cast<uint32_t>(data.size());
        m_Cache.WriteUInt32(count);
        if constexpr (SerializeTraits<Element>::kIsBlockCopyable)
        {
            if (count)
                m_Cache.Write(&data[0], static_cast<size_t>(count) * sizeof(Element));
        }
        else
        {
            for (auto& element : data)
                Transfer(element, "data");
        }
    }

    // Named forms of the common containers (what Transfer does for them): the length or count, the data,
    // and alignment to 4 after strings and byte vectors.
    template <class String> void TransferString(String& data) { SerializeTraits<String>::Transfer(data, *this); }
    template <class ByteVector> void TransferByteVector(ByteVector& data)
    {
        SerializeTraits<ByteVector>::Transfer(data, *this);
    }
    template <class StringVector> void TransferStringVector(StringVector& data)
    {
        SerializeTraits<StringVector>::Transfer(data, *this);
    }

    void TransferTypelessDataHeader(uint32_t length, const char* = nullptr, int32_t = 0)
    {
        m_Cache.WriteUInt32(length);
    }
    // Writes the bytes, then aligns (also for length 0).
    void TransferTypelessData(uint32_t length, const void* source)
    {
        if (length)
            m_Cache.Write(source, length);
        m_Cache.Align();
    }

    // With kReadWriteFromSerializedFile the (file ID, path ID) pair relative to the file being written, else
    // the instance ID and 0.
    void TransferPPtr(int32_t& instanceID)
    {
        int32_t words[2] = {instanceID, 0};
        if (m_Flags & kReadWriteFromSerializedFile)
        {
            const FileObjectRef ref = ConvertInstanceIDToFileObjectRef(instanceID);
            words[0] = ref.fileID;
            words[1] = ref.pathID;
        }
        m_Cache.WriteValue(words);
    }

  private:
    int32_t m_Flags;
    CachedStreamWriter m_Cache;
    int32_t m_TargetPlatform;
};

void TransferPPtrWrite(BinaryWriteTransfer& transfer, int32_t instanceID);

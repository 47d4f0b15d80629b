#pragma once
// BinaryReadTransfer: reads an object's fields from a stream, in the layout its transfer function gives
// (the object's transfer-read operation). Values are little-endian; strings and byte vectors are a uint32
// length, the bytes and alignment to 4; arrays a uint32 count and the elements; a persistent pointer two int32
// words.
//
// Stream data is outside input. Every count or length read here is checked against the bytes left in the
// object's range before anything is allocated (an element needs at least its minimum serialized size); a
// count that does not fit is reported as corruption once, through the cursor's bounds check, and yields an
// empty value.

#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/PersistentPointerConversion.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

#include <cstring>
#include <type_traits>

class BinaryReadTransfer
{
  public:
    explicit BinaryReadTransfer(int32_t flags = 0) : m_Flags(flags) {}

    int32_t GetFlags() const { return m_Flags; }
    void SetFlags(int32_t flags) { m_Flags = flags; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return false; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kReadWriteFromSerializedFile) != 0; }
    void SetVersion(int) {}

    CachedStreamReader& GetCachedReader() { return m_Cache; }

    template <class T> void Transfer(T& data, const char*, int32_t = 0)
    {
        // A value whose stream form is its memory (Vector3f, Quaternionf...) is read in one piece.
        if constexpr (SerializeTraits<T>::kIsBlockCopyable && !SerializeTraits<T>::kIsBasicType)
            m_Cache.ReadValue(data);
        else
            SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // Any non-zero byte is true; a bool never holds another bit pattern.
            uint8_t byte = 0;
            m_Cache.ReadValue(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.ReadValue(data);
        }
    }

    // Copies raw bytes from the reader.
    void ReadDirect(void* destination, size_t byteCount) { m_Cache.Read(destination, byteCount); }
    void Align() { m_Cache.Align(); }

    // Reads the uint32 count of an array (or length of a string) and checks that count values of at least
    // elementSize bytes fit in what is left of the object's range. A count that does not fit is reported and
    // answered with false (count 0).
    bool ReadAndCheckCount(uint32_t& count, size_t elementSize)
    {
        count = 0;
        m_Cache.ReadValue(count);
        const size_t unit = elementSize ? elementSize : 1;
        if (count <= m_Cache.GetBytesLeftInRange() / unit && !m_Cache.IsOutOfRange())
            return true;
        return RefuseCount(count, unit);
    }

    template <class Container> void TransferSTLStyleArray(Container& data, int32_t = 0);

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

    void TransferTypelessDataHeader(uint32_t& length, const char* = nullptr, int32_t = 0);
    // Length 0 does nothing; else reads the bytes into destination (skips them when null), then aligns.
    void TransferTypelessData(uint32_t length, void* destination);

    // Reads two int32 words: with kReadWriteFromSerializedFile a (file ID, path ID) pair converted through the
    // persistent manager, else the instance ID and an ignored word.
    void TransferPPtr(int32_t& instanceID)
    {
        int32_t words[2] = {0, 0};
        m_Cache.ReadValue(words);
        if (m_Flags & kReadWriteFromSerializedFile)
            instanceID = ConvertFileObjectRefToInstanceID(words[0], words[1]);
        else
            instanceID = words[0];
    }

  private:
    // Reports a count that does not fit (once, through the cursor's bounds check) and answers false.
    bool RefuseCount(uint32_t& count, size_t unit);

    template <class Container> bool TransferArrayFromResourceImage(Container& data);

    int32_t m_Flags;
    CachedStreamReader m_Cache;
};

void TransferPPtrRead(BinaryReadTransfer& transfer, int32_t& instanceID);

template <class Container> bool BinaryReadTransfer::TransferArrayFromResourceImage(Container& data)
{
    using Element = typename Container::value_type;
    if constexpr (SerializeTraits<Element>::kIsBlockCopyable)
    {
        if (m_Cache.GetActiveResourceImage() == nullptr)
            return false;
        uint32_t count = 0;
        uint32_t offset = 0;
        m_Cache.ReadValue(count);
        m_Cache.ReadValue(offset);
        const size_t bytes = static_cast<size_t>(count) * sizeof(Element);
        const void* source = m_Cache.ResolveResourceImageData(offset, bytes);
        m_Cache.ClearActiveResourceImage();
        if (source == nullptr)
        {
            data.clear();
            return true;
        }
        data.resize(count);
        if (bytes)
            std::memcpy(data.data(), source, bytes);
        return true;
    }
    else
    {
        return false;
    }
}

template <class Container> void BinaryReadTransfer::TransferSTLStyleArray(Container& data, int32_t)
{
    using Element = typename Container::value_type;
    if (TransferArrayFromResourceImage(data))
        return;
    uint32_t count = 0;
    if (!ReadAndCheckCount(count, SerializeTraits<Element>::kMinimumSerializedSize))
    {
        data.clear();
        return;
    }
    data.resize(count);
    if constexpr (SerializeTraits<Element>::kIsBlockCopyable)
    {
        if (count)
            ReadDirect(&data[0], static_cast<size_t>(count) * sizeof(Element));
    }
    else
    {
        for (auto& element : data)
        {
            Transfer(element, "data");
            // A damaged stream yields zero bytes from here on; stop visiting what can no longer be read.
            if (m_Cache.IsOutOfRange())
                break;
        }
    }
}

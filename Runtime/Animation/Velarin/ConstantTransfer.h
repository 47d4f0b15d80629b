#pragma once
// Transfers of the runtime's stored constants. Each record kind has one visit function that names its
// fields in stored order:
//
//     template <class V> void Visit(ConditionConstant& r, V& v)
//     {
//         v.Value(r.m_ConditionMode, "m_ConditionMode");
//         ...
//     }
//
// and the visitors below turn that into a type tree, a binary write or a binary read into an allocator.
// Stored forms: an offset pointer is its pointee's fields only (type "OffsetPtr" over "data"); an array is
// an int32 count then the elements (type "vector" over "Array"); an array of offset pointers the count then
// each pointee's fields.
//
// Reading treats the stream as outside input: every count is checked against the bytes left before
// anything is allocated for it (an element takes at least its minimum stored size), and once the stream is
// damaged or the allocator is out of memory nothing more is visited.
//
// When the owner has made one of the reader's resource images active, the next array is held there: the
// stream has its count and the elements' byte offset in the image, and the elements are taken from the image
// (values whose stored form is their memory are copied, records are read from the image's bytes as they
// would be from the stream); the image then stops being active. An image that cannot hold them is reported
// by the reader and counts as a damaged stream.

#include "Runtime/Animation/Velarin/Memory.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <cstring>
#include <type_traits>

namespace velarin
{
template <class V> void Visit(math::float4& r, V& v)
{
    v.Value(r.x, "x");
    v.Value(r.y, "y");
    v.Value(r.z, "z");
    v.Value(r.w, "w");
}
template <class V> void Visit(Vector2f& r, V& v)
{
    v.Value(r.x, "x");
    v.Value(r.y, "y");
}

namespace transfer
{
template <class T> constexpr bool kIsScalar = std::is_arithmetic_v<T>;
// Values stored exactly as they lie in memory, which an array can take from a resource image in one copy.
template <class T>
constexpr bool kIsStoredAsMemory =
    (kIsScalar<T> && !std::is_same_v<T, bool>) || std::is_same_v<T, math::float4> || std::is_same_v<T, Vector2f>;

template <class T> const char* TypeNameOf()
{
    if constexpr (kIsScalar<T>)
        return SerializeTraits<T>::GetTypeString();
    else if constexpr (std::is_same_v<T, math::float4>)
        return "float4";
    else if constexpr (std::is_same_v<T, Vector2f>)
        return "Vector2f";
    else
        return T::kTypeName;
}

template <class T> constexpr int VersionOf()
{
    if constexpr (requires { T::kVersion; })
        return T::kVersion;
    else
        return 1;
}

// The fewest stream bytes one record of a kind takes (alignment padding not counted).
class MinimumSizeVisitor
{
  public:
    template <class T> void Value(T&, const char*) { m_Size += sizeof(T); }
    void Align() {}
    void CountMismatch() {}
    template <class T> void Array(uint32_t&, OffsetPtr<T>&, const char*, bool = false) { m_Size += 4; }
    template <class T> void PointerArray(uint32_t&, OffsetPtr<OffsetPtr<T>>&, const char*) { m_Size += 4; }
    template <class T, size_t N> void StaticArray(T (&)[N], const char*) { m_Size += 4; }
    template <class T> void Pointer(OffsetPtr<T>&, const char*)
    {
        T record{};
        Visit(record, *this);
    }
    template <class T> void Inline(T& record, const char*) { Visit(record, *this); }
    size_t GetSize() const { return m_Size; }

  private:
    size_t m_Size = 0;
};

template <class T> size_t MinimumStoredSize()
{
    if constexpr (kIsScalar<T>)
    {
        return sizeof(T);
    }
    else
    {
        static const size_t size = []
        {
            MinimumSizeVisitor visitor;
            T record{};
            Visit(record, visitor);
            return visitor.GetSize() != 0 ? visitor.GetSize() : 1;
        }();
        return size;
    }
}

// A stored record takes up to this many times its stored bytes in memory (pointer-sized offsets and 16-byte
// alignment against 4-byte words).
constexpr size_t kMemoryPerStoredByte = 4;

// The reservation for a constant whose owner stored its size as storedSize: what the rest of the object
// could hold at most, so damaged data cannot ask for more.
inline uint32_t BoundedReservation(uint32_t storedSize, BinaryReadTransfer& transfer)
{
    const size_t limit = transfer.GetCachedReader().GetBytesLeftInRange() * kMemoryPerStoredByte;
    return static_cast<uint32_t>(storedSize < limit ? storedSize : limit);
}

class TypeTreeVisitor
{
  public:
    explicit TypeTreeVisitor(TypeTreeBuilder& builder) : m_Builder(builder) {}

    template <class T> void Value(T& value, const char* name) { m_Builder.Transfer(value, name); }
    void Align() { m_Builder.Align(); }
    void CountMismatch() {}
    template <class T> void Array(uint32_t&, OffsetPtr<T>&, const char* name, bool alignArray = false)
    {
        m_Builder.BeginField(name, "vector", nullptr, 0);
        m_Builder.BeginArray("Array", "Array", nullptr, 0);
        Element<T>("data");
        m_Builder.EndArray();
        if (alignArray)
            m_Builder.Align();
        m_Builder.EndField();
    }
    template <class T> void PointerArray(uint32_t&, OffsetPtr<OffsetPtr<T>>&, const char* name)
    {
        m_Builder.BeginField(name, "vector", nullptr, 0);
        m_Builder.BeginArray("Array", "Array", nullptr, 0);
        m_Builder.BeginField("data", "OffsetPtr", nullptr, 0);
        Element<T>("data");
        m_Builder.EndField();
        m_Builder.EndArray();
        m_Builder.EndField();
    }
    // A fixed-capacity array held inside its record, stored like a vector under its own type name.
    template <class T, size_t N> void StaticArray(T (&)[N], const char* name)
    {
        m_Builder.BeginField(name, "staticvector", nullptr, 0);
        m_Builder.BeginArray("Array", "Array", nullptr, 0);
        Element<T>("data");
        m_Builder.EndArray();
        m_Builder.EndField();
    }
    template <class T> void Pointer(OffsetPtr<T>&, const char* name)
    {
        m_Builder.BeginField(name, "OffsetPtr", nullptr, 0);
        Element<T>("data");
        m_Builder.EndField();
    }
    template <class T> void Inline(T& record, const char* name) { Record(record, name); }

    // A default record of T as the node name.
    template <class T> void Element(const char* name)
    {
        T record{};
        if constexpr (kIsScalar<T>)
            m_Builder.Transfer(record, name);
        else
            Record(record, name);
    }

  private:
    template <class T> void Record(T& record, const char* name)
    {
        m_Builder.BeginField(name, TypeNameOf<T>(), nullptr, 0);
        m_Builder.SetVersion(VersionOf<T>());
        Visit(record, *this);
        m_Builder.EndField();
    }

    TypeTreeBuilder& m_Builder;
};

// Writes a record in stored order. A null offset pointer first gets a default record from the allocator
// (the constant's block), which is then written; without memory a default record is written in its place.
class WriteVisitor
{
  public:
    WriteVisitor(BinaryWriteTransfer& transfer, memory::Allocator& allocator)
        : m_Transfer(transfer), m_Allocator(allocator)
    {
    }

    template <class T> void Value(T& value, const char*) { m_Transfer.TransferBasicData(value); }
    void Align() { m_Transfer.Align(); }
    void CountMismatch() {}
    template <class T> void Array(uint32_t& count, OffsetPtr<T>& data, const char*, bool alignArray = false)
    {
        const uint32_t stored = data.IsNull() ? 0 : count;
        m_Transfer.TransferBasicData(stored);
        T* elements = data.Get();
        if constexpr (kIsScalar<T> && !std::is_same_v<T, bool>)
        {
            if (stored != 0)
                m_Transfer.WriteDirect(elements, stored * sizeof(T));
        }
        else
        {
            for (uint32_t i = 0; i < stored; ++i)
                Element(elements[i]);
        }
        if (alignArray)
            m_Transfer.Align();
    }
    template <class T> void PointerArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& data, const char*)
    {
        const uint32_t stored = data.IsNull() ? 0 : count;
        m_Transfer.TransferBasicData(stored);
        OffsetPtr<T>* elements = data.Get();
        for (uint32_t i = 0; i < stored; ++i)
            Pointer(elements[i], "data");
    }
    // Every entry of a fixed-capacity array is stored.
    template <class T, size_t N> void StaticArray(T (&data)[N], const char*)
    {
        const uint32_t stored = static_cast<uint32_t>(N);
        m_Transfer.TransferBasicData(stored);
        for (size_t i = 0; i < N; ++i)
            Element(data[i]);
    }
    template <class T> void Pointer(OffsetPtr<T>& pointer, const char*)
    {
        if (pointer.IsNull())
            pointer = memory::New<T>(m_Allocator);
        if (pointer.IsNull())
        {
            T record{};
            Visit(record, *this);
            return;
        }
        Visit(*pointer, *this);
    }
    template <class T> void Inline(T& record, const char*) { Visit(record, *this); }

  private:
    template <class T> void Element(T& element)
    {
        if constexpr (kIsScalar<T>)
            m_Transfer.TransferBasicData(element);
        else
            Visit(element, *this);
    }

    BinaryWriteTransfer& m_Transfer;
    memory::Allocator& m_Allocator;
};

// Reads a record in stored order, allocating arrays and pointees from the allocator with their defaults.
class ReadVisitor
{
  public:
    ReadVisitor(BinaryReadTransfer& transfer, memory::Allocator& allocator)
        : m_Transfer(transfer), m_Allocator(allocator)
    {
    }

    // The stream ran short or was damaged (reported by the stream), an array's resource image could not
    // hold it (reported by the reader), or memory ran out.
    bool Failed() const { return m_OutOfMemory || m_ImageDamaged || m_Transfer.GetCachedReader().IsOutOfRange(); }
    bool OutOfMemory() const { return m_OutOfMemory; }
    // Two arrays that share one count in memory were stored with different counts.
    bool HasCountMismatch() const { return m_CountMismatch; }

    template <class T> void Value(T& value, const char*)
    {
        if (!Failed())
            m_Transfer.TransferBasicData(value);
    }
    void Align()
    {
        if (!Failed())
            m_Transfer.Align();
    }
    void CountMismatch() { m_CountMismatch = true; }
    template <class T> void Array(uint32_t& count, OffsetPtr<T>& data, const char*, bool alignArray = false)
    {
        if (ReadArrayFromImage<T>(count, data))
        {
            if (alignArray)
                Align();
            return;
        }
        T* elements = ReadArrayHead<T>(count);
        data = elements;
        if constexpr (kIsScalar<T> && !std::is_same_v<T, bool>)
        {
            if (elements != nullptr)
                m_Transfer.ReadDirect(elements, count * sizeof(T));
        }
        else
        {
            for (uint32_t i = 0; i < count && !Failed(); ++i)
            {
                if constexpr (kIsScalar<T>)
                    Value(elements[i], "data");
                else
                    Visit(elements[i], *this);
            }
        }
        if (alignArray)
            Align();
    }
    template <class T> void PointerArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& data, const char*)
    {
        if (ReadArrayFromImage<OffsetPtr<T>, T>(count, data))
            return;
        OffsetPtr<T>* elements = ReadArrayHead<OffsetPtr<T>, T>(count);
        data = elements;
        for (uint32_t i = 0; i < count && !Failed(); ++i)
            Pointer(elements[i], "data");
    }
    // A fixed-capacity array: entries beyond the capacity are read and dropped so the stream stays in step,
    // entries the stream lacks keep the record's defaults. Scalars move in one block.
    template <class T, size_t N> void StaticArray(T (&data)[N], const char*)
    {
        if (ReadStaticArrayFromImage(data))
            return;
        uint32_t count = 0;
        if (Failed() || !m_Transfer.ReadAndCheckCount(count, MinimumStoredSize<T>()))
            return;
        const uint32_t kept = count < N ? count : static_cast<uint32_t>(N);
        if constexpr (kIsScalar<T> && !std::is_same_v<T, bool>)
        {
            m_Transfer.ReadDirect(data, kept * sizeof(T));
        }
        else
        {
            for (uint32_t i = 0; i < kept && !Failed(); ++i)
                Element(data[i]);
        }
        for (uint32_t i = kept; i < count && !Failed(); ++i)
        {
            T skipped{};
            Element(skipped);
        }
    }
    template <class T> void Pointer(OffsetPtr<T>& pointer, const char*)
    {
        if (Failed())
            return;
        if (pointer.IsNull())
            pointer = memory::New<T>(m_Allocator);
        if (pointer.IsNull())
        {
            m_OutOfMemory = true;
            return;
        }
        Visit(*pointer, *this);
    }
    template <class T> void Inline(T& record, const char*) { Visit(record, *this); }

    // The block the records are read into (records whose arrays must be refitted after the read use it).
    memory::Allocator& GetAllocator() { return m_Allocator; }
    void SetOutOfMemory() { m_OutOfMemory = true; }

  private:
    template <class T> void Element(T& element)
    {
        if constexpr (kIsScalar<T>)
            Value(element, "data");
        else
            Visit(element, *this);
    }
    template <class T> void Element(OffsetPtr<T>& element) { Pointer(element, "data"); }

    // Where an array held in the active resource image lies: count elements from data on, size bytes up to
    // the image's end. Count 0 when the stream or the image failed.
    struct ImageArray
    {
        uint32_t count = 0;
        const uint8_t* data = nullptr;
        size_t size = 0;
    };

    // False when no resource image is active. Else reads the count and offset, checks that count elements of
    // StoredAs fit in the image from the offset on (the reader reports it when they do not) and clears the
    // active image.
    template <class StoredAs> bool TakeImageArray(ImageArray& out)
    {
        CachedStreamReader& reader = m_Transfer.GetCachedReader();
        const ResourceImage* image = reader.GetActiveResourceImage();
        if (image == nullptr)
            return false;
        uint32_t count = 0;
        uint32_t offset = 0;
        if (!Failed())
        {
            reader.ReadValue(count);
            reader.ReadValue(offset);
        }
        if (Failed())
        {
            reader.ClearActiveResourceImage();
            return true;
        }
        const void* source = reader.ResolveResourceImageData(offset, count * MinimumStoredSize<StoredAs>());
        reader.ClearActiveResourceImage();
        if (source == nullptr)
        {
            m_ImageDamaged = true;
            return true;
        }
        out.count = count;
        out.data = static_cast<const uint8_t*>(source);
        out.size = image->GetSize() - offset;
        return true;
    }

    // Reads count elements from the image's bytes, with the stream's rules: arrays inside them lie there
    // too, counted against what is left of the image.
    template <class T> void ReadImageElements(const ImageArray& image, T* elements, uint32_t count)
    {
        if (count == 0)
            return;
        if constexpr (kIsStoredAsMemory<T>)
        {
            std::memcpy(static_cast<void*>(elements), image.data, static_cast<size_t>(count) * sizeof(T));
        }
        else
        {
            uint8_t* block = const_cast<uint8_t*>(image.data);
            MemoryCacherReadBlocks bytes(&block, image.size, image.size);
            BinaryReadTransfer transfer(m_Transfer.GetFlags());
            transfer.GetCachedReader().Init(&bytes, 0, image.size);
            ReadVisitor inner(transfer, m_Allocator);
            for (uint32_t i = 0; i < count && !inner.Failed(); ++i)
                inner.Element(elements[i]);
            transfer.GetCachedReader().End();
            m_OutOfMemory = m_OutOfMemory || inner.m_OutOfMemory;
            m_ImageDamaged = m_ImageDamaged || inner.m_ImageDamaged || transfer.GetCachedReader().IsOutOfRange();
            m_CountMismatch = m_CountMismatch || inner.m_CountMismatch;
        }
    }

    // An array held in the active resource image, allocated from the block; false when no image is active.
    template <class T, class StoredAs = T> bool ReadArrayFromImage(uint32_t& count, OffsetPtr<T>& data)
    {
        ImageArray image;
        if (!TakeImageArray<StoredAs>(image))
            return false;
        count = 0;
        data = static_cast<T*>(nullptr);
        if (image.count == 0)
            return true;
        T* elements = memory::NewArray<T>(m_Allocator, image.count);
        if (elements == nullptr)
        {
            m_OutOfMemory = true;
            return true;
        }
        count = image.count;
        data = elements;
        ReadImageElements(image, elements, count);
        return true;
    }

    // A fixed-capacity array held in the active resource image: entries beyond the capacity are dropped,
    // entries the image lacks keep the record's defaults. False when no image is active.
    template <class T, size_t N> bool ReadStaticArrayFromImage(T (&data)[N])
    {
        ImageArray image;
        if (!TakeImageArray<T>(image))
            return false;
        const uint32_t kept = image.count < N ? image.count : static_cast<uint32_t>(N);
        ReadImageElements(image, data, kept);
        return true;
    }

    // Reads the count and allocates that many default elements; a count the stream cannot hold (each
    // element of StoredAs taking at least its minimum size), a damaged stream or no memory leaves count 0
    // and null.
    template <class T, class StoredAs = T> T* ReadArrayHead(uint32_t& count)
    {
        if (Failed())
        {
            count = 0;
            return nullptr;
        }
        if (!m_Transfer.ReadAndCheckCount(count, MinimumStoredSize<StoredAs>()))
        {
            count = 0;
            return nullptr;
        }
        if (count == 0)
            return nullptr;
        T* elements = memory::NewArray<T>(m_Allocator, count);
        if (elements == nullptr)
        {
            m_OutOfMemory = true;
            count = 0;
        }
        return elements;
    }

    BinaryReadTransfer& m_Transfer;
    memory::Allocator& m_Allocator;
    bool m_OutOfMemory = false;
    bool m_ImageDamaged = false;
    bool m_CountMismatch = false;
};
} // namespace transfer
} // namespace velarin

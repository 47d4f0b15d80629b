#pragma once
// dynamic_array<T>: the engine's growable array of plain values under one memory label. Its capacity word
// keeps an ownership flag in its top bit: set, the storage is borrowed (a block the array was pointed at, such
// as a resource image's bytes) and is never freed or reallocated by the array; the first change that needs
// more room copies the elements into storage of its own. Appending doubles the capacity (1 from 0).
//
// Only trivially copyable element types: elements move with memcpy and the storage is reallocated in place.

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T> class dynamic_array
{
    static_assert(std::is_trivially_copyable_v<T>, "dynamic_array moves its elements with memcpy");

  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    // The ownership flag: the top bit of the capacity word.
    static constexpr size_t kNotOwnedBit = static_cast<size_t>(1) << (sizeof(size_t) * 8 - 1);
    // Borrowed storage is grown into blocks of this alignment (owned storage keeps the manager's 16).
    static constexpr size_t kCopyAlignment = 4;

    explicit dynamic_array(MemLabelIdentifier label = kMemDynamicArray) : m_Label(label) {}
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = other.m_Capacity = 0;
    }
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            FreeOwned();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = other.m_Capacity = 0;
        }
        return *this;
    }
    ~dynamic_array() { FreeOwned(); }

    MemLabelIdentifier GetLabel() const { return m_Label; }
    void SetLabel(MemLabelIdentifier label) { m_Label = label; }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    void reserve(size_t count)
    {
        if (count > capacity())
            Reallocate(count);
    }
    // Resizing borrowed storage first copies it (the elements that follow are written into storage of our own,
    // never into the borrowed block).
    // Exactly count slots of capacity (no extra room); new elements are value-initialised.
    void resize_exact(size_t count)
    {
        if (count > capacity() || count != capacity() || !owns_data())
            Reallocate(count);
        FillNew(count);
    }
    // New elements are value-initialised; capacity grows to at least count.
    void resize(size_t count)
    {
        if (count > capacity() || !owns_data())
            Reallocate(count);
        FillNew(count);
    }
    void resize(size_t count, const T& value)
    {
        if (count > capacity() || !owns_data())
            Reallocate(count);
        for (size_t i = m_Size; i < count; ++i)
            m_Data[i] = value;
        m_Size = count;
    }
    void push_back(const T& value)
    {
        if (m_Size == capacity())
        {
            const T copy = value; // the value may live in the storage about to move
            Reallocate(capacity() == 0 ? 1 : capacity() * 2);
            m_Data[m_Size++] = copy;
            return;
        }
        m_Data[m_Size++] = value;
    }
    void pop_back() { --m_Size; }
    // Size 0; the storage stays.
    void clear() { m_Size = 0; }
    // Size and capacity 0; owned storage is freed, borrowed storage forgotten.
    void clear_dealloc()
    {
        FreeOwned();
        m_Data = nullptr;
        m_Size = m_Capacity = 0;
    }
    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (count > capacity() || !owns_data())
        {
            dynamic_array fresh(m_Label);
            fresh.Reallocate(count);
            if (count)
                std::memcpy(fresh.m_Data, first, count * sizeof(T));
            fresh.m_Size = count;
            *this = static_cast<dynamic_array&&>(fresh);
            return;
        }
        if (count)
            std::memmove(m_Data, first, count * sizeof(T));
        m_Size = count;
    }
    // Points the array at count elements it does not own (freeing what it owned); they stay where they are
    // until a change needs more room than count.
    void assign_external(T* first, size_t count)
    {
        FreeOwned();
        m_Data = first;
        m_Size = count;
        m_Capacity = count | kNotOwnedBit;
    }

  private:
    void FillNew(size_t count)
    {
        for (size_t i = m_Size; i < count; ++i)
            m_Data[i] = T();
        m_Size = count;
    }
    void Reallocate(size_t newCapacity)
    {
        if (newCapacity < m_Size)
            m_Size = newCapacity; // shrinking: the elements past the new end go
        if (!owns_data())
        {
            // Borrowed storage is never handed to the allocator: copy into a block of our own first.
            T* copy = newCapacity ? static_cast<T*>(AllocateWithLabel(newCapacity * sizeof(T), m_Label, kCopyAlignment,
                                                                      __FILE__, __LINE__))
                                  : nullptr;
            if (m_Size)
                std::memcpy(copy, m_Data, m_Size * sizeof(T));
            m_Data = copy;
        }
        else if (newCapacity == 0)
        {
            FreeOwned();
            m_Data = nullptr;
        }
        else if (m_Data == nullptr)
        {
            m_Data = static_cast<T*>(AllocateWithLabel(newCapacity * sizeof(T), m_Label, 16, __FILE__, __LINE__));
        }
        else
        {
            m_Data = static_cast<T*>(
                ReallocateWithLabel(m_Data, newCapacity * sizeof(T), 16, m_Label, 0, __FILE__, __LINE__));
        }
        m_Capacity = newCapacity;
    }
    void FreeOwned()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemLabelIdentifier m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0; // top bit: the storage is borrowed
};

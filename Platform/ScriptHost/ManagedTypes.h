#pragma once
// The host's own managed types: strings (UTF-16, 32-bit length), one-dimensional arrays, boxed values,
// exception objects and reflection type objects. Their classes belong to the core library
// ("mscorlib.dll", CoreLibrary.cpp).

#include "Platform/ScriptHost/HostClass.h"
#include "Platform/ScriptHost/ScriptHostTypes.h"

#include <cstring>
#include <string>
#include <vector>

namespace scripthost
{
// System.String.
class ManagedString : public ManagedObject
{
  public:
    std::u16string text;
    int32_t GetLength() const { return static_cast<int32_t>(text.size()); }
    const char16_t* GetChars() const { return text.data(); }

    // The culture-aware members of System.String, with the invariant culture (StringCompare.cpp).
    // Negative, 0 or positive; null sorts before every string.
    static int32_t Compare(ManagedString* a, ManagedString* b);
    // A null prefix raises System.ArgumentNullException.
    bool StartsWith(ManagedString* prefix);
    ManagedString* ToLower();
};

// A one-dimensional array ("T[]"): a 32-bit length and the elements stored contiguously.
class ManagedArray : public ManagedObject
{
  public:
    ~ManagedArray() override { ::operator delete(m_Data, std::align_val_t(16)); }
    int32_t GetLength() const { return m_Length; }
    // The elements the storage was made for; the visible length never exceeds it.
    int32_t GetCapacity() const { return m_Capacity; }
    // Shows length elements of the storage (kept, never reallocated); false, changing nothing, when length is
    // negative or above the capacity.
    bool SetVisibleLength(int32_t length)
    {
        if (length < 0 || length > m_Capacity)
            return false;
        m_Length = length;
        return true;
    }
    size_t GetElementSize() const { return m_ElementSize; }
    const HostClass* GetElementClass() const;
    void* GetData() { return m_Data; }
    const void* GetData() const { return m_Data; }
    void* ElementAddress(int32_t index)
    {
        return static_cast<char*>(m_Data) + static_cast<size_t>(index) * m_ElementSize;
    }
    template <class T> T& At(int32_t index) { return *static_cast<T*>(ElementAddress(index)); }
    void TraceExtraReferences(Tracer& tracer) override;

    // Storage for length elements of the element class, zero-filled (done once, by the array creators).
    void AllocateStorage(const HostClass* elementClass, int32_t length);

  private:
    void* m_Data = nullptr;
    int32_t m_Length = 0;
    int32_t m_Capacity = 0;
    size_t m_ElementSize = 0;
};

// An array whose element type is known to C++ (for registered fields and method signatures). Arrays that
// C++ code reaches through this type are made with NewArrayOf<T>, so the object is of this type.
template <class T> class ArrayOf : public ManagedArray
{
  public:
    using ElementType = T;
    T& operator[](int32_t index) { return At<T>(index); }
};

// A boxed value of a value-type class (its bytes follow without header).
class ManagedBox : public ManagedObject
{
  public:
    ~ManagedBox() override { ::operator delete(m_Data, std::align_val_t(16)); }
    void* GetValue() { return m_Data; }
    const void* GetValue() const { return m_Data; }
    template <class T> T Unbox() const
    {
        T value;
        std::memcpy(&value, m_Data, sizeof(T));
        return value;
    }
    void TraceExtraReferences(Tracer& tracer) override;

  private:
    friend ManagedObject* Box(const HostClass* valueClass, const void* value);
    void* m_Data = nullptr;
};

// System.Exception and the exception classes of the core library. Script code and internal calls raise
// them with Raise (ScriptHostExceptions.h).
class Exception : public ManagedObject
{
  public:
    ManagedString* m_Message = nullptr;
    ManagedString* m_StackTrace = nullptr;
    Exception* m_InnerException = nullptr;
};
class SystemException : public Exception
{
};
class NullReferenceException : public SystemException
{
};
class ArgumentException : public SystemException
{
};
class ArgumentNullException : public ArgumentException
{
};
class ArgumentOutOfRangeException : public ArgumentException
{
};
class IndexOutOfRangeException : public SystemException
{
};
class InvalidOperationException : public SystemException
{
};
class InvalidCastException : public SystemException
{
};
class ArithmeticException : public SystemException
{
};
class OverflowException : public ArithmeticException
{
};
class FormatException : public SystemException
{
};
class MissingMethodException : public SystemException
{
};
class NotSupportedException : public SystemException
{
};
class SecurityException : public SystemException
{
};

// System.Type as scripts see it: the reflection object of one class (one per class, kept alive by the host).
class RuntimeType : public ManagedObject
{
  public:
    const HostClass* typeClass = nullptr;
};

// System.Collections.Generic.List`1: a count and a backing array (its second field), of one element class.
class ManagedList : public ManagedObject
{
  public:
    int32_t _size = 0;
    ManagedArray* _items = nullptr;
};
} // namespace scripthost

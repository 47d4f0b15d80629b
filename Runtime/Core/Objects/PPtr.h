#pragma once
// Persistent pointers: references between objects by instance ID, so that a reference can name an object
// that is not loaded yet, survive its target's destruction and be written to a file.
//
//   PPtr<T>            one int32, the target's instance ID (0 = null). Dereferencing finds the live object in
//                      the instance-ID map or has the persistent manager load it.
//   CachedObjectRef<T> one word holding the target's address, or (before first use) its instance ID with
//                      bit 0 set; the first read resolves and stores the address. Instance IDs are even, so
//                      bit 0 is free. The original layout kept this in 32 bits; here the word is
//                      pointer-sized so it can hold a 64-bit address.
//
// Both transfer themselves through the transfer kind's TransferPPtr (serialized type "PPtr<ClassName>",
// children m_FileID and m_PathID). Dereferencing is a main-thread operation; other threads use
// InstanceIDToObjectThreadSafe (Object.h).

#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

// IDs of 0 or below give null (a run-time object that is not in the map no longer exists); positive IDs go
// to the persistent manager, which answers the loaded object, reads it from its file, or gives null.
Object* LoadObjectByInstanceID(int instanceID);

// The resolve that every PPtr<T>::Resolve shares: 0 gives null without touching the map; the map's object;
// else LoadObjectByInstanceID.
Object* ResolveInstanceID(int instanceID);

namespace PPtrDetail
{
template <class T> const char* TypeStringOf()
{
    // Appended in place: GCC 12 misreads the moves of a chain of string additions inlined here as a copy past
    // the string's end (-Warray-bounds).
    static const core::string typeString = []
    {
        core::string text("PPtr<");
        text += T::GetClassStringStatic();
        text += ">";
        return text;
    }();
    return typeString.c_str();
}
} // namespace PPtrDetail

template <class T> class PPtr
{
  public:
    PPtr() = default;
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}
    template <class U> PPtr(const PPtr<U>& other) : m_InstanceID(other.GetInstanceID()) {}

    PPtr& operator=(const T* object)
    {
        m_InstanceID = object != nullptr ? object->GetInstanceID() : 0;
        return *this;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // No class check: T only names the target's type.
    T* Resolve() const { return static_cast<T*>(ResolveInstanceID(m_InstanceID)); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }

    static const char* GetTypeString() { return PPtrDetail::TypeStringOf<T>(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }

  private:
    int32_t m_InstanceID = 0;
};

template <class T> class CachedObjectRef
{
  public:
    CachedObjectRef() = default;
    CachedObjectRef(T* object) : m_Word(reinterpret_cast<uintptr_t>(object)) {}

    CachedObjectRef& operator=(T* object)
    {
        m_Word = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    // Holds the ID unresolved: nothing is looked up or loaded until the first read.
    void SetInstanceID(int instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<intptr_t>(instanceID)) | 1u);
    }

    bool IsResolved() const { return (m_Word & 1u) == 0; }
    bool IsNull() const { return m_Word == 0; }

    // The instance ID without resolving: the stored ID, or the ID of the object the word points to.
    int GetInstanceID() const
    {
        if ((m_Word & 1u) != 0 || m_Word == 0)
            return static_cast<int>(static_cast<intptr_t>(m_Word & ~static_cast<uintptr_t>(1)));
        return reinterpret_cast<const T*>(m_Word)->GetInstanceID();
    }

    // Main thread. Resolves once; a target that cannot be found, or that is of another class (a damaged or
    // hostile file can name any object), leaves the reference null for good.
    T* Get() const
    {
        if ((m_Word & 1u) != 0)
        {
            Object* object = ResolveInstanceID(GetInstanceID());
            if (object != nullptr && !object->IsDerivedFrom<T>())
                object = nullptr;
            m_Word = reinterpret_cast<uintptr_t>(static_cast<T*>(object));
        }
        return reinterpret_cast<T*>(m_Word);
    }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    static const char* GetTypeString() { return PPtrDetail::TypeStringOf<T>(); }

    // Writing sends the instance ID (never the address); reading stores the ID unresolved; remapping stores
    // a changed ID unresolved.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        const int32_t original = GetInstanceID();
        int32_t instanceID = original;
        transfer.TransferPPtr(instanceID);
        if (transfer.IsReading() || (transfer.IsRemapPPtrTransfer() && instanceID != original))
            SetInstanceID(instanceID);
    }

  private:
    mutable uintptr_t m_Word = 0;
};

// A persistent pointer is two 32-bit words in every stream, which bounds the element count of a stored
// array of references before anything is allocated. Everything else is the general traits' (taken from the
// primary template through its second parameter, so later members of the traits reach these types too).
template <class T> struct SerializeTraits<PPtr<T>> : SerializeTraits<PPtr<T>, int>
{
    static constexpr size_t kMinimumSerializedSize = 8;
};

template <class T> struct SerializeTraits<CachedObjectRef<T>> : SerializeTraits<CachedObjectRef<T>, int>
{
    static constexpr size_t kMinimumSerializedSize = 8;
};

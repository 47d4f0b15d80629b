#pragma once
// PPtrRemapTransfer: visits every persistent pointer of an object (its reference-remapping transfer) and
// maps its instance ID through a GenerateIDFunctor; with write-back set the new ID is stored in the pointer,
// otherwise the pointers are only visited. The meta flags of enclosing fields accumulate on a stack, so a
// pointer inside an array marked kStrongPPtrMask is seen as strong.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Serialize/Transfer/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class PPtrRemapTransfer
{
  public:
    PPtrRemapTransfer(int32_t flags, bool writeBack);

    int32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsRemapPPtrTransfer() const { return true; }
    bool NeedsInstanceIDRemapping() const { return false; }
    // Whether the functor's results replace the visited IDs.
    bool IsWritingBack() const { return m_WriteBack != 0; }
    void SetVersion(int) {}
    void Align() {}

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }
    GenerateIDFunctor* GetGenerateIDFunctor() const { return m_Functor; }

    void PushMetaFlag(int32_t flags)
    {
        m_MetaFlags.push_back(flags | m_CurrentMetaFlags);
        m_CurrentMetaFlags = m_MetaFlags.back();
    }
    void PopMetaFlag()
    {
        m_MetaFlags.pop_back();
        m_CurrentMetaFlags = m_MetaFlags.back();
    }
    int32_t GetCurrentMetaFlags() const { return m_CurrentMetaFlags; }

    template <class T> void Transfer(T& data, const char*, int32_t metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kMightContainPPtr)
        {
            if (metaFlags != 0)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags != 0)
                PopMetaFlag();
        }
    }

    template <class T> void TransferBasicData(T&) {}

    template <class Container> void TransferSTLStyleArray(Container& data, int32_t metaFlags = 0)
    {
        using Element = typename Container::value_type;
        if constexpr (SerializeTraits<Element>::kMightContainPPtr)
        {
            for (auto& element : data)
                Transfer(element, "data", metaFlags);
        }
    }

    void TransferTypelessDataHeader(uint32_t, const char* = nullptr, int32_t = 0) {}
    void TransferTypelessData(uint32_t, const void*) {}

    // new ID = functor(instance ID, current meta flags); stored back when write-back is set.
    void TransferPPtr(int32_t& instanceID)
    {
        const int32_t newID = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
            instanceID = newID;
    }

  private:
    int32_t m_Flags;
    GenerateIDFunctor* m_Functor = nullptr;
    core::vector<int32_t, kMemTempAlloc> m_MetaFlags;
    int32_t m_CurrentMetaFlags = 0;
    uint8_t m_WriteBack;
};

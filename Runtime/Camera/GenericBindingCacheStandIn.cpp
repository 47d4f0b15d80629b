/*
 * Keeps an unsorted array of bindings keyed by class ID and kind, searched linearly by both
 * registration and lookup. The cache owns the array but not the bindings, which it never deletes,
 * so a binding must be unregistered before it is destroyed.
 */
#include "Runtime/Camera/GenericBindingCacheStandIn.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/SeamRegistry.h"

namespace
{
const SeamDeclaration kBindingCacheSeam("GenericBindingCacheStandIn", "Camera");
} // namespace

void GenericBindingCacheStandIn::RegisterBinding(int classID, int kind, IAnimationBinding* binding)
{
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].classID != classID || m_Entries[i].kind != kind)
            continue;
        if (binding != nullptr)
        {
            m_Entries[i].binding = binding;
        }
        else
        {
            // The last entry fills the gap, so removal moves no others but changes the order:
            // removing A from A, B, C leaves C, B.
            m_Entries[i] = m_Entries[m_Count - 1];
            --m_Count;
        }
        return;
    }
    if (binding == nullptr)
        return;
    if (m_Count == m_Capacity)
    {
        // Capacity goes 8, 16, 32; the old array is freed only after its entries are copied.
        const int capacity = m_Capacity == 0 ? 8 : m_Capacity * 2;
        Entry* grown = static_cast<Entry*>(ZORVA_MALLOC(kMemAnimation, sizeof(Entry) * capacity));
        for (int i = 0; i < m_Count; ++i)
            grown[i] = m_Entries[i];
        if (m_Entries != nullptr)
            ZORVA_FREE(kMemAnimation, m_Entries);
        m_Entries = grown;
        m_Capacity = capacity;
    }
    m_Entries[m_Count++] = Entry{classID, kind, binding};
}

IAnimationBinding* GenericBindingCacheStandIn::FindBinding(int classID, int kind) const
{
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].classID == classID && m_Entries[i].kind == kind)
            return m_Entries[i].binding;
    return nullptr;
}

void GenericBindingCacheStandIn::Clear()
{
    if (m_Entries != nullptr)
        ZORVA_FREE(kMemAnimation, m_Entries);
    // Reset to the initial state, so the cache can be filled again.
    m_Entries = nullptr;
    m_Count = m_Capacity = 0;
}

GenericBindingCacheStandIn& GetGenericAnimationBindingCache()
{
    static GenericBindingCacheStandIn cache;
    return cache;
}

/*
 * Keeps one aligned heap copy of a linked program per prototype name and lends out pointers to it;
 * a saved name is never replaced, and its copy is freed only with the archive.
 */
#include "Runtime/Graphics/Procedural/SubstanceArchive.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <cstring>

ZORVA_DEFINE_OBJECT_TRANSFERS(SubstanceArchive)

SubstanceArchive::SubstanceArchive(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive()
{
    // Linked records marked cachedBytes point into these blocks, so the archive has to outlive
    // their use of the bytes.
    for (auto& entry : m_LinkedData)
        ZORVA_FREE(kMemSubstance, entry.second);
}

const uint8_t* SubstanceArchive::GetLinkedData(const core::string& prototype) const
{
    const auto found = m_LinkedData.find(prototype);
    return found != m_LinkedData.end() ? found->second : nullptr;
}

bool SubstanceArchive::SaveLinkedData(const core::string& prototype, const uint8_t* bytes, size_t count)
{
    if (HasLinkedData(prototype))
    {
        WarningStringObject("Trying to save linked substance data to a package that already has it", GetInstanceID());
        return false;
    }
    // An empty program still gets a one-byte block, so null from GetLinkedData always means that
    // the name is not cached.
    auto* copy = static_cast<uint8_t*>(ZORVA_MALLOC_ALIGNED(kMemSubstance, count != 0 ? count : 1, 32));
    if (copy == nullptr)
    {
        WarningStringObject("Could not allocate memory for a Substance package linked data", GetInstanceID());
        return false;
    }
    if (count != 0)
        std::memcpy(copy, bytes, count);
    m_LinkedData[prototype] = copy;
    return true;
}

// Compares addresses, not contents.
bool SubstanceArchive::IsCachedLinkedData(const uint8_t* bytes) const
{
    for (const auto& entry : m_LinkedData)
        if (entry.second == bytes)
            return true;
    return false;
}

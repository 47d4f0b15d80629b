/*
 * Looks controls up both ways: a name by tree search, an ID by a scan of the entries that compares
 * no window IDs.
 */
#include "Runtime/IMGUI/NamedControlMap.h"

core::string NamedControlMap::FindNameOfControl(int controlID) const
{
    for (const auto& [name, entry] : m_Entries)
        if (entry.controlID == controlID)
            return name;
    return core::string();
}

const NamedControlMap::Entry* NamedControlMap::Find(const core::string& name) const
{
    const auto found = m_Entries.find(name);
    return found != m_Entries.end() ? &found->second : nullptr;
}

#include "Runtime/Serialize/Remapper.h"

#include "Runtime/Core/Objects/Object.h"

#include <algorithm>

// --- FileIDMap ---------------------------------------------------------------------------------------------

namespace
{
bool PairKeyLess(const std::pair<int32_t, int32_t>& pair, int32_t key)
{
    return pair.first < key;
}
} // namespace

bool FileIDMap::Find(int32_t key, int32_t& value) const
{
    auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key, &PairKeyLess);
    if (found == m_Pairs.end() || found->first != key)
        return false;
    value = found->second;
    return true;
}

void FileIDMap::Set(int32_t key, int32_t value)
{
    auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key, &PairKeyLess);
    if (found != m_Pairs.end() && found->first == key)
        found->second = value;
    else
        m_Pairs.insert(found, std::make_pair(key, value));
}

// --- Remapper ----------------------------------------------------------------------------------------------

Remapper::Remapper()
    : m_Pool(false, "Remapper pool", kPoolBlockSize, kNodePoolBubbleSize, kMemSerialization),
      m_KeyToID(0, SerializedObjectKeyHash(), std::equal_to<SerializedObjectKey>(), KeyToID::allocator_type(&m_Pool)),
      m_IDToKey(0, std::hash<int32_t>(), std::equal_to<int32_t>(), IDToKey::allocator_type(&m_Pool))
{
}

Remapper::~Remapper()
{
    // The maps give their nodes back to the pool before the pool goes.
    m_KeyToID.clear();
    m_IDToKey.clear();
}

int32_t Remapper::GetOrCreateInstanceID(const SerializedObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    if (HasPreallocatedRange() && key.serializedFileIndex == m_RangeFile)
    {
        // Only IDs inside the block: a path ID beyond it (or negative) would name an ID that is, or will be,
        // another object's, and a huge one would overflow. Such a reference reads as null.
        const int64_t id = int64_t(m_RangeBase) + 2 * int64_t(key.pathID);
        return (key.pathID >= 0 && id <= m_RangeEnd) ? static_cast<int32_t>(id) : 0;
    }
    // One lookup whether the key is known or new.
    auto [entry, inserted] = m_KeyToID.try_emplace(key, 0);
    if (!inserted)
        return entry->second;
    m_HighestID += 2;
    entry->second = m_HighestID;
    m_IDToKey.emplace(m_HighestID, key);
    return m_HighestID;
}

bool Remapper::FindKey(int32_t instanceID, SerializedObjectKey& key) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        key.serializedFileIndex = m_RangeFile;
        key.pathID = (instanceID - m_RangeBase) / 2;
        return true;
    }
    auto found = m_IDToKey.find(instanceID);
    if (found != m_IDToKey.end())
    {
        key = found->second;
        return true;
    }
    key = SerializedObjectKey();
    return false;
}

void Remapper::RemoveFile(int32_t fileIndex, core::vector<int32_t>& removedIDs)
{
    core::vector<std::pair<int32_t, int32_t>, kMemTempAlloc> removed; // (path ID, instance ID)
    for (auto i = m_KeyToID.begin(); i != m_KeyToID.end();)
    {
        if (i->first.serializedFileIndex != fileIndex)
        {
            ++i;
            continue;
        }
        removed.emplace_back(i->first.pathID, i->second);
        m_IDToKey.erase(i->second);
        i = m_KeyToID.erase(i);
    }
    std::sort(removed.begin(), removed.end());
    for (const std::pair<int32_t, int32_t>& entry : removed)
        removedIDs.push_back(entry.second);
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    auto found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
        return;
    m_KeyToID.erase(found->second);
    m_IDToKey.erase(found);
}

void Remapper::CollectLoadedInstanceIDs(int32_t fileIndex, core::set<int32_t>& output) const
{
    InstanceIdMapLock lock;
    for (const auto& entry : m_KeyToID)
        if (entry.first.serializedFileIndex == fileIndex && Object::FindInInstanceIDMap(entry.second) != nullptr)
            output.insert(entry.second);
}

void Remapper::SetPreallocatedRange(int32_t base, int32_t end, int32_t fileIndex)
{
    m_RangeBase = base;
    m_RangeEnd = end;
    m_RangeFile = fileIndex;
}

void Remapper::ClearPreallocatedRange()
{
    m_RangeBase = 0;
    m_RangeEnd = 0;
    m_RangeFile = -1;
}

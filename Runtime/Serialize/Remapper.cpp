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

Remapper::Remapper() = default;

Remapper::~Remapper() = default;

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
    auto [id, inserted] = m_KeyToID.FindOrAdd(WordOf(key));
    if (!inserted)
        return *id;
    m_HighestID += 2;
    *id = m_HighestID;
    *m_IDToKey.FindOrAdd(WordOf(m_HighestID)).first = key;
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
    if (const SerializedObjectKey* found = m_IDToKey.Find(WordOf(instanceID)))
    {
        key = *found;
        return true;
    }
    key = SerializedObjectKey();
    return false;
}

void Remapper::RemoveFile(int32_t fileIndex, core::vector<int32_t>& removedIDs)
{
    core::vector<std::pair<int32_t, int32_t>, kMemTempAlloc> removed; // (path ID, instance ID)
    m_KeyToID.ForEach(
        [&](uint64_t word, int32_t instanceID)
        {
            const SerializedObjectKey key = KeyOf(word);
            if (key.serializedFileIndex == fileIndex)
                removed.emplace_back(key.pathID, instanceID);
        });
    std::sort(removed.begin(), removed.end());
    for (const std::pair<int32_t, int32_t>& entry : removed)
    {
        m_KeyToID.Remove(WordOf(SerializedObjectKey{fileIndex, entry.first}));
        m_IDToKey.Remove(WordOf(entry.second));
        removedIDs.push_back(entry.second);
    }
}

void Remapper::RemoveInstanceID(int32_t instanceID)
{
    const SerializedObjectKey* found = m_IDToKey.Find(WordOf(instanceID));
    if (found == nullptr)
        return;
    m_KeyToID.Remove(WordOf(*found));
    m_IDToKey.Remove(WordOf(instanceID));
}

void Remapper::CollectLoadedInstanceIDs(int32_t fileIndex, core::set<int32_t>& output) const
{
    InstanceIdMapLock lock;
    m_KeyToID.ForEach(
        [&](uint64_t word, int32_t instanceID)
        {
            if (KeyOf(word).serializedFileIndex == fileIndex && Object::FindInInstanceIDMap(instanceID) != nullptr)
                output.insert(instanceID);
        });
}

void Remapper::Reserve(size_t count)
{
    m_KeyToID.Reserve(count);
    m_IDToKey.Reserve(count);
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

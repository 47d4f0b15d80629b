#pragma once
// A dictionary for caches that are only ever added to and are read from any thread: reads and enumeration
// take the shared lock, adds the exclusive one. An add of a key that is present keeps the first value, so of
// two threads that built the same entry the first one's stays. Enumeration follows the order of adding.

#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key, class Value, class Hash = std::hash<Key>> class SafeDictionary
{
  public:
    bool TryGetValue(const Key& key, Value& value) const
    {
        std::shared_lock lock(m_Lock);
        const auto found = m_Index.find(key);
        if (found == m_Index.end())
            return false;
        value = m_Entries[found->second].second;
        return true;
    }

    // Adds the entry unless the key is present; true when it was added.
    bool Add(const Key& key, Value value)
    {
        std::unique_lock lock(m_Lock);
        if (m_Index.count(key) != 0)
            return false;
        m_Index.emplace(key, m_Entries.size());
        m_Entries.emplace_back(key, std::move(value));
        return true;
    }

    // Calls visit for every entry in the order of adding, under the shared lock (visit must not add).
    void ForEach(const std::function<void(const Key&, const Value&)>& visit) const
    {
        std::shared_lock lock(m_Lock);
        for (const auto& [key, value] : m_Entries)
            visit(key, value);
    }

    size_t Count() const
    {
        std::shared_lock lock(m_Lock);
        return m_Entries.size();
    }

  private:
    mutable std::shared_mutex m_Lock;
    std::vector<std::pair<Key, Value>> m_Entries;
    std::unordered_map<Key, size_t, Hash> m_Index;
};

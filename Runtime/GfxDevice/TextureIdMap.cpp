/*
 * Maps texture identifiers to GL names in an open-addressed table and keeps the memory records of
 * those textures. Set first reserves room, which may rehash the buckets, then probes for the
 * identifier, so an iterator taken before a Set may no longer point into the table. Whatever
 * changes an entry also moves the version on.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Memory/MemoryManager.h"

TextureIdMap::TextureIdMap()
{
    m_Buckets.resize(kMinBuckets);
}

void TextureIdMap::ReserveForInsert(size_t n)
{
    // More than half full (deleted buckets count: they lengthen probes like occupied ones) means growing.
    size_t needed = m_Size + m_Deleted + n;
    // With 32 buckets, 16 used ones are accepted and a 17th leads to a rehash.
    if (needed * 2 <= m_Buckets.size())
        return;
    size_t buckets = m_Buckets.size();
    // Deleted buckets are left out here because the rehash drops them: 10 live, 6 deleted and 1
    // new entry rehash at 32 buckets, while 16 live and 1 new go to 64.
    while ((m_Size + n) * 2 > buckets)
        buckets *= 2;
    Rehash(buckets);
}

std::pair<TextureIdMap::iterator, bool> TextureIdMap::InsertNoResize(TextureID id, uint32_t glName)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return {End(), false};
    Entry* firstDeleted = nullptr;
    for (size_t i = Hash(id) & Mask(), probes = 0; probes < m_Buckets.size(); i = (i + 1) & Mask(), ++probes)
    {
        Entry& entry = m_Buckets[i];
        if (entry.key == id)
            return {&entry, false};
        if (entry.key == kDeletedKey)
        {
            // The first deleted bucket is only remembered, since the identifier may still sit
            // further along the probe run; taking it at once could store the identifier twice.
            if (firstDeleted == nullptr)
                firstDeleted = &entry;
            continue;
        }
        if (entry.key == kEmptyKey)
        {
            Entry* target = firstDeleted != nullptr ? firstDeleted : &entry;
            if (target == firstDeleted)
                --m_Deleted;
            target->key = id;
            target->glName = glName;
            ++m_Size;
            NoteChanged();
            return {target, true};
        }
    }
    // Every bucket probed without an empty one: only deleted buckets can take it.
    if (firstDeleted != nullptr)
    {
        --m_Deleted;
        firstDeleted->key = id;
        firstDeleted->glName = glName;
        ++m_Size;
        NoteChanged();
        return {firstDeleted, true};
    }
    return {End(), false};
}

bool TextureIdMap::Erase(TextureID id)
{
    iterator it = Find(id);
    if (it == End())
        return false;
    // The bucket must not become empty: Find stops at an empty bucket and would miss entries that
    // had probed past this one.
    it->key = kDeletedKey;
    it->glName = 0;
    --m_Size;
    ++m_Deleted;
    NoteChanged();
    return true;
}

void TextureIdMap::Set(TextureID id, uint32_t glName)
{
    if (id == kEmptyKey || id == kDeletedKey)
        return;
    ReserveForInsert(1);
    std::pair<iterator, bool> result = InsertNoResize(id, glName);
    // Storing the name already held does not count as a change here, so cached lookups can stay
    // valid.
    if (!result.second && result.first != End() && result.first->glName != glName)
    {
        result.first->glName = glName;
        NoteChanged();
    }
}

void TextureIdMap::Rehash(size_t bucketCount)
{
    core::vector<Entry, kMemGfxDevice> old;
    old.swap(m_Buckets);
    m_Buckets.resize(bucketCount);
    m_Size = 0;
    m_Deleted = 0;
    // Positions depend on the mask, so each live entry is probed afresh; the counters were zeroed
    // because InsertNoResize counts them up again.
    for (const Entry& entry : old)
        if (entry.key != kEmptyKey && entry.key != kDeletedKey)
            InsertNoResize(entry.key, entry.glName);
}

TextureIdMap& GetTextureIdMap()
{
    static TextureIdMap s_Map;
    return s_Map;
}

uint32_t GetOrCreateGLTextureName(TextureID texture)
{
    TextureIdMap& map = GetTextureIdMap();
    uint32_t name = map.FindName(texture);
    // A stored name of 0 is treated like an absent one, and Set then overwrites it.
    if (name == 0 && texture != 0)
    {
        GetGL().glGenTextures(1, &name);
        map.Set(texture, name);
    }
    return name;
}

namespace
{
const void* TrackedTextureKey(TextureID texture)
{
    // Passing through uint32_t prevents sign extension: identifier -3 becomes key 0xFFFFFFFD on
    // 64-bit targets too.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<uint32_t>(texture)));
}
} // namespace

void BookTextureMemory(TextureID texture, int bytes)
{
    // The old record goes first so that a texture booked again is not counted twice; a negative
    // size is booked as 0.
    UnregisterExternalAllocation(TrackedTextureKey(texture));
    RegisterExternalAllocation(TrackedTextureKey(texture), static_cast<size_t>(bytes > 0 ? bytes : 0), nullptr,
                               __FILE__, __LINE__);
}

void ForgetTextureMemory(TextureID texture)
{
    UnregisterExternalAllocation(TrackedTextureKey(texture));
}

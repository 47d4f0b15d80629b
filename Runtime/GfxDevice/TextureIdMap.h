#pragma once
// TextureIdMap: the one process-wide map from engine texture identifier to GL texture name, shared by both
// OpenGL ES devices (GL names never leave the device). Open addressing with linear probing: the identifier
// -1 marks an empty bucket and -2 a deleted one, so neither can be stored; the bucket count is a power of
// two from 32 and doubles whenever an insert would leave the table more than half full.
//
// Main thread only, like every device operation.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class TextureIdMap
{
  public:
    static constexpr TextureID kEmptyKey = -1;
    static constexpr TextureID kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;

    struct Entry
    {
        TextureID key = kEmptyKey;
        uint32_t glName = 0;
    };

    // Iterators point at an occupied bucket, or are End(). A caller that writes a name through an iterator
    // calls NoteChanged afterwards.
    using iterator = Entry*;

    TextureIdMap();

    // The entry of the identifier, End() when it is absent (the two reserved keys are always absent). Inline:
    // the device looks a texture up on every bind that changes a unit's texture.
    iterator Find(TextureID id)
    {
        if (id == kEmptyKey || id == kDeletedKey)
            return End();
        for (size_t i = Hash(id) & Mask(), probes = 0; probes < m_Buckets.size(); i = (i + 1) & Mask(), ++probes)
        {
            Entry& entry = m_Buckets[i];
            if (entry.key == id)
                return &entry;
            if (entry.key == kEmptyKey)
                return End();
        }
        return End();
    }
    iterator End() { return nullptr; }

    // Grows the table so that n more entries fit without growing again.
    void ReserveForInsert(size_t n);
    // Inserts (id, glName) unless the identifier is present; an existing entry is left unchanged (the
    // caller overwrites the found entry's name). Reserve first: the table is not grown here. The reserved
    // keys are refused: (End(), false).
    std::pair<iterator, bool> InsertNoResize(TextureID id, uint32_t glName);
    // Removes the identifier's entry; true when there was one.
    bool Erase(TextureID id);

    size_t Size() const { return m_Size; }
    // Changes whenever an identifier's name may have changed (insert, overwrite, erase); never 0. A name
    // found under a version stays the name of its identifier while the version is unchanged.
    uint32_t GetVersion() const { return m_Version; }
    void NoteChanged() { m_Version = m_Version == UINT32_MAX ? 1 : m_Version + 1; }
    size_t BucketCount() const { return m_Buckets.size(); }

    // Convenience for the device: the GL name, 0 when absent; insert-or-overwrite.
    uint32_t FindName(TextureID id)
    {
        iterator it = Find(id);
        return it != End() ? it->glName : 0;
    }
    void Set(TextureID id, uint32_t glName);

  private:
    void Rehash(size_t bucketCount);
    size_t Mask() const { return m_Buckets.size() - 1; }
    static size_t Hash(TextureID id) { return static_cast<size_t>(static_cast<uint32_t>(id) * 2654435761u); }

    core::vector<Entry, kMemGfxDevice> m_Buckets;
    size_t m_Size = 0; // occupied buckets
    uint32_t m_Version = 1;
    size_t m_Deleted = 0; // buckets holding the deleted key
};

// The process-wide map.
TextureIdMap& GetTextureIdMap();
// The texture's GL name; when it has none (or 0), one GL texture name is generated and stored under the
// identifier. Identifier 0 gives 0.
uint32_t GetOrCreateGLTextureName(TextureID texture);

// GPU memory of textures in the tracked-allocation registry, keyed by texture identifier: Book replaces the
// texture's record with one of the given bytes, Forget removes it.
void BookTextureMemory(TextureID texture, int bytes);
void ForgetTextureMemory(TextureID texture);

/*
 * Wraps GL buffer objects and recycles them through a pool that sorts free buffers by kind and
 * size. A buffer leaves the pool through Acquire, is filled and drawn by its user, and comes back
 * through Release, either straight to the free maps or by way of the pending list. The pool's
 * frame counter ties both classes together: buffers stamp their use with it, and AdvanceFrame
 * compares those stamps to decide what may be reused or deleted. The buffer class has no
 * destructor of its own, so its GL name must be deleted or forgotten before the object is
 * destroyed.
 */
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>

namespace
{
// GL buffers are not engine memory; the accounting keys vertex and index buffers by their GL name with this
// kind in the top nibble (uniform buffers of the constant-buffer cache use 0xB).
constexpr uint32_t kTrackedKindDataBuffer = 0xC0000000u;

// GL name 5 becomes the key 0xC0000005. The value is an identifier and is not to be dereferenced.
// Names have to stay below 0x10000000, or they would change the kind nibble.
const void* TrackedKey(uint32_t glName)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(glName | kTrackedKindDataBuffer));
}

struct KindBinding
{
    GLenum target;
    GLenum usage;
};

// Indexed by DataBufferKind, so the rows must stay in the order of that enum.
constexpr KindBinding kKindBindings[kDataBufferKindCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STREAM_COPY},
    {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

// Frames between collections, and the age (in frames, with the size bias) from which a free buffer goes.
constexpr uint32_t kCollectEveryFrames = 10;
// Age plus size bias has to reach this. A 6,000-byte buffer has a bias of 1 and goes at age 58;
// from 300,000 bytes on the bias is capped at 50, so age 9 is enough. The actual deletion waits
// for the next collecting frame.
constexpr float kCollectAge = 59.0f;
constexpr float kSizeBiasPerByte = 1.0f / 6000.0f;
constexpr float kMaxSizeBias = 50.0f;
// Frames during which a drawn buffer may still be read by the GPU.
constexpr uint32_t kFramesInFlight = 2;
} // namespace

// ---- DataBufferGLES30 --------------------------------------------------------------------------------------

DataBufferGLES30::DataBufferGLES30(DataBufferPool& pool, int size, int kind) : m_Pool(&pool), m_Size(size), m_Kind(kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        m_Target = kKindBindings[kind].target;
        m_Usage = kKindBindings[kind].usage;
    }
    else
    {
        PrintConsoleLine("ERROR: Invalid DataBufferGLES30 binding: %d", kind);
        m_Target = GL_COPY_WRITE_BUFFER;
        PrintConsoleLine("ERROR: Invalid DataBufferGLES30 usage: %d", kind);
        m_Usage = GL_DYNAMIC_DRAW;
    }
    GetGL().glGenBuffers(1, &m_GLName);
}

void DataBufferGLES30::Bind() const
{
    GetGL().glBindBuffer(m_Target, m_GLName);
}

void DataBufferGLES30::Unbind() const
{
    GetGL().glBindBuffer(m_Target, 0);
}

void DataBufferGLES30::SetData(int length, const void* data)
{
    Bind();
    GetGL().glBufferData(m_Target, length, data, m_Usage);
    Unbind();
    m_Size = length;
    m_StorageFrame = m_Pool->GetFrame();
    m_HasStorage = true;
    const void* key = TrackedKey(m_GLName);
    // The old entry goes first because the key stays the same when a buffer is specified again
    // with another length.
    UnregisterExternalAllocation(key);
    RegisterExternalAllocation(key, static_cast<size_t>(std::max(length, 0)), this, __FILE__, __LINE__);
}

void DataBufferGLES30::EnsureStorage(int length)
{
    // Growing discards the old contents, since the new storage is specified with null data. A
    // buffer that is already larger keeps its storage and size.
    if (!m_HasStorage || m_Size < length)
        SetData(length, nullptr);
}

void DataBufferGLES30::UpdateRange(int offset, int length, const void* data)
{
    if (!m_HasStorage)
    {
        // When the range covers the whole buffer, one upload both creates and fills the storage,
        // instead of an empty allocation followed by a copy.
        if (offset == 0 && length == m_Size)
        {
            SetData(length, data);
            return;
        }
        SetData(m_Size, nullptr);
    }
    Bind();
    GetGL().glBufferSubData(m_Target, offset, length, data);
    Unbind();
    m_WriteFrame = m_Pool->GetFrame();
}

void* DataBufferGLES30::MapRange(int offset, int length, uint32_t accessBits)
{
    if (!m_HasStorage)
        SetData(m_Size, nullptr);
    Bind();
    void* address = GetGL().glMapBufferRange(m_Target, offset, length, accessBits);
    Unbind();
    return address;
}

void DataBufferGLES30::FlushRange(int offset, int length)
{
    Bind();
    GetGL().glFlushMappedBufferRange(m_Target, offset, length);
    Unbind();
}

void DataBufferGLES30::Unmap()
{
    Bind();
    GetGL().glUnmapBuffer(m_Target);
    Unbind();
    m_WriteFrame = m_Pool->GetFrame();
}

void DataBufferGLES30::MarkWritten()
{
    m_WriteFrame = m_Pool->GetFrame();
}

void DataBufferGLES30::MarkUsed()
{
    m_UseFrame = m_Pool->GetFrame();
}

bool DataBufferGLES30::IsInFlight() const
{
    // A buffer drawn in frame 7 is in flight during frames 7 and 8 and becomes reusable in frame
    // 9. The unsigned subtraction stays correct when the frame counter wraps.
    return m_Pool->GetFrame() - m_UseFrame < kFramesInFlight;
}

void DataBufferGLES30::DeleteGLBuffer()
{
    if (m_GLName == 0)
        return;
    UnregisterExternalAllocation(TrackedKey(m_GLName));
    GetGL().glDeleteBuffers(1, &m_GLName);
    m_GLName = 0;
}

void DataBufferGLES30::ForgetGLBuffer()
{
    if (m_GLName != 0 && m_HasStorage)
        UnregisterExternalAllocation(TrackedKey(m_GLName));
    m_GLName = 0;
}

// ---- DataBufferPool ----------------------------------------------------------------------------------------

DataBufferPool& DataBufferPool::Get()
{
    static DataBufferPool* s_Pool = new DataBufferPool();
    return *s_Pool;
}

size_t DataBufferPool::GetFreeCount(int kind) const
{
    return kind >= 0 && kind < kDataBufferKindCount ? m_Free[kind].size() : 0;
}

DataBufferGLES30* DataBufferPool::Acquire(int size, int kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        auto& free = m_Free[kind];
        // Finds the smallest free size that is not below the request. A request for 1,000 bytes
        // accepts 1,000 to 1,999. The comparison is done in 64 bits because doubling a size of
        // 2^30 or more would overflow int. For a request of 0 the limit is 0 as well, so a new
        // buffer is made.
        const auto found = free.lower_bound(size);
        // A buffer of twice the request or more stays for a request that needs it.
        if (found != free.end() && static_cast<int64_t>(found->first) < 2 * static_cast<int64_t>(size))
        {
            DataBufferGLES30* buffer = found->second;
            // Extracting rather than erasing keeps the map node for InsertFree. The buffer keeps
            // its old size and contents, so the user may get more bytes than requested and must
            // not expect them cleared.
            m_SpareNodes.push_back(free.extract(found));
            return buffer;
        }
    }
    return new DataBufferGLES30(*this, size, kind);
}

void DataBufferPool::InsertFree(DataBufferGLES30* buffer)
{
    const int kind = buffer->GetKind();
    if (kind < 0 || kind >= kDataBufferKindCount)
    {
        // Only a defensive constructor path makes such a buffer; nothing could hand it out again.
        buffer->DeleteGLBuffer();
        delete buffer;
        return;
    }
    if (m_SpareNodes.empty())
    {
        m_Free[kind].emplace(buffer->GetSize(), buffer);
        return;
    }
    FreeMap::node_type node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    // The size is read again here because SetData may have changed it since the buffer left the
    // map. A key can be changed only while its node is outside the map.
    node.key() = buffer->GetSize();
    node.mapped() = buffer;
    // Inserted after the existing equal keys, like emplace.
    m_Free[kind].insert(std::move(node));
}

void DataBufferPool::Release(DataBufferGLES30* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->IsInFlight())
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void DataBufferPool::AdvanceFrame()
{
    // Counting up first lets buffers whose last use is now two frames old leave the pending list
    // in this same call.
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES30* buffer = m_Pending[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // Swap removal: the last entry takes this place and is examined next.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        InsertFree(buffer);
    }
    if (m_Frame % kCollectEveryFrames == 0)
        CollectGarbage();
}

void DataBufferPool::CollectGarbage()
{
    for (auto& free : m_Free)
    {
        for (auto it = free.begin(); it != free.end();)
        {
            DataBufferGLES30* buffer = it->second;
            // The age runs from the last draw that was marked, not from the release.
            const float age = static_cast<float>(m_Frame - buffer->GetUseFrame());
            const float bias = std::min(static_cast<float>(buffer->GetSize()) * kSizeBiasPerByte, kMaxSizeBias);
            if (age + bias >= kCollectAge)
            {
                // erase returns the following entry, which keeps the loop valid while entries are
                // removed.
                it = free.erase(it);
                buffer->DeleteGLBuffer();
                delete buffer;
            }
            else
                ++it;
        }
    }
}

void DataBufferPool::DropAll()
{
    for (DataBufferGLES30* buffer : m_Pending)
    {
        // The name is forgotten before the delete so that no GL call is made and the accounting
        // entry does not outlive the object.
        buffer->ForgetGLBuffer();
        delete buffer;
    }
    m_Pending.clear();
    for (auto& free : m_Free)
    {
        for (auto& entry : free)
        {
            entry.second->ForgetGLBuffer();
            delete entry.second;
        }
        free.clear();
    }
}

/*
 * Keeps uniform-block bytes on the CPU and sends them to GL late, so that many small writes cost
 * one upload. A block is made by FindOrCreate, addressed through the index from FindIndex, changed
 * by SetValue, and sent and bound by Upload, which has to run before the draw that reads it.
 * m_Keys and m_Buffers are parallel lists that grow and empty together, and m_BoundAt shadows the
 * indexed GL bindings to skip repeated binds.
 */
#include "Runtime/GfxDevice/GLES/GlesConstantBuffers.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"

#include <cstring>

namespace
{
// GL buffers are not engine memory; the accounting keys them by their GL name tagged with the kind.
const void* TrackedKey(uint32_t glBuffer)
{
    // GL name 5 becomes 0xB0000005; registering and unregistering must build the same key.
    return reinterpret_cast<const void*>(
        static_cast<uintptr_t>(glBuffer | GlesConstantBuffers::kTrackedKindUniformBuffer));
}
} // namespace

void UseProgramCached(GlesProgramBinding& state, uint32_t program)
{
    if (state.currentProgram == static_cast<int32_t>(program))
        return;
    GetGL().glUseProgram(program);
    state.currentProgram = static_cast<int32_t>(program);
}

GlesConstantBuffers::~GlesConstantBuffers()
{
    Clear();
}

uint32_t GlesConstantBuffers::FindOrCreate(int nameId, int size)
{
    const uint32_t key = MakeKey(nameId, size);
    for (uint32_t existing : m_Keys)
        if (existing == key)
            return key;

    Buffer buffer;
    const size_t bytes = static_cast<size_t>(size);
    buffer.data = static_cast<uint8_t*>(AllocateWithLabel(bytes > 0 ? bytes : 1, kMemGfxDevice, 16, "", 0));
    std::memset(buffer.data, 0, bytes > 0 ? bytes : 1);
    const GLDispatchTable& gl = GetGL();
    gl.glGenBuffers(1, &buffer.glBuffer);
    gl.glBindBuffer(GL_UNIFORM_BUFFER, buffer.glBuffer);
    gl.glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_DYNAMIC_DRAW);
    RegisterExternalAllocation(TrackedKey(buffer.glBuffer), bytes, nullptr, "", 0);
    buffer.bindIndex = -1;
    // Forces the first upload: writing zeros into the zeroed copy counts as no change, yet the GL
    // storage has no defined contents so far.
    buffer.dirty = 1;
    m_Buffers.push_back(buffer);
    m_Keys.push_back(key);
    return key;
}

int GlesConstantBuffers::FindIndex(int nameId, int size, int bindingPoint)
{
    const uint32_t key = MakeKey(nameId, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i] != key)
            continue;
        if (bindingPoint >= 0)
            m_Buffers[i].bindIndex = static_cast<int16_t>(bindingPoint);
        return static_cast<int>(i);
    }
    return -1;
}

void GlesConstantBuffers::ResetBindings()
{
    // Only the requested points are dropped; m_BoundAt stays, since the GL bindings have not
    // changed.
    for (Buffer& buffer : m_Buffers)
        buffer.bindIndex = -1;
}

void GlesConstantBuffers::SetValue(int index, int byteOffset, const void* data, int byteSize)
{
    // Nothing is range-checked: the index must come from FindIndex and the bytes must lie inside
    // the block.
    Buffer& buffer = m_Buffers[static_cast<size_t>(index)];
    uint8_t* target = buffer.data + byteOffset;
    if (byteSize == 4)
    {
        // Compared as bits, so 0.0f against -0.0f is a change; memcpy copes with unaligned
        // addresses.
        uint32_t value;
        std::memcpy(&value, data, 4);
        uint32_t stored;
        std::memcpy(&stored, target, 4);
        if (value != stored)
        {
            std::memcpy(target, &value, 4);
            buffer.dirty = 1;
        }
        return;
    }
    if (std::memcmp(target, data, static_cast<size_t>(byteSize)) != 0)
    {
        std::memcpy(target, data, static_cast<size_t>(byteSize));
        buffer.dirty = 1;
    }
}

void GlesConstantBuffers::Upload()
{
    const GLDispatchTable& gl = GetGL();
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& buffer = m_Buffers[i];
        if (buffer.dirty)
        {
            gl.glBindBuffer(GL_UNIFORM_BUFFER, buffer.glBuffer);
            // The size comes back out of the key: name 3 with 64 bytes gives 0x00400003, and
            // shifting by 16 yields 64.
            gl.glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(m_Keys[i] >> 16), buffer.data, GL_DYNAMIC_DRAW);
        }
        // When two blocks ask for one point, the later in the list ends up bound.
        if (buffer.bindIndex >= 0 && buffer.bindIndex < kBindingPoints &&
            m_BoundAt[buffer.bindIndex] != buffer.glBuffer)
        {
            const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
            if (ext.glBindBufferBase != nullptr)
                ext.glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(buffer.bindIndex), buffer.glBuffer);
            m_BoundAt[buffer.bindIndex] = buffer.glBuffer;
        }
        buffer.dirty = 0;
    }
}

void GlesConstantBuffers::Clear()
{
    // GL may hand out a deleted name again; a stale entry would then match the new buffer and skip
    // its bind.
    for (uint32_t& bound : m_BoundAt)
        bound = 0;
    for (Buffer& buffer : m_Buffers)
    {
        FreeWithLabel(buffer.data, kMemGfxDevice);
        if (buffer.glBuffer != 0)
        {
            UnregisterExternalAllocation(TrackedKey(buffer.glBuffer));
            // At shut-down the GL may already be gone: the name is only forgotten then.
            if (GetGL().glDeleteBuffers != nullptr)
                GetGL().glDeleteBuffers(1, &buffer.glBuffer);
        }
    }
    m_Buffers.clear();
    m_Keys.clear();
}

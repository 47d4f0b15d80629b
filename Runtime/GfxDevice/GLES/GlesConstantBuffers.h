#pragma once
// GlesConstantBuffers: CPU copies of uniform-block contents with one GL uniform buffer each, uploaded only
// when their bytes changed. One per device; the OpenGL ES 3.0 device fills it (uniform blocks do not exist
// on OpenGL ES 2.0, whose device keeps an empty one). Also the program-binding shadow both devices share.

#include "Runtime/Core/Containers/CoreContainers.h"

#include <cstddef>
#include <cstdint>

// The GL program in use as the device last set it; -1 = unknown (after every state invalidation).
struct GlesProgramBinding
{
    int32_t currentProgram = -1;
    void Invalidate() { currentProgram = -1; }
};

// glUseProgram (program) unless it is the recorded one; records it. GL errors are not checked.
void UseProgramCached(GlesProgramBinding& state, uint32_t program);

class GlesConstantBuffers
{
  public:
    static constexpr int kBindingPoints = 16;
    // GL buffer names are booked in the memory accounting with this kind in their top nibble.
    static constexpr uint32_t kTrackedKindUniformBuffer = 0xB0000000u;

    struct Buffer
    {
        uint8_t* data = nullptr; // CPU copy of the block, zero-filled at creation
        uint32_t glBuffer = 0;
        int16_t bindIndex = -1; // uniform-block binding point, -1 = not bound
        uint8_t dirty = 0;
    };

    GlesConstantBuffers() = default;
    ~GlesConstantBuffers();
    GlesConstantBuffers(const GlesConstantBuffers&) = delete;
    GlesConstantBuffers& operator=(const GlesConstantBuffers&) = delete;

    // Key of a block: name id in the low 16 bits, size in bytes in the high 16.
    static uint32_t MakeKey(int nameId, int size)
    {
        return (static_cast<uint32_t>(nameId) & 0xFFFFu) | (static_cast<uint32_t>(size) << 16);
    }

    // The key of (nameId, size); a new block gets a zeroed CPU copy and a GL buffer of that size.
    uint32_t FindOrCreate(int nameId, int size);
    // Index of the block, or -1; when found and bindingPoint >= 0 the block's binding point becomes it.
    int FindIndex(int nameId, int size, int bindingPoint);
    void ResetBindings();
    // Writes bytes into block index's copy at byteOffset; the block turns dirty only when they changed.
    void SetValue(int index, int byteOffset, const void* data, int byteSize);
    // Re-specifies every dirty block whole and binds blocks whose binding point holds another buffer.
    void Upload();
    // Frees every copy and GL buffer, forgets the bindings.
    void Clear();

    int GetCount() const { return static_cast<int>(m_Buffers.size()); }
    const Buffer& GetBuffer(int index) const { return m_Buffers[static_cast<size_t>(index)]; }
    uint32_t GetKey(int index) const { return m_Keys[static_cast<size_t>(index)]; }
    uint32_t GetBoundAt(int bindingPoint) const { return m_BoundAt[bindingPoint]; }

  private:
    core::vector<uint32_t, kMemGfxDevice> m_Keys;
    core::vector<Buffer, kMemGfxDevice> m_Buffers;
    uint32_t m_BoundAt[kBindingPoints] = {};
};

#pragma once
// MemoryStream: the engine's memory stream under the kit's stream interface, for cooked meshes. A stream
// made over outside data reads that data and never stores into it (growing it would free memory it does not
// own); a stream made without data owns its buffer, allocated 16-byte aligned under the physics label, and
// grows by 4096 bytes (by twice the stored size when that is larger) whenever a store does not fit.

#include "Platform/Physics3D/PhysicsKit.h"

#include <cstddef>
#include <cstdint>

class MemoryStream : public physkit::Stream
{
  public:
    // With data: reads from it (not owned, capacity = length). Without: an owned buffer of length bytes.
    MemoryStream(const void* data, size_t length);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Past the stored bytes (the capacity, for outside data) nothing is copied, the position stays and the
    // answer is false.
    bool ReadBuffer(void* destination, size_t size) override;
    // Appends; ignored on a stream over outside data.
    void StoreBuffer(const void* source, size_t size) override;

    const uint8_t* GetData() const { return m_Buffer; }
    size_t GetSize() const { return m_Size; }
    size_t GetCapacity() const { return m_Capacity; }
    size_t GetPosition() const { return m_Position; }
    bool OwnsBuffer() const { return m_OwnsBuffer; }
    // Back to the start, for reading what was stored.
    void Rewind() { m_Position = 0; }

  private:
    bool m_OwnsBuffer = false;
    size_t m_Position = 0;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    uint8_t* m_Buffer = nullptr;
};

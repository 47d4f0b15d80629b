#pragma once
// PixelBuffer: an image in memory, 32-bit BGRA pixels (4 bytes each, rows top first, no row padding), shared
// by reference between the media source, sample buffers and the texture cache. Pixels are reached between
// Lock and Unlock. A buffer may hold fewer bytes than its size asks for (a source that delivered a short
// frame) or none at all; readers check GetDataSize before touching the pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace media
{
// Result codes of the media layer (0 is success).
enum MediaResult : int32_t
{
    kMediaSuccess = 0,
    kMediaInvalidArgument = -6661,
    kMediaAllocationFailed = -6662,
    kMediaInvalidPixelFormat = -6680,
    kMediaPixelBufferNotGLCompatible = -6683,
};

// "BGRA": the only pixel format of this layer.
constexpr uint32_t kPixelFormatBGRA = 0x42475241;

// What a buffer is created with: the pixel format, the size and whether GL may share it (GL compatibility
// together with a surface-properties dictionary, even an empty one).
struct PixelBufferAttributes
{
    uint32_t pixelFormat = kPixelFormatBGRA;
    uint32_t width = 0;
    uint32_t height = 0;
    bool openGLESCompatibility = false;
    bool hasSurfaceProperties = false;
};

class PixelBuffer
{
  public:
    // A zero-filled buffer of the attributes' size; null with the result for another pixel format, an empty
    // size or one too large to allocate.
    static std::shared_ptr<PixelBuffer> Create(const PixelBufferAttributes& attributes, int32_t* outResult = nullptr);
    // A buffer over the given bytes (which may be fewer than the size asks for, or none).
    static std::shared_ptr<PixelBuffer> WithBytes(uint32_t width, uint32_t height, std::vector<uint8_t> bytes,
                                                  bool shareableWithGL = true);

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    uint32_t GetPixelFormat() const { return kPixelFormatBGRA; }
    size_t GetBytesPerRow() const { return static_cast<size_t>(m_Width) * 4; }
    bool IsShareableWithGL() const { return m_ShareableWithGL; }

    // Locking nests; the pixels are there (null when the buffer holds none) while a lock is held.
    void Lock() { ++m_LockCount; }
    void Unlock();
    bool IsLocked() const { return m_LockCount > 0; }
    uint8_t* GetBaseAddress();
    const uint8_t* GetBaseAddress() const;
    size_t GetDataSize() const { return m_Bytes.size(); }
    // Whether the bytes cover width x height BGRA pixels (false for a buffer whose size overflows).
    bool HoldsPixels(uint32_t width, uint32_t height) const;

  private:
    PixelBuffer(uint32_t width, uint32_t height, std::vector<uint8_t> bytes, bool shareableWithGL);

    uint32_t m_Width;
    uint32_t m_Height;
    std::vector<uint8_t> m_Bytes;
    bool m_ShareableWithGL;
    int m_LockCount = 0;
};

// Bytes of width x height BGRA pixels, or 0 when the count does not fit a size_t.
size_t BGRAByteCount(uint32_t width, uint32_t height);
} // namespace media

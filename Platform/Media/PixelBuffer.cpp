/*
 * Builds BGRA pixel buffers and guards access to their bytes. Create and HoldsPixels both rely on
 * BGRAByteCount, whose 0 stands for an empty size as well as one that overflows. GetBaseAddress
 * gives out the bytes only between Lock and Unlock.
 */
#include "Platform/Media/PixelBuffer.h"

#include <limits>
#include <new>

namespace media
{
size_t BGRAByteCount(uint32_t width, uint32_t height)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Dividing back detects a wrapped product. With a 32-bit size_t, 65536 x 65536 wraps to 0, and
    // 0 / 65536 is not 65536. The width test avoids dividing by zero.
    if (width != 0 && pixels / width != height)
        return 0;
    if (pixels > std::numeric_limits<size_t>::max() / 4)
        return 0;
    return pixels * 4;
}

PixelBuffer::PixelBuffer(uint32_t width, uint32_t height, std::vector<uint8_t> bytes, bool shareableWithGL)
    : m_Width(width), m_Height(height), m_Bytes(std::move(bytes)), m_ShareableWithGL(shareableWithGL)
{
}

std::shared_ptr<PixelBuffer> PixelBuffer::Create(const PixelBufferAttributes& attributes, int32_t* outResult)
{
    auto answer = [outResult](int32_t result)
    {
        if (outResult != nullptr)
            *outResult = result;
    };
    if (attributes.pixelFormat != kPixelFormatBGRA)
    {
        answer(kMediaInvalidPixelFormat);
        return nullptr;
    }
    const size_t size = BGRAByteCount(attributes.width, attributes.height);
    if (size == 0)
    {
        answer(kMediaInvalidArgument);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    try
    {
        bytes.assign(size, 0);
    }
    catch (const std::bad_alloc&)
    {
        answer(kMediaAllocationFailed);
        return nullptr;
    }
    answer(kMediaSuccess);
    // Both attributes are needed; either one alone gives an unshareable buffer.
    const bool shareable = attributes.openGLESCompatibility && attributes.hasSurfaceProperties;
    return std::shared_ptr<PixelBuffer>(
        new PixelBuffer(attributes.width, attributes.height, std::move(bytes), shareable));
}

std::shared_ptr<PixelBuffer> PixelBuffer::WithBytes(uint32_t width, uint32_t height, std::vector<uint8_t> bytes,
                                                    bool shareableWithGL)
{
    // The byte count is not compared with the size here; HoldsPixels makes that comparison.
    return std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height, std::move(bytes), shareableWithGL));
}

void PixelBuffer::Unlock()
{
    // A surplus Unlock leaves the count at 0, so the next Lock still counts.
    if (m_LockCount > 0)
        --m_LockCount;
}

uint8_t* PixelBuffer::GetBaseAddress()
{
    return IsLocked() && !m_Bytes.empty() ? m_Bytes.data() : nullptr;
}

const uint8_t* PixelBuffer::GetBaseAddress() const
{
    return IsLocked() && !m_Bytes.empty() ? m_Bytes.data() : nullptr;
}

bool PixelBuffer::HoldsPixels(uint32_t width, uint32_t height) const
{
    const size_t needed = BGRAByteCount(width, height);
    // Without the zero test, an overflowing size would pass for any buffer.
    return needed != 0 && m_Bytes.size() >= needed;
}
} // namespace media

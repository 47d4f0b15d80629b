/*
 * Turns camera frames into a GPU texture. Play finds the device and starts a controller; each
 * UpdateVideoFrame then takes the controller's latest frame, sizes the memory through
 * InitVideoMemory when the controller asks for it, and sends the pixels up with UploadFrame.
 * Readable textures own a CPU buffer that the controller is given to fill, while unreadable ones
 * have none and leave the pixels to the controller's UpdateTexture. The controller must therefore
 * be stopped before the buffer is freed, which both Stop and the destructor respect.
 */
#include "Runtime/Audio/WebCamTexture.h"

#include "Runtime/Audio/MyAVController.h"
#include "Runtime/Audio/WebCamDevices.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Input/ScreenManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace
{
// The smallest power of two not below value, capped at 2^30 so the shift cannot overflow an int:
// 640 gives 1024, 512 stays 512, and zero or less gives 1.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

constexpr uint32_t kWhitePixel = 255;
} // namespace

// --- BaseVideoTexture -------------------------------------------------------------------------------------------

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

BaseVideoTexture::~BaseVideoTexture()
{
    FreeBuffer();
    if (IsGfxDeviceCreated() && m_TexID != 0)
        GetGfxDevice().DeleteTexture(m_TexID);
    TextureIDToTextureMap::RemoveIfMapsTo(m_TexID, this);
}

int BaseVideoTexture::GetBufferTextureFormat() const
{
    return kTexFormatARGB32;
}

bool BaseVideoTexture::SetReadable(bool readable)
{
    if (!CanSetReadable(readable))
        return false;
    m_IsReadable = readable;
    return true;
}

bool BaseVideoTexture::ExtractScaledImage(void* image, int)
{
    auto* target = static_cast<PixelImage*>(image);
    if (m_ImageBuffer == nullptr || target == nullptr)
        return false;
    // The row stride is the padded width, not the video width, so the spare column at the end of
    // each row is skipped.
    const PixelImage source(m_VideoWidth, m_VideoHeight, m_PaddedWidth * 4, GetBufferTextureFormat(), m_ImageBuffer);
    PixelImage::BlitImage(*target, source, kBlitModeNoScaling);
    return true;
}

void BaseVideoTexture::FreeBuffer()
{
    // m_ImageBuffer points one row into this block, so the allocation's own start is what must be
    // freed.
    if (m_BufferAllocation != nullptr)
        FreeWithLabel(m_BufferAllocation, GetMemoryLabel());
    m_BufferAllocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    const bool npot = GetGraphicsCaps().npotSupport > 0;
    m_TextureWidth = npot ? width : NextPowerOfTwo(width);
    m_TextureHeight = npot ? height : NextPowerOfTwo(height);
    // Where the texture is larger than the frame, one extra column and row are kept for edge
    // copies. Without non-power-of-two support 640x480 gives a 1024x512 texture and a 641x481
    // padded area; with it, all three sizes are 640x480.
    m_PaddedWidth = std::min(width + 1, m_TextureWidth);
    m_PaddedHeight = std::min(height + 1, m_TextureHeight);
    FreeBuffer();
    if (m_IsReadable)
    {
        if (m_PaddedHeight == INT_MAX)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // The + 1 counts the spare row: 641 x 482 = 308962 pixels. The product is taken in 64
        // bits, and the limit of 2^30 pixels keeps the byte count below 2^32.
        const uint64_t pixels =
            static_cast<uint64_t>(std::max(m_PaddedWidth, 0)) * static_cast<uint64_t>(m_PaddedHeight + 1);
        if (m_PaddedWidth < 0 || m_PaddedHeight < 0 || pixels >= (uint64_t{1} << 30))
        {
            ErrorString("integer overflow in multiplication");
            return;
        }
        // One spare row in front of the frame.
        m_BufferAllocation =
            AllocateWithLabel(static_cast<size_t>(pixels) * 4, GetMemoryLabel(), 16, __FILE__, __LINE__);
        auto* start = static_cast<uint32_t*>(m_BufferAllocation);
        std::fill(start, start + pixels, kWhitePixel);
        m_ImageBuffer = start + m_PaddedWidth;
    }
    CreateGfxTexture(false);
}

void BaseVideoTexture::UploadWholeTexture(const uint8_t* data, int byteSize)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.DeleteTexture(m_TexID);
    device.UploadTexture2D(m_TexID, kTexDim2D, data, byteSize, m_TextureWidth, m_TextureHeight,
                           GetBufferTextureFormat(), 1, 1, 0, 0, GetColorSpaceForDevice());
    TextureIDToTextureMap::Add(m_TexID, this);
}

void BaseVideoTexture::CreateGfxTexture(bool uploadFrame)
{
    if (m_IsReadable)
    {
        // The buffer can be the whole texture only when its row length and height match; otherwise
        // the texture is filled from a scratch block and UploadFrame later writes the padded part
        // into it.
        if (m_ImageBuffer != nullptr && m_PaddedWidth == m_TextureWidth && m_PaddedHeight == m_TextureHeight)
            UploadWholeTexture(reinterpret_cast<const uint8_t*>(m_ImageBuffer), m_TextureWidth * m_TextureHeight * 4);
        else
        {
            std::vector<uint32_t> scratch(static_cast<size_t>(m_TextureWidth) * m_TextureHeight, kWhitePixel);
            UploadWholeTexture(reinterpret_cast<const uint8_t*>(scratch.data()), static_cast<int>(scratch.size() * 4));
            if (uploadFrame)
                UploadFrame();
        }
        m_UpdatedThisFrame = true;
    }
    if (IsGfxDeviceCreated())
        GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false,
                                        GetColorSpaceForDevice());
    // Frames fill only a corner of a larger texture, so the UV scale cuts the rest off: 640/1024 =
    // 0.625 and 480/512 = 0.9375.
    SetUVScale(static_cast<float>(m_VideoWidth) / m_TextureWidth, static_cast<float>(m_VideoHeight) / m_TextureHeight);
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadFrame()
{
    if (m_ImageBuffer == nullptr)
    {
        // Without a buffer there is nothing to upload; an unreadable texture still counts as
        // updated, a readable one whose allocation was refused does not.
        m_UpdatedThisFrame = !m_IsReadable;
        return;
    }
    // Bilinear filtering at the frame's edge reads one texel beyond it, so the last row and column
    // are repeated there. The row goes first: the column pass then also runs over the new row and
    // fills the corner.
    if (m_VideoHeight < m_PaddedHeight)
        std::memcpy(m_ImageBuffer + static_cast<size_t>(m_VideoHeight) * m_PaddedWidth,
                    m_ImageBuffer + static_cast<size_t>(m_VideoHeight - 1) * m_PaddedWidth,
                    static_cast<size_t>(m_PaddedWidth) * 4);
    if (m_VideoWidth < m_PaddedWidth)
        for (int row = 0; row < m_PaddedHeight; ++row)
        {
            uint32_t* line = m_ImageBuffer + static_cast<size_t>(row) * m_PaddedWidth;
            line[m_VideoWidth] = line[m_VideoWidth - 1];
        }
    if (IsGfxDeviceCreated())
        GetGfxDevice().UploadTextureSubData2D(m_TexID, reinterpret_cast<const uint8_t*>(m_ImageBuffer),
                                              m_PaddedWidth * m_PaddedHeight * 4, 0, 0, 0, m_PaddedWidth,
                                              m_PaddedHeight, GetBufferTextureFormat(), GetColorSpaceForDevice());
    m_UpdatedThisFrame = true;
}

// --- WebCamTexture ----------------------------------------------------------------------------------------------

WebCamTexture::WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    if (m_Controller != nullptr)
    {
        m_Controller->Stop();
        m_Controller.reset();
    }
}

int WebCamTexture::GetBufferTextureFormat() const
{
    return kTexFormatBGRA32;
}

void WebCamTexture::Play()
{
    // A started controller is only resumed, which keeps the device and requested sizes chosen at
    // the first Play until Stop drops it.
    if (m_Started)
        m_Controller->Start();
    else
    {
        const int device = FindWebCamDevice(m_DeviceName);
        if (device != -1)
        {
            m_Controller = std::make_shared<MyAVController>();
            m_Started = m_Controller->InitCapture(device, m_RequestedWidth, m_RequestedHeight,
                                                  static_cast<int>(m_RequestedFPS), m_IsReadable);
            if (!m_Started)
                Stop();
            else
                m_Controller->Start();
        }
    }
    m_Playing = true;
}

void WebCamTexture::Pause()
{
    if (m_Started)
        m_Controller->Pause();
    m_Playing = false;
}

void WebCamTexture::Stop()
{
    if (m_Controller != nullptr)
    {
        // The controller's stop waits for a frame being copied, so the buffer can go after it.
        m_Controller->Stop();
        m_Controller.reset();
        m_Started = false;
        FreeBuffer();
    }
    m_Playing = false;
}

void WebCamTexture::UpdateVideoFrame()
{
    if (m_Controller == nullptr)
        return;
    std::unique_lock<std::mutex> frame = m_Controller->LockFrame();
    if (!m_Controller->IsUpdated())
        return;
    const int width = m_Controller->GetWidth();
    const int height = m_Controller->GetHeight();
    frame.unlock();
    if (m_Controller->NeedInitTexture())
    {
        InitVideoMemory(width, height);
        m_Controller->InitTexture(m_IsReadable ? m_ImageBuffer : nullptr, m_PaddedWidth, m_PaddedHeight);
    }
    m_Controller->UpdateTexture(m_TexID);
    // The upload and the clearing of the flag share one lock, so the flag cleared belongs to the
    // frame just uploaded.
    frame.lock();
    UploadFrame();
    m_Controller->ClearUpdated();
}

int WebCamTexture::GetVideoRotationAngle() const
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const int orientation = screen != nullptr ? screen->GetScreenOrientation() : 0;
    const bool front = m_Controller != nullptr && m_Controller->IsFrontFacing();
    switch (orientation)
    {
    case 1:
        return 90;
    case 2:
        return 270;
    case 3:
        return front ? 180 : 0;
    case 4:
        return front ? 0 : 180;
    default:
        return 0;
    }
}

bool WebCamTexture::CanSetReadable(bool flag) const
{
    if (m_Playing)
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    // Turning readability on needs nothing more; turning it off depends on the texture cache, as
    // there is then no CPU buffer to upload from.
    if (flag || IsCaptureTextureCacheSupported())
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}

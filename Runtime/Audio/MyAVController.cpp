/*
 * Brings a camera's frames to a texture along one of two paths, chosen by what InitTexture is
 * given. With a frame buffer, DidOutputSampleBuffer copies each frame into it; without one, it
 * keeps the frame's pixel buffer, and UpdateTexture later makes a cache texture from that through
 * the installed hooks and maps the engine's texture ID to its name. InitCapture builds the session
 * and detaches the previous buffer, so InitTexture has to follow it. Start and Pause only run and
 * halt the session, while Stop takes it apart.
 */
#include "Runtime/Audio/MyAVController.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureDimension.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
CaptureTextureCacheHooks g_TextureCacheHooks;
const SeamDeclaration kCaptureTextureCacheSeam("SetCaptureTextureCacheHooks", "Audio");
} // namespace

void SetCaptureTextureCacheHooks(const CaptureTextureCacheHooks& hooks)
{
    g_TextureCacheHooks = hooks;
}

const CaptureTextureCacheHooks& GetCaptureTextureCacheHooks()
{
    return g_TextureCacheHooks;
}

bool IsCaptureTextureCacheSupported()
{
    return g_TextureCacheHooks.isSupported != nullptr && g_TextureCacheHooks.isSupported();
}

// Widths ascend, and InitCapture replaces its choice only for a strictly closer width, so a tie
// goes to the smaller preset.
const MyAVController::Preset MyAVController::kPresets[5] = {
    {192, 144, capture::kPresetLow},       {480, 360, capture::kPresetMedium},      {640, 480, capture::kPreset640x480},
    {1280, 720, capture::kPreset1280x720}, {1920, 1080, capture::kPreset1920x1080},
};

MyAVController::~MyAVController()
{
    Stop();
}

// Detaches the old frame state, opens the device, sets its frame rate, then joins input and output
// in a new session that Start has to run. An index out of range or a device without input returns
// false before a new output or session is made.
bool MyAVController::InitCapture(int deviceIndex, int width, int height, int fps, bool readable)
{
    (void)height; // the preset is chosen by width only
    {
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        m_ImageBuffer = nullptr;
        m_BufferRowLength = m_BufferRows = 0;
        m_WantsTextureCache = false;
        m_CVImageBuffer.reset();
        m_Width = m_Height = 0;
        m_IsUpdated = false;
    }
    const auto devices = capture::GetVideoDevices();
    if (deviceIndex < 0 || static_cast<size_t>(deviceIndex) >= devices.size())
        return false;
    const std::shared_ptr<capture::CaptureDevice>& device = devices[static_cast<size_t>(deviceIndex)];
    m_Input = capture::DeviceInput::Create(device);
    if (m_Input == nullptr)
        return false;
    m_IsFrontFacing = device->GetPosition() == capture::kPositionFront;

    m_Output = std::make_shared<capture::VideoDataOutput>();
    m_Output->SetAlwaysDiscardsLateFrames(true);
    if (device->LockForConfiguration())
    {
        if (device->TakesActiveFrameDuration())
        {
            // A range's distance is how far the request must move to fit it. For 60 fps, a 2 to 30
            // range clamps to 30 (distance 30) and a 30 to 60 range gives 0, so the second wins;
            // equal distances keep the earlier range.
            double best = std::numeric_limits<double>::infinity();
            for (const capture::FrameRateRange& range : device->GetActiveFormat().frameRateRanges)
            {
                const double clamped = std::clamp(static_cast<double>(fps), range.minFrameRate, range.maxFrameRate);
                const double distance = std::fabs(clamped - fps);
                if (distance >= best)
                    continue;
                best = distance;
                device->SetActiveMinFrameDuration(range.MinFrameDuration());
                if (device->TakesActiveMaxFrameDuration())
                    device->SetActiveMaxFrameDuration(range.MaxFrameDuration());
            }
        }
        else if (fps > 0)
        {
            // Reached only when the device takes no frame duration itself, so the output limits
            // the rate: 25 fps becomes 0.04 s. The check on fps keeps zero out of the division.
            m_Output->SetMinFrameDuration(1.0 / fps);
        }
        device->UnlockForConfiguration();
    }
    m_Queue = readable ? capture::DispatchQueue::CreateSerial("cameraQueue") : capture::DispatchQueue::Main();
    // The delegate is a weak pointer, so the output does not keep this controller alive. It needs
    // the controller to be owned by a shared_ptr already; otherwise weak_from_this is empty.
    m_Output->SetSampleBufferDelegate(weak_from_this(), m_Queue);
    m_Output->SetPixelFormat(media::kPixelFormatBGRA);

    m_Session = std::make_shared<capture::CaptureSession>();
    m_Session->AddInput(m_Input);
    m_Session->AddOutput(m_Output);
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(std::size(kPresets)); ++i)
    {
        if (!m_Session->CanSetSessionPreset(kPresets[i].preset))
            continue;
        // A width of 1000 is 360 away from 640 and 280 away from 1280, so 1280x720 is taken if the
        // session accepts it. When no preset is accepted, the session keeps its own default.
        if (chosen < 0 || std::abs(width - kPresets[i].width) < std::abs(width - kPresets[chosen].width))
            chosen = i;
    }
    if (chosen >= 0)
        m_Session->SetSessionPreset(kPresets[chosen].preset);
    return true;
}

bool MyAVController::NeedInitTexture()
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    return !m_WantsTextureCache && m_ImageBuffer == nullptr;
}

void MyAVController::InitTexture(uint32_t* frameBuffer, int rowLength, int rows)
{
    // The cache is created before the frame lock is taken, so a frame being delivered does not
    // wait for the hook.
    void* cache = nullptr;
    if (frameBuffer == nullptr && IsCaptureTextureCacheSupported() && g_TextureCacheHooks.createCache != nullptr)
        cache = g_TextureCacheHooks.createCache();
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    m_CVTextureCache = cache;
    // Set even when no cache could be created; otherwise NeedInitTexture would go on returning
    // true for a non-readable texture.
    m_WantsTextureCache = frameBuffer == nullptr;
    m_ImageBuffer = frameBuffer;
    m_BufferRowLength = frameBuffer != nullptr ? std::max(rowLength, 0) : 0;
    m_BufferRows = frameBuffer != nullptr ? std::max(rows, 0) : 0;
}

void MyAVController::UpdateTexture(TextureID texture)
{
    const CaptureTextureCacheHooks& hooks = g_TextureCacheHooks;
    if (m_CVTextureCache == nullptr)
        return;
    // The previous frame's cache texture is given up before the flush, so the cache is not flushed
    // while this controller still holds it.
    if (m_CVTextureCacheTexture != nullptr && hooks.release != nullptr)
        hooks.release(m_CVTextureCacheTexture);
    m_CVTextureCacheTexture = nullptr;
    if (hooks.flush != nullptr)
        hooks.flush(m_CVTextureCache);
    std::shared_ptr<media::PixelBuffer> image;
    int width = 0, height = 0;
    {
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        // The shared pointer is copied together with its size under the lock. The image then stays
        // alive and matches that size even if the next frame arrives during the hook call below.
        image = m_CVImageBuffer;
        width = m_Width;
        height = m_Height;
    }
    if (image == nullptr || hooks.createTextureFromImage == nullptr)
        return;
    constexpr uint32_t kBGRA = 0x80E1, kUnsignedByte = 0x1401;
    constexpr int32_t kRGBA = 0x1908;
    m_CVTextureCacheTexture =
        hooks.createTextureFromImage(m_CVTextureCache, image, width, height, kBGRA, kRGBA, kUnsignedByte);
    if (m_CVTextureCacheTexture == nullptr)
        return;
    const uint32_t name = hooks.textureName != nullptr ? hooks.textureName(m_CVTextureCacheTexture) : 0;
    TextureIdMap& map = GetTextureIdMap();
    // The map and the device state are touched only when the name changes; a cache texture that
    // comes back under the same name needs no new binding.
    if (map.FindName(texture) == name)
        return;
    map.Set(texture, name);
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, std::numeric_limits<float>::infinity());
    device.SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, 0);
}

void MyAVController::Start()
{
    if (m_Session != nullptr)
        m_Session->StartRunning();
}

void MyAVController::Pause()
{
    if (m_Session != nullptr)
        m_Session->StopRunning();
}

// Can be called repeatedly, and the destructor relies on that: members are checked before use and
// cleared afterwards. The delegate is removed before the wait so that no further frame is queued
// behind it. The frame lock is taken only after the wait, because a running DidOutputSampleBuffer
// needs that lock to finish.
void MyAVController::Stop()
{
    if (m_Session != nullptr)
    {
        m_Session->StopRunning();
        m_Session->RemoveInput(m_Input);
        m_Session->RemoveOutput(m_Output);
    }
    if (m_Output != nullptr)
        m_Output->SetSampleBufferDelegate({}, nullptr);
    // A frame still running on the queue finishes before the buffer may go.
    if (m_Queue != nullptr && !m_Queue->IsMain())
        m_Queue->WaitUntilIdle();
    m_Input.reset();
    m_Output.reset();
    m_Session.reset();
    m_Queue.reset();
    if (g_TextureCacheHooks.release != nullptr)
    {
        if (m_CVTextureCacheTexture != nullptr)
            g_TextureCacheHooks.release(m_CVTextureCacheTexture);
        if (m_CVTextureCache != nullptr)
            g_TextureCacheHooks.release(m_CVTextureCache);
    }
    m_CVTextureCacheTexture = nullptr;
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    m_CVTextureCache = nullptr;
    m_ImageBuffer = nullptr;
    m_CVImageBuffer.reset();
}

void MyAVController::DidOutputSampleBuffer(const capture::SampleBuffer& sample)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    m_CVImageBuffer.reset();
    if (m_CVTextureCache != nullptr)
        m_CVImageBuffer = sample.imageBuffer;
    // The size is recorded even with no buffer attached, so it can be known from the first frame
    // before InitTexture is called.
    m_Width = static_cast<int>(sample.width);
    m_Height = static_cast<int>(sample.height);
    if (m_ImageBuffer != nullptr && sample.imageBuffer != nullptr)
    {
        media::PixelBuffer& pixels = *sample.imageBuffer;
        pixels.Lock();
        const uint8_t* base = pixels.GetBaseAddress();
        const size_t sourceRowBytes = pixels.GetBytesPerRow();
        // Rows bottom-up; a frame larger than the buffer (sized from the first frame) is clipped to it, and a
        // short frame copies only the rows it holds.
        const int rows = std::min(m_Height, m_BufferRows);
        // Four bytes per BGRA pixel. The source advances by its own row stride, which may include
        // padding, while the destination advances by m_BufferRowLength pixels.
        const size_t rowBytes = static_cast<size_t>(std::min(m_Width, m_BufferRowLength)) * 4;
        for (int row = 0; base != nullptr && row < rows; ++row)
        {
            // In a 480-row frame, destination row 0 reads source row 479. With a 360-row buffer
            // the copy ends at source row 120, so the top 120 rows are the ones clipped.
            const size_t sourceOffset = static_cast<size_t>(m_Height - 1 - row) * sourceRowBytes;
            if (sourceOffset + rowBytes > pixels.GetDataSize())
                continue;
            std::memcpy(m_ImageBuffer + static_cast<size_t>(row) * m_BufferRowLength, base + sourceOffset, rowBytes);
        }
        pixels.Unlock();
    }
    m_IsUpdated = true;
}

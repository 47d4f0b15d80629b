#pragma once
// MyAVController: one camera capture session for a camera texture. It opens a device of the capture layer,
// picks the session preset whose width comes closest to the request and the frame-rate range closest to the
// requested rate, and receives BGRA frames: for a readable texture on the serial queue "cameraQueue", copying
// each frame bottom-up into the texture's frame buffer; for a non-readable one on the main queue, keeping the
// frame's pixel buffer for the texture cache.
//
// The frame buffer, the frame size and the new-frame flag are shared by the delivery queue and the main
// thread: they are read and written only under the frame lock (LockFrame), which the texture holds while it
// uploads the buffer.

#include "Platform/Capture/Capture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>

// The system's texture cache as the non-readable capture uses it (the shell installs its functions; without
// them there is none). Handles are opaque; release ends a cache or a cache texture.
struct CaptureTextureCacheHooks
{
    bool (*isSupported)() = nullptr;
    void* (*createCache)() = nullptr;
    void (*flush)(void* cache) = nullptr;
    void* (*createTextureFromImage)(void* cache, const std::shared_ptr<media::PixelBuffer>& image, int width,
                                    int height, uint32_t format, int32_t internalFormat, uint32_t type) = nullptr;
    uint32_t (*textureName)(void* cacheTexture) = nullptr;
    void (*release)(void* object) = nullptr;
};
void SetCaptureTextureCacheHooks(const CaptureTextureCacheHooks& hooks);
const CaptureTextureCacheHooks& GetCaptureTextureCacheHooks();
// IsCVTextureCacheSupported.
bool IsCaptureTextureCacheSupported();

class MyAVController : public capture::SampleBufferDelegate, public std::enable_shared_from_this<MyAVController>
{
  public:
    struct Preset
    {
        int width;
        int height;
        const char* preset;
    };
    // The presets in search order.
    static const Preset kPresets[5];

    ~MyAVController() override;

    // initCapture:width:height:fps:readable:. False when the device gives no input.
    bool InitCapture(int deviceIndex, int width, int height, int fps, bool readable);
    // needInitTexture: while neither a texture cache nor a frame buffer is attached.
    bool NeedInitTexture();
    // initTexture: the texture's frame buffer (rowLength x rows 32-bit pixels), or null for a non-readable
    // texture, which then takes frames through the texture cache (none while the system offers none).
    void InitTexture(uint32_t* frameBuffer, int rowLength, int rows);
    // updateTexture: (main thread) the engine texture ID shows the latest frame's cache texture.
    void UpdateTexture(TextureID texture);
    void Start();
    void Pause();
    void Stop();

    // The frame lock, held by the main thread while it reads the frame state or the buffer.
    std::unique_lock<std::mutex> LockFrame() { return std::unique_lock<std::mutex>(m_FrameMutex); }
    // Under the frame lock:
    bool IsUpdated() const { return m_IsUpdated; }
    void ClearUpdated() { m_IsUpdated = false; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // The latest frame's pixel buffer (non-readable capture), or null.
    std::shared_ptr<media::PixelBuffer> GetImageBuffer() const { return m_CVImageBuffer; }

    bool IsFrontFacing() const { return m_IsFrontFacing; }
    const std::shared_ptr<capture::CaptureSession>& GetSession() const { return m_Session; }
    const std::shared_ptr<capture::VideoDataOutput>& GetOutput() const { return m_Output; }
    const std::shared_ptr<capture::DeviceInput>& GetInput() const { return m_Input; }

    // captureOutput:didOutputSampleBuffer:fromConnection: (on the delivery queue).
    void DidOutputSampleBuffer(const capture::SampleBuffer& sample) override;

  private:
    std::shared_ptr<capture::CaptureSession> m_Session;
    std::shared_ptr<capture::DeviceInput> m_Input;
    std::shared_ptr<capture::VideoDataOutput> m_Output;
    std::shared_ptr<capture::DispatchQueue> m_Queue;

    std::mutex m_FrameMutex;
    uint32_t* m_ImageBuffer = nullptr;
    int m_BufferRowLength = 0;
    int m_BufferRows = 0;
    bool m_WantsTextureCache = false; // a non-readable texture attached
    void* m_CVTextureCache = nullptr;
    void* m_CVTextureCacheTexture = nullptr;
    std::shared_ptr<media::PixelBuffer> m_CVImageBuffer;
    int m_Width = 0;
    int m_Height = 0;
    bool m_IsUpdated = false;
    bool m_IsFrontFacing = false;
};

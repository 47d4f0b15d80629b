#pragma once
// Video textures: BaseVideoTexture keeps a CPU copy of the current frame (readable textures), a GPU texture of
// a size the device can take, and the playback operations the video-texture registry drives. WebCamTexture
// (class 158, registered under Texture) shows a device camera captured by a MyAVController: frames arrive on
// the controller's queue, and the per-frame update (main thread) uploads the newest under the frame lock.

#include "Runtime/Audio/VideoTextureRegistry.h"
#include "Runtime/Core/Containers/CoreString.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>
#include <memory>

class MyAVController;

class BaseVideoTexture : public Texture, public VideoTexturePlayback
{
  public:
    explicit BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Frees the buffer and deletes the GPU texture (it leaves the registry with its playback base).
    ~BaseVideoTexture() override;

    // --- Texture operations -------------------------------------------------------------------------------
    TextureDimension GetDimension() const override { return kTexDim2D; }
    // The video-size area of the frame buffer into the caller's PixelImage; false without a buffer.
    bool ExtractScaledImage(void* image, int frame) override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // --- Video operations ---------------------------------------------------------------------------------
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    virtual int GetBufferTextureFormat() const;
    // Whether readability may change to the flag.
    virtual bool CanSetReadable(bool flag) const { return flag; }
    bool SetReadable(bool readable);
    bool IsReadable() const { return m_IsReadable; }

    // Sizes, buffer (readable) and GPU texture for frames of w x h.
    void InitVideoMemory(int width, int height);
    // Pads the frame's edge and uploads the buffer area.
    void UploadFrame();

    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }

  protected:
    void CreateGfxTexture(bool uploadFrame);
    void UploadWholeTexture(const uint8_t* data, int byteSize);
    void FreeBuffer();

    uint32_t* m_ImageBuffer = nullptr;
    void* m_BufferAllocation = nullptr;
    int m_VideoWidth = 16, m_VideoHeight = 16;
    int m_TextureWidth = 16, m_TextureHeight = 16;
    int m_PaddedWidth = 17, m_PaddedHeight = 17;
    bool m_IsReadable = true;
};

class BaseWebCamTexture : public BaseVideoTexture
{
  public:
    using BaseVideoTexture::BaseVideoTexture;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    core::string m_DeviceName;
};

class WebCamTexture : public BaseWebCamTexture
{
    ZORVA_DECLARE_OBJECT_CLASS(WebCamTexture, Texture, 158, false)

  public:
    explicit WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    // Stops and releases the controller.
    ~WebCamTexture() override;
    static void RegisterClass() { RegisterObjectClass<WebCamTexture>(); }

    void UpdateVideoFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    int GetBufferTextureFormat() const override;
    bool CanSetReadable(bool flag) const override;
    bool IsStarted() const { return m_Started; }
    MyAVController* GetController() const { return m_Controller.get(); }

  private:
    bool m_Started = false;
    std::shared_ptr<MyAVController> m_Controller;
};

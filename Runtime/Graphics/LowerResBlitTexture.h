#pragma once
// LowerResBlitTexture: the texture through which a frame rendered at a lower resolution is drawn onto the
// screen. It answers as a fixed 2D texture of the lower-resolution target's size without mips; its texture ID
// is registered to the GL texture of the shell's lower-resolution surface, and it has nothing of its own to
// upload, unload or apply. Made on first use and kept by the screen manager. Main thread only.

#include "Runtime/Graphics/Texture.h"

#include <cstdint>

class LowerResBlitTexture : public Texture
{
  public:
    explicit LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault)
        : Texture(label, mode)
    {
    }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractScaledImage(void*, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetGLWidth() const override { return m_Width; }
    int GetGLHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // The lower-resolution target's size; the texel size follows.
    void SetSize(int width, int height);
    // The texture ID now names this GL texture (replacing an earlier registration).
    void RegisterGLTexture(uint32_t glTexture);

  private:
    int m_Width = 0;
    int m_Height = 0;
};

// The screen manager's blit texture, made on first use (null before the screen manager exists).
LowerResBlitTexture* GetLowerResBlitTexture();

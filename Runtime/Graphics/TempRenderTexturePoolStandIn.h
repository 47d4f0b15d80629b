#pragma once
// The temporary render-texture pool, until render textures exist: hands out pooled textures of a requested
// size and format, takes them back, and counts the screen copies made into them. Grab passes borrow their
// textures here. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Graphics/Shaders/TexEnvTexture.h"

#include <cstdint>

class TempRenderTextureStandIn : public Lumaquill::TexEnvTexture
{
  public:
    TempRenderTextureStandIn(int width, int height, int depthCode, int format);

    TextureID GetTextureID() const override { return m_ID; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    float GetTexelSizeX() const override { return 1.0f / static_cast<float>(m_Width); }
    float GetTexelSizeY() const override { return (m_Flipped ? -1.0f : 1.0f) / static_cast<float>(m_Height); }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }

    // Copies a rectangle of the current target into the texture (clipped to its size).
    void CopyFromCurrentTarget(int x, int y, int width, int height);
    void MarkFlippedTexelSize(bool flipped) { m_Flipped = flipped; }
    void SetFilterMode(int mode) { m_FilterMode = mode; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthCode() const { return m_DepthCode; }
    int GetFormat() const { return m_Format; }
    int GetFilterMode() const { return m_FilterMode; }
    bool IsFlipped() const { return m_Flipped; }
    int GetCopyCount() const { return m_Copies; }
    const int* GetLastCopyRect() const { return m_LastCopy; }

  private:
    int m_Width;
    int m_Height;
    int m_DepthCode;
    int m_Format;
    TextureID m_ID;
    int m_FilterMode = 0;
    bool m_Flipped = false;
    int m_Copies = 0;
    int m_LastCopy[4] = {0, 0, 0, 0};
};

class TempRenderTexturePoolStandIn
{
  public:
    // A free pooled texture with these settings, made when none is free.
    static TempRenderTextureStandIn* Borrow(int width, int height, int depthCode, int format);
    // Returns a borrowed texture; one not from the pool reports "Attempting to release RenderTexture that were
    // not gotten as a temp buffer".
    static void GiveBack(TempRenderTextureStandIn* texture);
    // Destroys every pooled texture (free or borrowed).
    static void ReleaseAll();
    static int GetBorrowedCount();
    static int GetPooledCount();
};

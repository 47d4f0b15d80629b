#pragma once
// Pixel images: views and owned blocks of uncompressed pixels (texture data, read-backs, screenshots,
// decoded PNG/JPEG, upload scratch), the translation of texture formats into blitter layouts, and the
// image helpers that prepare pixel data for upload (mip maps, edge padding, block-image copies).

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/GfxDevice/Blit/Blitter.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

// Every image block is allocated under this label.
constexpr MemLabelIdentifier kMemImage = kMemGLibImage;

// Formats the blitter can read and write: 1 to 8, 13 and 14.
bool IsBlittableTextureFormat(int format);
// The blitter layout of a texture format; all fields zero for formats without one.
PixelFormatDesc DescribeTextureFormat(int format);

// A view of pixels; never frees them. Without data (unblittable format, empty size, null pointer) every
// operation on it does nothing.
class PixelImage
{
  public:
    PixelImage() = default;
    PixelImage(int width, int height, int rowBytes, int format, void* data);

    static void BlitImage(const PixelImage& destination, const PixelImage& source, BlitMode mode);
    static void GetSubImage(PixelImage& out, const PixelImage& image, int x, int y, int width, int height);

    int GetFormat() const { return static_cast<int>(m_Format); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetData() const { return m_Data; }
    BlitSurface ToSurface() const;

  protected:
    uint32_t m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

void BlitImageAt(const PixelImage& destination, int x, int y, const PixelImage& source);
void FlipImageY(const PixelImage& image);

// An image that owns its block: height x row bytes plus 16 spare bytes, 16-byte aligned, rows tightly
// packed.
class OwnedPixelImage : public PixelImage
{
  public:
    OwnedPixelImage() = default;
    OwnedPixelImage(int width, int height, int format);
    ~OwnedPixelImage();
    OwnedPixelImage(const OwnedPixelImage&) = delete;
    OwnedPixelImage& operator=(const OwnedPixelImage&) = delete;

    // Changes the size and format, keeping the block when it is large enough (exactSize false) or exactly
    // the same size (exactSize true); otherwise reallocates with undefined contents.
    void SetFormat(int width, int height, int format, bool exactSize);
    // Replaces the image with `source` converted and scaled to (width, height, format). The source may be
    // this image.
    void ConvertTo(const PixelImage& source, int width, int height, int format, BlitMode mode);
    void ConvertIfChanged(int width, int height, int format, BlitMode mode);

  private:
    void Allocate();
    void Release();
};

// One pixel as R, G, B, A. Outside the image: clamp, or repeat (wrapping) when clamp is false.
void ReadPixelRGBA32(uint8_t out[4], const uint8_t* data, int width, int height, int format, bool clamp, int x, int y);
// Fills levels 1.. of a tightly packed chain from level 0 (uncompressed formats only).
void BuildMipMaps(uint8_t* data, int width, int height, int depth, int format);
// Fills the pixels outside the top-left used area by repeating the last used column and row.
void PadImageEdges(const PixelImage& image, int usedWidth, int usedHeight);
void CopyBlockImage(int format, const uint8_t* source, int width, int height, uint8_t* destination,
                    int destinationWidth, int destinationHeight, bool clear);
void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth);

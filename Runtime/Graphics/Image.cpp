/*
 * Describes uncompressed texture formats to the blitter and builds pixel operations on top of
 * that. A PixelImage pairs a size and format with borrowed memory, and ToSurface turns it into the
 * surface the blit functions take; OwnedPixelImage adds allocation and release of the block. A
 * null data pointer is the shared sign that there is nothing to work on, so the image functions
 * test it and return early. The pixel read, the mip chain and the block copies take raw buffers
 * instead, whose sizes the caller must guarantee.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <cstring>

bool IsBlittableTextureFormat(int format)
{
    // Decides whether an image may hold data at all: format 9 fails both ranges, so an image
    // constructed with it keeps a null pointer. A format admitted here also needs a layout in
    // DescribeTextureFormat.
    return (format >= 1 && format <= 8) || format == 13 || format == 14;
}

PixelFormatDesc DescribeTextureFormat(int format)
{
    // The integer masks come in the order red, green, blue, alpha and apply to the pixel read as a
    // little-endian word. ARGB32 stores its bytes as A, R, G, B, so alpha is 0xFF and red is
    // 0xFF00, which agrees with ReadPixelRGBA32 taking red from p[1].
    switch (format)
    {
    case kTexFormatAlpha8:
    {
        PixelFormatDesc desc(8, 0, 0, 0, 0xFF, kPixelFormatInteger | kPixelFormatGrey);
        desc.sizeAndKind = 0x88000008; // written directly: no from-masks bit
        return desc;
    }
    case kTexFormatARGB4444:
        return PixelFormatDesc(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger);
    case kTexFormatRGB24:
        return PixelFormatDesc(24, 0xFF, 0xFF00, 0xFF0000, 0, kPixelFormatInteger);
    case kTexFormatRGBA32:
        return PixelFormatDesc(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, kPixelFormatInteger);
    case kTexFormatARGB32:
        return PixelFormatDesc(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF, kPixelFormatInteger);
    case kTexFormatARGBFloat:
        return PixelFormatDesc(128, 2, 4, 8, 1, kPixelFormatFloat32);
    case kTexFormatRGB565:
        return PixelFormatDesc(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger);
    case kTexFormatBGR24:
        return PixelFormatDesc(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelFormatInteger);
    case kTexFormatRGBA4444:
        return PixelFormatDesc(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelFormatInteger);
    case kTexFormatBGRA32:
        return PixelFormatDesc(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kPixelFormatInteger);
    default:
    {
        PixelFormatDesc empty;
        // Cleared explicitly so that the descriptor reads as zero for a format without a layout,
        // whatever the default constructor leaves in this array.
        std::memset(empty.channelTopBit, 0, sizeof empty.channelTopBit);
        return empty;
    }
    }
}

// ---------------------------------------------------------------------------------------------------------
// PixelImage

PixelImage::PixelImage(int width, int height, int rowBytes, int format, void* data)
    : m_Format(static_cast<uint32_t>(format)), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // Size, row bytes and format stay as given even when the data is refused, so a positive width
    // does not prove there are pixels; test GetData instead.
    if (data != nullptr && width > 0 && height > 0 && IsBlittableTextureFormat(format))
        m_Data = static_cast<uint8_t*>(data);
}

BlitSurface PixelImage::ToSurface() const
{
    BlitSurface surface;
    surface.width = m_Width;
    surface.height = m_Height;
    surface.pitch = m_RowBytes;
    surface.format = DescribeTextureFormat(GetFormat());
    surface.data = m_Data;
    return surface;
}

void PixelImage::BlitImage(const PixelImage& destination, const PixelImage& source, BlitMode mode)
{
    if (destination.m_Data == nullptr || source.m_Data == nullptr)
        return;
    BlitPixels(destination.ToSurface(), source.ToSurface(), mode);
}

void PixelImage::GetSubImage(PixelImage& out, const PixelImage& image, int x, int y, int width, int height)
{
    if (image.m_Data == nullptr)
    {
        out = PixelImage(0, 0, 0, image.GetFormat(), nullptr);
        return;
    }
    // The origin is clamped first and the size is then cut at the far edge: in an image 100 wide,
    // x = 90 with width 30 gives x0 = 90 and w = 10. The result shares the parent's memory and
    // keeps its row bytes, so it must not outlive the parent's block. An empty rectangle yields a
    // view without data. The new view is built before the assignment, so out may be the image
    // itself.
    const int x0 = std::clamp(x, 0, image.m_Width);
    const int y0 = std::clamp(y, 0, image.m_Height);
    const int w = std::max(0, std::min(x0 + width, image.m_Width) - x0);
    const int h = std::max(0, std::min(y0 + height, image.m_Height) - y0);
    out = PixelImage(w, h, image.m_RowBytes, image.GetFormat(),
                     image.m_Data + static_cast<ptrdiff_t>(x0) * GetBytesPerPixel(image.GetFormat()) +
                         static_cast<ptrdiff_t>(y0) * image.m_RowBytes);
}

void BlitImageAt(const PixelImage& destination, int x, int y, const PixelImage& source)
{
    if (destination.GetData() == nullptr || source.GetData() == nullptr)
        return;
    BlitPixelsAt(destination.ToSurface(), x, y, source.ToSurface());
}

void FlipImageY(const PixelImage& image)
{
    if (image.GetData() != nullptr)
        FlipPixelsVertically(image.ToSurface());
}

// ---------------------------------------------------------------------------------------------------------
// OwnedPixelImage

OwnedPixelImage::OwnedPixelImage(int width, int height, int format)
{
    m_Format = static_cast<uint32_t>(format);
    m_Width = width;
    m_Height = height;
    m_RowBytes = width * GetBytesPerPixel(format);
    // Comes last because Allocate reads the format, height and row bytes set above.
    Allocate();
}

OwnedPixelImage::~OwnedPixelImage()
{
    Release();
}

void OwnedPixelImage::Allocate()
{
    // Overwrites the pointer without freeing it, so an image that already owns a block must go
    // through Release first. An empty size or an unblittable format leaves the image without a
    // block.
    m_Data = nullptr;
    if (IsBlittableTextureFormat(GetFormat()) && m_Width > 0 && m_Height > 0)
        m_Data = static_cast<uint8_t*>(
            AllocateWithLabel(static_cast<size_t>(m_Height) * m_RowBytes + 16, kMemImage, 16, "", __LINE__));
}

void OwnedPixelImage::Release()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemImage);
    m_Data = nullptr;
}

void OwnedPixelImage::SetFormat(int width, int height, int format, bool exactSize)
{
    // The old size is worked out from the current fields, not from the real length of the block.
    // Going from 64x64 to 32x32 RGBA32 compares 4 + 64 * 256 = 16388 with 4 + 32 * 128 = 4100 and
    // keeps the block unless exactSize is set. Growing back to 64x64 then reallocates, because the
    // fields now describe only 4100.
    const size_t oldSize = static_cast<size_t>(GetBytesPerPixel(GetFormat())) +
                           static_cast<size_t>(m_Height) * static_cast<size_t>(m_RowBytes);
    m_Width = width;
    m_Height = height;
    m_Format = static_cast<uint32_t>(format);
    m_RowBytes = GetBytesPerPixel(format) * width;
    const size_t newSize =
        static_cast<size_t>(GetBytesPerPixel(format)) + static_cast<size_t>(height) * static_cast<size_t>(m_RowBytes);
    const bool keep = exactSize ? oldSize == newSize : oldSize >= newSize;
    if (keep && m_Data != nullptr)
        return;
    Release();
    Allocate();
}

void OwnedPixelImage::ConvertTo(const PixelImage& source, int width, int height, int format, BlitMode mode)
{
    // Converting into a separate image is what allows the source to alias this one. If the new
    // image gets no block, the blit does nothing and this image ends up without data too.
    OwnedPixelImage converted(width, height, format);
    PixelImage::BlitImage(converted, source, mode);
    // The source may be this image: it has been read; now take the new block over.
    Release();
    m_Format = converted.m_Format;
    m_Width = converted.m_Width;
    m_Height = converted.m_Height;
    m_RowBytes = converted.m_RowBytes;
    m_Data = converted.m_Data;
    // Ownership has moved to this image; without this the destructor of the temporary would free
    // the block just taken over.
    converted.m_Data = nullptr;
}

void OwnedPixelImage::ConvertIfChanged(int width, int height, int format, BlitMode mode)
{
    if (width != m_Width || height != m_Height || format != GetFormat())
        ConvertTo(*this, width, height, format, mode);
}

// ---------------------------------------------------------------------------------------------------------
// Pixel reads

namespace
{
int WrapCoordinate(int v, int size, bool clamp)
{
    if (v >= 0 && v < size)
        return v;
    // An empty size clamps to 0 rather than to size - 1, which would be negative.
    if (clamp)
        return (size < 1 || v < 0) ? 0 : std::min(v, size - 1);
    if (size == 0)
        return 0;
    // Division truncates towards zero, so the added multiple of size makes the sum positive before
    // the remainder is taken. With size 4, v = -5 gives -5 + 2 * 4 = 3, v = -8 gives 4 and then 0,
    // and v = 9 gives 9 - 4 = 5 and then 1.
    return (v + (1 - v / size) * size) % size;
}

inline uint8_t Nibble17(uint32_t v, int shift)
{
    // Multiplying by 17 repeats the nibble in both halves of the byte, so 0 stays 0, 8 becomes 136
    // and 15 becomes 255.
    return static_cast<uint8_t>(((v >> shift) & 15) * 17);
}

// A 16-bit pixel of four nibbles, each widened by 17, at the given bit positions.
void ReadNibbles(uint8_t out[4], const uint8_t* p, int red, int green, int blue, int alpha)
{
    const uint32_t v = p[0] | (p[1] << 8);
    out[0] = Nibble17(v, red);
    out[1] = Nibble17(v, green);
    out[2] = Nibble17(v, blue);
    out[3] = Nibble17(v, alpha);
}
} // namespace

void ReadPixelRGBA32(uint8_t out[4], const uint8_t* data, int width, int height, int format, bool clamp, int x, int y)
{
    x = WrapCoordinate(x, width, clamp);
    y = WrapCoordinate(y, height, clamp);

    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
    {
        const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
        // Blocks cover 4x4 pixels and a partial block at the right edge still takes a full one.
        // For width 10 and pixel (5, 6) there are 3 blocks a row, so the index is 3 * 1 + 1 = 4,
        // which is byte 32 in DXT1.
        const uint8_t* block = data + static_cast<size_t>((width + 3) / 4 * (y / 4) + x / 4) * blockBytes;
        uint8_t pixels[16 * 4];
        // The decoder has no DXT path; a refused block reads as opaque white rather than undefined bytes.
        if (!DecompressNativeTextureFormat(static_cast<TextureFormat>(format), 4, 4, block, 4, 4, pixels))
        {
            std::memset(out, 255, 4);
            return;
        }
        // Picks the pixel within the decoded block: (5, 6) lies at column 1 of row 2, which is
        // pixel 9 and byte 36.
        std::memcpy(out, pixels + ((y % 4) * 4 + (x % 4)) * 4, 4);
        return;
    }

    const int bytes = GetBytesPerPixel(format);
    // Rows are taken as tightly packed, since there is no row-bytes parameter; an image with
    // padded rows cannot be read through this function.
    const uint8_t* p = data + static_cast<size_t>(y) * width * bytes + static_cast<size_t>(x) * bytes;
    switch (format)
    {
    case kTexFormatAlpha8:
        out[0] = out[1] = out[2] = 255;
        out[3] = p[0];
        return;
    case kTexFormatARGB4444:
        ReadNibbles(out, p, 8, 4, 0, 12);
        return;
    case kTexFormatRGB24:
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = 255;
        return;
    case kTexFormatRGBA32:
        std::memcpy(out, p, 4);
        return;
    case kTexFormatARGB32:
        out[0] = p[1];
        out[1] = p[2];
        out[2] = p[3];
        out[3] = p[0];
        return;
    case kTexFormatRGB565:
    {
        const uint32_t v = p[0] | (p[1] << 8);
        const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // The top bits are repeated in the low bits so that the full range is reached: 31 becomes
        // 248 | 7 = 255 and 16 becomes 128 | 4 = 132. Green does the same from 6 bits.
        out[0] = static_cast<uint8_t>(r << 3 | r >> 2);
        out[1] = static_cast<uint8_t>(g << 2 | g >> 4);
        out[2] = static_cast<uint8_t>(b << 3 | b >> 2);
        out[3] = 255;
        return;
    }
    case kTexFormatRGBA4444:
        ReadNibbles(out, p, 12, 8, 4, 0);
        return;
    case kTexFormatBGRA32:
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = p[3];
        return;
    default:
        // ARGBFloat and BGR24 also end here, although the blitter has layouts for them. The pixel
        // is still filled in, as opaque white.
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT");
        std::memset(out, 255, 4);
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Upload preparation

void BuildMipMaps(uint8_t* data, int width, int height, int depth, int format)
{
    const int b = GetBytesPerPixel(format);
    const int levels = CalculateMipMapCount(width, height, depth);
    uint8_t* scratch = nullptr;
    uint8_t* p = data;
    int w = width, h = height, d = depth;
    // Each pass reads one level and writes the next, hence one pass fewer than there are levels.
    // The buffer must already hold the whole chain: 8x4 RGBA32 takes 128 + 32 + 8 + 4 bytes.
    for (int level = 0; level < levels - 1; ++level)
    {
        const size_t levelBytes = static_cast<size_t>(b) * w * h * d;
        uint8_t* next = p + levelBytes;
        const int w2 = std::max(w / 2, 1), h2 = std::max(h / 2, 1), d2 = std::max(d / 2, 1);
        const size_t sliceBytes = static_cast<size_t>(b) * w * h;
        const size_t nextSliceBytes = static_cast<size_t>(b) * w2 * h2;
        if (d < 2)
        {
            PixelImage::BlitImage(PixelImage(w2, h2, b * w2, format, next), PixelImage(w, h, b * w, format, p),
                                  kBlitModeBilinear);
        }
        else
        {
            // Allocated once, at the slice size of the first level written from a volume. Later
            // slices are never larger, so the same block serves the rest of the chain.
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(
                    AllocateWithLabel(nextSliceBytes + static_cast<size_t>(b), kMemImage, 16, "", __LINE__));
            // Slice v of the next level is the mean of slices 2v and 2v + 1, each first scaled
            // down in width and height. With an odd depth the last slice is not read: depth 5
            // gives 2 slices, made from 0 to 3.
            for (int v = 0; v < d2; ++v)
            {
                uint8_t* target = next + v * nextSliceBytes;
                PixelImage::BlitImage(PixelImage(w2, h2, b * w2, format, target),
                                      PixelImage(w, h, b * w, format, p + 2 * v * sliceBytes), kBlitModeBilinear);
                PixelImage::BlitImage(PixelImage(w2, h2, b * w2, format, scratch),
                                      PixelImage(w, h, b * w, format, p + (2 * v + 1) * sliceBytes), kBlitModeBilinear);
                // A plain average per byte, rounded down: 255 and 254 give 254.
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    target[i] = static_cast<uint8_t>((target[i] + scratch[i]) >> 1);
            }
        }
        p = next;
        w = w2;
        h = h2;
        d = d2;
    }
    if (scratch != nullptr)
        FreeWithLabel(scratch, kMemImage);
}

void PadImageEdges(const PixelImage& image, int usedWidth, int usedHeight)
{
    uint8_t* data = image.GetData();
    if (data == nullptr || usedWidth < 1 || usedHeight < 1)
        return;
    // The used size must not exceed the image, because only values below 1 are turned away. With
    // 5x3 used in an 8x4 image, columns 5 to 7 repeat column 4 and row 3 repeats row 2.
    const int b = GetBytesPerPixel(image.GetFormat());
    const int pitch = image.GetRowBytes();
    for (int r = 0; r < usedHeight; ++r)
    {
        uint8_t* row = data + static_cast<ptrdiff_t>(r) * pitch;
        for (int c = usedWidth; c < image.GetWidth(); ++c)
            std::memcpy(row + c * b, row + (usedWidth - 1) * b, b);
    }
    const uint8_t* lastUsed = data + static_cast<ptrdiff_t>(usedHeight - 1) * pitch;
    for (int r = usedHeight; r < image.GetHeight(); ++r)
    {
        uint8_t* row = data + static_cast<ptrdiff_t>(r) * pitch;
        std::memcpy(row, lastUsed, static_cast<size_t>(usedWidth) * b);
        for (int c = usedWidth; c < image.GetWidth(); ++c)
            std::memcpy(row + c * b, lastUsed + (usedWidth - 1) * b, b);
    }
}

void CopyBlockImage(int format, const uint8_t* source, int width, int height, uint8_t* destination,
                    int destinationWidth, int destinationHeight, bool clear)
{
    int blockBytes = 16;
    switch (format)
    {
    case 10:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46:
        blockBytes = 8;
        break;
    default:
        break;
    }
    // Sizes count whole 4x4 blocks, rounded up. With 8-byte blocks, width 10 gives s = 24 and a
    // destination width of 16 gives t = 32, so clearing zeroes 8 bytes after each copied row. The
    // destination must be at least as wide as the source in blocks, since s bytes are copied
    // regardless.
    const size_t s = static_cast<size_t>(blockBytes) * ((width + 3) / 4);
    const size_t t = static_cast<size_t>(blockBytes) * ((destinationWidth + 3) / 4);
    const int n = (height + 3) / 4;
    if (height > 0)
    {
        for (int i = 0; i < n; ++i, source += s, destination += t)
        {
            std::memcpy(destination, source, s);
            if (clear && t > s)
                std::memset(destination + s, 0, t - s);
        }
    }
    if (clear)
    {
        // The loop has left destination at the first block row not written, so the clearing starts
        // there. Height 8 in a destination of height 16 leaves 4 - 2 = 2 rows; a height of 0
        // clears all of them.
        const int remaining = (destinationHeight + 3) / 4 - std::max(n, 0);
        if (remaining > 0)
            std::memset(destination, 0, t * remaining);
    }
}

void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth)
{
    if (height <= 0)
        return;
    const int blocks = (width + 3) / 4;
    const size_t sourceRow = static_cast<size_t>(blocks) * 8;
    const size_t destinationRow = static_cast<size_t>((destinationWidth + 3) / 4) * 16;
    for (int row = 0; row < (height + 3) / 4; ++row)
    {
        const uint8_t* src = source + row * sourceRow;
        uint8_t* dst = destination + row * destinationRow;
        for (int i = 0; i < blocks; ++i)
        {
            // A DXT5 block is 8 bytes of alpha followed by 8 bytes of colour. With all alpha bits
            // set, both end values are 255 and each pixel has index 7, which decodes to 255, so
            // the block is opaque. Destination blocks to the right of the source width are left
            // untouched.
            std::memset(dst + i * 16, 0xFF, 8);
            std::memcpy(dst + i * 16 + 8, src + i * 8, 8);
        }
    }
}

// Texture upload of the OpenGL ES 2.0 device: whole 2D mip chains, sub-rectangles and cube maps, each level
// sent natively, converted by the blitter or decoded in software when the GPU lacks the format. Every full
// upload books its byte total under the texture identifier.

#include "Runtime/GfxDevice/GLES/TextureUploadGLES20.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Bounds both the table and the lookup, so a new format number needs this raised along with its
// row.
constexpr int kGLES2FormatRows = 60;

// An internal format of 0 fails the "greater than 0" test for native upload, and a conversion
// target of 0 then leads to format 4.
const GLES2TextureFormatRow kEmptyGLES2Row = {0, 0, 0, 0};
// The -1 entries fail the same test, so formats 15 to 29 also end up as format 4.
const GLES2TextureFormatRow kUnsupportedGLES2Row = {-1, -1, -1, 0};

// The columns are linear internal format, sRGB internal format, pixel type and conversion target.
// ES 2.0 wants the internal format and the pixel format to agree, so the upload calls pass the
// same entry for both and the table has no separate pixel format column.
struct GLES2FormatTable
{
    GLES2TextureFormatRow rows[kGLES2FormatRows];

    GLES2FormatTable()
    {
        // The defaults must be written first, since the assignments below replace single rows and
        // leave the others, such as 37 to 59, empty.
        for (int i = 0; i < kGLES2FormatRows; ++i)
            rows[i] = (i >= 15 && i <= 29) ? kUnsupportedGLES2Row : kEmptyGLES2Row;
        rows[1] = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
        rows[2] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
        rows[3] = {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
        rows[4] = {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
        rows[5] = {-1, -1, -1, 4};
        // Has GL enums as well as a target: half floats go up unchanged where the capability is
        // set and are converted to format 4 elsewhere.
        rows[6] = {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4};
        rows[7] = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
        rows[8] = {-1, -1, -1, 3};
        rows[9] = {-1, -1, -1, 1};
        // Compressed rows carry no pixel type, because glCompressedTexImage2D takes none. Their
        // target of 0 makes format 4 the result of software decoding.
        rows[10] = {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, -1, 0};
        rows[11] = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, -1, 0};
        rows[12] = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, -1, 0};
        rows[13] = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
        // The exception to passing one enum twice: the upload loops replace the internal format
        // with GL_RGBA for format 14 and keep GL_BGRA_EXT as the pixel format.
        rows[14] = {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
        // The PVRTC, ETC1 and ATC rows have no sRGB enum. A native 2D upload of them in color
        // space 1 or 2 picks the -1 and is reported as not supported.
        rows[30] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0};
        rows[31] = {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0};
        rows[32] = {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0};
        rows[33] = {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0};
        rows[34] = {GL_ETC1_RGB8_OES, -1, -1, 0};
        rows[35] = {GL_ATC_RGB_AMD, -1, -1, 0};
        rows[36] = {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, -1, -1, 0};
    }
};

// Built on the first call and then shared read-only. It holds constants alone, so it needs no GL
// context.
const GLES2FormatTable& GetGLES2FormatTable()
{
    static const GLES2FormatTable table;
    return table;
}

bool IsSRGBRequested(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Does not fall back to the linear enum when the sRGB one is missing, so the result can be 0 or
// -1.
int ChooseInternalFormat(const GLES2TextureFormatRow& row, int colorSpace)
{
    return IsSRGBRequested(colorSpace) ? row.srgbInternalFormat : row.internalFormat;
}

// The pixels of one level in the upload format: the source itself, a decoded copy or a converted copy in the
// scratch buffer (allocated on first need, sized for that level and reused by the smaller ones).
class GLES2LevelPixels
{
  public:
    // One object serves one upload, with its source format and upload choice fixed for all levels.
    // Cube uploads pass false for the channel swap.
    GLES2LevelPixels(int sourceFormat, const GLES2UploadFormat& upload, bool swapDXTChannels)
        : m_SourceFormat(sourceFormat), m_Upload(upload), m_SwapDXTChannels(swapDXTChannels)
    {
    }

    // The result is either the caller's own memory or the shared scratch buffer. In the second
    // case it holds only until the next call or the end of this object, so each level must be
    // handed to the GL before the next one is prepared.
    const uint8_t* Prepare(const uint8_t* source, int width, int height, int level)
    {
        const TextureFormatServices& services = GetTextureFormatServices();
        if (m_Upload.decompress)
        {
            // A level smaller than a 4x4 block still gets room for a whole one. A 2x2 level
            // decodes into 4x4 pixels, 64 bytes at 4 bytes each, and its second row is then moved
            // from byte 16 to byte 8. The rows have to be packed like this because core ES 2.0 has
            // no unpack row length to describe the gap.
            const int scratchWidth = std::max(width, 4);
            const int scratchHeight = std::max(height, 4);
            uint8_t* scratch = Scratch(services.calculateImageSize(scratchWidth, scratchHeight, m_Upload.format), true);
            // A failed decode may have written part of the level, so the whole buffer is cleared
            // and the upload carries on with zeros.
            if (!services.decompress(m_SourceFormat, width, height, source, scratchWidth, scratchHeight, scratch))
            {
                std::memset(scratch, 0, m_ScratchSize);
                ReportMessage(FormatString("Decompressing level %d failed!", level).c_str(), 0, "", 0, kModeError);
            }
            // The decoder writes rows of scratchWidth pixels; the GL reads rows of width pixels.
            if (scratchWidth != width)
                for (int row = 1; row < height; ++row)
                    std::memmove(scratch + static_cast<size_t>(row) * width * 4,
                                 scratch + static_cast<size_t>(row) * scratchWidth * 4, static_cast<size_t>(width) * 4);
            // Runs after the rows are packed, because it walks width * height consecutive pixels.
            if (m_SwapDXTChannels && (m_SourceFormat == 11 || m_SourceFormat == 12))
            {
                PrintConsoleLine("swapping DXT channels\n");
                for (size_t i = 0, count = static_cast<size_t>(width) * height; i < count; ++i)
                {
                    // Reverses the four bytes of a pixel: 10 20 30 40 becomes 40 30 20 10.
                    uint8_t* p = scratch + i * 4;
                    std::swap(p[0], p[3]);
                    std::swap(p[1], p[2]);
                }
            }
            return scratch;
        }
        // Covers native uploads and also a format whose fallback is itself, as with format 4 when
        // its capability is not set.
        if (m_Upload.format == m_SourceFormat)
            return source;
        // A conversion writes every byte of the level, so its scratch needs no clearing first; one that cannot
        // convert leaves the level cleared rather than holding heap bytes.
        const int levelBytes = services.calculateImageSize(width, height, m_Upload.format);
        uint8_t* scratch = Scratch(levelBytes, false);
        if (!services.convertPixels(width, height, source, services.computeRowBytes(width, m_SourceFormat),
                                    m_SourceFormat, scratch, services.computeRowBytes(width, m_Upload.format),
                                    m_Upload.format))
            std::memset(scratch, 0, static_cast<size_t>(std::max(levelBytes, 0)));
        return scratch;
    }

  private:
    // Made at the first level that needs it (cleared when asked), then reused by the smaller levels.
    uint8_t* Scratch(int bytes, bool cleared)
    {
        // Later calls ignore both arguments, so no level may need more than the first one did. The
        // levels of a cube face shrink from the full size, and the next face starts again at the
        // size the buffer was made for.
        if (m_Scratch == nullptr)
        {
            // Keeps the allocation at one byte or more, even for a size of 0 or below.
            m_ScratchSize = static_cast<size_t>(std::max(bytes, 1));
            m_Scratch.reset(new uint8_t[m_ScratchSize]);
            if (cleared)
                std::memset(m_Scratch.get(), 0, m_ScratchSize);
        }
        return m_Scratch.get();
    }

    int m_SourceFormat;
    GLES2UploadFormat m_Upload;
    bool m_SwapDXTChannels;
    std::unique_ptr<uint8_t[]> m_Scratch;
    size_t m_ScratchSize = 0;
};

void ReportFormatNotSupported(int format)
{
    ReportMessage(FormatString("Format not supported: %u!", static_cast<unsigned>(format)).c_str(), 0, "", 0,
                  kModeError);
}
} // namespace

const GLES2TextureFormatRow& GetGLES2TextureFormatRow(int format)
{
    // The empty row lets callers read the result without a check: an unknown format simply has no
    // native enum and falls back to format 4.
    if (format < 0 || format >= kGLES2FormatRows)
        return kEmptyGLES2Row;
    return GetGLES2FormatTable().rows[format];
}

bool IsGLES2CompressedFormat(int format)
{
    // Goes by number and not by the table. Formats 38 to 59 count as compressed although their
    // rows are empty, so on this device they are decoded in software.
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

GLES2UploadFormat ChooseGLES2UploadFormat(int format)
{
    GLES2UploadFormat result = {format, IsGLES2CompressedFormat(format), false};
    const GLES2TextureFormatRow& row = GetGLES2TextureFormatRow(format);
    const GfxCapabilities& caps = GetGraphicsCaps();
    // The range test comes first because format indexes the capability array directly.
    const bool supported = format >= 0 && format < kGfxTextureFormatSlots && caps.supportsTextureFormat[format];
    if (row.internalFormat > 0 && supported)
        return result;
    // Format 8 becomes 3, format 5 becomes 4, and a format without a target becomes 4. The
    // target's own capability is not looked up here.
    result.format = row.conversionTarget > 0 ? row.conversionTarget : 4;
    // Compressed sources cannot go through the pixel converter path, so the flags switch from
    // compressed to decompress. Formats 38 to 59 take this branch too, without a warning.
    if (result.compressed)
    {
        result.compressed = false;
        result.decompress = true;
        if (format >= 30 && format <= 33)
            PrintConsoleLine("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= 10 && format <= 12)
            PrintConsoleLine("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == 34)
            PrintConsoleLine("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            PrintConsoleLine("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    return result;
}

int GLES2CompressedImageSize(int width, int height, int format)
{
    // Partial blocks count as whole ones: 5x5 texels need 2 x 2 = 4 blocks, 32 bytes in format 10
    // and 64 in format 11.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case 10:
    case 34:
    case 35:
        return blocks * 8;
    case 11:
    case 12:
    case 36:
        return blocks * 16;
    case 30:
    case 31:
        // PVRTC sets a minimum size per level: 16x8 texels at 2 bits each, so a 4x4 level still
        // takes 32 bytes.
        return (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
    case 32:
    case 33:
        // At 4 bits per texel the minimum is 8x8, which is again 32 bytes.
        return (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
    default:
        return 0;
    }
}

// ---- Device operations -------------------------------------------------------------------------------------

void GfxDeviceGLES20::BindTextureForUpload(TextureID texture, int dimension)
{
    // The GL upload calls name only a target, not a texture, so this has to run before them.
    SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, int dimension, const uint8_t* srcData, int, int width,
                                      int height, int format, int mipCount, uint32_t, int skipMipLevels, int,
                                      int colorSpace)
{
    if (dimension != 2)
    {
        ReportMessage(FormatString("Incorrect texture dimension! (dimension = %d)", dimension).c_str(), 0, "", 0,
                      kModeError);
        return;
    }
    const TextureFormatServices& services = GetTextureFormatServices();
    // Returns before anything is touched, so the texture and its booking stay as they were.
    if (!services.IsComplete())
        return;
    const GfxCapabilities& caps = GetGraphicsCaps();
    const GLDispatchTable& gl = GetGL();
    const GLES2UploadFormat upload = ChooseGLES2UploadFormat(format);
    ForgetTextureMemory(texture);
    GetOrCreateGLTexture(texture);
    BindTextureForUpload(texture, 2);
    // Rows are packed without padding. Under the GL default of 4, a row of three RGB pixels would
    // be read as 12 bytes instead of 9.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (caps.hasMipMaxLevel)
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    if (mipCount < 1)
    {
        BookTextureMemory(texture, 0);
        return;
    }

    const GLES2TextureFormatRow& row = GetGLES2TextureFormatRow(upload.format);
    // Keeps at least the smallest level: skipping 5 of 3 levels becomes skipping 2. The early
    // return above ensures that mipCount - 1 is not negative.
    const int skip = std::min(skipMipLevels, mipCount - 1);
    GLES2LevelPixels levels(format, upload, true);
    int dropped = 0;
    int total = 0;
    int w = width;
    int h = height;
    const uint8_t* source = srcData;
    for (int i = 0; i < mipCount; ++i)
    {
        // Levels above the GPU limit are left out, and the first one that fits takes their place
        // as the base level.
        const bool tooLarge = w > caps.maxTextureSize || h > caps.maxTextureSize;
        if (i >= skip && tooLarge)
            ++dropped;
        if (i >= skip && !tooLarge)
        {
            // GL levels must start at 0 whatever was left out. With a limit of 2048, a width of
            // 8192 and skip 1, source level 1 (4096) is dropped and level 2 (2048) becomes 2 - 1 -
            // 1 = 0.
            const int glLevel = i - skip - dropped;
            // Without source data no image is defined for the level, but the sizes below are still
            // added up.
            const uint8_t* pixels = source != nullptr ? levels.Prepare(source, w, h, i) : nullptr;
            if (pixels != nullptr)
            {
                const int internalFormat = ChooseInternalFormat(row, colorSpace);
                // Reached, for example, by format 30 in color space 1. The return leaves the loop
                // before the final booking.
                if (internalFormat <= 0)
                {
                    ReportFormatNotSupported(upload.format);
                    return;
                }
                if (upload.compressed)
                    gl.glCompressedTexImage2D(GL_TEXTURE_2D, glLevel, internalFormat, w, h, 0,
                                              GLES2CompressedImageSize(w, h, upload.format), pixels);
                else
                    gl.glTexImage2D(GL_TEXTURE_2D, glLevel, upload.format == 14 ? GL_RGBA : internalFormat, w, h, 0,
                                    internalFormat, row.type, pixels);
            }
        }
        if (caps.needsFlushAfterTextureUpload)
            gl.glFlush();
        const int levelBytes = services.calculateImageSize(w, h, format);
        // Counts bytes in the source format, not the upload format, and includes levels that were
        // skipped or dropped.
        total += levelBytes;
        // Advances for skipped levels too, since the chain is stored without gaps, and by the
        // source size, which a conversion does not change.
        if (source != nullptr)
            source += levelBytes;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    BookTextureMemory(texture, total);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int, int mipLevel, int x, int y,
                                             int width, int height, int format, int colorSpace)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (!services.IsComplete())
        return;
    const GfxCapabilities& caps = GetGraphicsCaps();
    const GLDispatchTable& gl = GetGL();
    const GLES2UploadFormat upload = ChooseGLES2UploadFormat(format);
    // A texture without a GL name has no storage to update.
    if (GetTextureIdMap().FindName(texture) == 0)
        return;
    BindTextureForUpload(texture, 2);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const uint8_t* pixels = srcData;
    std::vector<uint8_t> scratch;
    if (upload.format != format && srcData != nullptr)
    {
        // Cleared first, because the result of the conversion is not looked at: where it writes
        // nothing, zeros go up. The buffer must outlive the GL call below, so it is declared
        // outside this block.
        scratch.assign(static_cast<size_t>(std::max(services.calculateImageSize(width, height, upload.format), 1)), 0);
        services.convertPixels(width, height, srcData, services.computeRowBytes(width, format), format, scratch.data(),
                               services.computeRowBytes(width, upload.format), upload.format);
        pixels = scratch.data();
    }
    const GLES2TextureFormatRow& row = GetGLES2TextureFormatRow(upload.format);
    // mipLevel is a GL level, counted after any levels the full upload left out. The chosen enum
    // serves as the pixel format, so colorSpace should match that upload.
    gl.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, ChooseInternalFormat(row, colorSpace), row.type,
                       pixels);
    if (caps.needsFlushAfterTextureUpload)
        gl.glFlush();
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* srcData, int, int faceDataSize, int size,
                                        int format, int mipCount, uint32_t, int colorSpace)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (!services.IsComplete())
        return;
    const GfxCapabilities& caps = GetGraphicsCaps();
    const GLDispatchTable& gl = GetGL();
    const GLES2UploadFormat upload = ChooseGLES2UploadFormat(format);
    ForgetTextureMemory(texture);
    GetOrCreateGLTexture(texture);
    BindTextureForUpload(texture, 4);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const GLES2TextureFormatRow& row = GetGLES2TextureFormatRow(upload.format);
    const int internalFormat = ChooseInternalFormat(row, colorSpace);
    // Shared by all six faces, so at most one scratch buffer is allocated for the whole cube.
    GLES2LevelPixels levels(format, upload, false);
    int total = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Faces are found by their stride and not by adding up levels, so faceDataSize may exceed
        // the sum of a face's levels.
        const uint8_t* source = srcData != nullptr ? srcData + static_cast<size_t>(face) * faceDataSize : nullptr;
        // The six face targets are consecutive enums, so the data must hold the faces in GL order:
        // +X, -X, +Y, -Y, +Z, -Z.
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        int s = size;
        for (int i = 0; i < mipCount; ++i)
        {
            const uint8_t* pixels = source != nullptr ? levels.Prepare(source, s, s, i) : nullptr;
            if (pixels != nullptr)
            {
                if (upload.compressed)
                    gl.glCompressedTexImage2D(target, i, internalFormat, s, s, 0,
                                              GLES2CompressedImageSize(s, s, upload.format), pixels);
                else
                    gl.glTexImage2D(target, i, upload.format == 14 ? GL_RGBA : internalFormat, s, s, 0, internalFormat,
                                    row.type, pixels);
            }
            if (caps.needsFlushAfterTextureUpload)
                gl.glFlush();
            const int levelBytes = services.calculateImageSize(s, s, format);
            // Adds up over all six faces, again in the source format.
            total += levelBytes;
            if (source != nullptr)
                source += levelBytes;
            s = std::max(s / 2, 1);
        }
    }
    BookTextureMemory(texture, total);
}

// ---- Read-back ---------------------------------------------------------------------------------------------

bool GfxDeviceGLES20::ReadPixelsIntoImage(PixelImage& image, int x, int y, int width, int height, int destX, int destY)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (!services.IsComplete())
        return false;
    int format = 0, imageWidth = 0, imageHeight = 0, rowBytes = 0;
    uint8_t* data = nullptr;
    services.describeImage(image, format, imageWidth, imageHeight, rowBytes, data);
    int pixelBytes = 0;
    // Only these formats can be written. Others are refused here, before any framebuffer or GL
    // state is touched.
    switch (format)
    {
    case 1:
        pixelBytes = 1;
        break;
    case 3:
        pixelBytes = 3;
        break;
    case 4:
    case 5:
        pixelBytes = 4;
        break;
    case 7:
        pixelBytes = 2;
        break;
    default:
        return false;
    }
    // The rectangle must lie inside the image at the destination position.
    if (data == nullptr || width <= 0 || height <= 0 || destX < 0 || destY < 0 || destX + width > imageWidth ||
        destY + height > imageHeight || rowBytes < imageWidth * pixelBytes)
        return false;

    const GLDispatchTable& gl = GetGL();
    EnsureSurfaceFramebuffer(0);
    EnsureSurfaceFramebuffer(1);
    // Has to be paired with EndColorReadBack, so no return may be added between the two.
    RenderSurfacesGLES20::ColorReadBack readBack = m_Surfaces.BeginColorReadBack();
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With 64-byte rows in format 3, the position (2, 1) gives 64 + 2 * 3 = byte 70.
    uint8_t* destination = data + static_cast<size_t>(destY) * rowBytes + static_cast<size_t>(destX) * pixelBytes;
    GLint readFormat = 0, readType = 0;
    // ES 2.0 accepts GL_RGBA with unsigned bytes plus one pair that the implementation picks. That
    // pair depends on the bound framebuffer, so it is asked for after the read-back has begun.
    gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    gl.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    // The internal format doubles as the pixel format in this table. Format 5 has -1 there, so it
    // goes through the RGBA copy.
    const GLES2TextureFormatRow& row = GetGLES2TextureFormatRow(format);
    // Rows go straight into the image only when they are as long as the image's rows.
    if (readFormat == row.internalFormat && readType == row.type && width == imageWidth &&
        rowBytes == services.computeRowBytes(width, format))
        gl.glReadPixels(x, y, width, height, static_cast<GLenum>(readFormat), static_cast<GLenum>(readType),
                        destination);
    else
    {
        std::vector<uint8_t> scratch(static_cast<size_t>(services.calculateImageSize(width, height, 4)));
        gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
        // Writes with the image's own row length, so pixels beside the rectangle keep their
        // values.
        services.convertPixels(width, height, scratch.data(), services.computeRowBytes(width, 4), 4, destination,
                               rowBytes, format);
    }
    m_Surfaces.EndColorReadBack(readBack);
    return true;
}

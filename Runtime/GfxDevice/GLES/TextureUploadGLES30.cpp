// Texture upload of the OpenGL ES 3.0 device. Each upload walks its levels with one of four loops and books
// the loop's byte total under the texture identifier.

#include "Runtime/GfxDevice/GLES/TextureUploadGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormatServices.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kGLES3FormatRows = 60;
// Kind none is neither compressed nor converted, so such a format ends up in the plain loop with
// zero enums.
const GLES3TextureFormatRow kEmptyGLES3Row = {kGLES3FormatNone, 0, 0, 0, 0, 0};

// Unlike the ES 2.0 table, this one has separate columns for internal format, pixel format and
// type, and a kind that selects the upload loop. The three helpers keep unused columns at 0.
struct GLES3FormatTable
{
    GLES3TextureFormatRow rows[kGLES3FormatRows];

    void Native(int f, uint32_t internalFormat, uint32_t srgb, uint32_t format, uint32_t type)
    {
        rows[f] = {kGLES3FormatNative, internalFormat, srgb, format, type, 0};
    }
    // An sRGB enum of 0 means there is none, and ChooseGLES3InternalFormat then uses the linear
    // one.
    void Compressed(int f, uint32_t internalFormat, uint32_t srgb = 0)
    {
        rows[f] = {kGLES3FormatCompressed, internalFormat, srgb, 0, 0, 0};
    }
    // The target must be a native row, because the upload passes that row's enums straight to the
    // GL and does not convert twice. Targets 3 and 4 both are.
    void Convert(int f, int target) { rows[f] = {kGLES3FormatConvert, 0, 0, 0, 0, target}; }

    GLES3FormatTable()
    {
        for (GLES3TextureFormatRow& row : rows)
            row = kEmptyGLES3Row;
        // ES 3.0 has no sized name for alpha or luminance-alpha, so those rows repeat the unsized
        // enum as internal and pixel format.
        Native(1, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE);
        Native(2, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        Native(3, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE);
        Native(4, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE);
        Convert(5, 4);
        Native(6, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT);
        Native(7, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        Convert(8, 3);
        Native(9, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
        Compressed(10, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT);
        Compressed(11, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT);
        Compressed(12, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT);
        Native(13, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        Compressed(30, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG);
        Compressed(31, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG);
        Compressed(32, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG);
        Compressed(33, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG);
        // ETC1 in the ES 2.0 table. ETC2 decoders also read ETC1 data, so this row can share its
        // enum with format 45.
        Compressed(34, GL_COMPRESSED_RGB8_ETC2);
        Compressed(35, GL_ATC_RGB_AMD);
        Compressed(36, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD);
        Convert(37, 4);
        Compressed(41, GL_COMPRESSED_R11_EAC);
        Compressed(42, GL_COMPRESSED_SIGNED_R11_EAC);
        Compressed(43, GL_COMPRESSED_RG11_EAC);
        Compressed(44, GL_COMPRESSED_SIGNED_RG11_EAC);
        Compressed(45, GL_COMPRESSED_RGB8_ETC2);
        Compressed(46, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2);
        Compressed(47, GL_COMPRESSED_RGBA8_ETC2_EAC);
        const uint32_t astc[] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR,   GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                 GL_COMPRESSED_RGBA_ASTC_6x6_KHR,   GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                 GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        // Two runs of six formats share the block sizes: i = 2 sets both 50 and 56 to 6x6.
        for (int i = 0; i < 6; ++i)
        {
            Compressed(48 + i, astc[i]);
            Compressed(54 + i, astc[i]);
        }
    }
};

const GLES3FormatTable& GetGLES3FormatTable()
{
    static const GLES3FormatTable table;
    return table;
}

int Align4(int x)
{
    // Rounds up to a multiple of 4: 5 gives 8, while 8 stays 8.
    return (x + 3) & ~3;
}

bool IsSRGBRequestedGLES3(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

uint32_t ChooseGLES3InternalFormat(const GLES3TextureFormatRow& row, bool srgb)
{
    // Falls back to the linear enum when the row has no sRGB one, so format 7 stays GL_RGB565 in
    // any color space.
    return srgb && row.srgbInternalFormat != 0 ? row.srgbInternalFormat : row.internalFormat;
}

// Chosen once per upload and then used for every level, so a mip chain never mixes native and
// decoded levels.
enum GLES3LoopKind
{
    kGLES3LoopPlain,
    kGLES3LoopCompressed,
    kGLES3LoopConverted,
    kGLES3LoopDecompressed,
};

// Rule at the start of the 2D, sub-rectangle and cube uploads: the warnings, and which loop runs.
GLES3LoopKind HandleGLES3Format(int format)
{
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    const GfxCapabilities& caps = GetGraphicsCaps();
    // The capability is asked for compressed formats alone. Convert rows are converted on every
    // device, and the remaining ones go to the GL as they are.
    if (row.kind == kGLES3FormatCompressed)
    {
        if (format >= 0 && format < kGfxTextureFormatSlots && caps.supportsTextureFormat[format])
            return kGLES3LoopCompressed;
        PrintConsoleLine("WARNING: %s compressed texture format not supported, decompressing!\n",
                         GetTextureFormatServices().compressedFamilyName(format));
        return kGLES3LoopDecompressed;
    }
    if (row.kind == kGLES3FormatConvert)
    {
        PrintConsoleLine("WARNING: no native support for texture format %d, converting to %d!\n", format,
                         row.conversionTarget);
        return kGLES3LoopConverted;
    }
    return kGLES3LoopPlain;
}

// Uploads n levels starting at (w, h) to the target; returns the byte total.
int UploadGLES3Levels(GLES3LoopKind loop, GLenum target, int format, bool srgb, int w, int h, int n,
                      const uint8_t* source)
{
    const GLDispatchTable& gl = GetGL();
    const TextureFormatServices& services = GetTextureFormatServices();
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    int total = 0;
    // The converted levels overwrite the scratch before each upload, so it is not cleared first (the largest
    // textures are converted during the first level's load); without source pixels the levels are zeros.
    std::unique_ptr<uint8_t[]> scratch;
    size_t scratchSize = 0;
    // The target is 0 for rows that are not converted, which gives the empty row; it is used in
    // the converted loop only.
    const int targetFormat = row.conversionTarget;
    const GLES3TextureFormatRow& targetRow = GetGLES3TextureFormatRow(targetFormat);
    if (loop == kGLES3LoopConverted)
    {
        // Sized for the first level, the largest, and reused for the rest.
        scratchSize = static_cast<size_t>(std::max(services.calculateImageSize(w, h, targetFormat), 1));
        scratch = source != nullptr ? std::make_unique_for_overwrite<uint8_t[]>(scratchSize)
                                    : std::make_unique<uint8_t[]>(scratchSize);
    }
    else if (loop == kGLES3LoopDecompressed)
    {
        // Decoders write whole 4x4 blocks, so both sides are rounded up: 6x6 needs 8 x 8 x 4 = 256
        // bytes.
        scratchSize = static_cast<size_t>(std::max(services.calculateImageSize(Align4(w), Align4(h), 4), 1));
        scratch = std::make_unique<uint8_t[]>(scratchSize);
    }
    for (int l = 0; l < n; ++l)
    {
        // Sizes come from the base and not from the previous level: 20x5 gives 10x2, 5x1, 2x1 and
        // 1x1.
        const int lw = std::max(w >> l, 1);
        const int lh = std::max(h >> l, 1);
        // The size in the source format. It moves the source pointer whichever loop runs, even
        // when other pixels are uploaded.
        const int sourceBytes = services.calculateImageSize(lw, lh, format);
        switch (loop)
        {
        case kGLES3LoopPlain:
            // A null source is allowed here: the GL then reserves the level and leaves its
            // contents undefined.
            gl.glTexImage2D(target, l, static_cast<GLint>(ChooseGLES3InternalFormat(row, srgb)), lw, lh, 0, row.format,
                            row.type, source);
            total += sourceBytes;
            break;
        case kGLES3LoopCompressed:
            // The GL rejects the call if sourceBytes differs from the size it works out for this
            // format and level.
            gl.glCompressedTexImage2D(target, l, ChooseGLES3InternalFormat(row, srgb), lw, lh, 0, sourceBytes, source);
            total += sourceBytes;
            break;
        case kGLES3LoopConverted:
            // A null source skips the conversion and leaves the zeros from the allocation. After a
            // failed conversion only this level's bytes are cleared, since no more are read.
            if (source != nullptr &&
                !services.convertPixels(lw, lh, source, services.computeRowBytes(lw, format), format, scratch.get(),
                                        services.computeRowBytes(lw, targetFormat), targetFormat))
                std::memset(scratch.get(), 0, static_cast<size_t>(lh) * services.computeRowBytes(lw, targetFormat));
            gl.glTexImage2D(target, l, static_cast<GLint>(ChooseGLES3InternalFormat(targetRow, srgb)), lw, lh, 0,
                            targetRow.format, targetRow.type, scratch.get());
            // Counts the converted bytes, as these are what the GL receives.
            total += lh * services.computeRowBytes(lw, targetFormat);
            break;
        case kGLES3LoopDecompressed:
        {
            const int rowPixels = Align4(lw);
            // A null source is handled like a failed decode: the level is uploaded as zeros and a
            // message is reported.
            if (source == nullptr || !services.decompress(format, lw, lh, source, rowPixels, Align4(lh), scratch.get()))
            {
                std::memset(scratch.get(), 0, scratchSize);
                ReportMessage(FormatString("Decompressing level %d failed!", l).c_str(), 0, "", 0, kModeError);
            }
            // The decoded rows are rowPixels long; the GL is told so when the level is narrower.
            if (rowPixels != lw)
                gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
            // The decoder's output is four bytes per pixel for every compressed format, so the
            // enums are fixed and only the sRGB choice varies.
            gl.glTexImage2D(target, l, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            scratch.get());
            // Row length is global GL state. Left at 8 after a 6-pixel level, it would skew the
            // rows of later uploads.
            if (rowPixels != lw)
                gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            // Counts the padded size, so a 1x1 level adds 4 x 4 x 4 = 64 bytes.
            total += services.calculateImageSize(Align4(lw), Align4(lh), 4);
            break;
        }
        }
        if (source != nullptr)
            source += sourceBytes;
    }
    return total;
}

void BindForUploadGLES3(GfxDevice& device, TextureID texture, int dimension)
{
    // The name must exist before SetTexture binds it, as the uploads that follow write to the
    // bound texture.
    GetOrCreateGLTextureName(texture);
    device.SetTexture(kShaderFragment, 0, 0, texture, dimension, INFINITY);
    // Source and scratch rows have no padding, and the GL default of 4 would expect some.
    GetGL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}
} // namespace

const GLES3TextureFormatRow& GetGLES3TextureFormatRow(int format)
{
    if (format < 0 || format >= kGLES3FormatRows)
        return kEmptyGLES3Row;
    return GetGLES3FormatTable().rows[format];
}

void UploadTexture2DGLES30(GfxDevice& device, TextureID texture, int dimension, const uint8_t* srcData, int width,
                           int height, int format, int mipCount, int skipMipLevels, int colorSpace)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (!services.IsComplete())
        return;
    const GLES3LoopKind loop = HandleGLES3Format(format);
    BindForUploadGLES3(device, texture, dimension);
    const uint8_t* source = srcData;
    // Walks over the skipped levels to find the first one to upload, using the same size rule as
    // the upload loop.
    for (int i = 0; i < skipMipLevels && source != nullptr; ++i)
        source += services.calculateImageSize(std::max(width >> i, 1), std::max(height >> i, 1), format);
    // skipMipLevels has to be below mipCount, as it is not clamped here. With 5 levels and 2
    // skipped, source level 2 becomes GL level 0 and 3 levels go up.
    const int n = mipCount - skipMipLevels;
    const int total =
        UploadGLES3Levels(loop, GL_TEXTURE_2D, format, IsSRGBRequestedGLES3(colorSpace),
                          std::max(width >> skipMipLevels, 1), std::max(height >> skipMipLevels, 1), n, source);
    // The GL assumes a chain down to 1x1 by default. If a shorter one were not declared, the
    // texture would be incomplete under a mipmap filter.
    GetGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, n - 1);
    BookTextureMemory(texture, total);
}

// Replaces pixels in storage that a full upload has already made, so nothing is booked. mipLevel
// is a GL level, counted after any skipped ones.
void UploadTextureSubData2DGLES30(GfxDevice& device, TextureID texture, const uint8_t* srcData, int mipLevel, int x,
                                  int y, int width, int height, int format)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (!services.IsComplete())
        return;
    const GLDispatchTable& gl = GetGL();
    const GLES3LoopKind loop = HandleGLES3Format(format);
    BindForUploadGLES3(device, texture, 2);
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    std::vector<uint8_t> scratch;
    switch (loop)
    {
    case kGLES3LoopCompressed:
        // The GL limits such updates to whole blocks, so for 4x4 formats x and y must be multiples
        // of 4, and so must the sizes unless the rectangle reaches the edge of the level.
        gl.glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.internalFormat,
                                     services.calculateImageSize(width, height, format), srcData);
        break;
    case kGLES3LoopDecompressed:
    {
        const int rowPixels = Align4(width);
        scratch.assign(static_cast<size_t>(std::max(services.calculateImageSize(rowPixels, Align4(height), 4), 1)), 0);
        if (srcData == nullptr ||
            !services.decompress(format, width, height, srcData, rowPixels, Align4(height), scratch.data()))
        {
            // Needed although the buffer started out as zeros, because a decoder that fails may
            // already have written part of it.
            std::memset(scratch.data(), 0, scratch.size());
            ReportMessage("Decompressing texture data failed!", 0, "", 0, kModeError);
        }
        // A 6-pixel rectangle is decoded into rows of 8, and the GL has to step by 8 while it
        // reads 6. The value is put back to 0 right after the upload.
        if (rowPixels != width)
            gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
        gl.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
        if (rowPixels != width)
            gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        break;
    }
    case kGLES3LoopConverted:
    {
        const int target = row.conversionTarget;
        const GLES3TextureFormatRow& targetRow = GetGLES3TextureFormatRow(target);
        // Starts as zeros, which are uploaded when there is no source.
        scratch.assign(static_cast<size_t>(std::max(services.calculateImageSize(width, height, target), 1)), 0);
        if (srcData != nullptr)
            services.convertPixels(width, height, srcData, services.computeRowBytes(width, format), format,
                                   scratch.data(), services.computeRowBytes(width, target), target);
        // Pixel format and type are the same for linear and sRGB storage, so no color space is
        // needed here.
        gl.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, targetRow.format, targetRow.type,
                           scratch.data());
        break;
    }
    case kGLES3LoopPlain:
        gl.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, srcData);
        break;
    }
}

void UploadTextureCubeGLES30(GfxDevice& device, TextureID texture, const uint8_t* srcData, int faceDataSize, int size,
                             int format, int mipCount, int colorSpace)
{
    if (!GetTextureFormatServices().IsComplete())
        return;
    const GLES3LoopKind loop = HandleGLES3Format(format);
    BindForUploadGLES3(device, texture, 4);
    int total = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts at its own stride, so the source pointer that moved through the
        // previous face's levels is not carried over.
        const uint8_t* source = srcData != nullptr ? srcData + static_cast<size_t>(face) * faceDataSize : nullptr;
        // Every call sets up its own scratch buffer and counts GL levels from 0, as each face is a
        // separate target.
        total += UploadGLES3Levels(loop, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, format,
                                   IsSRGBRequestedGLES3(colorSpace), size, size, mipCount, source);
    }
    // Set on the cube map itself and not on a face target, so once is enough for all six.
    GetGL().glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    BookTextureMemory(texture, total);
}

// Picks its path from the row's kind directly and does not call HandleGLES3Format, because
// compressed volumes are refused and not decoded. There is no color space either: the linear
// internal format is used.
void UploadTexture3DGLES30(GfxDevice& device, TextureID texture, const uint8_t* srcData, int width, int height,
                           int depth, int format, int mipCount)
{
    const TextureFormatServices& services = GetTextureFormatServices();
    if (!services.IsComplete())
        return;
    const GLDispatchTable& gl = GetGL();
    BindForUploadGLES3(device, texture, 3);
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    int total = 0;
    // Only reports: no image is defined, and the total of 0 is booked at the end.
    if (row.kind == kGLES3FormatCompressed)
        ReportMessage("Compressed 3D textures are not supported!", 0, "", 0, kModeError);
    else if (row.kind == kGLES3FormatConvert)
    {
        const int target = row.conversionTarget;
        PrintConsoleLine("WARNING: no native support for texture format %d, converting to %d!\n", format, target);
        const GLES3TextureFormatRow& targetRow = GetGLES3TextureFormatRow(target);
        // Holds all slices of the first level, the largest, and starts as zeros, which is what
        // goes up when there is no source.
        std::vector<uint8_t> scratch(
            static_cast<size_t>(std::max(height * depth * services.computeRowBytes(width, target), 1)), 0);
        const uint8_t* source = srcData;
        for (int l = 0; l < mipCount; ++l)
        {
            // Depth halves along with the other sides, down to 1: 8x8x4 is followed by 4x4x2,
            // 2x2x1 and 1x1x1.
            const int lw = std::max(width >> l, 1), lh = std::max(height >> l, 1), ld = std::max(depth >> l, 1);
            const int sourceSlice = lh * services.computeRowBytes(lw, format);
            const int targetSlice = lh * services.computeRowBytes(lw, target);
            // The converter works on 2D images, so a level is converted slice by slice. Source and
            // target slices differ in size, and each side steps by its own.
            for (int slice = 0; slice < ld && source != nullptr; ++slice)
                services.convertPixels(lw, lh, source + static_cast<size_t>(slice) * sourceSlice,
                                       services.computeRowBytes(lw, format), format,
                                       scratch.data() + static_cast<size_t>(slice) * targetSlice,
                                       services.computeRowBytes(lw, target), target);
            gl.glTexImage3D(GL_TEXTURE_3D, l, static_cast<GLint>(targetRow.internalFormat), lw, lh, ld, 0,
                            targetRow.format, targetRow.type, scratch.data());
            // Moves past all ld slices by their source size, while the total below counts
            // converted bytes.
            if (source != nullptr)
                source += static_cast<size_t>(sourceSlice) * ld;
            total += targetSlice * ld;
        }
    }
    else
    {
        const uint8_t* source = srcData;
        for (int l = 0; l < mipCount; ++l)
        {
            const int lw = std::max(width >> l, 1), lh = std::max(height >> l, 1), ld = std::max(depth >> l, 1);
            // The size of all slices together, used both to reach the next level and for the
            // total.
            const int bytes = lh * services.computeRowBytes(lw, format) * ld;
            // A null source reserves the level without filling it, unlike the converted path,
            // which uploads zeros.
            gl.glTexImage3D(GL_TEXTURE_3D, l, static_cast<GLint>(row.internalFormat), lw, lh, ld, 0, row.format,
                            row.type, source);
            if (source != nullptr)
                source += bytes;
            total += bytes;
        }
    }
    gl.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    BookTextureMemory(texture, total);
}

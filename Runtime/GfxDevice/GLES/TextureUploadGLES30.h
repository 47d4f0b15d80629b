#pragma once
// Texture upload of the OpenGL ES 3.0 device: the format table (engine texture format to sized GL enums), the
// warnings for formats the GPU lacks, the level loops (plain, compressed, converted, decoded in software)
// and the 2D, sub-rectangle, cube and volume uploads. The device binds through its SetTexture (unit 0,
// mip bias positive infinity); every full upload books its byte total under the texture identifier.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;

enum GLES3FormatKind : int32_t
{
    kGLES3FormatNone = 0,
    kGLES3FormatNative = 1,
    kGLES3FormatConvert = 2,
    kGLES3FormatCompressed = 3,
};

struct GLES3TextureFormatRow
{
    int32_t kind;
    uint32_t internalFormat;
    uint32_t srgbInternalFormat; // 0: the plain one is used
    uint32_t format;
    uint32_t type;
    int32_t conversionTarget;
};

// The row of a texture format 0 to 59; out-of-range formats give the empty row of format 0.
const GLES3TextureFormatRow& GetGLES3TextureFormatRow(int format);

void UploadTexture2DGLES30(GfxDevice& device, TextureID texture, int dimension, const uint8_t* srcData, int width,
                           int height, int format, int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DGLES30(GfxDevice& device, TextureID texture, const uint8_t* srcData, int mipLevel, int x,
                                  int y, int width, int height, int format);
void UploadTextureCubeGLES30(GfxDevice& device, TextureID texture, const uint8_t* srcData, int faceDataSize, int size,
                             int format, int mipCount, int colorSpace);
void UploadTexture3DGLES30(GfxDevice& device, TextureID texture, const uint8_t* srcData, int width, int height,
                           int depth, int format, int mipCount);

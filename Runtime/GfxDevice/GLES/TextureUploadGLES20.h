#pragma once
// Texture upload on the OpenGL ES 2.0 device: the format table (engine texture format to GL enums), the
// choice between native upload, conversion and software decompression, and the compressed image sizes.

#include <cstdint>

struct GLES2TextureFormatRow
{
    int32_t internalFormat; // 0 or -1: none
    int32_t srgbInternalFormat;
    int32_t type;
    int32_t conversionTarget; // 0: format 4
};

// The row of a texture format 0 to 59; out-of-range formats give the empty row of format 0.
const GLES2TextureFormatRow& GetGLES2TextureFormatRow(int format);
// Formats 10 to 12, 30 to 36 and 38 to 59.
bool IsGLES2CompressedFormat(int format);

struct GLES2UploadFormat
{
    int format;      // what goes to the GL
    bool compressed; // uploaded with glCompressedTexImage2D
    bool decompress; // decoded in software first
};

// The upload format of a source format under the current capabilities; prints the decompression warning of
// the format's family when a compressed format is not supported.
GLES2UploadFormat ChooseGLES2UploadFormat(int format);

// Bytes of a compressed level of width x height texels as glCompressedTexImage2D wants them.
int GLES2CompressedImageSize(int width, int height, int format);

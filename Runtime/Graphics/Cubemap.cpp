/*
 * Checks, uploads and mip-maps six square faces kept one after another in the buffer inherited
 * from Texture2D. InitTexture fixes the six-image layout, RebuildMipMap fills the smaller levels
 * of each face, and UploadTexture sends the whole buffer in one call, after which a cube that is
 * not readable gives up its pixels.
 */
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"

namespace
{
bool IsPowerOfTwoFace(int size)
{
    // A power of two has one bit set, so 8 & 7 is 0 while 6 & 5 is 4. The first test excludes 0,
    // which would pass the second.
    return size > 0 && (size & (size - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode) : Texture2D(label, mode)
{
    m_SourceTextures.resize(kFaceCount);
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int, int nativeTexture)
{
    if (!IsPowerOfTwoFace(width) || !IsPowerOfTwoFace(height))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, nativeTexture);
}

void Cubemap::UploadTexture(bool forceCreate)
{
    if (m_ImageData == nullptr)
    {
        ErrorStringObject("No Texture memory available to upload", GetInstanceID());
        return;
    }
    // Returning here keeps the pixels and leaves m_Uploaded unchanged, so a later call can still
    // upload.
    if (!IsGfxDeviceCreated())
        return;
    const int faceSize = GetGLWidth();
    const int mipCount = CountMipmaps();
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kFaceCount)
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    // The device reads six faces of a square chain at the face size; a loaded buffer that holds less (fewer
    // images, or faces narrower than they are tall) must not be read past its end.
    const int64_t faceChain = mipCount > 1 ? CalculateImageMipMapSize(faceSize, faceSize, m_TextureFormat)
                                           : CalculateImageSize(faceSize, faceSize, m_TextureFormat);
    // m_CompleteImageSize is the size of one face with its mips, so the comparison is per face.
    if (faceSize <= 0 || m_ImageCount < kFaceCount || faceChain > m_CompleteImageSize)
        return;

    const uint32_t uploadFlags = (forceCreate || !m_Uploaded) ? 1u : 0u;
    GetGfxDevice().UploadTextureCube(m_TexID, m_ImageData, kFaceCount * m_CompleteImageSize, m_CompleteImageSize,
                                     faceSize, m_TextureFormat, mipCount, uploadFlags, GetColorSpaceForDevice());
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_Uploaded = true;
    if (!m_IsReadable)
    {
        // The pixels may go only after the device call, which reads both the buffer and its size.
        DeleteImageData();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMap()
{
    if (m_ImageData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != kFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    // Each face has its own chain, so levels are never averaged across face borders.
    for (int face = 0; face < kFaceCount; ++face)
        BuildMipMaps(GetRawImageData(face), m_Width, m_Height, 1, m_TextureFormat); // square in valid data
}

ZORVA_DEFINE_OBJECT_TRANSFERS(Cubemap)

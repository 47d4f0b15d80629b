#pragma once
// Texture3D (class 117): a volume texture of width x height x depth texels in an uncompressed format (1 to 9).
// Buffer layout: level 0 first, then each further level; level i is max(1, size >> i) on each axis, stored
// slice after slice (depth outermost), rows of a slice one after another. The buffer is 32-byte aligned with
// GetBytesPerPixel spare bytes after the data. It reaches the device only where volume textures exist.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

class Texture3D : public Texture
{
    ZORVA_DECLARE_OBJECT_CLASS(Texture3D, Texture, 117, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kMaxSize = 1024;
    static constexpr int kMaxFormat = 9;

    explicit Texture3D(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Texture3D() override;

    void ReleaseMainThreadResources() override;
    // The texture base's reset plus the settings defaults.
    void Reset() override;
    // Uploads unless there is nothing to upload (mode 0 or 4 without a buffer).
    void AwakeAfterLoad(int awakeMode) override;
    int GetRuntimeMemorySize() const override { return static_cast<int>(m_DataSize); }

    TextureDimension GetDimension() const override { return kTexDim3D; }
    // The first slice of level 0, scaled with filtering into the caller's PixelImage; false without data.
    bool ExtractScaledImage(void* image, int frame) override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    // The sampler settings reach the device only where it has volume textures; the mip bias always reaches
    // the bindings.
    void ApplySettings() override;

    // Power-of-two sizes (0 passes) up to 1024, formats 1 to 9; a fresh buffer filled with 0xCD. False
    // (reported) otherwise, the texture unchanged.
    bool InitTexture(int width, int height, int depth, int format, bool mipMap);
    // Rebuilds the mip chain when asked, then uploads.
    void UpdateImageData(bool rebuildMipMaps);
    // False when the device has no volume textures (or there is no data); the buffer is kept.
    bool UploadTexture(bool forceCreate);

    int GetDepth() const { return m_Depth; }
    int GetTextureFormat() const { return static_cast<int>(m_Format); }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetImageData() { return m_ImageData; }
    bool IsUploaded() const { return m_Uploaded; }
    // Bytes of the whole chain as the sizes, format and mip flag give them (64 bits: loaded headers are
    // outside input).
    int64_t ComputeDataSize() const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<Texture3D>(); }

  private:
    void DeleteImageData();
    uint8_t* AllocateImageData(size_t byteCount) const;
    // Read side of the transfer: takes the image bytes when they cover the chain the header describes.
    void ReadImageData(BinaryReadTransfer& transfer);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    uint32_t m_Format = kTexFormatARGB32;
    uint8_t* m_ImageData = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_Uploaded = false;
};

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return; // only the name part could hold references, and it holds none
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_Depth, "m_Depth", 16);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        ReadImageData(transfer);
    }
    else
    {
        const uint32_t byteCount = m_ImageData != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessDataHeader(byteCount, "image data", 0);
        transfer.TransferTypelessData(byteCount, m_ImageData);
    }
}

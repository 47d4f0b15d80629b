#pragma once
// ProceduralTexture (class 186): a texture whose pixels come from one output of its procedural material. Until
// the work queue hands over a generated image it shows its baked pixels (m_BakedData, described by
// m_BakedParameters) or, without those, a 1 x 1 opaque blue placeholder. Copies made for a renderer's own
// material show the placeholder until their first generated image and then rebind themselves in the owner.
//
// m_SubstanceTextureUID and m_AlphaSourceUID pack two UIDs: low word the output's UID in the current link
// (the linked output UID), high word its UID in the package (the package output UID).
//
// Main thread only, except UpdateTextureFormat (also the loading thread) and the linker's UID fields, which
// the procedural worker changes while it holds the procedural input mutex.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

class ProceduralMaterial;

// The format an uploaded-image record holds while nothing is uploaded.
constexpr int32_t kNoUploadedTextureFormat = 60;

// Pixels handed over by the work queue: the whole mip chain (kMemSubstance, owned by the queue's record);
// a mip count of 0 means the full chain for the size.
struct SubstanceOutputImage
{
    uint8_t* pixels = nullptr;
    size_t byteCount = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mipCount = 0;
};

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = kNoUploadedTextureFormat;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

class ProceduralTexture : public Texture
{
    ZORVA_DECLARE_OBJECT_CLASS(ProceduralTexture, Texture, 186, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    enum TextureFlags : uint32_t
    {
        kUploaded = 0x2,
        kRebindInOwner = 0x4,
    };
    enum UploadState : int32_t
    {
        kNothingUploaded = 0,
        kPlaceholderUploaded = 1,
        kBakedDataUploaded = 3,
        kGeneratedUploaded = 4,
    };

    explicit ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~ProceduralTexture() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<ProceduralTexture>(); }

    // --- Object operations --------------------------------------------------------------------------------
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadOffThread() override { UpdateTextureFormat(); }
    bool QueryClassFlag() const override { return false; }

    // --- Texture operations ---------------------------------------------------------------------------------
    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractScaledImage(void*, int) override { return false; }
    int GetDataWidth() const override { return m_UploadedImage.width; }
    int GetDataHeight() const override { return m_UploadedImage.height; }
    bool HasMipMap() const override { return m_UploadedImage.mipLevels != 1; }
    int CountMipmaps() const override { return m_UploadedImage.mipLevels; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // --- Creation -----------------------------------------------------------------------------------------
    static ProceduralTexture* CreateProceduralTexture(int awakeMode, MemLabelIdentifier label);
    // A texture for a renderer's own copy of a material: the source's output description, its name, and the
    // source's texture ID to rebind from.
    static ProceduralTexture* Clone(const ProceduralTexture& source, ProceduralMaterial& owner);

    // --- Uploads ------------------------------------------------------------------------------------------
    void UpdateTextureFormat();
    void UploadPlaceholder();
    void UploadBakedData();
    void UploadGeneratedImage(SubstanceOutputImage& image);
    void RebindInOwner();
    void ResetUploadedImage() { m_UploadedImage = TextureParameters(); }

    // --- Fields -----------------------------------------------------------------------------------------------
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetOwner(ProceduralMaterial* owner) { m_Owner = owner; }
    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint32_t GetLinkedOutputUID() const { return static_cast<uint32_t>(m_SubstanceTextureUID); }
    uint32_t GetPackageOutputUID() const { return static_cast<uint32_t>(m_SubstanceTextureUID >> 32); }
    void SetLinkedOutputUID(uint32_t uid) { m_SubstanceTextureUID = (m_SubstanceTextureUID & ~0xFFFFFFFFull) | uid; }
    uint32_t GetAlphaSourceLinkedUID() const { return static_cast<uint32_t>(m_AlphaSourceUID); }
    uint32_t GetAlphaSourcePackageUID() const { return static_cast<uint32_t>(m_AlphaSourceUID >> 32); }
    void SetAlphaSourceLinkedUID(uint32_t uid) { m_AlphaSourceUID = (m_AlphaSourceUID & ~0xFFFFFFFFull) | uid; }
    void SetAlphaSourcePackageUID(uint32_t uid)
    {
        m_AlphaSourceUID = (m_AlphaSourceUID & 0xFFFFFFFFull) | (static_cast<uint64_t>(uid) << 32);
    }

    uint64_t m_SubstanceTextureUID = 0;
    uint32_t m_PreShuffleUID = 0;
    int32_t m_Type = 0;
    int32_t m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = true;
    int32_t m_Mipmaps = 0;
    int32_t m_Format = 0;
    core::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;

    int GetTextureFormat() const { return m_TextureFormat; }
    uint32_t GetTextureFlags() const { return m_TextureFlags; }
    int GetUploadState() const { return m_UploadState; }
    const TextureParameters& GetUploadedImage() const { return m_UploadedImage; }
    TextureID GetSourceTextureID() const { return m_SourceTextureID; }

  private:
    // The mip levels of m_BakedData that its bytes hold whole (at most what m_BakedParameters records); 0 when
    // not even the first level is there.
    int BakedMipLevelsCovered() const;
    // After a read: baked bytes that do not hold the first level their record describes are reported and
    // dropped, so no upload can read past them.
    void CheckBakedDataAfterRead();
    void ApplySettingsWith(bool mipMaps, int colorSpace);

    ProceduralMaterial* m_Owner = nullptr;
    uint32_t m_TextureFlags = 0;
    int32_t m_UploadState = kNothingUploaded;
    int32_t m_TextureFormat = kTexFormatPVRTC_RGBA4;
    TextureParameters m_UploadedImage;
    uint8_t* m_ExtraBuffer = nullptr;
    TextureID m_SourceTextureID = 0;
};

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    if (!transfer.IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Type, "Type");
        transfer.Transfer(m_AlphaSource, "AlphaSource");
        transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Align();
        transfer.Transfer(m_Mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Format, "Format");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
    if (m_Format > 3 || m_Format < 0)
        m_Format = 0;
    if (transfer.IsReading())
        CheckBakedDataAfterRead();
}

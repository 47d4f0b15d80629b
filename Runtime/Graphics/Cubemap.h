#pragma once
// Cubemap (class 89): a Texture2D whose image buffer holds six square faces (+X, -X, +Y, -Y, +Z, -Z), face k
// at k x m_CompleteImageSize, each with its own mip chain; the device receives it as one cube texture, never
// scaled or padded, whatever the master texture limit. The source images it was made from are kept for
// serialization and reference remapping only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

class Cubemap : public Texture2D
{
    ZORVA_DECLARE_OBJECT_CLASS(Cubemap, Texture2D, 89, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kFaceCount = 6;

    explicit Cubemap(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    TextureDimension GetDimension() const override { return kTexDimCube; }
    // Power-of-two square faces only (reported otherwise); always six images, whatever imageCount says.
    bool InitTexture(int width, int height, int format, int flags, int imageCount, int nativeTexture = 0) override;
    // The six faces in one cube upload, then clamped wrapping and the settings. A buffer without six whole
    // square faces is reported and not uploaded.
    void UploadTexture(bool forceCreate) override;
    // Levels 1 and up of each face from its level 0 (uncompressed formats, six faces).
    void RebuildMipMap() override;

    core::vector<PPtr<Texture2D>>& GetSourceTextures() { return m_SourceTextures; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<Cubemap>(); }

  private:
    core::vector<PPtr<Texture2D>> m_SourceTextures;
};

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

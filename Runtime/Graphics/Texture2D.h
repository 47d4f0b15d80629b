#pragma once
// Texture2D (class 28): a 2D texture with a readable image buffer (frames, each a mip chain), the sizes it
// gets on the device, its flags and its serialized form. The upload and pixel operations build on this data.
//
// Image buffer layout: m_ImageCount images back to back, m_CompleteImageSize bytes each; inside an image the
// mip levels follow one another from level 0, level i being max(1, m_Width >> i) x max(1, m_Height >> i)
// and CalculateImageSize bytes. The buffer is 32-byte aligned with GetBytesPerPixel(format) spare bytes
// after the data, so per-pixel code may read one pixel past the end.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstdint>

class PixelImage;

// Creation flags as passed to initialisation.
enum Texture2DCreationFlags : int32_t
{
    kTexture2DMipMap = 1 << 0,
    kTexture2DKeepData = 1 << 2,    // keep the current data and device copies while re-initialising
    kTexture2DUploadFlag1 = 1 << 3, // passed on to the device as upload flag bit 1
};

// One image (with its mip levels) as the upload path sees it.
struct TextureRepresentation
{
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = kTexFormatARGB32;
    int32_t imageSize = 0;
};

// Largest side a stored image may have; keeps every size computation of a loaded texture inside 32 bits.
constexpr int kMaxTexture2DDataSize = 16384;
// Largest side a texture may be initialised with.
constexpr int kMaxTexture2DInitSize = 10000;

// The size one side gets on the device (npotSupport: 0 none, 1 restricted, 2 full): rounded up to the
// format's block multiple, then to a power of two for compressed formats without full support, then to a
// power of two unless the device takes the size as it is (with mips only under full support).
int ComputeTextureGLSize(int size, bool hasMipMap, int format, int npotSupport);
// Whether a texture may keep a non-power-of-two size on the current device.
bool IsNPOTTextureAllowed(bool hasMipMap);

class Texture2D : public Texture
{
    ZORVA_DECLARE_OBJECT_CLASS(Texture2D, Texture, 28, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit Texture2D(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Texture2D() override;

    // Deletes the device copies, gives up the unscaled copy's ID, then the texture base's release.
    void ReleaseMainThreadResources() override;
    // The texture base's reset plus the settings defaults.
    void Reset() override;

    TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_TextureDimension); }
    // Fills the caller's PixelImage from the frame: the data level closest to the image's size, scaled with
    // filtering (compressed levels decoded first). False without an image buffer or when the decoder refuses
    // the format.
    bool ExtractScaledImage(void* image, int frame) override;
    TextureID GetUnscaledTextureID() const override { return m_UnscaledTexID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNPOTSupported() const override { return IsNPOTTextureAllowed(m_MipMap); }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    // Deletes both device copies; a texture that is not reloadable keeps them unless forceUnloadAll is set.
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    // Nothing for a non-reloadable texture; with an image buffer (or readable) the texture is uploaded again,
    // else it is read again from its file (its sampler settings kept) and its settings applied.
    void UploadToGfxDevice() override;
    // The base behaviour for the texture ID, the device settings for the unscaled copy when it exists, then
    // the mip bias to every binding.
    void ApplySettings() override;

    // --- Upload ---------------------------------------------------------------------------------------------
    // Prepares the device copies (the texture's own buffer, or a filtered copy at GL size for the texture ID
    // and an edge-padded or block-padded copy for the unscaled ID) and uploads them with their sampler
    // settings. Frees the image buffer afterwards when the texture is not readable.
    virtual void UploadTexture(bool forceCreate);
    // Loading thread, after the texture was read: appends it to the upload queue and wakes the main thread's
    // loader step to upload it; the loading thread reads on meanwhile.
    void AwakeAfterLoadOffThread() override;
    // Main thread after loading: uploads unless there is nothing to upload (mode 0 or 4 without a buffer) or
    // mode bit 1 is set and the texture is already uploaded. With mode bit 1, a texture still in the upload
    // queue has the queue uploaded first.
    void AwakeAfterLoad(int awakeMode) override;
    void QueueForUpload();
    // Main thread: drains the queue and uploads every queued texture that has a buffer, in queue order. A
    // batch above 512 KiB keeps the queue locked until it is uploaded, so the loading thread waits.
    static void UploadQueuedTextures();
    static size_t GetQueuedUploadCount();
    // Uploads script edits: makeNoLongerReadable drops readability (the upload then frees the buffer);
    // uncompressed textures rebuild their mips first when updateMipmaps is set.
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Rebuilds the mip chain, then uploads.
    virtual void UpdateImageData();
    // Uploads without touching the mip chain.
    virtual void UpdateImageDataDontTouchMipmap();
    // Recomputes levels 1 and up of every image from level 0 (uncompressed formats only).
    virtual void RebuildMipMap();
    // Copies a rectangle of the current render target into level 0 of the frame at (destX, destY), clipped
    // to the screen's left and bottom edges and to the texture; formats ARGB32, RGB24 and Alpha8. Nothing is
    // uploaded (Apply does that).
    void ReadPixels(int frame, int x, int y, int width, int height, int destX, int destY, bool flipVertically,
                    bool recalculateMipMaps);

    // --- Pixels for scripts -------------------------------------------------------------------------------
    // Texel (x, y) of level 0 of the frame as floats (clamped or repeated as the wrap mode says); white with
    // a report without data or for a frame outside the images.
    ColorRGBAf GetPixel(int frame, int x, int y) const;
    // A view of one level of one frame; false without data, for compressed formats or outside the chain.
    bool GetPixelImage(int frame, int level, PixelImage& image) const;
    // Level `level` of frame 0 as RGBA32 into a buffer of (level width x level height x 4) bytes, the level
    // sizes of compressed formats being at least their minimum mip size. False without data or when the
    // decoder refuses the format.
    bool ExtractImage(int level, uint8_t* destination) const;
    // Level 0 of frame 0 as a PNG file's bytes; false (with a report) for compressed formats or a failure.
    bool EncodeToPNG(core::vector<uint8_t, kMemGLibImage>& output) const;
    // JPEG or PNG bytes into the texture (JPEG as RGB24, PNG as ARGB32, re-initialised to the picture's size
    // and keeping its mip chain flag), then uploaded with rebuilt mips. Bytes that are neither leave the 8 x 8
    // RGB24 red question mark and answer false. makeNoLongerReadable drops readability as Apply does.
    bool LoadImage(const uint8_t* data, size_t size, bool makeNoLongerReadable);
    // Re-initialises a readable texture to an uncompressed format (the old pixels are not kept).
    bool Resize(int width, int height, int format, int flags);

    // --- Data ---------------------------------------------------------------------------------------------
    uint8_t* GetRawImageData(int frame = 0);
    const uint8_t* GetRawImageData(int frame = 0) const;
    bool HasImageData() const { return m_ImageData != nullptr; }
    int GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    bool IsPowerOfTwo() const { return m_PowerOfTwo; }
    bool IsReadable() const { return m_IsReadable; }
    // Whether scripts may read back what this texture shows (cleared for a download not authorised for
    // reading).
    bool IsReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // A texture whose contents exist only on the device (written there directly) is not uploaded again from
    // its CPU side when the device reloads its textures.
    void SetKeepsNoCPUCopy(bool value) { m_NotReloadable = value; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    int GetCreationFlags() const { return m_InitFlags; }
    TextureRepresentation GetRepresentation() const;
    // Mip levels in each stored image: the full chain with m_MipMap, else 1.
    int CountDataMipmaps() const;
    // Bytes of one stored image as its width, height, format and mip flag give them.
    int64_t ComputeCompleteImageSize() const;

    // Sets the size, format, image count and mip flag and makes a fresh buffer filled with 0xCD (the device
    // copies are deleted first unless flags hold kTexture2DKeepData). Answers false, changing nothing, for
    // an invalid format (reported), a negative or too large size (reported), a negative image count or a
    // size that does not fit 32 bits. With a native texture no buffer is made: the device's name for the
    // texture ID becomes the native one.
    virtual bool InitTexture(int width, int height, int format, int flags, int imageCount, int nativeTexture = 0);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void RegisterClass() { RegisterObjectClass<Texture2D>(); }

  protected:
    // After the size is settled: GL width and height and the texel size.
    void UpdateGLSizeAndTexelSize();
    // Recomputes the power-of-two flag; a non-power-of-two texture without mips on a restricted device is
    // made to clamp.
    void UpdatePowerOfTwo();
    // Frees the image buffer.
    void DeleteImageData();
    // Allocates an unfilled buffer of byteCount data bytes (plus the format's spare bytes).
    uint8_t* AllocateImageData(size_t byteCount) const;
    MemLabelIdentifier GetImageDataLabel() const;
    // Read side of the transfer: validates the header and takes the image bytes (or none).
    void ReadImageData(BinaryReadTransfer& transfer);
    // A texture destroyed before the queue is drained leaves it.
    void RemoveFromUploadQueue();
    bool IsQueuedForUpload() const;
    // Fills the two representations for upload; false when both are the texture's own buffer.
    bool PrepareRepresentations(TextureRepresentation& scaled, TextureRepresentation& unscaled);
    // Fills one GL level of a prepared copy from the closest data level of the frame: filtered scaling
    // (scaled) or an unscaled copy padded by edge repetition or zero blocks (unscaled).
    bool ExtractLevel(int frame, uint8_t* destination, int destinationWidth, int destinationHeight,
                      int destinationRowBytes, int destinationFormat, bool scaled) const;
    // Upload flags of one device copy: bit 0 for a forced or first upload, bit 1 from creation flag bit 3.
    uint32_t ComputeUploadFlags(bool alreadyUploaded, bool forceCreate) const;
    // The device upload of one representation to the identifier, with its sampler settings.
    void UploadRepresentation(const TextureRepresentation& representation, TextureID texture, bool alreadyUploaded,
                              bool forceCreate);

    uint8_t* m_ImageData = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_TextureFormat = kTexFormatARGB32;
    int32_t m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID = 0;
    int32_t m_ImageCount = 0;
    int32_t m_TextureDimension = kTexDimNone;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    int32_t m_InitFlags = 0;
    bool m_MipMap = false;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_UnscaledUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_NotReloadable = false;
};

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return; // only the name part could hold references, and it holds none
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable", 0);
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings", 0);
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat", 0);
    transfer.Transfer(m_ColorSpace, "m_ColorSpace", 0);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        ReadImageData(transfer);
    }
    else
    {
        uint32_t byteCount = 0;
        if (m_ImageData != nullptr && m_CompleteImageSize > 0 && m_ImageCount > 0)
            byteCount = static_cast<uint32_t>(m_CompleteImageSize) * static_cast<uint32_t>(m_ImageCount);
        transfer.TransferTypelessDataHeader(byteCount, "image data", 0);
        transfer.TransferTypelessData(byteCount, m_ImageData);
    }
}

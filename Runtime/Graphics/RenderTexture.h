#pragma once
// RenderTexture (class 84): the texture cameras, image effects and the GUI render into. It owns up to three
// render surfaces of the device: a colour surface, a resolve surface for multisampled colour and a depth
// surface, and counts as created while the colour or the depth surface exists. Its description (size,
// formats, samples, dimension, mip and sRGB modes) can change only before creation. Activation makes it (or
// the screen) the device's render target. Every texture that passed its after-load step is in the list of all
// render textures until it is destroyed. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Texture.h"

#include <cstdint>

// Depth buffer formats of a render texture.
enum RenderTextureDepthFormat : int32_t
{
    kRTDepthNone = 0,
    kRTDepth16 = 1,
    kRTDepth24 = 2,
};

// Flags of RenderTexture::SetActive.
enum RenderTextureActivateFlags : uint32_t
{
    kRTActivateKeepViewport = 0x01,
    kRTActivateForceResolve = 0x02,
};

class RenderTexture : public Texture
{
    ZORVA_DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~RenderTexture() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static void RegisterClass() { RegisterObjectClass<RenderTexture>(); }

    // --- Object operations --------------------------------------------------------------------------------
    void ReleaseMainThreadResources() override;
    void Reset() override;
    // Clamps the description into what can be created and joins the list of all render textures.
    void AwakeAfterLoad(int awakeMode) override;
    // The surfaces' bytes times the samples.
    int GetRuntimeMemorySize() const override;

    // --- Texture operations -------------------------------------------------------------------------------
    TextureDimension GetDimension() const override { return static_cast<TextureDimension>(m_Dimension); }
    bool ExtractScaledImage(void*, int) override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // --- Description (each refused with a reported error once created) ------------------------------------
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetSRGBReadWrite(bool sRGB);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetExtraDepthOption(bool on) { m_ExtraDepthOption = on; }
    void SetContentsDiscardOption(bool on) { m_ContentsDiscardOption = on; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetExtraDepthOption() const { return m_ExtraDepthOption; }
    bool GetContentsDiscardOption() const { return m_ContentsDiscardOption; }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    bool IsDepthTextureInUse() const { return m_DepthTextureInUse; }
    bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }

    // --- Creation and release -----------------------------------------------------------------------------
    // False (reported) when the description cannot be created on this device.
    bool Create();
    // Destroys the surfaces; releasing the active texture reports it and leaves the screen active.
    void Release();
    // The texture, created when it has no surface yet; null when that fails or render textures are off.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    // Whether the device renders to textures at all.
    static bool IsEnabled();
    static RenderTexture* GetActive();
    // Makes the texture (null: the screen) the render target; false when the target did not change.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = 0, uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags);
    // The screen as the target, then every render texture released.
    static void ReleaseAll();
    static const core::vector<RenderTexture*>& GetAllRenderTextures();

    // --- Contents -----------------------------------------------------------------------------------------
    // Discards the surfaces' contents (null: the back buffer's).
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void DiscardContents();
    void ResolveAntiAliasedSurface();
    void GrabFromActiveTarget(int x, int y, int width, int height);
    static void SetSRGBWriteFor(const RenderTexture* texture);
    void CorrectVerticalTexelSize(bool upsideDown);
    // Binds the texture to a property of the global property sheet with an identity placement.
    void SetGlobalShaderProperty(Lumaquill::FastPropertyName name);

    static int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                          int dimension, bool mipMap);
    static int GetBytesPerPixel(int colorFormat);

    // Set on textures that scripts create (the temporary pool and cameras make the others).
    void SetCreatedFromScript(bool value) { m_CreatedFromScript = value; }
    bool IsCreatedFromScript() const { return m_CreatedFromScript; }

  private:
    bool IsDepthColorFormat() const { return m_ColorFormat == 1 || m_ColorFormat == 3; }
    bool EffectiveMipMap(bool requested) const;
    void DestroySurfaces();
    void UpdateTexelSize();
    bool RefuseWhenCreated(const char* message) const;
    void JoinList();
    void LeaveList();

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = kRTDepth24;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_ExtraColorOption = false;
    bool m_ContentsDiscardOption = false;
    bool m_ExtraDepthOption = false;
    bool m_FlipOption = true;
    TextureID m_DepthTextureID = 0;
    RenderSurfaceHandle m_ColorSurface = nullptr;
    RenderSurfaceHandle m_ResolveSurface = nullptr;
    RenderSurfaceHandle m_DepthSurface = nullptr;
    int32_t m_CountedBytes = 0;
    bool m_InList = false;
    bool m_DepthTextureInUse = false;
    bool m_CreatedFromScript = false;
};

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

// What render textures need of the cameras above them: the screen's window rectangle (the back buffer's
// viewport) and the pixel rectangle of the camera being rendered (relative temporary sizes). The render
// manager installs both at start-up; without them the window is the back buffer's viewport as it stands and
// there is no current camera.
struct RenderTextureCameraQueries
{
    void (*screenWindowRect)(int outRect[4]) = nullptr;
    bool (*currentCameraPixelRect)(int outRect[4]) = nullptr;
};
void SetRenderTextureCameraQueries(const RenderTextureCameraQueries& queries);
bool GetCurrentCameraPixelRect(int outRect[4]);

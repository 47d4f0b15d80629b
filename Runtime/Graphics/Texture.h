#pragma once
// Texture (class 27, abstract): what every texture shares. The sampler settings and how they reach the
// device, the device handle, lightmap encoding and colour space values passed with uploads, the texel size
// and UV scale shaders read, and the property-sheet bindings that must hear of changes. It also holds the
// process-wide anisotropy limits and master texture limit (top mip levels skipped at upload).
//
// A texture is what property sheets show (Lumaquill::TexEnvTexture): the texture environments that show it
// are its users and hear of its UV scale and mip bias (the binding data word) when they change.
//
// Main thread only: settings, bindings and the process-wide policy are used without locks; only the
// device's texture-ID counter is atomic (textures may be constructed on the loading thread).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/ColorSpaceSetting.h"
#include "Runtime/Graphics/Shaders/TexEnvTexture.h"
#include "Runtime/Graphics/TextureDimension.h"

#include <cstdint>

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

// Sampler settings, serialized as "GLTextureSettings": four 4-byte fields, meta flags 0.
struct GLTextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    int32_t m_Aniso = 1; // requested anisotropy level; 0 means off
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kTexWrapRepeat;

    void Reset() { *this = GLTextureSettings(); }

    static const char* GetTypeString() { return "GLTextureSettings"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// Anisotropic filtering modes of the process-wide policy.
enum AnisotropicFilteringMode : int
{
    kAnisoDisabled = 0,
    kAnisoPerTexture = 1,
    kAnisoForcedOn = 2,
};

class Texture : public NamedObject, public Lumaquill::TexEnvTexture
{
    ZORVA_DECLARE_OBJECT_CLASS(Texture, NamedObject, 27, true)

  public:
    // Settings defaults, lightmap format and colour space 0, UV scale and texel size 1, no bindings, and a
    // texture ID from the device.
    explicit Texture(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Texture() override;

    // --- Object operations --------------------------------------------------------------------------------
    // Gives the texture ID back to the device and detaches every binding. Returns nothing; always succeeds.
    void ReleaseMainThreadResources() override;
    // Clamps the filter mode into 0..2 and the wrap mode into 0..1 (anisotropy and mip bias are kept).
    void CheckConsistency() override;
    // Lightmap format and colour space back to 0; derived classes also restore the settings defaults.
    void Reset() override;
    // Textures are assets.
    bool QueryClassFlag() const override { return true; }

    // --- Texture operations, in slot order ----------------------------------------------------------------
    TextureDimension GetDimension() const override = 0;
    // Fills a caller's pixel image from the readable data; true on success. The image type belongs to the
    // image code; it is passed untyped here.
    virtual bool ExtractScaledImage(void* image, int frame) = 0;
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    int GetDataWidth() const override = 0;
    int GetDataHeight() const override = 0;
    virtual bool IsNPOTSupported() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    // Hands the sampler settings to the device (with the anisotropy limits applied) and the mip bias to
    // every binding.
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    // --- Settings -----------------------------------------------------------------------------------------
    // Each stores the value and applies the settings, but only when it differs from the stored one.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetMipMapBias(float bias);
    void SetLightmapFormat(int format);
    void SetColorSpace(int colorSpace);
    // Stores the colour space without applying (render textures, terrain).
    void SetColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetLightmapFormat() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // What the device gets: the stored colour space while the active colour space is linear, else 0.
    int GetColorSpaceForDevice() const;
    // The anisotropy level the device gets, from the settings and the process-wide limits.
    int GetEffectiveAnisoLevel() const;

    TextureID GetTextureID() const override { return m_TexID; }
    // The mip bias's bits, as the texture environments pass it to the device.
    uint32_t GetBindingData() const override;

    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    float GetUVScaleX() const override { return m_UVScaleX; }
    float GetUVScaleY() const override { return m_UVScaleY; }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }

    // --- Bindings ---------------------------------------------------------------------------------------------
    // Hands the current UV scale to every texture environment showing this texture.
    void NotifyUVScaleChanged();

    // --- Process-wide policy ------------------------------------------------------------------------------
    // Back to the start-up values: mode 1, limits (1, 16), master texture limit 0.
    static void InitializeTexturePolicy();
    // Stores both limits; min not above 0 reports "gUserMinAniso < 1", max above 16 "gUserMaxAniso > 16"
    // (errors; the values stay stored).
    static void SetAnisoLimits(int minAniso, int maxAniso);
    static void GetAnisoLimits(int& minAniso, int& maxAniso);
    // A new mode (or force) sets its limits and re-applies every live texture's settings.
    static void SetAnisotropicFiltering(int mode, bool force);
    static int GetAnisotropicFiltering();
    // A new limit is stored; with reload every texture except procedural ones is unloaded and uploaded
    // again (instance-ID map order). The same limit again does nothing.
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    // Every live texture except procedural ones, by increasing instance ID: unload (false) when unload,
    // then upload when load; then the procedural materials with the same flags.
    static void ReloadAll(bool unload, bool load);

    static void RegisterClass() { RegisterObjectClass<Texture>(); }

    static constexpr int kProceduralTextureClassID = 186;
    static constexpr int kForcedMinAnisoLevel = 9;
    static constexpr int kMaxAnisoLevel = 16;

  protected:
    // The device's sampler settings of one texture identifier, from this texture's settings.
    void ApplySamplerSettings(TextureID texture);
    // The mip bias to every texture environment showing this texture, in user-list order.
    void PassMipBiasToBindings();

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    float m_UVScaleX = 1.0f;
    float m_UVScaleY = 1.0f;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
};

// TextureIDToTextureMap: the texture object behind a texture ID, for code that holds only the ID (video
// textures enter themselves when they upload their whole texture; render textures drop their depth ID).
// Main thread only, like the rest of the texture objects. A texture leaves it when it gives its ID up.
class TextureIDToTextureMap
{
  public:
    // Enters the texture under the ID, replacing what was there; ID 0 and a null texture are not entered.
    static void Add(TextureID id, Texture* texture);
    static void Remove(TextureID id);
    // Removes the ID's entry only while it names this texture.
    static void RemoveIfMapsTo(TextureID id, const Texture* texture);
    // The texture under the ID; null when there is none.
    static Texture* Find(TextureID id);
    static size_t Size();
};

// A new texture ID from the current device; 0 when no device exists yet (tools and data checks that read
// textures without a graphics device).
TextureID CreateTextureIDIfDevice();

/*
 * Turns a stored description (size, formats, dimension, samples) into device surfaces, makes them
 * the render target and gives them back. The setters and AwakeAfterLoad edit the description,
 * Create builds colour, resolve and depth surfaces from it, and DestroySurfaces undoes that.
 * SetActive creates surfaces on demand and hands over to SetActiveSurfaces, which switches the
 * device and falls back to the back buffer when there is no usable texture. A static list of
 * loaded textures lets ReleaseAll reach them. The guarded setters refuse changes while surfaces
 * exist, so Release must come first.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZORVA_DEFINE_OBJECT_TRANSFERS(RenderTexture)

namespace
{
const SeamDeclaration kRenderTextureCameraQueriesSeam("SetRenderTextureCameraQueries", "Graphics");
// Function pointers that may be null; the code here tests each one before calling it.
RenderTextureCameraQueries g_RenderTextureCameraQueries;

// Indexed by colour format. GetBytesPerPixel does the range check, so read the table through it.
constexpr int kRenderTextureBytesPerPixel[] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
constexpr int kRenderTextureDepthBytes[] = {0, 2, 4};

// A function-local static is built on first use, so the list exists however early another static
// object needs it.
core::vector<RenderTexture*>& AllRenderTextures()
{
    static core::vector<RenderTexture*> s_All;
    return s_All;
}

bool RenderTextureSideIsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// Counts the levels from the longer side down to 1. For 256 x 64 the size runs 256, 128, ... 1,
// which gives 9.
int RenderTextureMipCount(int width, int height)
{
    int size = std::max(width, height);
    int count = 1;
    while (size > 1)
    {
        size >>= 1;
        ++count;
    }
    return count;
}

// A null surface counts as the back buffer too, so callers need no separate null test.
bool IsRenderTextureBackBuffer(GfxDevice& device, RenderSurfaceHandle surface)
{
    return surface == nullptr || surface == device.GetBackBufferColorSurface();
}

// The size of a colour surface as its render texture knows it; the back buffer (and none) counts as 1 x 1.
void RenderTextureSurfaceSize(RenderTexture* texture, int& width, int& height)
{
    width = height = 1;
    if (texture != nullptr)
    {
        width = texture->GetWidth();
        height = texture->GetHeight();
    }
}
} // namespace

// Replaces the whole set of hooks; a pointer left null in the argument clears the one held before.
void SetRenderTextureCameraQueries(const RenderTextureCameraQueries& queries)
{
    g_RenderTextureCameraQueries = queries;
}

// Returns false, with the rectangle untouched, when no hook is installed; otherwise the hook
// decides the result.
bool GetCurrentCameraPixelRect(int outRect[4])
{
    return g_RenderTextureCameraQueries.currentCameraPixelRect != nullptr &&
           g_RenderTextureCameraQueries.currentCameraPixelRect(outRect);
}

RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode)
{
    // A second texture ID beside the one from GetTextureID. It stays reserved for the object's
    // life, but Create only puts it to use when the depth buffer can be sampled as a texture.
    m_DepthTextureID = CreateTextureIDIfDevice();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

RenderTexture::~RenderTexture()
{
    // The qualified name calls this class's version directly, as virtual dispatch in a destructor
    // would not go further down anyway.
    RenderTexture::ReleaseMainThreadResources();
    LeaveList();
}

void RenderTexture::ReleaseMainThreadResources()
{
    // Surfaces go first: DestroySurfaces still needs m_DepthTextureID to take this texture out of
    // the ID map, and the ID is freed below.
    Release();
    if (IsGfxDeviceCreated())
        GetGfxDevice().ForgetActiveRenderTexture(this);
    if (m_DepthTextureID != 0)
    {
        TextureIDToTextureMap::Remove(m_DepthTextureID);
        if (IsGfxDeviceCreated())
            GetGfxDevice().FreeTextureID(m_DepthTextureID);
        // Zero marks the ID as given back, so the destructor's call after an earlier explicit one
        // does not free it twice.
        m_DepthTextureID = 0;
    }
    Texture::ReleaseMainThreadResources();
}

void RenderTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
    // Repeats the constructor's choice, because resetting the settings just above would otherwise
    // lose the clamp mode.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

// Guard for the setters: true means surfaces exist, the message has been logged, and the caller
// must return without changing anything.
bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::JoinList()
{
    // The flag keeps the list free of duplicates when AwakeAfterLoad runs more than once.
    if (m_InList)
        return;
    AllRenderTextures().push_back(this);
    m_InList = true;
}

void RenderTexture::LeaveList()
{
    // A texture that never joined is not in the list, so the search is skipped.
    if (!m_InList)
        return;
    core::vector<RenderTexture*>& all = AllRenderTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    m_InList = false;
}

const core::vector<RenderTexture*>& RenderTexture::GetAllRenderTextures()
{
    return AllRenderTextures();
}

// --- Description --------------------------------------------------------------------------------------------

void RenderTexture::SetWidth(int width)
{
    // Even the current width is refused while surfaces exist, unlike SetDimension, SetAntiAliasing
    // and SetMipMap, which let an unchanged value pass silently.
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (RefuseWhenCreated("Setting depth of render texture that is loaded not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("Changing format of render texture that is loaded not supported!"))
        return;
    // Format 7 is replaced by the device's default format at once, so later code sees the concrete
    // one. Without a device the 7 is stored as it is.
    if (format == 7 && IsGfxDeviceCreated())
        format = GetGfxDevice().GetDefaultRenderTextureFormat();
    m_ColorFormat = format;
    if (IsDepthColorFormat())
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // Tested before the guard, so setting the same dimension again on a created texture logs no
    // error.
    if (dimension == m_Dimension)
        return;
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    // The range and the power-of-two test together leave 1, 2, 4 and 8; a value such as 6 is
    // logged and the old count stays.
    if (samples < 1 || samples > 8 || !RenderTextureSideIsPowerOfTwo(samples))
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (samples == m_AntiAliasing)
        return;
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

bool RenderTexture::EffectiveMipMap(bool requested) const
{
    // The GLES devices have no capability that forbids mip-mapped cube or volume render textures.
    return requested && GetGraphicsCaps().hasRenderTextureMipMaps;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // Compares what the device can do, not what was asked: without mip-map support a request for
    // true counts as false, so it changes nothing and logs nothing.
    const bool effective = EffectiveMipMap(mipMap);
    if (effective == m_MipMap)
        return;
    if (RefuseWhenCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        return;
    m_MipMap = effective;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefuseWhenCreated("Changing srgb mode of render texture that is loaded not supported!"))
        return;
    // Without a device, -1 stands for no HDR format, which no valid colour format equals.
    const int hdr = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHdrRenderTextureFormat() : -1;
    // The result depends on the colour format held now and is not worked out again by
    // SetColorFormat, so set the format first.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    // A zero side would divide by zero, so the previous texel size is kept. For 256 x 128 the
    // result is 1/256 and 1/128.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / static_cast<float>(m_Width), 1.0f / static_cast<float>(m_Height));
}

void RenderTexture::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    // Loaded values may be anything, so sizes are raised to at least 1 before they are used below
    // or divided by in UpdateTexelSize.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthColorFormat())
        m_MipMap = false;
    // Cube faces are square, so the width wins. This comes before the power-of-two test, which
    // must see the final height.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    // Repeat wrapping is kept only when both sides are powers of two: a 100 x 64 texture set to
    // repeat becomes clamped.
    if ((!RenderTextureSideIsPowerOfTwo(m_Width) || !RenderTextureSideIsPowerOfTwo(m_Height)) &&
        m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthColorFormat())
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    const int f = m_ColorFormat;
    // For these formats the filter drops to nearest when the device cannot filter half-float
    // textures linearly.
    if ((f == 1 || f == 2 || f == 3 || f == 13 || f == 15) && !GetGraphicsCaps().hasHalfFloatLinear)
        m_TextureSettings.m_FilterMode = kTexFilterNearest;
    JoinList();
    UpdateTexelSize();
}

int RenderTexture::GetBytesPerPixel(int colorFormat)
{
    // Formats outside the table give 0 bytes, so an unknown stored format adds no colour size and
    // never reads past the array.
    if (colorFormat < 0 ||
        colorFormat >= static_cast<int>(sizeof(kRenderTextureBytesPerPixel) / sizeof(kRenderTextureBytesPerPixel[0])))
        return 0;
    return kRenderTextureBytesPerPixel[colorFormat];
}

namespace
{
// Sizes come from stored data: the byte count is worked out in double precision (exact up to 2^53, far past
// any real texture) and reported as at most INT_MAX.
int SaturateToInt(double bytes)
{
    return static_cast<int>(std::clamp(bytes, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}
} // namespace

int RenderTexture::GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                              int dimension, bool mipMap)
{
    const GfxCapabilities& caps = GetGraphicsCaps();
    double colorBytes = GetBytesPerPixel(colorFormat);
    // These formats live in the depth surface alone when the device can sample it, matching
    // sampledDepthFormat in Create, so no colour bytes are counted.
    if ((colorFormat == 1 && caps.hasDepthTexture) || (colorFormat == 3 && caps.hasShadowCompare))
        colorBytes = 0;
    const double pixels = static_cast<double>(width) * height;
    double size = colorBytes * pixels;
    if (dimension == kTexDimCube)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= volumeDepth;
    // A full mip chain adds about a third. For 256 x 256 at 4 bytes, 262144 grows by 87381 to
    // 349525; the depth bytes, added afterwards, get no mip share.
    if (caps.hasRenderTextureMipMaps && mipMap)
        size += std::floor(size / 3);
    const int depthBytes = depthFormat >= 0 && depthFormat <= 2 ? kRenderTextureDepthBytes[depthFormat] : 0;
    return SaturateToInt(size + pixels * depthBytes);
}

int RenderTexture::GetRuntimeMemorySize() const
{
    // Multiplied in double and clamped a second time, because a size already near INT_MAX times 8
    // samples would overflow an int.
    return SaturateToInt(static_cast<double>(GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                                        m_DepthFormat, m_Dimension, m_MipMap)) *
                         m_AntiAliasing);
}

// --- Creation -----------------------------------------------------------------------------------------------

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderToTexture;
}

bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDeviceCreated())
        return false;
    // Calling Create on a created texture rebuilds it. The old surfaces and their counted bytes go
    // first, so a failure further down leaves the texture without surfaces.
    DestroySurfaces();
    GfxDevice& device = GetGfxDevice();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const int id = GetInstanceID();
    if (m_Width <= 0 || m_Height <= 0)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    const bool cube = m_Dimension == kTexDimCube;
    if (cube &&
        (!RenderTextureSideIsPowerOfTwo(m_Width) || !RenderTextureSideIsPowerOfTwo(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height",
                          id);
        return false;
    }
    if (!device.SupportsRenderTextureSize(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        // Only power-of-two sizes are shrunk to fit; any other size that the device refuses is an
        // error.
        if (!RenderTextureSideIsPowerOfTwo(m_Width) || !RenderTextureSideIsPowerOfTwo(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        // The loop below never goes under 4 on a side, so a smaller device limit could not be met
        // by halving.
        if (caps.maxRenderTextureSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
            return false;
        }
        // Halves both sides until the device accepts them, so 8192 x 2048 may become 4096 x 1024.
        // The new size is stored in the members and stays after Release. The break ends the loop
        // at 4 x 4, where halving changes nothing more.
        while (!device.SupportsRenderTextureSize(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
        {
            const int width = std::max(m_Width / 2, 4);
            const int height = std::max(m_Height / 2, 4);
            if (width == m_Width && height == m_Height)
                break;
            m_Width = width;
            m_Height = height;
        }
    }
    // The range test must come first, as the format indexes the capability array.
    if (m_ColorFormat < 0 || m_ColorFormat >= kGfxRenderTextureFormatSlots ||
        !caps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    if ((!RenderTextureSideIsPowerOfTwo(m_Width) || !RenderTextureSideIsPowerOfTwo(m_Height)) &&
        caps.npotRenderTextureSupport == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (cube && (!caps.hasRenderToCubemap || IsDepthColorFormat()))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDim3D && !caps.has3DTextures)
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }

    // A mip chain needs power-of-two sides and a single sample; otherwise the surface is created
    // without the mip flag, while m_MipMap keeps its value.
    const bool mipChain = EffectiveMipMap(m_MipMap) && RenderTextureSideIsPowerOfTwo(m_Width) &&
                          RenderTextureSideIsPowerOfTwo(m_Height) && m_AntiAliasing == 1;
    // Only 2D textures on devices with multisampling get more than one sample; m_AntiAliasing
    // itself keeps the requested count.
    const int samples = m_Dimension == kTexDim2D && caps.hasMultisample ? std::min(m_AntiAliasing, 8) : 1;

    TextureID colorID = 0;
    TextureID resolveID = 0;
    TextureID depthID = 0;
    m_DepthTextureInUse = false;
    const bool sampledDepthFormat =
        (m_ColorFormat == 1 && caps.hasDepthTexture) || (m_ColorFormat == 3 && caps.hasShadowCompare);
    // The main texture ID goes to exactly one surface, the one shaders will sample: depth for a
    // sampled depth format, colour when there is one sample or the device resolves by itself, and
    // the resolve surface otherwise.
    if (sampledDepthFormat)
    {
        depthID = GetTextureID();
    }
    else
    {
        if (samples == 1 || caps.hasMultisampleRenderToTexture)
            colorID = GetTextureID();
        else
            resolveID = GetTextureID();
        // Here the depth buffer becomes a second texture under its own ID, since the main one
        // already belongs to the colour surface.
        if (m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != kRTDepthNone && caps.hasDepthTexture)
        {
            depthID = m_DepthTextureID;
            m_DepthTextureInUse = true;
        }
    }

    uint32_t colorFlags = 0;
    if (m_GenerateMips)
        colorFlags |= 0x80;
    if (mipChain && m_Dimension != kTexDim3D)
        colorFlags |= 0x02;
    if (m_SRGB)
        colorFlags |= 0x04;
    if (m_ExtraColorOption)
        colorFlags |= 0x10;
    if (colorID == 0 && samples == 1)
        colorFlags |= 0x40;
    uint32_t depthFlags = 0;
    if (m_ExtraDepthOption)
        depthFlags |= 0x20;
    if (m_ColorFormat == 3)
        depthFlags |= 0x08;

    // A depth format sampled as a depth texture renders into its depth surface only.
    if (!sampledDepthFormat)
        m_ColorSurface =
            device.CreateRenderColorSurface(colorID, m_Width, m_Height, m_Dimension, m_ColorFormat, colorFlags);
    if (!sampledDepthFormat && samples > 1 && !caps.hasMultisampleRenderToTexture)
        m_ResolveSurface =
            device.CreateRenderColorSurface(resolveID, m_Width, m_Height, m_Dimension, m_ColorFormat, colorFlags);
    m_DepthSurface =
        device.CreateRenderDepthSurface(depthID, m_Width, m_Height, m_Dimension, m_DepthFormat, depthFlags);
    // One missing surface is not a failure by itself: a sampled depth format has no colour surface
    // by design.
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
    {
        if (m_ResolveSurface != nullptr)
            device.DestroyRenderSurface(m_ResolveSurface);
        m_DepthTextureInUse = false;
        ErrorStringObject("RenderTexture.Create failed", id);
        return false;
    }
    // Remembered so that DestroySurfaces subtracts exactly what was added, even if AwakeAfterLoad
    // has altered the description in between.
    m_CountedBytes = GetRuntimeMemorySize();
    device.GetFrameStats().ChangeRenderTextureBytes(m_CountedBytes);
    if (m_ContentsDiscardOption)
    {
        if (m_ColorSurface != nullptr)
            device.ConfigureRenderSurface(m_ColorSurface, 2, -4);
        if (m_DepthSurface != nullptr)
            device.ConfigureRenderSurface(m_DepthSurface, 2, -4);
    }
    // Lets the depth ID lead back to this texture, for as long as the surfaces exist;
    // DestroySurfaces removes the entry.
    if (m_DepthTextureInUse)
        TextureIDToTextureMap::Add(m_DepthTextureID, this);
    SetColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    UpdateTexelSize();
    return true;
}

void RenderTexture::ApplySettings()
{
    // Anisotropy is cleared in the stored settings, so it does not come back once the depth
    // texture is no longer in use.
    if (IsDepthColorFormat() || m_DepthTextureInUse)
        m_TextureSettings.m_Aniso = 0;
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDevice();
        const int colorSpace = GetColorSpaceForDevice();
        device.SetTextureParams(GetTextureID(), m_Dimension, m_TextureSettings.m_FilterMode,
                                m_TextureSettings.m_WrapMode, GetEffectiveAnisoLevel(), m_MipMap, colorSpace);
        // The depth texture gets the same filter, wrap and anisotropy as the main one, under its
        // own ID.
        if (m_DepthTextureInUse)
            device.SetTextureParams(m_DepthTextureID, m_Dimension, m_TextureSettings.m_FilterMode,
                                    m_TextureSettings.m_WrapMode, GetEffectiveAnisoLevel(), m_MipMap, colorSpace);
    }
    PassMipBiasToBindings();
}

void RenderTexture::DestroySurfaces()
{
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
        return;
    // With the device gone the handles refer to nothing that could be destroyed, so they are only
    // dropped.
    if (!IsGfxDeviceCreated())
    {
        m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().ChangeRenderTextureBytes(-static_cast<int64_t>(m_CountedBytes));
    m_CountedBytes = 0;
    if (m_ColorSurface != nullptr)
        device.DestroyRenderSurface(m_ColorSurface);
    if (m_ResolveSurface != nullptr)
        device.DestroyRenderSurface(m_ResolveSurface);
    if (m_DepthSurface != nullptr)
        device.DestroyRenderSurface(m_DepthSurface);
    m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
    // Removes the entry only if it still points here, so another texture's registration is left
    // alone. The flag must still be set at this point and is cleared after.
    if (m_DepthTextureInUse)
        TextureIDToTextureMap::RemoveIfMapsTo(m_DepthTextureID, this);
    m_DepthTextureInUse = false;
}

void RenderTexture::Release()
{
    // The device must not keep a texture as active once its surfaces are gone, so the record is
    // cleared before they are destroyed.
    if (IsGfxDeviceCreated() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Switching to the back buffer first keeps Release from logging an error for the texture that
    // was active.
    SetActive(nullptr);
    // Walks a copy, so a texture joining or leaving the list during the loop cannot invalidate the
    // iteration. The objects stay alive, and SetActive can create their surfaces again.
    const core::vector<RenderTexture*> all = AllRenderTextures();
    for (RenderTexture* texture : all)
        texture->Release();
}

// Returns the texture if it has a colour or a depth surface, creating them when it has neither.
// Null means that it cannot be rendered to.
RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (!IsEnabled() || texture == nullptr)
        return nullptr;
    if (texture->m_ColorSurface != nullptr)
        return texture;
    if (texture->m_DepthSurface == nullptr)
    {
        texture->Create();
        if (texture->m_ColorSurface != nullptr)
            return texture;
    }
    return texture->m_DepthSurface != nullptr ? texture : nullptr;
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDeviceCreated() ? GetGfxDevice().GetActiveRenderTexture() : nullptr;
}

// --- Activation ---------------------------------------------------------------------------------------------

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    // Null covers both no texture given and a failed creation; either way the back buffer becomes
    // the target.
    RenderTexture* created = EnsureCreated(texture);
    if (created != nullptr)
    {
        color = created->m_ColorSurface;
        depth = created->m_DepthSurface;
        if (!created->m_MipMap)
            mipLevel = 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetActiveSurfaces(1, &color, depth, created, mipLevel, cubeFace, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
    // Without render-to-texture support the arguments are replaced by the back buffer, whatever
    // the caller passed.
    if (!IsEnabled())
    {
        count = 1;
        colors = &backColor;
        depth = device.GetBackBufferDepthSurface();
        texture = nullptr;
    }
    int width, height;
    RenderTextureSurfaceSize(IsRenderTextureBackBuffer(device, colors[0]) ? nullptr : texture, width, height);
    // Keeps the level inside the chain: 256 x 256 has 9 levels, so 12 becomes 8. The back buffer
    // counts as 1 x 1 and is held at level 0.
    mipLevel = std::clamp(mipLevel, 0, RenderTextureMipCount(width, height) - 1);

    // Read before SetRenderTarget replaces them, because the comparison after that call needs the
    // old pair.
    RenderSurfaceHandle previousColor = device.GetActiveRenderColorSurface(0);
    RenderSurfaceHandle previousDepth = device.GetActiveRenderDepthSurface();
    // The outgoing texture's samples are resolved before the target changes, so that its sampled
    // image is up to date. The force flag does this even when the colour surface stays the same.
    if (previousColor != colors[0] || (flags & kRTActivateForceResolve) != 0)
    {
        RenderTexture* previous = device.GetActiveRenderTexture();
        if (previous != nullptr && previous->m_AntiAliasing > 1)
            previous->ResolveAntiAliasedSurface();
    }
    // Moves flag bit 1 to device bit 3, and flag bits 2 and 3 to device bits 0 and 1. Flags 6, for
    // example, give 8 | 1 = 9.
    const uint32_t deviceFlags = ((((flags >> 1) << 3) & 0xF) | ((flags >> 2) & 3));
    device.SetRenderTarget(count, colors, depth, mipLevel, cubeFace, deviceFlags);
    // The device call above is made in any case, as the level or face may differ. With the same
    // surfaces the active texture, viewport and projection are left alone, and false says so. The
    // back buffer never takes this exit.
    if (colors[0] == previousColor && depth == previousDepth && !IsRenderTextureBackBuffer(device, colors[0]))
        return false;

    device.SetActiveRenderTexture(texture);
    const bool backBuffer = texture == nullptr;
    if ((flags & kRTActivateKeepViewport) == 0)
    {
        int rect[4] = {0, 0, 0, 0};
        if (backBuffer)
        {
            // Without a window hook the device's current viewport is read and set again, so it
            // does not change.
            if (g_RenderTextureCameraQueries.screenWindowRect != nullptr)
                g_RenderTextureCameraQueries.screenWindowRect(rect);
            else
                device.GetViewport(rect);
        }
        else
        {
            // The viewport covers the chosen mip level: a 512 x 256 texture at level 2 gets 128 x
            // 64.
            rect[2] = texture->m_Width >> mipLevel;
            rect[3] = texture->m_Height >> mipLevel;
        }
        device.SetViewport(rect);
    }
    device.SetInvertProjectionMatrix(backBuffer ? false : (texture->m_FlipOption && !device.UsesBottomLeftOrigin()));
    return true;
}

// --- Contents -----------------------------------------------------------------------------------------------

void RenderTexture::DiscardContents(RenderTexture* texture, bool color, bool depth)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle surfaces[3] = {nullptr, nullptr, nullptr};
    // A null texture stands for the back buffer. For a texture, colour includes the resolve
    // surface, so the resolved image is given up as well.
    if (texture != nullptr)
    {
        if (color)
        {
            surfaces[0] = texture->m_ColorSurface;
            surfaces[1] = texture->m_ResolveSurface;
        }
        if (depth)
            surfaces[2] = texture->m_DepthSurface;
    }
    else
    {
        if (color)
            surfaces[0] = device.GetBackBufferColorSurface();
        if (depth)
            surfaces[2] = device.GetBackBufferDepthSurface();
    }
    for (RenderSurfaceHandle surface : surfaces)
        if (surface != nullptr)
            device.DiscardSurfaceContents(surface);
}

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardContents(this, true, true);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    // Does nothing for textures without a separate resolve surface, so SetActiveSurfaces can call
    // it on sample count alone.
    if (m_ResolveSurface != nullptr && m_ColorSurface != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

void RenderTexture::GrabFromActiveTarget(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    RenderSurfaceHandle surface = m_AntiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    if (surface == nullptr || !IsGfxDeviceCreated())
        return;
    // A rectangle starting left of the target loses the part outside: x = -10 with width 100
    // becomes x = 0 with width 90. The same goes for y below.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(surface, m_DepthSurface, x, y, width, height);
    device.GetFrameStats().AddRenderTargetChange();
}

void RenderTexture::SetSRGBWriteFor(const RenderTexture* texture)
{
    if (!IsGfxDeviceCreated())
        return;
    // Writes are converted only in colour space 1; there the back buffer (null) counts as sRGB,
    // and a texture goes by its own flag.
    GetGfxDevice().SetSRGBWrite(GetActiveColorSpace() == 1 && (texture == nullptr || texture->m_SRGB));
}

void RenderTexture::CorrectVerticalTexelSize(bool upsideDown)
{
    if (!IsGfxDeviceCreated() || GetGfxDevice().UsesBottomLeftOrigin())
        return;
    const float y = GetTexelSizeY();
    // Negates only when the sign disagrees with the argument, so repeated calls are harmless. For
    // height 256 and upsideDown false, 1/256 becomes -1/256. UpdateTexelSize makes the value
    // positive again, so call this after it.
    if (upsideDown && y < 0.0f)
        SetTexelSize(GetTexelSizeX(), -y);
    else if (!upsideDown && y > 0.0f)
        SetTexelSize(GetTexelSizeX(), -y);
}

void RenderTexture::SetGlobalShaderProperty(Lumaquill::FastPropertyName name)
{
    // When there is no global property sheet, nothing is bound. The scale of 1 and offset of 0 map
    // the whole texture.
    if (Lumaquill::PropertySheet* global = Lumaquill::GetGlobalPropertySheet())
        global->BindTextureWithScaleOffset(name, this, 1.0f, 1.0f, 0.0f, 0.0f);
}

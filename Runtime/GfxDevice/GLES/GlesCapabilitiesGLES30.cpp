/*
 * Fills one GfxCapabilities record for an OpenGL ES 3.0 context in a single straight pass. The
 * shared set-up runs first, because the GPU flag and renderer string it leaves in the record steer
 * the driver choices near the end. Limits come from integer queries with a fallback for a driver
 * that writes nothing, optional features from extension names, and the rest are constants that
 * this path fixes. The format tables are indexed by the engine's format numbers, and some entries
 * are only ever raised to true, so the record's earlier contents matter.
 */
#include "Runtime/GfxDevice/GLES/GlesCapabilitiesGLES30.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Runtime/GfxDevice/GLES/GlesGpuDetection.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// TextureFormat numbers this path decides.
constexpr int kES3TexFormatDXT1 = 10;
constexpr int kES3TexFormatDXT3 = 11;
constexpr int kES3TexFormatDXT5 = 12;
constexpr int kES3TexFormatBGRA32 = 14;
constexpr int kES3TexFormatPVRTCFirst = 30;
constexpr int kES3TexFormatPVRTCLast = 33;
constexpr int kES3TexFormatETC1 = 34;
constexpr int kES3TexFormatATCRGB = 35;
constexpr int kES3TexFormatATCRGBA = 36;
constexpr int kES3TexFormatETC2First = 41; // EAC and ETC2: core OpenGL ES 3.0
constexpr int kES3TexFormatETC2Last = 47;
constexpr int kES3TexFormatASTCFirst = 48;
constexpr int kES3TexFormatASTCLast = 59;

// Serves both as the upper limit and as the fallback when the driver reports nothing.
constexpr int kES3MaxTextureUnits = 16;
constexpr int kES3MaxMRTs = 4;

int ClampES3(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

void InitGLES30Capabilities(GfxCapabilities& caps)
{
    InitGLES30SharedCapabilities(caps);

    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
    // The limit's enum belongs to the extension, so it is asked for only when the extension is
    // there; 1 stands for no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? QueryGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // A driver reporting 96 gives 16, one reporting 0 gives 1, and one that writes nothing gives
    // 16.
    const int units =
        ClampES3(QueryGLInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, kES3MaxTextureUnits), 1, kES3MaxTextureUnits);
    caps.maxTexUnits = units;
    caps.maxTexImageUnits = units;
    caps.maxTexCoords = units;
    // No lower bound: a driver that writes nothing leaves 0.
    caps.maxMRTs = std::min(QueryGLInteger(GL_MAX_COLOR_ATTACHMENTS, 0), kES3MaxMRTs);

    // The value already in the record is the fallback for these three sizes, so a silent driver
    // leaves it unchanged.
    caps.maxTextureSize = QueryGLInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = QueryGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = QueryGLInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasFullBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = true;
    caps.canCompressTexturesAtRuntime = false;
    caps.hasRenderTextureMipMaps = false;
    caps.has3DTextures = true;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;

    // Texture formats the GPU samples: the uncompressed ones, then the extensions'; ETC1 and ETC2/EAC are core.
    bool* tex = caps.supportsTextureFormat;
    // These are only raised; numbers no line here names, such as 5 or 15 to 29, keep what they
    // held before.
    for (int format : {1, 2, 3, 4, 7, 13})
        tex[format] = true;
    tex[kES3TexFormatBGRA32] = QueryGLExtension("GL_APPLE_texture_format_BGRA8888");
    // The s3tc name covers all three DXT formats, the others one each: a driver with only the dxt1
    // name gets 10 but not 11 or 12.
    const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
    tex[kES3TexFormatDXT1] = s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1");
    tex[kES3TexFormatDXT3] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    tex[kES3TexFormatDXT5] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = QueryGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int format = kES3TexFormatPVRTCFirst; format <= kES3TexFormatPVRTCLast; ++format)
        tex[format] = pvrtc;
    const bool atc =
        QueryGLExtension("GL_AMD_compressed_ATC_texture") || QueryGLExtension("GL_ATI_texture_compression_atitc");
    tex[kES3TexFormatATCRGB] = atc;
    tex[kES3TexFormatATCRGBA] = atc;
    // No extension is asked: ETC2 decoders also read ETC1 data.
    tex[kES3TexFormatETC1] = true;
    for (int format = kES3TexFormatETC2First; format <= kES3TexFormatETC2Last; ++format)
        tex[format] = true;
    const bool astc = QueryGLExtension("GL_KHR_texture_compression_astc_ldr");
    for (int format = kES3TexFormatASTCFirst; format <= kES3TexFormatASTCLast; ++format)
        tex[format] = astc;

    // Render-texture formats: what every OpenGL ES 3.0 context renders, then the float ones only where the
    // colour-buffer extension promises them (no framebuffer probe on this path).
    bool* rt = caps.supportsRenderTextureFormat;
    for (int format : {0, 1, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19})
        rt[format] = true;
    rt[10] = false;
    // The float entries are written only when the extension is present; otherwise they keep their
    // earlier value.
    if (QueryGLExtension("GL_EXT_color_buffer_float"))
        for (int format : {2, 9, 15, 11, 12, 13, 14})
            rt[format] = true;

    caps.hasPackedDepthStencil = true;
    caps.hasStencilInDepthTexture = true;
    caps.hasDepthTexture = true;
    caps.hasDepthStencilTexture = true;
    caps.hasShadowCompare = true;
    caps.hasTwoSidedStencil = true;
    caps.hasHalfFloatVertices = true;
    caps.hasSRGB = false;

    // The emulator's driver reuses a deleted texture's name for the next texture unless a name is taken
    // in between.
    caps.regenerateNameAfterTextureDelete =
        std::strstr(caps.rendererString.c_str(), "Mali OpenGL ES Emulator") != nullptr;

    // On Adreno these three come out false, true, false, elsewhere true, false, true: streams are
    // not mapped by range there and skinning stays off uniform buffers.
    caps.mapStreamsWithMapRange = !caps.gpuIsAdreno;
    caps.avoidMappedDynamicBuffers = caps.gpuIsAdreno;
    caps.skinningUniformBuffersOK = !caps.gpuIsAdreno;
    caps.hasTransformFeedbackSkinning = true;

    // A silent driver leaves 0 in both, not the minimum the standard guarantees.
    caps.maxUniformBlockSize = QueryGLInteger(GL_MAX_UNIFORM_BLOCK_SIZE, 0);
    caps.maxVertexUniformComponents = QueryGLInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS, 0);

    // The fields other subsystems read that this path fixes.
    caps.shaderPlatform = 11;
    caps.hasFixedFunction = true;
    caps.hasNativeShadowMapFiltering = false;
    caps.disableShadowMapFiltering = false;
    caps.forceSpotLightDepthShadows = false;
    caps.hasScreenSpaceShadows = false;
    caps.hasRGBMLightmaps = false;
    caps.hasBlendLogicOps = false;
    caps.cpuTextureUpdates = false;
}

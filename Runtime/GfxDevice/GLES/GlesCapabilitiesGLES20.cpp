/*
 * Fills the capability record for an OpenGL ES 2.0 device from extension names, integer limits,
 * the detected GPU and trial framebuffers. InitGLES20Capabilities drives the work and needs a
 * current GL context. It runs the shared setup first, because later decisions read the GPU flags,
 * the half-float type and the extension entry points prepared there. Render-texture formats that
 * extension names cannot settle are tried on a small temporary framebuffer, after which the
 * earlier framebuffer and renderbuffer bindings are put back. Facts about the system come from a
 * shared record that has to be filled in before this runs, since one workaround depends on it.
 */
#include "Runtime/GfxDevice/GLES/GlesCapabilitiesGLES20.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionFunctions.h"
#include "Runtime/GfxDevice/GLES/GlesExtensionString.h"
#include "Runtime/GfxDevice/GLES/GlesGpuDetection.h"
#include "Runtime/GfxDevice/GLES/GlesProgramBinaryCache.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"

#include <cstdlib>
#include <cstring>

namespace
{
// TextureFormat numbers this path decides.
constexpr int kTexFormatARGB4444 = 5;
constexpr int kTexFormatRGB565Other = 8; // formats 5, 8, 9 are never sampled natively on this path
constexpr int kTexFormatRGBA16 = 9;
constexpr int kTexFormatDXT1 = 10;
constexpr int kTexFormatDXT3 = 11;
constexpr int kTexFormatDXT5 = 12;
constexpr int kTexFormatBGRA32 = 14;
constexpr int kTexFormatPVRTCFirst = 30;
constexpr int kTexFormatPVRTCLast = 33;
constexpr int kTexFormatETC1 = 34;
constexpr int kTexFormatATCRGB = 35;
constexpr int kTexFormatATCRGBA = 36;

// RenderTextureFormat numbers.
constexpr int kRTDepth = 1;
constexpr int kRTARGBHalf = 2;
constexpr int kRTShadowMap = 3;
constexpr int kRTRGB565 = 4;
constexpr int kRTARGB4444 = 5;
constexpr int kRTARGB1555 = 6;
constexpr int kRTFormat8 = 8;
constexpr int kRTFormat10 = 10;
constexpr int kRTARGBFloat = 11;
constexpr int kRTRGFloat = 12;
constexpr int kRTRGHalf = 13;
constexpr int kRTRFloat = 14;
constexpr int kRTRHalf = 15;
constexpr int kRTR8 = 16;

// Upper bound for the unit count below, whatever larger number the driver reports.
constexpr int kMaxTextureUnits = 16;
constexpr int kMaxMRTs = 4;

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// Next dot-separated number of a version text; stops (and answers 0 from then on) at anything else.
long NextVersionNumber(const char*& cursor)
{
    char* end = nullptr;
    // When no digits are found, strtol returns 0 and leaves the end at the start. The cursor then
    // moves past a dot or jumps to the terminator, so each call on unfinished text makes progress
    // and the loop in CompareVersions ends.
    const long number = std::strtol(cursor, &end, 10);
    cursor = end;
    if (*cursor == '.')
        ++cursor;
    else
        cursor += std::strlen(cursor);
    return number;
}

// Compares numerically, part by part, with missing parts counting as 0. So "4.10" is above "4.9",
// "4.3" equals "4.3.0", and "4.3" against "4.3.1" gives -1 at the third part. Text after a number
// ends the comparison for that side, so "4.3b2" reads as "4.3".
int CompareVersions(const char* a, const char* b)
{
    while (*a != '\0' || *b != '\0')
    {
        const long numberA = NextVersionNumber(a);
        const long numberB = NextVersionNumber(b);
        if (numberA != numberB)
            return numberA < numberB ? -1 : 1;
    }
    return 0;
}
} // namespace

// One record for the whole process, built on the first call and returned by reference so that the
// shell can write to it.
GlesShellFacts& GetGlesShellFacts()
{
    static GlesShellFacts s_Facts;
    return s_Facts;
}

// The range includes the lower bound and excludes the upper: for "4.3" to "5.0", both "4.3" and
// "4.3.5" are inside and "5.0" is not. An unknown version, null or empty, is outside every range,
// so a workaround tied to a range stays off. The bounds themselves must not be null.
bool IsSystemVersionInRange(const char* version, const char* lower, const char* upper)
{
    if (version == nullptr || version[0] == '\0')
        return false;
    return CompareVersions(version, lower) >= 0 && CompareVersions(version, upper) < 0;
}

void InitSharedGLES2Setup(GfxCapabilities& caps)
{
    LoadGLES2ExtensionFunctions();

    DetectMultisampleExtensions(caps.hasMultisampleResolve, caps.hasMultisampleTextureAttach, caps.maxSamplesQuery);
    caps.hasMultisampleRenderToTexture = caps.hasMultisampleTextureAttach;
    // Either route to multisampling is enough here; the separate flags tell callers which one they
    // have.
    caps.hasMultisample = caps.hasMultisampleResolve || caps.hasMultisampleTextureAttach;

    // Must come before the fragment precision choice below and the GPU-specific settings in
    // InitGLES20Capabilities, which read the flags set here.
    DetectGpuAndDriver(caps);

    // The OES token has a different value from the GL_HALF_FLOAT of OpenGL ES 3.0, so code that
    // uploads or probes half floats takes the type from this field.
    caps.halfFloatType = GL_HALF_FLOAT_OES;
    // The cache is initialised only when the extension is present, and the capability stays false
    // if that initialisation fails.
    caps.hasProgramBinaryCache = QueryGLExtension("GL_OES_get_program_binary") && InitProgramBinaryCache(caps);
    caps.hasUniformBuffers = false;
    caps.useHighpInFragment = caps.gpuIsTegra || caps.gpuIsAdreno;
}

// Tries one format by attaching an 8 by 8 texture of it and asking GL whether the framebuffer is
// complete. The caller must have bound the probe framebuffer, since the attachments go to whatever
// is bound. The same texture is redefined on every call, and the 2D texture binding is 0 on
// return.
bool ProbeRenderTextureFormat(const RenderTextureProbeObjects& probe, uint32_t internalFormat, uint32_t format,
                              uint32_t type)
{
    const GLDispatchTable& gl = GetGL();
    gl.glBindTexture(GL_TEXTURE_2D, probe.texture);
    // The default minifying filter expects mipmaps, and this texture has only level 0. Nearest
    // filtering also avoids relying on linear filtering of float textures, which needs an
    // extension of its own.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The size has to match the depth renderbuffer, because OpenGL ES 2.0 treats attachments of
    // different sizes as incomplete.
    gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), 8, 8, 0, format, type, nullptr);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, probe.texture, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, probe.depthRenderbuffer);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void InitGLES20Capabilities(GfxCapabilities& caps)
{
    const GLDispatchTable& gl = GetGL();
    InitSharedGLES2Setup(caps);

    // Fixed values of this path and the single GL queries, limits in record order.
    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = QueryGLExtension("GL_EXT_texture_filter_anisotropic");
    // The limit is queried only when the extension exists, as the enum is invalid without it; 1
    // means no anisotropy.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? QueryGLInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // The combined limit serves all three fields below. A driver that reports 32 gives 16, and a
    // report of 0 gives 1.
    const int units = Clamp(QueryGLInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, kMaxTextureUnits), 1, kMaxTextureUnits);
    caps.maxTexUnits = units;
    caps.maxTexImageUnits = units;
    caps.maxTexCoords = units;
    caps.maxTextureSize = QueryGLInteger(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = QueryGLInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = QueryGLInteger(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);

    caps.hasMipLevelBias = QueryGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = QueryGLExtension("GL_APPLE_texture_max_level");
    caps.hasFullBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = QueryGLExtension("GL_EXT_blend_minmax");
    caps.canCompressTexturesAtRuntime = false;
    caps.hasRenderTextureMipMaps = true;
    caps.has3DTextures = false;
    // The conditional applies to the whole test: either extension gives 2, neither gives 1.
    caps.npotSupport =
        QueryGLExtension("GL_OES_texture_npot") || QueryGLExtension("GL_ARB_texture_non_power_of_two") ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.hasSRGB = QueryGLExtension("GL_EXT_sRGB") && QueryGLExtension("GL_NV_sRGB_formats");
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;

    // Texture formats the GPU samples: the uncompressed ones of OpenGL ES 2.0 itself, then the extensions'.
    for (int format : {1, 2, 3, 4, 7, 13})
        caps.supportsTextureFormat[format] = true;
    // The general extension covers all three formats; without it, each one is accepted on its own
    // narrower extension.
    const bool s3tc = QueryGLExtension("GL_EXT_texture_compression_s3tc");
    bool* tex = caps.supportsTextureFormat;
    tex[kTexFormatDXT1] = s3tc || QueryGLExtension("GL_EXT_texture_compression_dxt1");
    tex[kTexFormatDXT3] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    tex[kTexFormatDXT5] = s3tc || QueryGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    tex[kTexFormatBGRA32] =
        QueryGLExtension("GL_APPLE_texture_format_BGRA8888") || QueryGLExtension("GL_EXT_texture_format_BGRA8888");
    const bool pvrtc = QueryGLExtension("GL_IMG_texture_compression_pvrtc");
    // The range includes both ends, so formats 30 to 33 share one answer.
    for (int format = kTexFormatPVRTCFirst; format <= kTexFormatPVRTCLast; ++format)
        tex[format] = pvrtc;
    tex[kTexFormatETC1] = QueryGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc =
        QueryGLExtension("GL_AMD_compressed_ATC_texture") || QueryGLExtension("GL_ATI_texture_compression_atitc");
    tex[kTexFormatATCRGB] = atc;
    tex[kTexFormatATCRGBA] = atc;
    tex[kTexFormatARGB4444] = false;
    tex[kTexFormatRGB565Other] = false;
    tex[kTexFormatRGBA16] = false;

    // Render-texture formats: the fixed ones, then the probe.
    bool* rt = caps.supportsRenderTextureFormat;
    rt[kRTFormatARGB32] = true;
    const bool textureRG = QueryGLExtension("GL_EXT_texture_rg");
    rt[kRTR8] = textureRG;

    // The current bindings are saved because the probe replaces both, and the surrounding code may
    // rely on them.
    GLint previousFramebuffer = 0;
    GLint previousRenderbuffer = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    RenderTextureProbeObjects probe;
    gl.glGenFramebuffers(1, &probe.framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, probe.framebuffer);
    gl.glGenRenderbuffers(1, &probe.depthRenderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, probe.depthRenderbuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
    gl.glGenTextures(1, &probe.texture);

    // In OpenGL ES 2.0 the internal format equals the pixel format, so the type argument is what
    // selects the 16-bit layout.
    rt[kRTRGB565] = ProbeRenderTextureFormat(probe, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    rt[kRTARGB4444] = ProbeRenderTextureFormat(probe, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    rt[kRTARGB1555] = ProbeRenderTextureFormat(probe, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    // Float formats are probed only where both sampling and rendering them are advertised: without the
    // colour-buffer extension an incomplete status says nothing reliable and some drivers misreport.
    if (QueryGLExtension("GL_OES_texture_float") && QueryGLExtension("GL_EXT_color_buffer_float"))
    {
        rt[kRTARGBFloat] = ProbeRenderTextureFormat(probe, GL_RGBA, GL_RGBA, GL_FLOAT);
        // One- and two-channel formats use enums from GL_EXT_texture_rg, so they are tried only
        // with that extension.
        if (textureRG)
        {
            rt[kRTRFloat] = ProbeRenderTextureFormat(probe, GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
            rt[kRTRGFloat] = ProbeRenderTextureFormat(probe, GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
        }
    }
    if (QueryGLExtension("GL_OES_texture_half_float") && QueryGLExtension("GL_EXT_color_buffer_half_float"))
    {
        rt[kRTARGBHalf] = ProbeRenderTextureFormat(probe, GL_RGBA, GL_RGBA, caps.halfFloatType);
        if (textureRG)
        {
            rt[kRTRHalf] = ProbeRenderTextureFormat(probe, GL_RED_EXT, GL_RED_EXT, caps.halfFloatType);
            rt[kRTRGHalf] = ProbeRenderTextureFormat(probe, GL_RG_EXT, GL_RG_EXT, caps.halfFloatType);
        }
    }

    // The attachments are released and the earlier framebuffer is bound again before the probe
    // objects are deleted. Deleting a framebuffer that is still bound would make GL fall back to
    // name 0.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    gl.glDeleteFramebuffers(1, &probe.framebuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    gl.glDeleteRenderbuffers(1, &probe.depthRenderbuffer);
    gl.glDeleteTextures(1, &probe.texture);

    // Depth and stencil.
    const bool packedDepthStencil = QueryGLExtension("GL_OES_packed_depth_stencil");
    caps.hasPackedDepthStencil = packedDepthStencil;
    caps.hasStencilInDepthTexture = packedDepthStencil;
    // This correction has to stay ahead of hasDepthStencilTexture, which is derived from the flag.
    // On such a GPU without cube depth textures, packed depth and stencil is still reported, but
    // sampling it as a texture is not.
    if (caps.gpuIsAdreno && !QueryGLExtension("GL_OES_depth_texture_cube_map"))
        caps.hasStencilInDepthTexture = false;
    caps.hasDepthTexture = QueryGLExtension("GL_OES_depth_texture") || QueryGLExtension("GL_GOOGLE_depth_texture");
    caps.hasDepthStencilTexture = caps.hasStencilInDepthTexture ? caps.hasDepthTexture : false;
    caps.hasShadowCompare = QueryGLExtension("GL_EXT_shadow_samplers");
    caps.hasTwoSidedStencil = packedDepthStencil;
    caps.hasHalfFloatVertices = QueryGLExtension("GL_OES_vertex_half_float");
    caps.hasDepth24 = QueryGLExtension("GL_OES_depth24");

    // These two follow from the depth results above, so they cannot move up to the other
    // render-texture formats.
    rt[kRTDepth] = caps.hasDepthTexture;
    rt[kRTShadowMap] = caps.hasShadowCompare;
    rt[kRTFormat8] = false;
    rt[kRTFormat10] = false;

    // Buffer mapping and discard need the extension and its entry points.
    const GlesExtensionFunctions& ext = GetGlesExtensionFunctions();
    caps.hasMapBuffer =
        QueryGLExtension("GL_OES_mapbuffer") && ext.glMapBufferOES != nullptr && ext.glUnmapBuffer != nullptr;
    caps.hasMapBufferRange =
        QueryGLExtension("GL_EXT_map_buffer_range") && ext.glMapBufferRange != nullptr && ext.glUnmapBuffer != nullptr;
    caps.hasDiscardFramebuffer =
        QueryGLExtension("GL_EXT_discard_framebuffer") && ext.glDiscardFramebufferEXT != nullptr;
    caps.hasHalfFloatLinear = QueryGLExtension("GL_OES_texture_half_float_linear");

    // A driver of one device generation on system versions 4.3 up to 5.0 drops blending unless every colour
    // channel is written.
    const GlesShellFacts& shell = GetGlesShellFacts();
    caps.needsFullColorMaskWhenBlending =
        shell.deviceGeneration == 10 && IsSystemVersionInRange(shell.systemVersion.c_str(), "4.3", "5.0");

    // The settings below differ by GPU family. gpuIsPowerVR gives no alpha test for tiny
    // thresholds, client memory and no flush; gpuIsAdreno gives the same with the flush; gpuIsMali
    // alone gives just client memory; a GPU with none of these flags gets none of the three.
    const bool powerVROrAdreno = caps.gpuIsPowerVR || caps.gpuIsAdreno;
    caps.alphaTestOffForTinyGreater = powerVROrAdreno;
    caps.clientMemoryForDynamicGeometry = powerVROrAdreno ? true : caps.gpuIsMali;
    caps.dynamicBuffersInClientMemoryOnly = true;
    caps.needsFlushAfterTextureUpload = powerVROrAdreno ? caps.gpuIsAdreno : false;
    caps.hasNonLinearDepth = QueryGLExtension("GL_NV_depth_nonlinear");
    caps.hasNVDrawBuffers = QueryGLExtension("GL_NV_draw_buffers") && QueryGLExtension("GL_NV_fbo_color_attachments") &&
                            ext.glDrawBuffersNV != nullptr;
    // maxMRTs is written only with the extension and otherwise keeps its earlier value. The result
    // lies between 1 and 4, so a driver that reports 8 draw buffers gives 4.
    if (caps.hasNVDrawBuffers)
        caps.maxMRTs = Clamp(QueryGLInteger(GL_MAX_DRAW_BUFFERS, 1), 1, kMaxMRTs);

    // The fields other subsystems read that this path fixes.
    caps.shaderPlatform = 8;
    caps.hasFixedFunction = true;
    // Fixed to false on this path even where hasShadowCompare was found above, so the two fields
    // must not be read as one.
    caps.hasNativeShadowMapFiltering = false;
    caps.noSoftShadows = true;
    caps.disableShadowMapFiltering = false;
    caps.forceSpotLightDepthShadows = false;
    caps.hasScreenSpaceShadows = false;
    caps.hasRGBMLightmaps = false;
    caps.hasBlendLogicOps = false;
    caps.cpuTextureUpdates = false;
}

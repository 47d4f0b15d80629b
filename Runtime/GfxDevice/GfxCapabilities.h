#pragma once
// GfxCapabilities: the one global record of what the graphics hardware can do. It exists before any device
// with conservative defaults; the OpenGL ES set-up fills it before the device object is constructed, device
// creation derives hasDeferredRenderPath, and it is read-only afterwards.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

// Format slots of the per-format support tables (TextureFormat and RenderTextureFormat numbers index them).
constexpr int kGfxTextureFormatSlots = 64;
constexpr int kGfxRenderTextureFormatSlots = 32;

// Render-texture format numbers the device base needs.
constexpr int kRTFormatARGB32 = 0;
constexpr int kRTFormatDepth = 1;

struct GfxCapabilities
{
    GfxCapabilities();

    // Description texts of the GPU and its driver (filled by the GPU identification).
    core::string rendererString;
    core::string vendorString;
    core::string driverVersionString;
    core::string fixedVersionString;
    core::string driverLibraryString;
    // The GL version text and its full copy (filled by the OpenGL ES GPU identification).
    core::string versionString;
    core::string fullVersionString;
    // Estimate from physical memory: the next power of two of its megabytes, divided by 4.
    float videoMemoryMB = 0.0f;

    int32_t shaderLevel = 20;
    int32_t maxLights = 8;
    int32_t maxAnisoLevel = 1;
    int32_t maxTexUnits = 8;
    int32_t maxTexImageUnits = 1;
    int32_t maxTexCoords = 1;
    int32_t maxTextureSize = 256;
    int32_t maxCubeMapSize = 64;
    int32_t maxRenderTextureSize = 128;
    int32_t maxMRTs = 1;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasFullBlendFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool canCompressTexturesAtRuntime = false;
    bool hasRenderTextureMipMaps = false;
    bool supportsTextureFormat[kGfxTextureFormatSlots] = {};
    bool supportsRenderTextureFormat[kGfxRenderTextureFormatSlots] = {};
    bool has3DTextures = false;
    int32_t npotSupport = 0;
    int32_t npotRenderTextureSupport = 0;
    bool hasSRGB = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasPackedDepthStencil = false;
    bool hasStencilInDepthTexture = false;
    bool hasDepthTexture = false;
    bool hasDepthStencilTexture = false;
    bool hasShadowCompare = false;
    bool hasTwoSidedStencil = false;
    bool hasHalfFloatVertices = false;
    bool hasDepth24 = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinear = false;
    bool needsFullColorMaskWhenBlending = false;
    bool alphaTestOffForTinyGreater = false;
    bool clientMemoryForDynamicGeometry = false;
    bool dynamicBuffersInClientMemoryOnly = false;
    bool needsFlushAfterTextureUpload = false;
    bool hasNonLinearDepth = false;
    bool hasNVDrawBuffers = false;

    // Written by the shared OpenGL ES set-up (GPU identification, multisampling, entry points).
    int32_t maxVertexAttribs = 0;
    int32_t maxVaryingVectors = 0;
    int32_t maxVertexTextureUnits = 0;
    uint32_t maxSamplesQuery = 0; // the GL enum that asks for the sample limit
    int32_t maxSamples = 0;
    uint32_t halfFloatType = 0; // GL type of half-float texels: GL_HALF_FLOAT_OES (2.0) or GL_HALF_FLOAT (3.0)
    bool gpuIsPowerVR = false;
    bool gpuIsMali = false;
    bool gpuIsAdreno = false;
    bool gpuIsTegra = false;
    bool clearAtFrameStart = false;
    bool hasDebugMarkers = false;
    bool hasQcomAlphaTest = false;
    bool hasKhrDebug = false;
    bool hasProgramBinaryCache = false;
    bool hasMultisample = false;
    bool hasMultisampleRenderToTexture = false;
    bool hasMultisampleResolve = false;
    bool hasMultisampleTextureAttach = false;
    bool hasUniformBuffers = false;
    bool useHighpInFragment = false;

    // Set on the OpenGL ES 3.0 path only (InitGLES30Capabilities).
    bool mapStreamsWithMapRange = false;           // stream vertex data through mapped ranges (not on Adreno)
    bool hasTransformFeedbackSkinning = false;     // GPU skinning by transform feedback
    bool skinningUniformBuffersOK = false;         // bone matrices in uniform buffers (not on Adreno)
    bool avoidMappedDynamicBuffers = false;        // Adreno: dynamic buffers are written, never mapped
    bool regenerateNameAfterTextureDelete = false; // a driver that hands a deleted name out again at once
    int32_t maxUniformBlockSize = 0;               // GL_MAX_UNIFORM_BLOCK_SIZE, bytes
    int32_t maxVertexUniformComponents = 0;        // GL_MAX_VERTEX_UNIFORM_COMPONENTS

    // Read by the shell, the shader system and the render loops; both OpenGL ES devices set them (their
    // readers give the values), the 2.0 path in InitGLES20Capabilities.
    int32_t shaderPlatform = 0;                           // 8 on the OpenGL ES 2.0 device, 11 on the 3.0 device
    bool hasFixedFunction = false;                        // both ES devices emulate the fixed-function pipeline
    bool hasNativeShadowMapFiltering = false;             // the second native-shadow-map flag: off on the ES devices
    bool noSoftShadows = false;                           // soft shadows ruled out: set on the 2.0 device
    bool disableShadowMapFiltering = false;               // off on the ES devices
    bool forceSpotLightDepthShadows = false;              // off on the ES devices
    bool hasScreenSpaceShadows = false;                   // not set by the ES devices
    bool hasRGBMLightmaps = false;                        // not set by the ES devices
    bool hasBlendLogicOps = false;                        // no logical blend operations on OpenGL ES
    bool cpuTextureUpdates = false;                       // texture changes go to the CPU copy and are uploaded whole
    bool excludeTangentPassesFromDynamicBatching = false; // not set by the ES devices

    // Derived at device creation (see DeriveDeferredRenderPath).
    bool hasDeferredRenderPath = false;
};

GfxCapabilities& GetGraphicsCaps();

// Cameras get the deferred path only with shader level 30 or more, render to texture, the depth
// render-texture format, stencil in depth textures, two-sided stencil, and at least 450 MB of physical
// memory (0 = unknown counts as enough).
bool DeriveDeferredRenderPath(const GfxCapabilities& caps, int physicalMemoryMB);

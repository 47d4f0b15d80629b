#pragma once
// ZorvaRenderingSurface: everything one display renders through: its GL context, the system framebuffer
// whose colour storage comes from the view's layer, an optional off-screen target (a texture, when the engine
// renders at another resolution than the screen's or into a texture cache), an optional multisampled
// framebuffer, one shared depth buffer, and the engine render surfaces that wrap these GL objects.
//
// Who renders where: the engine draws into msaaFB when it exists, else targetFB, else systemFB. Before a
// present the multisampled frame is resolved into the target (or the system framebuffer), a target is blitted
// onto the system framebuffer, and the attachments nobody reads again are discarded (GlesHelper.h).
// Where the layer's presenter would only copy systemFB into the window unchanged (same size and formats),
// the engine draws straight into the window's own framebuffer (name 0) instead (drawsIntoWindow): the
// system framebuffer and its buffers are still made, and describe the window's, but are not drawn.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GLESContext;
class GLLayer;

// GL enums of the formats, as the record keeps them.
constexpr uint32_t kSurfaceColorFormatRGBA8 = 0x8058;
constexpr uint32_t kSurfaceColorFormatRGB565 = 0x8D62;
constexpr uint32_t kSurfaceDepthFormat16 = 0x81A5;
constexpr uint32_t kSurfaceDepthFormat24 = 0x81A6;
constexpr uint32_t kSurfaceDepthFormat24Stencil8 = 0x88F0;

struct ZorvaRenderingSurface
{
    GLLayer* layer = nullptr;       // drawable of the system colour storage (the view's layer, not owned)
    GLESContext* context = nullptr; // owner of every GL object below (owned by the display connection)

    // Texture-cache objects (owned; only with useCVTextureCache): the cache, the cache texture that is the
    // target, and the pixel buffer behind it. Opaque: they belong to the texture-cache layer.
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    void* cvPixelBuffer = nullptr;

    // What the engine renders into, and the system framebuffer as the engine sees it (only when rendering
    // goes elsewhere first).
    RenderSurfaceHandle zorvaColorBuffer = nullptr;
    RenderSurfaceHandle zorvaDepthBuffer = nullptr;
    RenderSurfaceHandle systemColorBuffer = nullptr;
    RenderSurfaceHandle systemDepthBuffer = nullptr;

    // GL names, 0 = none.
    uint32_t systemFB = 0;
    uint32_t systemColorRB = 0;
    uint32_t targetFB = 0;
    uint32_t targetColorRT = 0; // a texture
    uint32_t msaaFB = 0;
    uint32_t msaaColorRB = 0;
    uint32_t depthRB = 0; // depth, with stencil when the packed format is used

    uint32_t systemW = 0; // drawable size, pixels
    uint32_t systemH = 0;
    uint32_t targetW = 0; // rendering size, pixels
    uint32_t targetH = 0;

    uint32_t colorFormat = 0; // kSurfaceColorFormat*
    uint32_t depthFormat = 0; // kSurfaceDepthFormat*
    int32_t msaaSamples = 0;  // above 1 means multisampling

    bool use32bitColor = false;
    bool use24bitDepth = false;
    bool allowScreenshot = false;
    bool useCVTextureCache = false;
    bool drawsIntoWindow = false; // the engine's frames go into the window's framebuffer, not systemFB
};

// What the running GL can do for surfaces; all false until CheckGLESExtensions sets them.
struct GLESSurfaceCapabilities
{
    bool discardSupported = false;
    bool multisampleSupported = false;
    bool packedDepthStencilSupported = false;
};
GLESSurfaceCapabilities& GetGLESSurfaceCapabilities();

#pragma once
// The deferred-lighting render loop (rendering path 2): the opaque stage of a camera in three passes. The base
// pass writes every object's normals and specular power (its PREPASSBASE passes) into a normals buffer over the
// camera target's depth and marks the stencil; the lighting pass draws each visible light as a small shape (a
// coarse or a fine sphere, a pyramid, or a screen rectangle) that adds its light into a light buffer, held to the
// pixels it can light by the stencil; the final pass draws every object again with its PREPASSFINAL passes, which
// read the light buffer. Objects whose shader has no deferred subshader are handed back for the forward loop.
// The loop also gives the camera its depth texture, the depth-normals texture on request and, for a shadowed
// main directional light, the screen-space shadow texture the forward loop reuses.
//
// Stencil bits (8-bit reference): 128 every pixel of the base pass; 64 unless the object is lightmapped; 32 for
// an object wholly beyond the shadow distance; 16 the light shapes' scratch bit (never written by the base
// pass); bits 0-3 the light-layer exclusion bits of the layer stencil table.
//
// None of our OpenGL ES devices offers the path (the camera then renders forward); a device that reports it
// runs this loop. Main thread only.

#include "Runtime/Camera/CameraStageRunner.h"

#include <cstdint>
#include <string>
#include <vector>

struct VisibleLight;
struct VisibleLightList;
class RenderTexture;

// Which of the 32 layers a light can exclude through the stencil: the first four layers (ascending) that at least
// one light's culling mask leaves out get the bit values 3, 2, 1, 0; later ones keep -1 and are lit by every light.
struct LayerStencilTable
{
    uint32_t mask = 0; // the layers some light excludes (lights with an empty mask ignored)
    int8_t values[32];
    int count = 0; // bits in mask

    LayerStencilTable();
    // The stencil bit of the layer, 0 for a layer without one.
    uint32_t BitOf(int layer) const;
};
LayerStencilTable BuildLayerStencilTable(const std::vector<uint32_t>& lightCullingMasks);

// The sort of the opaque items (see PrepassItemOrder in the .cpp).
bool PrepassItemOrder(const DrawItem& a, const DrawItem& b);

// The draw passes of a light by its lightmapping (0 realtime only, 1 auto, 2 baked only) and their stencil
// sub-values: realtime lights once (0); auto lights with single lightmaps once (64); baked-only lights and auto
// lights with dual lightmaps twice (64, then 0: only lightmapped objects within the shadow distance).
int PrepassLightPasses(int lightmapping, bool dualLightmaps, int subValues[2]);

// The built-in mesh a point light is drawn with: the finer sphere when its screen rectangle is more than a
// quarter of the view high.
const char* PointLightShapeMeshName(float screenRectHeight);

// What one deferred stage did (tests read it).
struct PrepassStageStats
{
    LayerStencilTable table;
    std::vector<int> baseStencilRefs;      // per base-pass draw
    std::vector<std::string> lightShapes;  // per light-shape draw: the mesh name, or "quad"
    std::vector<int> lightPassCounts;      // per light, the draw passes
    std::vector<int> lightPassStencilRefs; // per draw pass
    std::vector<int> lightingMaterialPasses;
    int normalsClearFlags = 0;
    bool lightBufferFromEmptyScene = false;
    float lightBufferClear[4] = {-1.0f, -1.0f, -1.0f, -1.0f}; // the colour the light buffer was cleared to
    int lightBufferWidth = 0;
    int lightBufferHeight = 0;
    bool combinedDepthNormals = false;
    int finalDraws = 0;
};

struct PrepassStageResult
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    RenderTexture* mainLightShadow = nullptr;
    bool depthHasOwnBuffer = false;
};

// The opaque items are sorted in place; the items without a deferred subshader go to forwardItems.
void RunLightPrepassStage(CameraStageRunner& runner, dynamic_array<DrawItem>& items,
                          dynamic_array<DrawItem>& forwardItems, const VisibleLightList& lights, bool linearColor,
                          PrepassStageResult& result, PrepassStageStats* stats = nullptr);

// The deferred loop's last step for a list of items it did not draw itself: their depth and depth-normals drawn
// into the textures the loop made (nothing without a depth texture or items).
void DrawItemsIntoDepthTargets(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                               const dynamic_array<DrawItem>& items, bool depthHasOwnBuffer, bool skipDepth,
                               bool fromDeferred);

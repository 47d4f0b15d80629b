#pragma once
// The forward loop's shadows: one map per shadowed light that touches a receiving object (the main directional
// light and each local light in a LightShadowSlot), drawn before the opaque passes; on devices that collect
// directional shadows in screen space the main light's map becomes a screen-sized shadow texture drawn through
// the receivers' SHADOWCOLLECTOR passes and softened by the screen-space blur. The receiver parameters the lit
// passes sample with (_ShadowMapTexture, _World2Shadow, _LightShadowData, the offsets) are set here too.

#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

class Camera;
class CameraStageRunner;
class Light;
class RenderTexture;
struct DrawItem;
struct VisibleLight;

// One shadowed light of a forward stage: its map (null until drawn) and matrices, and the box of its receivers.
struct LightShadowSlot
{
    const VisibleLight* light = nullptr;
    RenderTexture* map = nullptr;
    Matrix4x4f matrices[4] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    MinMaxAABB receiverBounds;
    // The cascade state the map was drawn with (receivers publish it).
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
};

// The objects of a stage that lie where shadows reach, as draw-item indices, with the camera's clip matrix.
struct ShadowReceiverSet
{
    const dynamic_array<DrawItem>* items = nullptr;
    std::vector<int> receivers;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
};

struct CollectorDrawItem
{
    uint32_t sortKey = 0; // mesh key (bits 16-31), transform kind (14-15), quantised depth (0-13)
    uint32_t materialHash = 0;
    uint32_t drawItemIndex = 0;
};

// Renders the slot's map (and, for a collected directional light, replaces it by the screen-space texture);
// true when a map was produced.
bool DrawShadowMapForSlot(CameraStageRunner& runner, const ShadowReceiverSet& receivers, LightShadowSlot& slot,
                          const CameraShadowScope& scope, bool softShadows, bool dualLightmaps, bool clearCamera);
void SetReceiverShadowParams(Camera& camera, const Light& light, RenderTexture* shadowTexture,
                             const Matrix4x4f& shadowMatrix, bool dualLightmaps);
// The collector draws of the receivers whose shader has a SHADOWCOLLECTOR pass, sorted; returns their count.
int GatherCollectorDraws(const ShadowReceiverSet& receivers, std::vector<CollectorDrawItem>& out);
// Whether the next collector draw needs its pass set again: another material, mesh or transform kind (the depth
// bits alone keep the batch).
bool CollectorDrawBreaksBatch(const CollectorDrawItem& previous, const CollectorDrawItem& next);
// The quantised clip depth of a point: 0 behind the camera (or not a number), 16383 beyond the far plane.
uint32_t QuantiseCollectorDepth(const Matrix4x4f& worldToClip, const Vector3f& point);
RenderTexture* CollectScreenShadowsForward(CameraStageRunner& runner, const ShadowReceiverSet& receivers,
                                           RenderTexture* shadowMap, const Light& light,
                                           const Matrix4x4f shadowMatrices[4], const CameraShadowScope& cascades,
                                           bool softShadows, bool dualLightmaps, bool clearCamera);

// Blurs the collected screen-space shadows into a new screen-size temporary and gives the source back to the
// pool; the source unblurred when the plain blur material cannot be made (then it is not given back).
RenderTexture* SoftenCollectedShadows(RenderTexture* source, float cameraFar, float softness, float softnessFade,
                                      int unused = 2);
// The blur's screen scale for a viewport: 1 up to 640 x 480, growing with the area to at most 2.
float ShadowBlurScreenScale(int width, int height);
// The blur kernel's eight disc offsets (x, y).
const float* ShadowBlurKernel();

#pragma once
// What the forward and the vertex-lit render loops share: the per-item record of one stage, the part of the
// draw state both compare between consecutive passes, the leading sort keys of their pass orders, the node's
// slice of the visibility report's light indices and the walk over the render manager's queue callbacks.
// Each loop adds its own light fields to the draw state and its own batching keys to the orders.

#include "Runtime/Camera/CameraStageRunner.h"
#include "Runtime/Camera/RenderManager.h"

#include <cstdint>
#include <map>

class Material;
class Shader;
struct SeenRenderer;
struct VisibilityReport;

// One per draw item of the stage (same index): the node's inverse scale and LOD fade, the byte offset of its
// lights in the loop's light buffer, and the subshader it draws with.
struct RenderLoopItemExtra
{
    float inverseScale = 1.0f;
    float lodFade = 0.0f;
    uint32_t lightOffset = 0;
    int32_t subshaderIndex = -1;
};

// The draw-state fields both loops compare. The initial value never matches a real pass.
struct RenderLoopDrawState
{
    int rendererKind = -1;
    int transformKind = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subshaderIndex = -1;
    int passIndex = -1;
    int lightmapIndex = -1;
    float lightmapST[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // (1, 1, 0, 0) for a statically batched renderer
    uint32_t customHash = 0;

    // The fields of the item's pass.
    void Fill(const DrawItem& item, const RenderLoopItemExtra& extra, int pass);
    // Every shared field equal, inverse scale within 1e-6 and LOD fade within 0.0625; the lightmap scale and
    // offset compared as floats or, with bitwiseLightmapST, bit for bit.
    bool MatchesShared(const RenderLoopDrawState& other, bool bitwiseLightmapST) const;
};

// The leading keys of every pass order: sorting layer, sorting order (the low and high halves of the sort key)
// and queue, all signed 16-bit; <0, 0 or >0.
int CompareLayerOrderAndQueue(uint32_t sortKeyA, int queueA, uint32_t sortKeyB, int queueB);
inline int CompareLayerOrderAndQueue(const DrawItem& a, const DrawItem& b)
{
    return CompareLayerOrderAndQueue(a.sortKey, a.queue, b.sortKey, b.queue);
}
// The material's or shader's instance ID, 0 without one (the orders' keys).
int MaterialKeyOf(const DrawItem& item);
int ShaderKeyOf(const DrawItem& item);

// The node's slice of the report's per-node light indices; none without a report or per-node lights.
void FindNodeLightIndices(const VisibilityReport* report, const SeenRenderer& node, const int*& outIndices,
                          int& outCount);

// Walks the render manager's queue callbacks once per stage, in queue order.
class QueueHookWalk
{
  public:
    QueueHookWalk() : m_Hooks(GetRenderManager().GetQueueHooks()), m_Next(m_Hooks.begin()) {}
    // Every callback not yet passed whose queue is not above upToQueue: called when call is set, else skipped.
    void Advance(int upToQueue, bool call);

  private:
    const std::multimap<int, QueueHookRenderable*>& m_Hooks;
    std::multimap<int, QueueHookRenderable*>::const_iterator m_Next;
};

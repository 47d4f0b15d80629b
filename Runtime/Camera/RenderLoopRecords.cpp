/*
 * Copies what a pass draws with into a flat state, so two passes can be compared without going
 * back to their renderers. The order comparison covers only the leading keys and returns 0 on a
 * tie, which leaves the rest to the caller. The light lookup and the hook walk hand out pointers
 * or iterators into containers owned by the visibility report and the render manager, so those
 * must outlive their use.
 */
#include "Runtime/Camera/RenderLoopRecords.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Overwrites every field, so one state can be reused from pass to pass; the item's visible node
// and its renderer must not be null.
void RenderLoopDrawState::Fill(const DrawItem& item, const RenderLoopItemExtra& extra, int pass)
{
    const SeenRenderer& node = *item.visibleNode;
    const BaseRenderer& renderer = *node.renderer;
    rendererKind = renderer.GetRendererKind();
    transformKind = static_cast<int>(node.transformInfo.transformType);
    inverseScale = extra.inverseScale;
    lodFade = extra.lodFade;
    material = item.material;
    shader = item.shader;
    subshaderIndex = extra.subshaderIndex;
    passIndex = pass;
    lightmapIndex = item.lightmapIndex;
    // A statically batched renderer's lightmap placement is baked into its combined mesh.
    const Vector4f st =
        item.staticBatchKey != 0 ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapTilingOffset();
    lightmapST[0] = st.x;
    lightmapST[1] = st.y;
    lightmapST[2] = st.z;
    lightmapST[3] = st.w;
    customHash = renderer.GetCustomPropertiesHash();
}

bool RenderLoopDrawState::MatchesShared(const RenderLoopDrawState& o, bool bitwiseLightmapST) const
{
    if (rendererKind != o.rendererKind || transformKind != o.transformKind || material != o.material ||
        shader != o.shader || subshaderIndex != o.subshaderIndex || passIndex != o.passIndex)
        return false;
    // Both limits are inclusive: LOD fades 0.5 and 0.5625 match, 0.5 and 0.57 do not.
    if (std::fabs(inverseScale - o.inverseScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
        return false;
    if (lightmapIndex != o.lightmapIndex)
        return false;
    // The bitwise test tells 0.0 from -0.0 and matches identical NaNs; the float test does the
    // opposite.
    if (bitwiseLightmapST)
    {
        if (std::memcmp(lightmapST, o.lightmapST, sizeof(lightmapST)) != 0)
            return false;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            if (lightmapST[i] != o.lightmapST[i])
                return false;
    }
    return customHash == o.customHash;
}

int CompareLayerOrderAndQueue(uint32_t sortKeyA, int queueA, uint32_t sortKeyB, int queueB)
{
    // The casts keep the sign: key 0x0001FFFF is layer -1, order 1, and sorts before key 0, whose
    // layer is 0.
    const int16_t layerA = static_cast<int16_t>(sortKeyA & 0xFFFFu);
    const int16_t layerB = static_cast<int16_t>(sortKeyB & 0xFFFFu);
    if (layerA != layerB)
        return layerA < layerB ? -1 : 1;
    const int16_t orderA = static_cast<int16_t>(sortKeyA >> 16);
    const int16_t orderB = static_cast<int16_t>(sortKeyB >> 16);
    if (orderA != orderB)
        return orderA < orderB ? -1 : 1;
    const int16_t a = static_cast<int16_t>(queueA);
    const int16_t b = static_cast<int16_t>(queueB);
    if (a != b)
        return a < b ? -1 : 1;
    return 0;
}

int MaterialKeyOf(const DrawItem& item)
{
    return item.material != nullptr ? item.material->GetInstanceID() : 0;
}

int ShaderKeyOf(const DrawItem& item)
{
    return item.shader != nullptr ? item.shader->GetInstanceID() : 0;
}

void FindNodeLightIndices(const VisibilityReport* report, const SeenRenderer& node, const int*& outIndices,
                          int& outCount)
{
    outIndices = nullptr;
    outCount = 0;
    if (report == nullptr || report->visibleNodes.empty())
        return;
    // Nodes of other lists (a draw item made from outside the report) have no slice.
    const uintptr_t first = reinterpret_cast<uintptr_t>(report->visibleNodes.data());
    const uintptr_t at = reinterpret_cast<uintptr_t>(&node);
    if (at < first || (at - first) / sizeof(SeenRenderer) >= report->visibleNodes.size())
        return;
    const size_t index = (at - first) / sizeof(SeenRenderer);
    // Node i owns the range from offset i to offset i + 1, so a final end offset is needed. With
    // offsets 0, 2, 2, 5, node 1 has no lights and node 2 has three, starting at index 2.
    if (index + 1 >= report->lightIndexOffsets.size())
        return;
    const int start = report->lightIndexOffsets[index];
    outCount = report->lightIndexOffsets[index + 1] - start;
    outIndices = report->lightIndices.data() + start;
}

void QueueHookWalk::Advance(int upToQueue, bool call)
{
    // Resumes where the last call stopped, so a skipped hook is gone for this walk. The iterator
    // moves on only after the call, so the hook must still be registered when its callback
    // returns.
    while (m_Next != m_Hooks.end() && m_Next->first <= upToQueue)
    {
        if (call)
            m_Next->second->RenderAtQueue(m_Next->first);
        ++m_Next;
    }
}

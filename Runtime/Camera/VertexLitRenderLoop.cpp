/*
 * Turns one camera stage's draw items into sorted pass records and draws them with vertex
 * lighting. RunVertexLitStage picks a subshader for each item, gathers its lights into one byte
 * buffer and has EmitVertexLitRecords add a record for each pass that VertexLitPassWanted accepts.
 * The records are then sorted in opaque or transparent order and walked once, merging neighbours
 * whose state is equal. Records refer to items by index, so the items must stay unchanged until
 * the stage ends.
 */
#include "Runtime/Camera/VertexLitRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/RenderLoopRecords.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The vertex-lit loop's draw state: the shared fields and the object's vertex-light list (a count, then the
// pointers, in the loop's light buffer).
struct VertexLitDrawState : RenderLoopDrawState
{
    const uint8_t* lightList = nullptr;

    // Two states match when the shared fields agree and both lists hold the same light pointers in
    // the same order; {A, B} and {B, A} differ. A state without a list matches only itself, so the
    // default state the loop starts from makes the first record set everything up.
    bool Matches(const VertexLitDrawState& o) const
    {
        if (this == &o)
            return true;
        if (!MatchesShared(o, true) || lightList == nullptr || o.lightList == nullptr)
            return false;
        int32_t countA = 0, countB = 0;
        std::memcpy(&countA, lightList, sizeof(countA));
        std::memcpy(&countB, o.lightList, sizeof(countB));
        if (countA != countB)
            return false;
        return lightList == o.lightList || std::memcmp(lightList + sizeof(int32_t), o.lightList + sizeof(int32_t),
                                                       static_cast<size_t>(countA) * sizeof(const VisibleLight*)) == 0;
    }
};

int FirstKey(const VertexLitPassRecord& r)
{
    return (r.passWord & kVertexLitFirstRecordBit) != 0 ? 0 : 1;
}

// Three-way comparison that brings together records able to share a batch: by lightmap, static
// batch, material and pass.
int CompareBatch(const DrawItem& a, const DrawItem& b, const VertexLitPassRecord& ra, const VertexLitPassRecord& rb)
{
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey < b.staticBatchKey ? -1 : 1;
    // The keys are equal here, so zero means neither item is statically batched. Static items skip
    // this test, so differing slots do not separate members of one static batch.
    if (a.staticBatchKey == 0 && a.materialSlot != b.materialSlot)
        return a.materialSlot < b.materialSlot ? -1 : 1;
    if (MaterialKeyOf(a) != MaterialKeyOf(b))
        return MaterialKeyOf(a) < MaterialKeyOf(b) ? -1 : 1;
    const uint32_t passA = ra.passWord & 0xFFu;
    const uint32_t passB = rb.passWord & 0xFFu;
    if (passA != passB)
        return passA < passB ? -1 : 1;
    return 0;
}
} // namespace

int VertexLitPassWanted(uint32_t requirementMask, uint32_t passRequirementBits, int lightMode, bool lightmapped,
                        bool useRGBM)
{
    // Each bit the pass requires must be present in the mask: bits 0x5 against mask 0x1 leave 0x4,
    // and the pass is refused.
    if ((passRequirementBits & ~requirementMask) != 0 || lightMode > Lumaquill::kLightModeVertexLMRGBM)
        return 0;
    // Of the three vertex modes exactly one fits a given object, so a shader that has both
    // lightmap variants draws only the one useRGBM selects.
    switch (lightMode)
    {
    case Lumaquill::kLightModeAlways:
        return 1;
    case Lumaquill::kLightModeVertex:
        return lightmapped ? 0 : 1;
    case Lumaquill::kLightModeVertexLM:
        return lightmapped && !useRGBM ? 1 : 0;
    case Lumaquill::kLightModeVertexLMRGBM:
        return lightmapped && useRGBM ? 1 : 0;
    default:
        return 0;
    }
}

// Within a layer and queue, first passes come before all later passes, then batch groups are kept
// together, and only inside such a group does the larger sortDistance go first.
bool VertexLitOpaqueOrder(const dynamic_array<DrawItem>& items, const VertexLitPassRecord& ra,
                          const VertexLitPassRecord& rb)
{
    const DrawItem& a = items[ra.itemIndex];
    const DrawItem& b = items[rb.itemIndex];
    if (const int c = CompareLayerOrderAndQueue(a, b))
        return c < 0;
    if (FirstKey(ra) != FirstKey(rb))
        return FirstKey(ra) < FirstKey(rb);
    if (const int c = CompareBatch(a, b, ra, rb))
        return c < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return ra.itemIndex < rb.itemIndex;
}

// Here sortDistance outranks batching, smaller values first, because blended surfaces depend on
// draw order. Records merge only when the sort happens to leave equal states side by side.
bool VertexLitTransparentOrder(const dynamic_array<DrawItem>& items, const VertexLitPassRecord& ra,
                               const VertexLitPassRecord& rb)
{
    const DrawItem& a = items[ra.itemIndex];
    const DrawItem& b = items[rb.itemIndex];
    if (const int c = CompareLayerOrderAndQueue(a, b))
        return c < 0;
    if (a.sortDistance < b.sortDistance)
        return true;
    if (b.sortDistance < a.sortDistance)
        return false;
    if (FirstKey(ra) != FirstKey(rb))
        return FirstKey(ra) < FirstKey(rb);
    if (const int c = CompareBatch(a, b, ra, rb))
        return c < 0;
    return ra.itemIndex < rb.itemIndex;
}

// Pass words carry requirement bits in bits 0-15 and the light mode in bits 16-23. With passes 0,
// 2 and 3 wanted, the records get 0x30000, 0x20002 and 0x20003: the first has both flags, the
// others only the multi flag. A single wanted pass gets the first flag alone.
void EmitVertexLitRecords(uint32_t itemIndex, const uint32_t* words, int passCount, uint32_t requirementMask,
                          bool lightmapped, bool useRGBM, std::vector<VertexLitPassRecord>& out)
{
    auto wantedAt = [&](int j)
    {
        return VertexLitPassWanted(requirementMask, words[j] & 0xFFFFu, static_cast<int>((words[j] >> 16) & 0xFFu),
                                   lightmapped, useRGBM);
    };
    int count = 0;
    // Two is enough to know that the multi flag is needed, so counting stops there. It has to
    // finish before the first record is written, because that record carries the flag too.
    for (int j = 0; j < passCount && count < 2; ++j)
        count += wantedAt(j);
    bool first = true;
    for (int j = 0; j < passCount; ++j)
    {
        if (wantedAt(j) == 0)
            continue;
        VertexLitPassRecord record;
        record.itemIndex = itemIndex;
        // The pass index has to fit in bits 0-7, since readers mask it with 0xFF.
        record.passWord = static_cast<uint32_t>(j) | (first ? kVertexLitFirstRecordBit : 0u) |
                          (count >= 2 ? kVertexLitMultiRecordBit : 0u);
        first = false;
        out.push_back(record);
    }
}

void RunVertexLitStage(CameraStageRunner& runner, const dynamic_array<DrawItem>& items, bool opaqueStage,
                       const VisibleLightList& lights, bool linearColor, bool clearCamera, VertexLitStageStats* stats)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t requirementMask = GetQualitySoftVegetation();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const bool useRGBM = caps.maxTexUnits >= 3 && caps.hasRGBMLightmaps;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const VisibilityReport* report = runner.GetVisibilityReport();

    // Indexed like items; entries of skipped items stay at their defaults, and no record refers to
    // them.
    std::vector<RenderLoopItemExtra> extras(items.size());
    std::vector<uint8_t> lightBuffer;
    lightBuffer.reserve(items.size() * (sizeof(int32_t) + 3 * sizeof(const VisibleLight*)));
    std::vector<VertexLitPassRecord> records;
    records.reserve(items.size());
    std::vector<uint32_t> words;

    for (size_t i = 0; i < items.size(); ++i)
    {
        const DrawItem& item = items[i];
        const SeenRenderer& node = *item.visibleNode;
        Lumaquill::RuntimeShader* runtime = item.shader != nullptr ? item.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const uint8_t index = node.renderer->GetLightmapIndex();
        const bool lightmapped = lightmaps != nullptr && index < lightmaps->m_Lightmaps.size() &&
                                 lightmaps->m_Lightmaps[index].m_Lightmap.Resolve() != nullptr;
        int subShader = item.subshaderIndex;
        // A negative index means the item brings no subshader of its own, so the shader is asked
        // for one according to lightmap use.
        if (subShader < 0)
            subShader = runtime->GetPathSubShader(lightmapped ? 1 : 0);
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        const int* indices = nullptr;
        int count = 0;
        FindNodeLightIndices(report, node, indices, count);
        // An offset is kept instead of a pointer because later items may make the buffer
        // reallocate.
        const size_t offset = LightManager::FindVertexLights(lightBuffer, indices, count, lights, node);
        extras[i] = {node.transformInfo.worldScaleFactor, node.lodFade, static_cast<uint32_t>(offset), subShader};
        const Lumaquill::SubShader& sub = runtime->GetSubShader(subShader);
        words.clear();
        for (int j = 0; j < sub.GetPassCount(); ++j)
            words.push_back(sub.GetPass(j).GetLightModeWord());
        EmitVertexLitRecords(static_cast<uint32_t>(i), words.data(), static_cast<int>(words.size()), requirementMask,
                             lightmapped, useRGBM, records);
    }
    if (opaqueStage)
        std::sort(records.begin(), records.end(),
                  [&items](const VertexLitPassRecord& a, const VertexLitPassRecord& b)
                  { return VertexLitOpaqueOrder(items, a, b); });
    else
        std::sort(records.begin(), records.end(),
                  [&items](const VertexLitPassRecord& a, const VertexLitPassRecord& b)
                  { return VertexLitTransparentOrder(items, a, b); });

    device.SetViewMatrix(runner.GetWorldToCamera());
    RenderTexture* target = RenderTexture::GetActive();
    device.SetSRGBWrite(linearColor && (target == nullptr || target->GetSRGB()));
    if (clearCamera)
        runner.GetCamera().WipeViewArea(false);

    QueueHookWalk hooks;
    const bool callHooks = !runner.GetCallerFlag();
    BatchRenderer batcher(device);
    VertexLitDrawState previous;
    const VertexChannelMap* channels = nullptr;
    int batchCount = 0;
    int currentQueue = runner.GetQueueStart();
    for (const VertexLitPassRecord& record : records)
    {
        const DrawItem& item = items[record.itemIndex];
        const RenderLoopItemExtra& extra = extras[record.itemIndex];
        const SeenRenderer& node = *item.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        // Batched draws are flushed before the hooks advance, so they go out ahead of whatever the
        // hooks do at this queue.
        if (item.queue > currentQueue)
        {
            batcher.Flush();
            hooks.Advance(item.queue, callHooks);
            batchCount = 0;
            currentQueue = item.queue;
        }
        const bool staticBatched = item.staticBatchKey != 0;
        VertexLitDrawState state;
        state.Fill(item, extra, static_cast<int>(record.passWord & 0xFFu));
        state.lightList = lightBuffer.data() + extra.lightOffset;
        // A non-static object with several passes starts a new batch for each record, even when
        // the states match. Other records join the current batch when their state equals the
        // previous one.
        if ((!staticBatched && (record.passWord & kVertexLitMultiRecordBit) != 0) || !state.Matches(previous))
        {
            batcher.Flush();
            previous = state;
            batchCount = 0;
            if (stats != nullptr)
                ++stats->stateChanges;
        }
        else
            ++batchCount;

        device.SetWorldMatrixWithFlags(Matrix4x4f::identity, 0);
        if (renderSettings != nullptr)
            renderSettings->ApplyAmbient();
        ApplyFadeAndScaleVector(device, extra.lodFade, extra.inverseScale);
        CopyBlockValuesToMaterial(renderer, *item.material, *item.shader, extra.subshaderIndex);
        // Zero means the state was just stored as new; records with a higher count reuse the
        // lightmap, lights and pass already set.
        if (batchCount == 0)
        {
            ApplyRendererLightmap(lightmaps, item.lightmapIndex, state.lightmapST, 1);
            int32_t lightCount = 0;
            std::memcpy(&lightCount, state.lightList, sizeof(lightCount));
            // The pointers follow the count unaligned: copy them out.
            const VisibleLight* list[8] = {};
            // The array holds eight pointers, so the count is clamped before the copy: a stored
            // count of 11 copies 8.
            lightCount = std::clamp(lightCount, 0, 8);
            std::memcpy(list, state.lightList + sizeof(int32_t),
                        static_cast<size_t>(lightCount) * sizeof(const VisibleLight*));
            SetupVertexLights(device, lightCount, list);
            channels = item.material->SetPassWithShader(state.passIndex, item.shader, extra.subshaderIndex);
        }
        // The channel map carries over between records: if setting the pass gave none, the
        // matching records after it are skipped as well.
        if (channels != nullptr)
        {
            batcher.Add(renderer, item.subsetIndex, *channels, node.transformInfo.worldMatrix, state.transformKind);
            if (stats != nullptr)
                stats->executed.push_back(record);
        }
    }
    // The last batch is still pending when the loop ends and must go out before the sRGB state
    // changes.
    batcher.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(runner.GetWorldToCamera());
    // These closing calls run even when the stage had nothing to draw, so the hooks do not depend
    // on there being items.
    if (callHooks)
    {
        hooks.Advance(runner.GetQueueStart() - 1, false);
        hooks.Advance(runner.GetQueueEnd() - 1, true);
    }
}

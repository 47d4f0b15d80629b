#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int kPathVertexLit = 0;
constexpr int kPathVertexLitLightmapped = 1;
constexpr int kPathForward = 2;

struct ForwardItemExtra
{
    float inverseScale = 1.0f;
    float lodFade = 0.0f;
    uint32_t lightSetOffset = 0;
    int32_t subshaderIndex = -1;
};

struct ForwardDrawState
{
    int rendererKind = -1;
    int transformKind = -1;
    float inverseScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subshaderIndex = -1;
    int lightMode = -1;
    int passIndex = -1;
    const ForwardLightSet* lightSet = nullptr;
    int receivesShadows = 0;
    int lightmapIndex = -1;
    float lightmapST[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t customHash = 0;

    bool Matches(const ForwardDrawState& o) const
    {
        if (this == &o)
            return true;
        if (rendererKind != o.rendererKind || transformKind != o.transformKind || material != o.material ||
            shader != o.shader)
            return false;
        if (lightSet == nullptr || o.lightSet == nullptr)
            return false;
        const ForwardLightSet& a = *lightSet;
        const ForwardLightSet& b = *o.lightSet;
        if (a.mainLight != b.mainLight || a.additiveCount != b.additiveCount || a.vertexCount != b.vertexCount)
            return false;
        for (int i = 0; i < a.additiveCount + a.vertexCount; ++i)
            if (a.GetLights()[i] != b.GetLights()[i])
                return false;
        if (std::memcmp(a.sh, b.sh, sizeof(a.sh)) != 0)
            return false;
        if (std::fabs(a.lastAdditiveFade - b.lastAdditiveFade) > 1e-6f ||
            std::fabs(a.lastVertexFade - b.lastVertexFade) > 1e-6f)
            return false;
        if (subshaderIndex != o.subshaderIndex || lightMode != o.lightMode || passIndex != o.passIndex)
            return false;
        if (std::fabs(inverseScale - o.inverseScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f)
            return false;
        if (receivesShadows != o.receivesShadows || lightmapIndex != o.lightmapIndex)
            return false;
        for (int i = 0; i < 4; ++i)
            if (lightmapST[i] != o.lightmapST[i])
                return false;
        return customHash == o.customHash;
    }
};

int PassIndexOf(uint32_t word)
{
    return static_cast<int>(word & 0xFFu);
}

int LightModeOf(uint32_t word)
{
    return static_cast<int>((word >> 8) & 0xFFu);
}

// Shared leading keys of both orders: sorting layer, sorting order, queue.
int CompareLayerOrderQueue(const DrawItem& a, const DrawItem& b)
{
    const int16_t layerA = static_cast<int16_t>(a.sortKey & 0xFFFFu);
    const int16_t layerB = static_cast<int16_t>(b.sortKey & 0xFFFFu);
    if (layerA != layerB)
        return layerA < layerB ? -1 : 1;
    const int16_t orderA = static_cast<int16_t>(a.sortKey >> 16);
    const int16_t orderB = static_cast<int16_t>(b.sortKey >> 16);
    if (orderA != orderB)
        return orderA < orderB ? -1 : 1;
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    return 0;
}

int ShaderID(const DrawItem& item)
{
    return item.shader != nullptr ? item.shader->GetInstanceID() : 0;
}

int MaterialID(const DrawItem& item)
{
    return item.material != nullptr ? item.material->GetInstanceID() : 0;
}

// The keys after the sort distance / first-pass keys, common to both stages (lightmap index on).
int CompareBatchKeys(const DrawItem& a, const DrawItem& b, const PassTicket& ta, const PassTicket& tb)
{
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialSlot != b.materialSlot)
        return a.materialSlot < b.materialSlot ? -1 : 1;
    if (ShaderID(a) != ShaderID(b))
        return ShaderID(a) < ShaderID(b) ? -1 : 1;
    if (MaterialID(a) != MaterialID(b))
        return MaterialID(a) < MaterialID(b) ? -1 : 1;
    if (PassIndexOf(ta.passWord) != PassIndexOf(tb.passWord))
        return PassIndexOf(ta.passWord) < PassIndexOf(tb.passWord) ? -1 : 1;
    return 0;
}

int FirstPassKey(const PassTicket& t)
{
    return (t.passWord & kForwardFirstPassBit) != 0 ? 0 : 1;
}

void CallQueueHooks(std::multimap<int, QueueHookRenderable*>::const_iterator& next,
                    const std::multimap<int, QueueHookRenderable*>::const_iterator& end, int upToQueue, bool call)
{
    while (next != end && next->first <= upToQueue)
    {
        if (call)
            next->second->RenderAtQueue(next->first);
        ++next;
    }
}
} // namespace

int ForwardPassWanted(uint32_t requirementMask, uint32_t passRequirementBits, int lightMode, bool lightmapped,
                      bool useRGBM, bool vertexLitFallback, bool hasAdditiveLights)
{
    if ((passRequirementBits & ~requirementMask) != 0)
        return 0;
    if (vertexLitFallback)
    {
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
    switch (lightMode)
    {
    case Lumaquill::kLightModeAlways:
    case Lumaquill::kLightModeForwardBase:
        return 1;
    case Lumaquill::kLightModeForwardAdd:
        return hasAdditiveLights ? 1 : 0;
    default:
        return 0;
    }
}

bool OpaqueTicketOrder(const dynamic_array<DrawItem>& items, const PassTicket& ta, const PassTicket& tb)
{
    const DrawItem& a = items[ta.itemIndex];
    const DrawItem& b = items[tb.itemIndex];
    if (const int c = CompareLayerOrderQueue(a, b))
        return c < 0;
    if (FirstPassKey(ta) != FirstPassKey(tb))
        return FirstPassKey(ta) < FirstPassKey(tb);
    if (const int c = CompareBatchKeys(a, b, ta, tb))
        return c < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return ta.itemIndex < tb.itemIndex;
}

bool TransparentTicketOrder(const dynamic_array<DrawItem>& items, const PassTicket& ta, const PassTicket& tb)
{
    const DrawItem& a = items[ta.itemIndex];
    const DrawItem& b = items[tb.itemIndex];
    if (const int c = CompareLayerOrderQueue(a, b))
        return c < 0;
    if (a.sortDistance < b.sortDistance)
        return true;
    if (b.sortDistance < a.sortDistance)
        return false;
    if (FirstPassKey(ta) != FirstPassKey(tb))
        return FirstPassKey(ta) < FirstPassKey(tb);
    if (const int c = CompareBatchKeys(a, b, ta, tb))
        return c < 0;
    return ta.itemIndex < tb.itemIndex;
}

void RunForwardStage(CameraStageRunner& runner, const dynamic_array<DrawItem>& items, bool opaqueStage,
                     bool disableBatching, RenderTexture* screenSpaceShadow, const VisibleLightList& lights,
                     bool linearColor, bool clearCamera, ForwardStageStats* stats)
{
    (void)screenSpaceShadow;
    (void)opaqueStage;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = runner.GetCamera();
    const CameraRenderingSettings quality = GetCameraRenderingSettings();
    const uint32_t requirementMask = GetQualitySoftVegetation();
    const GfxCapabilities& caps = GetGraphicsCaps();
    const bool useRGBM = caps.maxTexUnits >= 3 && caps.hasRGBMLightmaps;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool dualLightmaps = lightmaps != nullptr && lightmaps->m_LightmapsMode == 1;
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const VisibilityReport* report = runner.GetVisibilityReport();

    std::vector<ForwardItemExtra> extras(items.size());
    std::vector<uint8_t> lightSets;
    lightSets.reserve(items.size() * (sizeof(ForwardLightSet) + 3 * sizeof(const VisibleLight*)));
    std::vector<PassTicket> tickets;
    tickets.reserve(items.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        const DrawItem& item = items[i];
        const SeenRenderer& node = *item.visibleNode;
        Shader* shader = item.shader;
        Lumaquill::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const bool lightmapped = node.renderer->UsesLightmapAtlas();
        int subShader = item.subshaderIndex;
        bool fallback = false;
        if (subShader < 0)
        {
            subShader = runtime->GetPathSubShader(kPathForward);
            if (subShader < 0)
            {
                subShader = runtime->GetPathSubShader(lightmapped ? kPathVertexLitLightmapped : kPathVertexLit);
                fallback = true;
            }
        }
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        const Lumaquill::SubShader& sub = runtime->GetSubShader(subShader);
        const bool noAdditivePass = !fallback && !sub.HasForwardAddPass();

        const int* indices = nullptr;
        int count = 0;
        const size_t nodeIndex =
            report != nullptr ? static_cast<size_t>(&node - report->visibleNodes.data()) : SIZE_MAX - 1;
        if (report != nullptr && nodeIndex < report->visibleNodes.size() &&
            nodeIndex + 1 < report->lightIndexOffsets.size())
        {
            const int start = report->lightIndexOffsets[nodeIndex];
            count = report->lightIndexOffsets[nodeIndex + 1] - start;
            indices = report->lightIndices.data() + start;
        }
        const ColorRGBAf ambient =
            renderSettings != nullptr ? renderSettings->GetAmbientForShading() : ColorRGBAf(0, 0, 0, 0);
        const size_t offset =
            LightManager::FindForwardLights(lightSets, indices, count, lights, node, lightmapped, dualLightmaps,
                                            fallback, quality.pixelLightCount, noAdditivePass, ambient);
        extras[i].inverseScale = node.transformInfo.worldScaleFactor;
        extras[i].lodFade = node.lodFade;
        extras[i].lightSetOffset = static_cast<uint32_t>(offset);
        extras[i].subshaderIndex = subShader;
        const ForwardLightSet* set = reinterpret_cast<const ForwardLightSet*>(lightSets.data() + offset);
        const bool hasAdditive = set->additiveCount > 0;

        int wanted = 0;
        const int passCount = sub.GetPassCount();
        for (int j = 0; j < passCount && wanted < 2; ++j)
        {
            const uint32_t word = sub.GetPass(j).GetLightModeWord();
            wanted += ForwardPassWanted(requirementMask, word & 0xFFFFu, static_cast<int>((word >> 16) & 0xFFu),
                                        lightmapped, useRGBM, fallback, hasAdditive);
        }
        bool first = true;
        for (int j = 0; j < passCount; ++j)
        {
            const uint32_t word = sub.GetPass(j).GetLightModeWord();
            const int mode = static_cast<int>((word >> 16) & 0xFFu);
            if (ForwardPassWanted(requirementMask, word & 0xFFFFu, mode, lightmapped, useRGBM, fallback, hasAdditive) ==
                0)
                continue;
            PassTicket ticket;
            ticket.itemIndex = static_cast<uint32_t>(i);
            ticket.passWord = static_cast<uint32_t>(j) | static_cast<uint32_t>(mode) << 8 |
                              (first ? kForwardFirstPassBit : 0u) | (wanted >= 2 ? kForwardMultiPassBit : 0u);
            first = false;
            tickets.push_back(ticket);
        }
    }

    if (opaqueStage)
        std::sort(tickets.begin(), tickets.end(),
                  [&items](const PassTicket& a, const PassTicket& b) { return OpaqueTicketOrder(items, a, b); });
    else
        std::sort(tickets.begin(), tickets.end(),
                  [&items](const PassTicket& a, const PassTicket& b) { return TransparentTicketOrder(items, a, b); });

    // Execution.
    const auto& hooks = GetRenderManager().GetQueueHooks();
    auto nextHook = hooks.begin();
    ForwardShadowStandIn::ClearShadowVariantKeywords();
    const bool scissorWasOn = device.IsScissorEnabled();
    int savedScissor[4] = {0, 0, 0, 0};
    device.GetScissorRect(savedScissor);
    int viewport[4] = {0, 0, 0, 0};
    device.GetViewport(viewport);

    device.SetViewMatrix(runner.GetWorldToCamera());
    RenderTexture* target = RenderTexture::GetActive();
    device.SetSRGBWrite(linearColor && (target == nullptr || target->GetSRGB()));
    if (clearCamera)
        camera.WipeViewArea(false);

    BatchRenderer batcher(device);
    ForwardDrawState previous;
    const VertexChannelMap* channels = nullptr;
    int currentQueue = runner.GetQueueStart();
    const bool callHooks = !runner.GetCallerFlag();
    const float zeroSH[27] = {};
    auto flush = [&]()
    {
        batcher.Flush();
        if (stats != nullptr)
            ++stats->flushes;
    };

    for (const PassTicket& ticket : tickets)
    {
        const DrawItem& item = items[ticket.itemIndex];
        const ForwardItemExtra& extra = extras[ticket.itemIndex];
        const SeenRenderer& node = *item.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        if (item.queue > currentQueue)
        {
            flush();
            CallQueueHooks(nextHook, hooks.end(), item.queue, callHooks);
            currentQueue = item.queue;
        }
        const ForwardLightSet* set = reinterpret_cast<const ForwardLightSet*>(lightSets.data() + extra.lightSetOffset);
        const int lightMode = LightModeOf(ticket.passWord);
        const int passIndex = PassIndexOf(ticket.passWord);
        const bool staticBatched = item.staticBatchKey != 0;

        ForwardDrawState state;
        state.rendererKind = renderer.GetRendererKind();
        state.transformKind = static_cast<int>(node.transformInfo.transformType);
        state.inverseScale = extra.inverseScale;
        state.lodFade = extra.lodFade;
        state.material = item.material;
        state.shader = item.shader;
        state.subshaderIndex = extra.subshaderIndex;
        state.lightMode = lightMode;
        state.passIndex = passIndex;
        state.lightSet = set;
        state.receivesShadows = 0; // no shadow maps yet
        state.lightmapIndex = item.lightmapIndex;
        const Vector4f st = staticBatched ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapTilingOffset();
        state.lightmapST[0] = st.x;
        state.lightmapST[1] = st.y;
        state.lightmapST[2] = st.z;
        state.lightmapST[3] = st.w;
        state.customHash = renderer.GetCustomPropertiesHash();

        bool changed = true;
        if (lightMode != Lumaquill::kLightModeForwardAdd && state.Matches(previous))
        {
            changed = false;
            if (!staticBatched && (disableBatching || (ticket.passWord & kForwardMultiPassBit) != 0))
                flush();
        }
        else
        {
            flush();
            previous = state;
            if (stats != nullptr)
                ++stats->stateChanges;
        }

        if (renderSettings != nullptr)
            renderSettings->ApplyAmbient();
        ApplyFadeAndScaleVector(device, extra.lodFade, extra.inverseScale);
        CopyBlockValuesToMaterial(renderer, *item.material, *item.shader, extra.subshaderIndex);

        if (lightMode == Lumaquill::kLightModeForwardAdd)
        {
            for (int k = 0; k < set->additiveCount; ++k)
            {
                const VisibleLight& light = *set->GetAdditive(k);
                const float fade = k == set->additiveCount - 1 ? set->lastAdditiveFade : 1.0f;
                SetupForwardAddLight(device, *light.light, fade);
                const bool local = light.type != static_cast<int>(LightKind::Directional);
                if (local)
                    SetLightScissorRect(device, light.screenRect, viewport, false);

                const VertexChannelMap* addChannels =
                    item.material->SetPassWithShader(passIndex, item.shader, extra.subshaderIndex);
                if (addChannels != nullptr)
                {
                    device.SetWorldMatrixWithFlags(node.transformInfo.worldMatrix, state.transformKind);
                    renderer.DrawSubset(item.subsetIndex, *addChannels);
                    if (stats != nullptr)
                        stats->executed.push_back(ticket);
                }
                if (local)
                    RestoreScissorState(device, scissorWasOn, savedScissor);
            }
            continue;
        }

        if (changed)
        {
            const float* tilingOffset = state.lightmapST;
            switch (lightMode)
            {
            case Lumaquill::kLightModeVertex:
            case Lumaquill::kLightModeVertexLM:
            case Lumaquill::kLightModeVertexLMRGBM:
                device.SetWorldMatrixWithFlags(Matrix4x4f::identity, 0);
                ApplyRendererLightmap(lightmaps, item.lightmapIndex, tilingOffset, 1);
                SetupVertexLights(device, set->vertexCount, set->GetLights() + set->additiveCount);
                break;
            case Lumaquill::kLightModeForwardBase:
                device.SetWorldMatrixWithFlags(Matrix4x4f::identity, 0);
                SetupForwardBaseLights(device, *set);
                ApplyRendererLightmap(lightmaps, item.lightmapIndex, tilingOffset, 0);
                break;
            default:
                device.DisableLights(0);
                SetSHConstants(device, zeroSH);
                ApplyRendererLightmap(lightmaps, item.lightmapIndex, tilingOffset, 0);
                break;
            }
            channels = item.material->SetPassWithShader(passIndex, item.shader, extra.subshaderIndex);
        }
        if (channels != nullptr)
        {
            batcher.Add(renderer, item.subsetIndex, *channels, node.transformInfo.worldMatrix, state.transformKind);
            if (stats != nullptr)
                stats->executed.push_back(ticket);
        }
        if (lightMode == Lumaquill::kLightModeForwardBase)
            ForwardShadowStandIn::ClearShadowVariantKeywords();
    }
    flush();
    ForwardShadowStandIn::ClearShadowVariantKeywords();
    RestoreScissorState(device, scissorWasOn, savedScissor);

    if (callHooks)
    {
        CallQueueHooks(nextHook, hooks.end(), runner.GetQueueStart() - 1, false);
        CallQueueHooks(nextHook, hooks.end(), runner.GetQueueEnd() - 1, true);
    }
    device.SetSRGBWrite(false);
    device.SetViewMatrix(runner.GetWorldToCamera());
}

/*
 * Draws one stage, opaque or transparent, of a camera's draw items with forward lighting.
 * RunForwardStage picks a subshader and a light set for each drawable item, writes one ticket for
 * each wanted pass, sorts the tickets, draws the shadow maps the receivers need and then executes
 * the tickets in order. Neighbouring tickets with a matching ForwardDrawState share one pass setup
 * and can share a batch; additive light passes are drawn light by light outside the batcher. Light
 * sets sit in one byte buffer and are found by offset.
 */
#include "Runtime/Camera/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ForwardShadows.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightSetup.h"
#include "Runtime/Camera/RenderLoopRecords.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/BatchRenderer.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr int kPathVertexLit = 0;
constexpr int kPathVertexLitLightmapped = 1;
constexpr int kPathForward = 2;

// The forward loop's draw state: the shared fields, the light mode, the object's light set and whether it receives
// shadows (the renderer receives them and lies where they reach; 0 when shadows are off).
struct ForwardDrawState : RenderLoopDrawState
{
    // Tickets carry modes 0..255, so -1 equals none of them, and with the null lightSet below it
    // makes a fresh state match nothing but itself.
    int lightMode = -1;
    const ForwardLightSet* lightSet = nullptr;
    int receivesShadows = 0;

    bool Matches(const ForwardDrawState& o) const
    {
        if (this == &o)
            return true;
        if (!MatchesShared(o, false) || lightMode != o.lightMode || receivesShadows != o.receivesShadows)
            return false;
        if (lightSet == nullptr || o.lightSet == nullptr)
            return false;
        const ForwardLightSet& a = *lightSet;
        const ForwardLightSet& b = *o.lightSet;
        if (a.mainLight != b.mainLight || a.additiveCount != b.additiveCount || a.vertexCount != b.vertexCount)
            return false;
        // GetLights holds the additive lights first and the vertex lights behind them, so one loop
        // covers both. Lights are compared by address and in order: the same lights in another
        // order do not match.
        for (int i = 0; i < a.additiveCount + a.vertexCount; ++i)
            if (a.GetLights()[i] != b.GetLights()[i])
                return false;
        if (std::memcmp(a.sh, b.sh, sizeof(a.sh)) != 0)
            return false;
        return std::fabs(a.lastAdditiveFade - b.lastAdditiveFade) <= 1e-6f &&
               std::fabs(a.lastVertexFade - b.lastVertexFade) <= 1e-6f;
    }
};

// Ticket words hold the pass index in bits 0..7 and the light mode in bits 8..15: 0x0502 is pass 2
// with mode 5. A pass index above 255 would spill into the mode.
int PassIndexOf(uint32_t word)
{
    return static_cast<int>(word & 0xFFu);
}

int LightModeOf(uint32_t word)
{
    return static_cast<int>((word >> 8) & 0xFFu);
}

// The keys of one draw item that the pass orders read, copied once per stage so that sorting touches neither
// the draw items' materials nor their shaders.
struct TicketSortKey
{
    // Sorting layer, sorting order and queue as one unsigned number that orders as the three signed 16-bit
    // values in turn do (each biased by 0x8000).
    uint64_t head = 0;
    uint16_t lightmapIndex = 0;
    uint16_t materialSlot = 0;
    int32_t staticBatchKey = 0;
    int32_t shaderID = 0;
    int32_t materialID = 0;
    float sortDistance = 0.0f;
};

TicketSortKey MakeTicketSortKey(const DrawItem& item)
{
    TicketSortKey key;
    // The bias makes signed values order as unsigned ones: layer -1 becomes 0x7FFF and layer 0
    // becomes 0x8000, so -1 sorts first. The casts back to 16 bits keep a field from running into
    // its neighbour; the queue must therefore fit the signed 16-bit range.
    const uint64_t layer = static_cast<uint16_t>(static_cast<int16_t>(item.sortKey & 0xFFFFu) + 0x8000);
    const uint64_t order = static_cast<uint16_t>(static_cast<int16_t>(item.sortKey >> 16) + 0x8000);
    const uint64_t queue = static_cast<uint16_t>(item.queue + 0x8000);
    key.head = layer << 32 | order << 16 | queue;
    key.lightmapIndex = item.lightmapIndex;
    key.materialSlot = item.materialSlot;
    key.staticBatchKey = item.staticBatchKey;
    key.shaderID = ShaderKeyOf(item);
    key.materialID = MaterialKeyOf(item);
    key.sortDistance = item.sortDistance;
    return key;
}

// The keys after the sort distance / first-pass keys, common to both stages (lightmap index on).
int CompareBatchKeys(const TicketSortKey& a, const TicketSortKey& b, const PassTicket& ta, const PassTicket& tb)
{
    // The result is three-way, with 0 for a tie that the caller settles. Larger static batch keys
    // come first, so items with key 0 follow those with a positive key.
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey ? -1 : 1;
    if (a.staticBatchKey == 0 && a.materialSlot != b.materialSlot)
        return a.materialSlot < b.materialSlot ? -1 : 1;
    if (a.shaderID != b.shaderID)
        return a.shaderID < b.shaderID ? -1 : 1;
    if (a.materialID != b.materialID)
        return a.materialID < b.materialID ? -1 : 1;
    if (PassIndexOf(ta.passWord) != PassIndexOf(tb.passWord))
        return PassIndexOf(ta.passWord) < PassIndexOf(tb.passWord) ? -1 : 1;
    return 0;
}

} // namespace

// Answers 1 or 0 so that results can be added up. A pass is dropped when it requires a bit the
// mask lacks: mask 1 with requirement 3 leaves the value 2 and gives 0, while requirement 0 gets
// past any mask.
int ForwardPassWanted(uint32_t requirementMask, uint32_t passRequirementBits, int lightMode, bool lightmapped,
                      bool useRGBM, bool vertexLitFallback, bool hasAdditiveLights)
{
    if ((passRequirementBits & ~requirementMask) != 0)
        return 0;
    if (vertexLitFallback)
        return VertexLitPassWanted(requirementMask, passRequirementBits, lightMode, lightmapped, useRGBM);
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

namespace
{
int FirstPassKeyOf(const PassTicket& t)
{
    return (t.passWord & kForwardFirstPassBit) != 0 ? 0 : 1;
}

// Within one head, first passes go before later ones: two items with two passes each are drawn A0,
// B0, A1, B1 if they share a material. Distance decides only among tickets equal in the batch
// keys, larger sortDistance first. The item index makes the order total, as std::sort does not
// keep equal elements in place.
bool OpaqueKeyOrder(const TicketSortKey& a, const TicketSortKey& b, const PassTicket& ta, const PassTicket& tb)
{
    if (a.head != b.head)
        return a.head < b.head;
    if (FirstPassKeyOf(ta) != FirstPassKeyOf(tb))
        return FirstPassKeyOf(ta) < FirstPassKeyOf(tb);
    if (const int c = CompareBatchKeys(a, b, ta, tb))
        return c < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return ta.itemIndex < tb.itemIndex;
}

// Distance outranks batching here, smaller sortDistance first, so within one head items at
// different distances keep their passes together: A0, A1, B0, B1. Only at equal distance do first
// passes and batch keys decide.
bool TransparentKeyOrder(const TicketSortKey& a, const TicketSortKey& b, const PassTicket& ta, const PassTicket& tb)
{
    if (a.head != b.head)
        return a.head < b.head;
    if (a.sortDistance < b.sortDistance)
        return true;
    if (b.sortDistance < a.sortDistance)
        return false;
    if (FirstPassKeyOf(ta) != FirstPassKeyOf(tb))
        return FirstPassKeyOf(ta) < FirstPassKeyOf(tb);
    if (const int c = CompareBatchKeys(a, b, ta, tb))
        return c < 0;
    return ta.itemIndex < tb.itemIndex;
}
} // namespace

// Builds both keys on each call; RunForwardStage builds them once for each item and sorts by the
// same order.
bool OpaqueTicketOrder(const dynamic_array<DrawItem>& items, const PassTicket& ta, const PassTicket& tb)
{
    return OpaqueKeyOrder(MakeTicketSortKey(items[ta.itemIndex]), MakeTicketSortKey(items[tb.itemIndex]), ta, tb);
}

bool TransparentTicketOrder(const dynamic_array<DrawItem>& items, const PassTicket& ta, const PassTicket& tb)
{
    return TransparentKeyOrder(MakeTicketSortKey(items[ta.itemIndex]), MakeTicketSortKey(items[tb.itemIndex]), ta, tb);
}

// Expects a visibleNode with a renderer on each item. The items must stay unchanged throughout, as
// tickets, extras and keys refer to them by index. stats may be null. A screenSpaceShadow passed
// in is used but not released.
void RunForwardStage(CameraStageRunner& runner, const dynamic_array<DrawItem>& items, bool opaqueStage,
                     bool disableBatching, RenderTexture* screenSpaceShadow, const VisibleLightList& lights,
                     bool linearColor, bool clearCamera, ForwardStageStats* stats)
{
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
    const ShadowQuality shadowQuality = GetShadowQuality();
    // Shadows belong to the opaque stage: in the transparent one no slot gets a light, no map is
    // drawn and each ticket has receivesShadows 0. The report is tested here too, so later code
    // may read shadowScope wherever shadowsOn holds or a slot has a light.
    const bool shadowsOn = opaqueStage && report != nullptr && report->shadowScope.camera != nullptr &&
                           DeviceCanShadow() && shadowQuality.shadows != 0 && shadowQuality.distance > 0.0f;
    ShadowReceiverSet receivers;
    receivers.items = &items;
    receivers.worldToClip = camera.GetWorldToClipMatrix();
    std::vector<uint8_t> inShadowReach(items.size(), 0);
    LightShadowSlot mainSlot;
    std::vector<LightShadowSlot> localSlots;
    // Added to a position's dot product with the view direction, this gives the position's depth
    // in front of the camera. The zero vector keeps a null report from being read when shadows are
    // off.
    const float planeDistance =
        -Dot(camera.GetPosition(), shadowsOn ? report->shadowScope.viewDirection : Vector3f(0.0f, 0.0f, 0.0f));

    std::vector<RenderLoopItemExtra> extras(items.size());
    std::vector<uint8_t> lightSets;
    // Reserves room for three light pointers behind each set; more lights can make the buffer grow
    // and move, which is why items keep offsets and not pointers.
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
        // A subshader index already on the item is taken as it is, with fallback off. A negative
        // one asks for the forward path first and then for a vertex-lit one, whose passes are
        // judged by VertexLitPassWanted.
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
        FindNodeLightIndices(report, node, indices, count);
        const ColorRGBAf ambient =
            renderSettings != nullptr ? renderSettings->GetAmbientForShading() : ColorRGBAf(0, 0, 0, 0);
        const size_t offset =
            LightManager::FindForwardLights(lightSets, indices, count, lights, node, lightmapped, dualLightmaps,
                                            fallback, quality.pixelLightCount, noAdditivePass, ambient);
        extras[i] = {node.transformInfo.worldScaleFactor, node.lodFade, static_cast<uint32_t>(offset), subShader};
        // Usable only within this iteration: the next FindForwardLights call can move the buffer.
        const ForwardLightSet* set = reinterpret_cast<const ForwardLightSet*>(lightSets.data() + offset);
        const bool hasAdditive = set->additiveCount > 0;

        if (shadowsOn && BoundsInShadowReach(report->shadowScope, node.transformInfo.worldAABB))
        {
            // Items in reach are listed before ReceivesShadows is asked, so non-receivers are in
            // the set too; only real receivers widen the slot bounds below.
            receivers.receivers.push_back(static_cast<int>(i));
            inShadowReach[i] = 1;
            if (node.renderer->ReceivesShadows())
            {
                const AABB& box = node.transformInfo.worldAABB;
                const VisibleLight* main = set->mainLight;
                if (main != nullptr && main->light->GetShadows().m_Type != 0)
                {
                    // The first main light with shadows, in item order, takes the single main
                    // slot. Items with another main light neither widen its bounds nor sample its
                    // map in the ForwardBase pass.
                    if (mainSlot.light == nullptr)
                        mainSlot.light = main;
                    if (main == mainSlot.light)
                    {
                        mainSlot.receiverBounds.Encapsulate(box.GetMin());
                        mainSlot.receiverBounds.Encapsulate(box.GetMax());
                    }
                }
                if (!fallback && sub.ForwardAddHasShadows())
                {
                    for (int k = 0; k < set->additiveCount; ++k)
                    {
                        const VisibleLight* light = set->GetAdditive(k);
                        if (light->light->GetShadows().m_Type == 0)
                            continue;
                        auto found = std::find_if(localSlots.begin(), localSlots.end(),
                                                  [&](const LightShadowSlot& s) { return s.light == light; });
                        if (found == localSlots.end())
                        {
                            // Skips a local light whose range begins beyond the shadow distance:
                            // depth 70 with range 10 starts at 60, past a distance of 50. It gets
                            // no slot and is drawn without shadows.
                            if (light->type != static_cast<int>(LightKind::Directional) &&
                                Dot(light->light->GetWorldPosition(), report->shadowScope.viewDirection) +
                                        planeDistance - light->light->GetRange() >
                                    report->shadowScope.shadowDistance)
                                continue;
                            localSlots.emplace_back();
                            found = localSlots.end() - 1;
                            found->light = light;
                        }
                        found->receiverBounds.Encapsulate(box.GetMin());
                        found->receiverBounds.Encapsulate(box.GetMax());
                    }
                }
            }
        }

        // Counted ahead of the ticket loop because the multi-pass bit goes on the first ticket as
        // well. Two is enough to know, so counting stops there. In the shader's word the
        // requirement bits are 0..15 and the mode 16..23, unlike in the ticket word.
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
            // Pass 1 with mode 4, as the first of two wanted passes, gives 0x0401 plus both flags.
            // The first-pass bit marks the first wanted pass, which need not be pass 0.
            ticket.passWord = static_cast<uint32_t>(j) | static_cast<uint32_t>(mode) << 8 |
                              (first ? kForwardFirstPassBit : 0u) | (wanted >= 2 ? kForwardMultiPassBit : 0u);
            first = false;
            tickets.push_back(ticket);
        }
    }

    std::vector<TicketSortKey> keys(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys[i] = MakeTicketSortKey(items[i]);
    if (opaqueStage)
        std::sort(tickets.begin(), tickets.end(),
                  [&keys](const PassTicket& a, const PassTicket& b)
                  { return OpaqueKeyOrder(keys[a.itemIndex], keys[b.itemIndex], a, b); });
    else
        std::sort(tickets.begin(), tickets.end(),
                  [&keys](const PassTicket& a, const PassTicket& b)
                  { return TransparentKeyOrder(keys[a.itemIndex], keys[b.itemIndex], a, b); });

    // Execution.
    QueueHookWalk hooks;
    ClearShadowVariantKeywords();
    const bool scissorWasOn = device.IsScissorEnabled();
    int savedScissor[4] = {0, 0, 0, 0};
    device.GetScissorRect(savedScissor);
    int viewport[4] = {0, 0, 0, 0};
    device.GetViewport(viewport);

    const bool softShadows = SoftShadowsPermitted();
    const bool dualInForward = lightmaps != nullptr && lightmaps->UseDualLightmapsInForward();
    const bool collected = caps.hasScreenSpaceShadows;
    bool mainShadowInEffect = false;
    bool mainFromDeferred = false;
    int mapsDrawn = 0;
    // Gives flat receivers some thickness: a ground plane with y from 0 to 0 becomes -0.01 to
    // 0.01.
    auto grow = [](MinMaxAABB& box)
    {
        box.m_Min -= Vector3f(0.01f, 0.01f, 0.01f);
        box.m_Max += Vector3f(0.01f, 0.01f, 0.01f);
    };
    if (collected && screenSpaceShadow != nullptr)
    {
        // The passed texture serves as the main light's map, so none is drawn for it.
        // mainFromDeferred keeps it from being released at the end.
        mainSlot.map = screenSpaceShadow;
        mainShadowInEffect = mainSlot.light != nullptr;
        mainFromDeferred = true;
    }
    else if (mainSlot.light != nullptr)
    {
        grow(mainSlot.receiverBounds);
        mainShadowInEffect = DrawShadowMapForSlot(runner, receivers, mainSlot, report->shadowScope, softShadows,
                                                  dualInForward, clearCamera);
        mapsDrawn += mainShadowInEffect ? 1 : 0;
    }
    for (LightShadowSlot& slot : localSlots)
    {
        grow(slot.receiverBounds);
        mapsDrawn +=
            DrawShadowMapForSlot(runner, receivers, slot, report->shadowScope, softShadows, false, clearCamera) ? 1 : 0;
    }
    if (mapsDrawn > 0)
    {
        // Drawing shadow maps changed the device's targets, so the camera's are bound again before
        // its view is cleared or drawn.
        camera.PrepareDeviceForView(kRenderFlagBindTargets);
        ClearShadowVariantKeywords();
    }
    if (stats != nullptr)
        stats->shadowMaps = mapsDrawn;
    // Without a shadow map in effect (none drawn and none from the deferred path) no pass receives shadows:
    // every receiver is then drawn as a non-receiver is, so the receives-shadows flag is 0 for all of them and
    // receivers and non-receivers of one material go on sharing a batch.
    const bool shadowMapInEffect = mainShadowInEffect || mapsDrawn > 0;
    // A directional light's map is sampled in screen space only where it was collected into a screen texture.
    auto receiverKeywords = [&](const LightShadowSlot& slot)
    {
        // To be called after SetReceiverShadowParams and before SetPassWithShader, so that the
        // keywords are in force when the pass is set.
        const Light& light = *slot.light->light;
        const bool directional = light.GetType() == LightKind::Directional;
        if (directional && !collected)
            PublishCascadeShaderValues(slot.matrices, slot.splitDistances, slot.splitSpheres);
        ChooseShadowVariantKeywords(light.GetTypeValue(), light.GetShadows().m_Type, directional && collected,
                                    softShadows);
    };

    device.SetViewMatrix(runner.GetWorldToCamera());
    RenderTexture* target = RenderTexture::GetActive();
    device.SetSRGBWrite(linearColor && (target == nullptr || target->GetSRGB()));
    if (clearCamera)
        camera.WipeViewArea(false);

    BatchRenderer batcher(device);
    ForwardDrawState previous;
    // Belongs to the state in previous. If that state's pass gave no channels, the tickets that
    // match it are skipped as well.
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
        const RenderLoopItemExtra& extra = extras[ticket.itemIndex];
        const SeenRenderer& node = *item.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        // Sorting puts layer and order ahead of queue, so the queue can drop again between
        // tickets; the walk reacts only to a rise. Pending draws are flushed first so that the
        // hooks run behind them.
        if (item.queue > currentQueue)
        {
            flush();
            hooks.Advance(item.queue, callHooks);
            currentQueue = item.queue;
        }
        // The buffer no longer grows, so the set pointer kept in previous stays valid from ticket
        // to ticket.
        const ForwardLightSet* set = reinterpret_cast<const ForwardLightSet*>(lightSets.data() + extra.lightOffset);
        const int lightMode = LightModeOf(ticket.passWord);
        const int passIndex = PassIndexOf(ticket.passWord);
        const bool staticBatched = item.staticBatchKey != 0;

        ForwardDrawState state;
        state.Fill(item, extra, passIndex);
        state.lightMode = lightMode;
        state.lightSet = set;
        state.receivesShadows =
            shadowMapInEffect && inShadowReach[ticket.itemIndex] != 0 && renderer.ReceivesShadows() ? 1 : 0;

        bool changed = true;
        // A matching state reuses the pass already set. Unless the item is statically batched, a
        // multi-pass ticket, a shadow caster under a main shadow or disableBatching still starts a
        // new batch. ForwardAdd is kept out, as its light setup changes with each draw.
        if (lightMode != Lumaquill::kLightModeForwardAdd && state.Matches(previous))
        {
            changed = false;
            if (!staticBatched && (disableBatching || (ticket.passWord & kForwardMultiPassBit) != 0 ||
                                   (mainShadowInEffect && renderer.CastsShadows())))
                flush();
        }
        else
        {
            // Queued draws rely on the device state they were added under, so they go out before
            // any of it changes.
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
            // One draw for each light. Only the last light fades: with three lights and
            // lastAdditiveFade 0.4 the fades are 1, 1 and 0.4. The batcher is empty here, as the
            // flush above ran for this ticket.
            for (int k = 0; k < set->additiveCount; ++k)
            {
                const VisibleLight& light = *set->GetAdditive(k);
                const float fade = k == set->additiveCount - 1 ? set->lastAdditiveFade : 1.0f;
                SetupForwardAddLight(device, *light.light, fade);
                const bool local = light.type != static_cast<int>(LightKind::Directional);
                if (local)
                    SetLightScissorRect(device, light.screenRect, viewport, false);
                const bool shadowed = state.receivesShadows != 0 && light.light->GetShadows().m_Type != 0;
                if (shadowed)
                {
                    // A slot without a map counts as none; the light is then drawn unshadowed,
                    // with no shadow keywords chosen.
                    auto slot =
                        std::find_if(localSlots.begin(), localSlots.end(),
                                     [&](const LightShadowSlot& s) { return s.light == &light && s.map != nullptr; });
                    if (slot != localSlots.end())
                    {
                        SetReceiverShadowParams(camera, *light.light, slot->map, slot->matrices[0], false);
                        receiverKeywords(*slot);
                    }
                }

                const VertexChannelMap* addChannels =
                    item.material->SetPassWithShader(passIndex, item.shader, extra.subshaderIndex);
                if (addChannels != nullptr)
                {
                    device.SetWorldMatrixWithFlags(node.transformInfo.worldMatrix, state.transformKind);
                    renderer.DrawSubset(item.subsetIndex, *addChannels);
                    if (stats != nullptr)
                        stats->executed.push_back(ticket);
                }
                if (shadowed)
                    ClearShadowVariantKeywords();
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
                // Vertex lights follow the additive ones: with two additive lights they start at
                // index 2.
                SetupVertexLights(device, set->vertexCount, set->GetLights() + set->additiveCount);
                break;
            case Lumaquill::kLightModeForwardBase:
                device.SetWorldMatrixWithFlags(Matrix4x4f::identity, 0);
                SetupForwardBaseLights(device, *set);
                ApplyRendererLightmap(lightmaps, item.lightmapIndex, tilingOffset, 0);
                // The main map holds one light's shadows, so an object with another main light
                // must not sample it.
                if (state.receivesShadows != 0 && mainShadowInEffect && set->mainLight == mainSlot.light)
                {
                    SetReceiverShadowParams(camera, *mainSlot.light->light, mainSlot.map, mainSlot.matrices[0],
                                            dualInForward);
                    receiverKeywords(mainSlot);
                }
                break;
            default:
                // Passes of other modes take no lights: lights are disabled and the SH constants
                // zeroed so that an earlier object's values do not carry over.
                device.DisableLights(0);
                SetSHConstants(device, zeroSH);
                ApplyRendererLightmap(lightmaps, item.lightmapIndex, tilingOffset, 0);
                break;
            }
            // Last in the setup, because lights, lightmap and shadow keywords must be in place
            // when the pass is set.
            channels = item.material->SetPassWithShader(passIndex, item.shader, extra.subshaderIndex);
        }
        if (channels != nullptr)
        {
            batcher.Add(renderer, item.subsetIndex, *channels, node.transformInfo.worldMatrix, state.transformKind);
            if (stats != nullptr)
                stats->executed.push_back(ticket);
        }
        if (lightMode == Lumaquill::kLightModeForwardBase)
            ClearShadowVariantKeywords();
    }
    // The last batch may still sample the shadow maps, so it is flushed before the keywords are
    // cleared and the maps released.
    flush();
    ClearShadowVariantKeywords();
    RestoreScissorState(device, scissorWasOn, savedScissor);
    if (mainSlot.map != nullptr && !mainFromDeferred)
        ReleaseTemporary(mainSlot.map);
    for (LightShadowSlot& slot : localSlots)
        if (slot.map != nullptr)
            ReleaseTemporary(slot.map);

    if (callHooks)
    {
        // The first call, with false, steps over hooks below the stage's start without running
        // them. The second runs those left up to the stage's last queue, even when no ticket was
        // drawn.
        hooks.Advance(runner.GetQueueStart() - 1, false);
        hooks.Advance(runner.GetQueueEnd() - 1, true);
    }
    device.SetSRGBWrite(false);
    device.SetViewMatrix(runner.GetWorldToCamera());
}

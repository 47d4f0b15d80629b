/*
 * Gathers runs of compatible renderers and turns each run into one call of a per-kind draw
 * function, held in a table that all BatchRenderer objects share. Add closes the current run when
 * channels or kind change, then either stores the entry or draws it directly. The caller must end
 * with Flush, since destruction draws nothing that is still pending.
 */
#include "Runtime/GfxDevice/BatchRenderer.h"

#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <cstring>

namespace
{
const SeamDeclaration kBatchDrawFunctionSeam("SetBatchDrawFunction", "GfxDevice");
} // namespace

namespace
{
constexpr int kBatchKindSlots = 16;
BatchDrawFunction g_BatchDrawFunctions[kBatchKindSlots] = {};

constexpr size_t kReservedInstances = 128;

bool SameChannels(const VertexChannelMap& a, const VertexChannelMap& b)
{
    // The whole sources array is compared, so a difference in an entry that neither mask selects
    // also ends a run.
    return a.targetMask == b.targetMask && a.sourceMask == b.sourceMask &&
           std::memcmp(a.sources, b.sources, sizeof(a.sources)) == 0;
}
} // namespace

void SetBatchDrawFunction(int rendererKind, BatchDrawFunction function)
{
    // Kinds outside 0 to 15 are ignored without a report.
    if (rendererKind >= 0 && rendererKind < kBatchKindSlots)
        g_BatchDrawFunctions[rendererKind] = function;
}

BatchRenderer::BatchRenderer(GfxDevice& device) : m_Device(device)
{
    m_Instances.reserve(kReservedInstances);
}

BatchRenderer::~BatchRenderer() = default;

bool BatchRenderer::IsBatchable(const BatchableRenderer& renderer, const VertexChannelMap& channels) const
{
    // This is device state at the moment of Add, so equal channels can give different answers on
    // two calls.
    if (m_Device.AnyTexGenNeedsPosition() || m_Device.AnyTexGenNeedsNormal())
        return false;
    if ((channels.targetMask & kBatchablePositionSlotBit) == 0)
        return false;
    const int kind = renderer.GetRendererKind();
    if (kind == kRendererKindMesh || kind == kRendererKindSprite)
        return true;
    return kind == kRendererKindParticleSystem && renderer.GetParticleRenderMode() != kParticleRenderModeMesh;
}

void BatchRenderer::DrawOne(const BatchInstance& instance, const VertexChannelMap& channels)
{
    m_Device.SetWorldMatrixWithFlags(instance.objectToWorld, instance.transformType);
    instance.renderer->DrawSubset(instance.subsetIndex, channels);
}

void BatchRenderer::Add(BatchableRenderer& renderer, int subsetIndex, const VertexChannelMap& channels,
                        const Matrix4x4f& objectToWorld, int transformType)
{
    const int kind = renderer.GetRendererKind();
    // With equal channels, mesh, mesh, sprite makes the third Add draw both meshes together and
    // start a new run.
    if (!m_HasChannels || !SameChannels(m_Channels, channels) || kind != m_RendererKind)
    {
        // Must precede the assignments: Flush draws with the old channels and kind, then resets
        // them.
        Flush();
        m_Channels = channels;
        m_HasChannels = true;
        m_RendererKind = kind;
    }

    BatchInstance instance;
    instance.objectToWorld = objectToWorld;
    // Only the pointer is kept, so the renderer must outlive the next Flush.
    instance.renderer = &renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = transformType;
    if (IsBatchable(renderer, channels))
        m_Instances.push_back(instance);
    else
        DrawOne(instance, channels);
}

void BatchRenderer::Flush()
{
    const int count = static_cast<int>(m_Instances.size());
    if (count == 1)
    {
        DrawOne(m_Instances[0], m_Channels);
    }
    else if (count > 1)
    {
        BatchDrawFunction draw =
            (m_RendererKind >= 0 && m_RendererKind < kBatchKindSlots) ? g_BatchDrawFunctions[m_RendererKind] : nullptr;
        if (draw != nullptr)
        {
            draw(m_Device, m_Instances.data(), count, m_Channels);
        }
        else
        {
            for (const BatchInstance& instance : m_Instances)
                DrawOne(instance, m_Channels);
        }
    }
    m_Instances.clear();
    m_HasChannels = false;
    m_RendererKind = 0;
}

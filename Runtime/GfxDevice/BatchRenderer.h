#pragma once
// BatchRenderer: collects renderers that arrive one after another with the same pass channel map and the
// same renderer kind, and hands them to the batch drawing of their kind together (the forward, vertex-lit
// and deferred render loops and the shadow pass draw through it). Renderers that cannot be batched are drawn
// at once.
//
// Renderers belong to the cameras area above this one: its BaseRenderer implements BatchableRenderer, the
// part of a renderer the batch collection reads. The per-kind batch drawing comes through
// SetBatchDrawFunction.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GfxDevice;

// Renderer kinds the batch collection knows.
enum BatchRendererKind : int
{
    kRendererKindMesh = 1,
    kRendererKindSprite = 4,
    kRendererKindParticleSystem = 8,
};

// Particle-system render mode that draws meshes per particle: such systems are never batched.
constexpr int kParticleRenderModeMesh = 4;

class BatchableRenderer
{
  public:
    virtual ~BatchableRenderer() = default;
    virtual int GetRendererKind() const = 0;
    // Only read for particle systems.
    virtual int GetParticleRenderMode() const { return 0; }
    // Draws one subset (submesh) with the pass's channels; the object matrix is already set.
    virtual void DrawSubset(int subsetIndex, const VertexChannelMap& channels) = 0;
};

struct BatchInstance
{
    Matrix4x4f objectToWorld;
    BatchableRenderer* renderer = nullptr;
    int32_t subsetIndex = 0;
    int32_t transformType = 0;
};

// The batch drawing of one renderer kind: draws count entries (at least two) with the channels.
using BatchDrawFunction = void (*)(GfxDevice& device, const BatchInstance* instances, int count,
                                   const VertexChannelMap& channels);
// Installs (or with null removes) the batch drawing of a kind; a kind without one draws its entries one by
// one.
void SetBatchDrawFunction(int rendererKind, BatchDrawFunction function);

// Vertex input slot 1 is the position: only passes that read positions can be batched.
constexpr uint32_t kBatchablePositionSlotBit = 1u << 1;

class BatchRenderer
{
  public:
    explicit BatchRenderer(GfxDevice& device);
    ~BatchRenderer();

    // Flushes first when the channels or the renderer kind differ from the current ones. Batchable renderers
    // (no texture-coordinate generation from position or normal, a pass that reads positions, a mesh or
    // sprite renderer or a particle system not drawing meshes) are collected; others are drawn at once.
    void Add(BatchableRenderer& renderer, int subsetIndex, const VertexChannelMap& channels,
             const Matrix4x4f& objectToWorld, int transformType);
    // Draws what was collected: one entry by itself, more through the batch drawing of their kind. Then the
    // list is emptied and the current channels and kind forgotten.
    void Flush();

    int GetPendingCount() const { return static_cast<int>(m_Instances.size()); }

  private:
    bool IsBatchable(const BatchableRenderer& renderer, const VertexChannelMap& channels) const;
    void DrawOne(const BatchInstance& instance, const VertexChannelMap& channels);

    GfxDevice& m_Device;
    core::vector<BatchInstance, kMemGfxDevice> m_Instances;
    VertexChannelMap m_Channels;
    bool m_HasChannels = false;
    int m_RendererKind = 0;
};

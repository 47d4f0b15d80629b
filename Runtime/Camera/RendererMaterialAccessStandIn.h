#pragma once
// RendererMaterialAccessStandIn: what the renderer component needs of materials and material property blocks
// until the material classes land: the "PPtr<Material>" reference it stores, the three material reads the
// material animation binding makes, the per-renderer material instance, and the renderer's own property block
// (create, read, write, free, and its float values for the renderer's properties hash).
//
// The default answers as an engine with no material data would: no material has a property, the instance of a
// material is the material itself, and property blocks are small value lists of their own. Installed with
// SetRendererMaterialAccessStandIn (null restores the default).

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

class Renderer;

// A renderer's material slot: a persistent pointer stored as "PPtr<Material>" (the instance ID, 0 = none).
struct RendererMaterialRef
{
    int32_t m_InstanceID = 0;

    RendererMaterialRef() = default;
    explicit RendererMaterialRef(int instanceID) : m_InstanceID(instanceID) {}
    int GetInstanceID() const { return m_InstanceID; }
    bool IsNull() const { return m_InstanceID == 0; }
    bool operator==(const RendererMaterialRef& other) const { return m_InstanceID == other.m_InstanceID; }
    static const char* GetTypeString() { return "PPtr<Material>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

// A renderer's property block, opaque to the renderer.
struct RendererPropertyBlock;

class RendererMaterialAccessStandIn
{
  public:
    virtual ~RendererMaterialAccessStandIn() = default;

    // Material reads by material instance ID and property name index.
    virtual bool HasProperty(int materialID, int nameIndex);
    virtual ColorRGBAf GetColor(int materialID, int nameIndex);
    virtual float GetFloat(int materialID, int nameIndex);
    // The renderer's own instance of the material (0 stands for the default material): the material itself when
    // the renderer owns it already, else a copy the renderer owns.
    virtual int GetInstantiatedMaterial(int materialID, Renderer& renderer, bool flag);

    // Property blocks: created empty; reads answer false when the block holds no value for the name.
    virtual RendererPropertyBlock* CreatePropertyBlock();
    virtual void FreePropertyBlock(RendererPropertyBlock* block);
    virtual bool GetVector(const RendererPropertyBlock& block, int nameIndex, Vector4f& out);
    virtual bool GetColor(const RendererPropertyBlock& block, int nameIndex, ColorRGBAf& out);
    virtual bool GetFloat(const RendererPropertyBlock& block, int nameIndex, float& out);
    virtual void SetVectorComponent(RendererPropertyBlock& block, int nameIndex, int component, float value);
    virtual void SetColorComponent(RendererPropertyBlock& block, int nameIndex, int component, float value);
    virtual void SetFloat(RendererPropertyBlock& block, int nameIndex, float value);
    // The block's float values, in its own order (what the renderer's properties hash covers).
    virtual const float* GetValues(const RendererPropertyBlock& block, int& outCount);
};

RendererMaterialAccessStandIn& GetRendererMaterialAccessStandIn();
void SetRendererMaterialAccessStandIn(RendererMaterialAccessStandIn* access);

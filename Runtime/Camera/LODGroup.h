#pragma once
// LODGroup (class 205): groups renderers into up to eight levels of detail. While it is registered its entry
// in the LodSelectionTable holds its world reference point, size and level distances; each renderer it takes
// carries the group's index and the bits of the levels that list it in its renderer-scene node. A disabled
// group registers its renderers with index 0, whose mask is always 0, so they are not drawn.

#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class Renderer;

struct LODRenderer
{
    RendererRef renderer;
    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderer, "renderer");
    }
};

struct LOD
{
    float screenRelativeHeight = 0.0f; // below this fraction of the screen height the level stops being used
    core::vector<LODRenderer> renderers;
    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
        transfer.Transfer(renderers, "renderers");
    }
};

class LODGroup : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(LODGroup, Component, 205, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit LODGroup(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~LODGroup() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void ResetFromContext() override;
    void Deactivate(int operation) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", 0x200000);
        transfer.Transfer(m_Size, "m_Size");
        transfer.Transfer(m_ScreenRelativeTransitionHeight, "m_ScreenRelativeTransitionHeight");
        transfer.Transfer(m_LODs, "m_LODs");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }

    // Class 205; its initialisation makes the selection table and the transform handler, its clean-up
    // destroys the table.
    static void RegisterClass() { RegisterObjectClass<LODGroup>(); }
    static void InitializeClass();
    static void CleanupClass();

    void JoinSelection();
    void LeaveSelection();
    void ClaimRenderers();
    void ReleaseRenderers();
    // The renderer is going away (its destructor calls this).
    void ForgetRenderer(Renderer& renderer);
    // The group index and the bits of the levels that list the renderer.
    void DescribeRendererLevels(const Renderer& renderer, uint32_t& outGroupIndex, uint32_t& outMask) const;
    // The selection table moved this group's entry.
    void StoreEntryIndex(int index);
    void OnTransformChanged(int changeMask);

    Vector3f GetWorldReferencePoint() const;
    float GetWorldSize() const;
    int GetGroupIndex() const { return m_GroupIndex; }
    const core::vector<Renderer*>& GetCachedRenderers() const { return m_CachedRenderers; }

    Vector3f m_LocalReferencePoint{0.0f, 0.0f, 0.0f};
    float m_Size = 1.0f;
    core::vector<LOD> m_LODs;
    float m_ScreenRelativeTransitionHeight = 0.0f;
    bool m_Enabled = true;

  private:
    int m_GroupIndex = -1; // -1 not registered, 0 registered while disabled, else the table entry
    core::vector<Renderer*> m_CachedRenderers;
};

#pragma once
// Canvas (class 223): owns every UIRenderer below its game object down to the next nested Canvas. Each frame
// it turns them into an entry list (rebuilt only when the structure changed), batches the entries into one
// mesh (rebuilt only when the geometry or the effective alpha changed, CanvasBatcher.h) and draws it, either
// straight onto the screen after all cameras (m_RenderMode 0, screen overlay) or as one-frame mesh renderers
// that the cameras draw with the scene (m_RenderMode 1); any other mode is never drawn. A nested canvas takes
// its place in its parent's draw order through a placeholder entry, at its first renderer in the parent's
// walk of the hierarchy.
//
// Root canvases (those without a parent canvas) live in the process-wide root list, largest world z first;
// overlay canvases are drawn in that order. The list exists between the class's initialisation and clean-up,
// which also install and remove the three canvas hooks of the player loop. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/UI/CanvasBatcher.h"

#include <cstdint>

class Camera;

namespace UI
{
struct CanvasRegistration;

// The canvas's camera reference, stored as "PPtr<Camera>".
struct CanvasCameraRef
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Camera>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferPPtr(m_InstanceID); }
};

class Canvas : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(Canvas, Behaviour, 223, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kRenderModeOverlay = 0;
    static constexpr int kRenderModeCamera = 1;
    // A root canvas's z must move by more than this before the root list is sorted again.
    static constexpr float kOrderKeyTolerance = 0.0001f;
    static constexpr float kMinScaleFactor = 0.001f;

    explicit Canvas(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Canvas() override;

    static void RegisterClass() { RegisterObjectClass<Canvas>(); }
    // Creates the root list, installs the canvas hooks and the transform-change handler.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    void CheckConsistency() override;
    void Reset() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Alpha, "m_Alpha");
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera", kRemappedReferenceFlag);
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_PositionUVs, "m_PositionUVs");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    }

    void OnTransformChanged(int changeMask);
    void UpdateParentCanvas();
    float GetEffectiveAlpha() const;
    bool PrepareForRender();
    void RebuildEntries();
    void DriveScreenRect();
    void CacheWorldToLocal();
    // Camera is null from the hook: every camera.
    void SubmitToCameras(Camera* camera);
    void DrawOverlay();

    // The entry list, for the renderers entering it.
    int AppendEntry(CanvasRegistration* registration);
    CanvasEntry& GetEntry(int index) { return m_Entries[static_cast<size_t>(index)]; }
    int GetEntryCount() const { return static_cast<int>(m_Entries.size()); }
    const core::vector<CanvasEntry, kMemBatchedGeometry>& GetEntries() const { return m_Entries; }
    // A renderer leaves the entry at the index.
    void ForgetRegistration(int index);
    void AddNestedCanvasEntry(Canvas& nested, CanvasEntry& entry);

    void SetGeometryDirty() { m_GeometryDirty = true; }
    void SetStructureDirty() { m_StructureDirty = true; }
    void SetDirty()
    {
        m_GeometryDirty = true;
        m_StructureDirty = true;
    }
    bool IsGeometryDirty() const { return m_GeometryDirty; }
    bool IsStructureDirty() const { return m_StructureDirty; }

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const core::vector<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    float GetOrderKey() const { return m_OrderKey; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    void SetScaleFactor(float factor);
    const Matrix4x4f& GetWorldToLocal() const { return m_WorldToLocal; }
    const CanvasMeshCache& GetMeshCache() const { return m_MeshCache; }
    const Matrix4x4f& GetOverlayProjection() const { return m_OverlayProjection; }

    int32_t m_RenderMode = kRenderModeCamera;
    CanvasCameraRef m_Camera; // stored and remapped; drawing does not consult it
    float m_Alpha = 1.0f;
    bool m_Normals = false;
    bool m_PositionUVs = false;
    bool m_PixelPerfect = true;

  private:
    static constexpr uint32_t kRemappedReferenceFlag = 2048;

    Canvas* FindRootCanvas();
    void SetOverlayMatrices();
    void DrawOverlaySubmesh(int submesh);
    void SubmitSubmesh(int submesh, Camera* camera);
    void ResetEntries();

    Matrix4x4f m_OverlayProjection;
    Matrix4x4f m_WorldToLocal;
    core::vector<CanvasRegistration*, kMemBatchedGeometry> m_Registrations;
    core::vector<CanvasEntry, kMemBatchedGeometry> m_Entries;
    bool m_GeometryDirty = true;
    bool m_StructureDirty = true;
    CanvasMeshCache m_MeshCache;
    Canvas* m_ParentCanvas = nullptr;
    float m_OrderKey = 0.0f;
    float m_ScaleFactor = 1.0f;
    core::vector<Canvas*> m_ChildCanvases;
    bool m_InRootList = false;
};

// The root canvases, largest order key first; null outside the class's lifetime.
core::vector<Canvas*>* GetRootCanvasList();
// The three hooks of the player loop.
void CanvasFrameStart();
void CanvasUpdate();
void CanvasRender();
} // namespace UI

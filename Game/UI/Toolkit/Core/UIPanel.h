#pragma once
// UIPanel: the root of a piece of interface. Every widget belongs to the nearest panel above it in the
// transform hierarchy; the panel gives its widgets a common opacity, an order among panels, a layer, panel
// space (its own local space, in which all their geometry is expressed) and an optional clip rectangle
// with hard or soft edges. Panels are found by walking up the hierarchy, never registered by hand.
//
// Once per frame, in LateUpdate, the first enabled panel runs the pass for all of them: geometry of
// changed widgets, then a full rebuild of every batch or a refill of the dirty ones, then clipping and
// transforms into the batches. Batches are global; their order is the render order.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

namespace Toolkit
{
class UIWidget;

// UIPanel/GeometryChangedHandler: called after a pass in which a widget of the panel changed its geometry.
class UIPanelGeometryChangedHandler : public scripthost::ManagedObject
{
    ZORVA_SCRIPT_CLASS(UIPanelGeometryChangedHandler, scripthost::ManagedObject, "Toolkit",
                       "UIPanel/GeometryChangedHandler")
  public:
    using Function = void (*)(scripthost::ManagedObject* target);
    static UIPanelGeometryChangedHandler* Create(Function function, scripthost::ManagedObject* target = nullptr);
    void Invoke() { m_Function(m_Target); }
    void TraceExtraReferences(scripthost::Tracer& tracer) override { tracer.Mark(m_Target); }

    Function m_Function = nullptr;
    scripthost::ManagedObject* m_Target = nullptr;
};

class UIPanel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIPanel, ZorvaEngine::MonoBehaviour, "Toolkit", "UIPanel")
  public:
    using ClipMode = UIDrawBatch::ClipMode;
    // Culling pauses this long (real time) after each clip move.
    static constexpr float kCullPauseSeconds = 0.15f;

    UIPanelGeometryChangedHandler* onGeometryChanged = nullptr;
    ZorvaEngine::GameObject* ownGameObject = nullptr;
    ZorvaEngine::Transform* ownTransform = nullptr;
    ZorvaEngine::Camera* clipCamera = nullptr;
    scripthost::ArrayOf<UIPanel*>* childPanels = nullptr;
    bool writeNormals = false;
    bool staticContent = false;
    bool cullDuringScroll = false;
    ZorvaEngine::Matrix4x4 panelFromWorld = ZorvaEngine::Matrix4x4::get_identity();
    float panelAlpha = 1.0f;
    ClipMode clipMode = ClipMode::Off;
    ZorvaEngine::Vector4 clipRect;
    ZorvaEngine::Vector2 clipFeather = ZorvaEngine::Vector2(40.0f, 40.0f);
    int32_t drawOrder = 0;
    int32_t panelLayer = -1;
    float cullTime = 0.0f;
    float updateTime = 0.0f;
    float matrixTime = 0.0f;
    ZorvaEngine::Vector2 clipMin;
    ZorvaEngine::Vector2 clipMax;

    // ---- Class-wide state ----
    static GrowableList<UIPanel*>* panelList;
    static bool rebuildAll;
    static GrowableList<ZorvaEngine::Vector3>* outPositions;
    static GrowableList<ZorvaEngine::Vector3>* outNormals;
    static GrowableList<ZorvaEngine::Vector4>* outTangents;
    static GrowableList<ZorvaEngine::Vector2>* outTexCoords;
    static GrowableList<ZorvaEngine::Color32>* outColors;
    static float scratchValues[4];
    static GrowableList<UIPanel*>* GetPanelList();
    // Empties every class-wide list (the next use makes them again).
    static void ResetClassState();

    // ---- Settings ----
    ZorvaEngine::GameObject* GetOwnGameObject();
    ZorvaEngine::Transform* GetOwnTransform();
    float GetAlpha() const { return panelAlpha; }
    void SetAlpha(float value);
    void SetAlphaInChildren(float value, bool refresh);
    int32_t GetDrawOrder() const { return drawOrder; }
    void SetDrawOrder(int32_t value);
    static int32_t CompareDrawOrder(UIPanel* a, UIPanel* b);
    ClipMode GetClipMode() const { return clipMode; }
    void SetClipMode(ClipMode mode);
    ZorvaEngine::Vector4 GetClipRect() const { return clipRect; }
    void SetClipRect(ZorvaEngine::Vector4 value);
    ZorvaEngine::Vector2 GetClipFeather() const { return clipFeather; }
    void SetClipFeather(ZorvaEngine::Vector2 value);
    int32_t CountBatches();

    // ---- Clipping and visibility ----
    void RefreshMatrix();
    bool RectVisible(const ZorvaEngine::Vector3* worldPoints);
    bool RectVisible(scripthost::ArrayOf<ZorvaEngine::Vector3>* worldPoints);
    bool PointVisible(ZorvaEngine::Vector3 worldPoint);
    bool WidgetVisible(UIWidget* widget);
    // The centre of the visible region (the clip rectangle's centre beside the panel's own position) in world
    // space; in the parent's space for a panel without a parent.
    ZorvaEngine::Vector3 GetViewCentreInWorld();

    // ---- Lookup and layers ----
    // The nearest panel at or above the transform; with createIfMissing, one is added at the hierarchy's
    // root when there is none (not for a lone transform without a parent).
    static UIPanel* LocateFor(ZorvaEngine::Transform* trans, bool createIfMissing = true);
    static void ApplyLayerToChildren(ZorvaEngine::Transform* t, int32_t layer);
    void SyncLayer();

    // ---- Keep inside ----
    ZorvaEngine::Vector3 ComputeKeepInsideOffset(ZorvaEngine::Vector2 min, ZorvaEngine::Vector2 max);
    bool KeepInside(ZorvaEngine::Transform* target, ZorvaEngine::Bounds* bounds, bool immediate);
    bool KeepInside(ZorvaEngine::Transform* target, bool immediate);

    // ---- Frame pass ----
    void LateUpdate();
    void RunWidgetPass();
    static void RebuildAllBatches();
    static bool RefillBatch(UIDrawBatch* batch);
    UIDrawBatch* AcquireBatch(int32_t index, ZorvaEngine::Material* material);
    void SubmitBatch(UIDrawBatch* batch);
    static void DestroyBatch(UIDrawBatch* batch, int32_t index);
    void SyncBatches();
    static void RequestFullRebuild() { rebuildAll = true; }
    static void ForceUpdateNow();

    // ---- Engine messages ----
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPanel>& c);

  private:
    void PickClipCamera();
    void FramePass();
    // Step 4 of the pass: every dirty batch refilled, dead entries dropped, emptied batches destroyed.
    static void RefillDirtyBatches();
    static bool RefillFrom(UIDrawBatch* batch, const std::vector<UIWidget*>& members);
};
} // namespace Toolkit

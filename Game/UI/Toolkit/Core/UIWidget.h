#pragma once
// UIWidget: the base of everything the toolkit draws. It owns what all widgets share: a whole-number size,
// a pivot, a colour, a draw order, membership in the nearest panel above it in the hierarchy, a geometry
// buffer and the per-frame geometry pass the panel runs on it. A subclass supplies a material and emits
// quads in widget space; the base decides when that runs and moves the result into panel space. Widgets
// never draw themselves: the panel pass collects their geometry into draw batches.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Matrix4x4.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;
class UIDrawBatch;
class UIGeometryBuffer;

class UIWidget : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIWidget, ZorvaEngine::MonoBehaviour, "Toolkit", "UIWidget")
  public:
    // Below this effective alpha a widget counts as invisible.
    static constexpr float kInvisibleAlpha = 0.001f;

    // ---- Configuration (serialized) ----
    ZorvaEngine::Color widgetColor = ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    PivotPoint pivotPoint = PivotPoint::Middle;
    int32_t width = 100;
    int32_t height = 100;
    int32_t drawOrder = 0;
    bool resizeColliderOnChange = false;

    // ---- Run-time state ----
    ZorvaEngine::GameObject* ownGameObject = nullptr;
    ZorvaEngine::Transform* ownTransform = nullptr;
    UIPanel* hostPanel = nullptr;
    UIGeometryBuffer* quadBuffer = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Vector3>* cornerBuffer = nullptr;
    UIDrawBatch* drawBatch = nullptr;
    bool needsRebuild = true;
    bool started = false;
    ZorvaEngine::Matrix4x4 widgetToPanel;
    bool inView = true;
    float lastFinalAlpha = 0.0f;
    bool lastForceVisible = false;
    ZorvaEngine::Vector3 lastPanelCorner0;
    ZorvaEngine::Vector3 lastPanelCorner1;

    // Every enabled widget; sorted for batching by the panel pass before a full rebuild.
    static GrowableList<UIWidget*>* allWidgets;
    static GrowableList<UIWidget*>* GetAllWidgets();

    virtual ~UIWidget() = default;

    // ---- Virtual operations ----
    // Appends quads (four vertices each, widget-local) to the three lists; nothing in the base class.
    virtual void EmitGeometry(GrowableList<ZorvaEngine::Vector3>* positions,
                              GrowableList<ZorvaEngine::Vector2>* texCoords,
                              GrowableList<ZorvaEngine::Color32>* colors);
    virtual void AfterStart() {}
    // Left, bottom, right, top insets of the inner rectangle.
    virtual ZorvaEngine::Vector4 GetInsets() { return ZorvaEngine::Vector4(0.0f, 0.0f, 0.0f, 0.0f); }
    virtual int32_t GetMinimumHeight() { return 4; }
    virtual int32_t GetMinimumWidth() { return 4; }
    virtual void SnapToPixels();
    virtual void OnDisable();
    virtual void Update();
    virtual void AdoptScaleAsSize();
    virtual void OnEnable();
    virtual void Awake();
    virtual void RequestRebuild();
    virtual void OnValidate();
    // The base class has no texture or material of its own: these log an error and change nothing.
    virtual void SetMainTexture(ZorvaEngine::Texture* texture);
    virtual ZorvaEngine::Texture* GetMainTexture();
    virtual void SetMaterial(ZorvaEngine::Material* material);
    virtual ZorvaEngine::Material* GetMaterial() { return nullptr; }
    virtual scripthost::ArrayOf<ZorvaEngine::Vector3>* WorldCornerPoints();
    virtual ZorvaEngine::Vector2 ExtentSize();
    virtual scripthost::ArrayOf<ZorvaEngine::Vector3>* LocalCornerPoints();

    // ---- Engine messages without a slot of their own ----
    void Start();
    void OnDestroy();

    // ---- Accessors ----
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    ZorvaEngine::Color GetColor() const { return widgetColor; }
    float GetAlpha() const { return widgetColor.a; }
    PivotPoint GetPivot() const { return pivotPoint; }
    int32_t GetDrawOrder() const { return drawOrder; }
    UIDrawBatch* GetDrawBatch() const { return drawBatch; }
    void SetDrawBatch(UIDrawBatch* batch) { drawBatch = batch; }
    ZorvaEngine::GameObject* GetOwnGameObject();
    ZorvaEngine::Transform* GetOwnTransform();
    // The panel, attaching first when the widget has none.
    UIPanel* GetPanel();
    void SetPanel(UIPanel* panel) { hostPanel = panel; }
    ZorvaEngine::Vector2 GetUnitSize() const { return ZorvaEngine::Vector2(1.0f, 1.0f); }
    UIGeometryBuffer* GetQuadBuffer();

    void SetWidth(int32_t value);
    void SetHeight(int32_t value);
    void SetColor(ZorvaEngine::Color value);
    void SetAlpha(float value);
    // Keeps the drawn rectangle where it is: the transform moves by the pivot's shift.
    void SetPivot(PivotPoint value);
    void SetDrawOrder(int32_t value);

    // The colour's alpha times the panel's (attaching first).
    float EffectiveAlpha();
    bool IsDrawn();
    bool HasGeometry();
    // drawOrder + 1000 × the panel's draw order (the order of touch hits).
    int32_t HitOrder();
    ZorvaEngine::Vector2 PivotFraction() const { return UIToolkitMath::PivotFraction(pivotPoint); }
    scripthost::ArrayOf<ZorvaEngine::Vector3>* InnerWorldCornerPoints();
    bool HasBoxCollider();
    void FitCollider();
    void RequestRebuildLocal() { needsRebuild = true; }

    // ---- Panel membership ----
    void FlagBatchDirty();
    void AttachToPanel();
    void DetachFromPanel();
    void RecheckPanel();
    void MatchPanelLayer();

    // The per-frame geometry pass run by the panel; true when the widget's contribution to the batches
    // changed.
    bool RefreshGeometry(UIPanel* panel, bool forceVisible);
    void AppendGeometry(GrowableList<ZorvaEngine::Vector3>* positions, GrowableList<ZorvaEngine::Vector2>* texCoords,
                        GrowableList<ZorvaEngine::Color32>* colors, GrowableList<ZorvaEngine::Vector3>* normals,
                        GrowableList<ZorvaEngine::Vector4>* tangents);
    bool ConsumeTransformChange();

    // Panel draw order, then widget draw order, then material (smaller instance ID first, none last).
    static int32_t CompareForBatching(UIWidget* a, UIWidget* b);
    // The widget's local rectangle as a box, or (with a transform) its world corners in that space.
    static ZorvaEngine::Bounds CornerBounds(UIWidget* widget);
    static ZorvaEngine::Bounds CornerBounds(UIWidget* widget, ZorvaEngine::Transform* relativeTo);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIWidget>& c);

  private:
    scripthost::ArrayOf<ZorvaEngine::Vector3>* Corners();
    // The rectangle's corners x0, y0, x1, y1 in widget space.
    void Rectangle(float& x0, float& y0, float& x1, float& y1) const;
};
} // namespace Toolkit

/*
 * Ties a widget's size, pivot, colour and draw order to the panel that draws it. Attachment is
 * lazy: Start, Update and several queries look for a panel whenever none is present. Changes to
 * the widget mostly just set needsRebuild, and RefreshGeometry later consumes that flag, emits the
 * quads into the widget's own buffer and converts them to panel space, after which AppendGeometry
 * hands them out. Changes that affect how widgets are grouped into batches, such as a new draw
 * order, set the shared UIPanel::rebuildAll instead. The corner queries of a widget all share one
 * four-element array, so each call overwrites the previous result.
 */
#include "Game/UI/Toolkit/Core/UIWidget.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIDrawBatch.h"
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cmath>
#include <string>

namespace Toolkit
{
using ZorvaEngine::Bounds;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

// One list for the whole class, created on first use. OnEnable adds a widget and OnDisable removes
// it, so disabled widgets are not in it.
GrowableList<UIWidget*>* UIWidget::allWidgets = nullptr;

namespace
{
// Gives the log messages the concrete class of the object, and falls back to the base script name
// when it has no class.
std::string ClassNameOf(const scripthost::ManagedObject* object)
{
    const scripthost::HostClass* klass = object->GetClass();
    return klass != nullptr ? std::string(klass->name) : std::string(UIWidget::kScriptName);
}
} // namespace

GrowableList<UIWidget*>* UIWidget::GetAllWidgets()
{
    if (allWidgets == nullptr)
        allWidgets = GrowableList<UIWidget*>::Create();
    return allWidgets;
}

ZorvaEngine::GameObject* UIWidget::GetOwnGameObject()
{
    // The cached reference is fetched again when it is unset or no longer present, so callers may
    // run before Awake.
    if (!UIToolkitTools::IsPresent(ownGameObject))
        ownGameObject = get_gameObject();
    return ownGameObject;
}

ZorvaEngine::Transform* UIWidget::GetOwnTransform()
{
    if (!UIToolkitTools::IsPresent(ownTransform))
        ownTransform = get_transform();
    return ownTransform;
}

UIGeometryBuffer* UIWidget::GetQuadBuffer()
{
    if (quadBuffer == nullptr)
        quadBuffer = UIGeometryBuffer::Create();
    return quadBuffer;
}

// The array is allocated once and reused by the three corner methods. Copy any corner you need
// before calling another of them on the same widget.
scripthost::ArrayOf<Vector3>* UIWidget::Corners()
{
    if (cornerBuffer == nullptr)
        cornerBuffer = scripthost::NewArrayOf<Vector3>(&scripthost::ClassOf<Vector3>(), 4);
    return cornerBuffer;
}

UIPanel* UIWidget::GetPanel()
{
    if (!UIToolkitTools::IsPresent(hostPanel))
        AttachToPanel();
    // Returns plain nullptr instead of a reference to a panel that is no longer present, so
    // callers such as HitOrder can use a simple null test.
    return UIToolkitTools::IsPresent(hostPanel) ? hostPanel : nullptr;
}

// ---- Virtual operations ----

void UIWidget::EmitGeometry(GrowableList<Vector3>*, GrowableList<Vector2>*, GrowableList<ZorvaEngine::Color32>*) {}

// Rounds the position and reduces the x and y scale to its sign, which keeps a mirrored widget
// mirrored. Position (10.4, -3.6, 0.2) becomes (10, -4, 0) and scale (-0.97, 1.02, 5) becomes (-1,
// 1, 1).
void UIWidget::SnapToPixels()
{
    ZorvaEngine::Transform* t = GetOwnTransform();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(
        Vector3(ZorvaEngine::Mathf::Round(p.x), ZorvaEngine::Mathf::Round(p.y), ZorvaEngine::Mathf::Round(p.z)));
    const Vector3 s = t->get_localScale();
    t->set_localScale(Vector3(ZorvaEngine::Mathf::Sign(s.x), ZorvaEngine::Mathf::Sign(s.y), 1.0f));
}

void UIWidget::OnDisable()
{
    GetAllWidgets()->RemoveFirst(this);
    DetachFromPanel();
}

void UIWidget::Update()
{
    // Retries each update, so a widget that started without a panel, or whose panel went away, is
    // picked up once one can be found.
    if (!UIToolkitTools::IsPresent(hostPanel))
        AttachToPanel();
}

// Takes the local scale as width and height, without the sign: a scale of (-120.4, 40) gives 120
// by 40. The fields are written directly, so the minimum sizes are not applied, and resetting the
// scale is left to the caller.
void UIWidget::AdoptScaleAsSize()
{
    const Vector3 s = GetOwnTransform()->get_localScale();
    width = std::abs(ZorvaEngine::Mathf::RoundToInt(s.x));
    height = std::abs(ZorvaEngine::Mathf::RoundToInt(s.y));
    if (HasBoxCollider())
        UIToolkitTools::FitBoxCollider(GetOwnGameObject(), true);
}

void UIWidget::OnEnable()
{
    GetAllWidgets()->Append(this);
    needsRebuild = true;
    // Forgets any earlier panel so that the next attach searches again from the present place in
    // the hierarchy.
    hostPanel = nullptr;
    // A size of exactly 100 by 100 with a large scale is read as a widget whose size is held in
    // its scale. A scale of (64, 32, 1) has a length of about 71.6 and becomes a 64 by 32 widget
    // with scale 1, while a plain scale of 1 has a length of about 1.7 and is left alone.
    if (width == 100 && height == 100)
    {
        ZorvaEngine::Transform* t = GetOwnTransform();
        if (t->get_localScale().get_magnitude() > 8.0f)
        {
            AdoptScaleAsSize();
            t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        }
    }
}

void UIWidget::Awake()
{
    ownGameObject = get_gameObject();
}

void UIWidget::RequestRebuild()
{
    needsRebuild = true;
    // In play mode the flag alone is enough here. Outside it, an attached active widget also marks
    // its batch and takes over the panel's layer right away.
    if (!ZorvaEngine::Application::get_isPlaying() && UIToolkitTools::IsPresent(hostPanel) &&
        UIToolkitTools::IsBehaviourActive(this))
    {
        FlagBatchDirty();
        MatchPanelLayer();
    }
}

// Brings the fields back within their limits when they were written without the setters. The
// clamping comes before the collider fit so that the box follows the final size.
void UIWidget::OnValidate()
{
    RequestRebuild();
    if (width < GetMinimumWidth())
        width = GetMinimumWidth();
    if (height < GetMinimumHeight())
        height = GetMinimumHeight();
    if (resizeColliderOnChange)
        FitCollider();
}

// The base widget has no texture of its own to set, so the call only logs an error naming the
// concrete class; SetMaterial does the same for materials.
void UIWidget::SetMainTexture(ZorvaEngine::Texture*)
{
    ZorvaEngine::Debug::LogError(ClassNameOf(this) + WidgetHasNoTextureMessage);
}

ZorvaEngine::Texture* UIWidget::GetMainTexture()
{
    ZorvaEngine::Material* material = GetMaterial();
    return UIToolkitTools::IsPresent(material) ? material->get_mainTexture() : nullptr;
}

void UIWidget::SetMaterial(ZorvaEngine::Material*)
{
    ZorvaEngine::Debug::LogError(ClassNameOf(this) + WidgetHasNoMaterialMessage);
}

void UIWidget::Rectangle(float& x0, float& y0, float& x1, float& y1) const
{
    // The pivot is the local origin, so the rectangle is laid out around it. A 100 by 40 widget
    // with pivot fraction (0.5, 0.5) spans -50, -20 to 50, 20; with fraction (0, 0) it spans 0, 0
    // to 100, 40.
    const Vector2 f = PivotFraction();
    x0 = -f.x * static_cast<float>(width);
    y0 = -f.y * static_cast<float>(height);
    x1 = x0 + static_cast<float>(width);
    y1 = y0 + static_cast<float>(height);
}

scripthost::ArrayOf<Vector3>* UIWidget::LocalCornerPoints()
{
    float x0, y0, x1, y1;
    Rectangle(x0, y0, x1, y1);
    auto& c = *Corners();
    // The corner order is lower left, upper left, upper right, lower right. The other corner
    // methods keep it, and ExtentSize relies on 0 and 2 being opposite.
    c[0] = Vector3(x0, y0, 0.0f);
    c[1] = Vector3(x0, y1, 0.0f);
    c[2] = Vector3(x1, y1, 0.0f);
    c[3] = Vector3(x1, y0, 0.0f);
    return cornerBuffer;
}

scripthost::ArrayOf<Vector3>* UIWidget::WorldCornerPoints()
{
    float x0, y0, x1, y1;
    Rectangle(x0, y0, x1, y1);
    ZorvaEngine::Transform* t = GetOwnTransform();
    auto& c = *Corners();
    c[0] = t->TransformPoint(x0, y0, 0.0f);
    c[1] = t->TransformPoint(x0, y1, 0.0f);
    c[2] = t->TransformPoint(x1, y1, 0.0f);
    c[3] = t->TransformPoint(x1, y0, 0.0f);
    return cornerBuffer;
}

scripthost::ArrayOf<Vector3>* UIWidget::InnerWorldCornerPoints()
{
    float x0, y0, x1, y1;
    Rectangle(x0, y0, x1, y1);
    // The insets shrink the rectangle in local units before the transform is applied: x from the
    // left, y from the bottom, z from the right and w from the top.
    const Vector4 insets = GetInsets();
    x0 += insets.x;
    y0 += insets.y;
    x1 -= insets.z;
    y1 -= insets.w;
    ZorvaEngine::Transform* t = GetOwnTransform();
    auto& c = *Corners();
    c[0] = t->TransformPoint(x0, y0, 0.0f);
    c[1] = t->TransformPoint(x0, y1, 0.0f);
    c[2] = t->TransformPoint(x1, y1, 0.0f);
    c[3] = t->TransformPoint(x1, y0, 0.0f);
    return cornerBuffer;
}

// Measures the diagonal of the local corners, so the transform's scale has no part in the result.
// It also overwrites the shared corner array.
Vector2 UIWidget::ExtentSize()
{
    auto& c = *LocalCornerPoints();
    return Vector2(c[2].x - c[0].x, c[2].y - c[0].y);
}

// ---- Lifecycle ----

void UIWidget::Start()
{
    // Set before attaching because AttachToPanel passes this flag on to UIPanel::LocateFor.
    // Attachments made before Start pass false.
    started = true;
    AfterStart();
    AttachToPanel();
}

void UIWidget::OnDestroy()
{
    DetachFromPanel();
}

// ---- Setters ----

void UIWidget::SetWidth(int32_t value)
{
    // Clamping comes before the comparison, so a request below the minimum on a widget already at
    // its minimum counts as no change. With a minimum of 2, setting 0 on a widget 2 wide does
    // nothing.
    value = std::max(value, GetMinimumWidth());
    if (value == width)
        return;
    width = value;
    // The new width must already be stored here, since the collider is fitted to bounds worked out
    // from the widgets.
    if (resizeColliderOnChange)
        FitCollider();
    RequestRebuild();
}

void UIWidget::SetHeight(int32_t value)
{
    value = std::max(value, GetMinimumHeight());
    if (value == height)
        return;
    height = value;
    if (resizeColliderOnChange)
        FitCollider();
    RequestRebuild();
}

void UIWidget::SetColor(ZorvaEngine::Color value)
{
    if (value.r == widgetColor.r && value.g == widgetColor.g && value.b == widgetColor.b && value.a == widgetColor.a)
        return;
    widgetColor = value;
    // Only the flag is set; the new colour shows after the next RefreshGeometry. An exactly equal
    // colour returns earlier and costs no rebuild.
    needsRebuild = true;
}

void UIWidget::SetAlpha(float value)
{
    SetColor(ZorvaEngine::Color(widgetColor.r, widgetColor.g, widgetColor.b, value));
}

void UIWidget::SetPivot(PivotPoint value)
{
    if (value == pivotPoint)
        return;
    // The lower left corner is measured before and after the change, and the object is moved by
    // the difference, so the widget stays in place on screen. Going from fraction (0, 0) to (0.5,
    // 0.5) on an unscaled 100 by 40 widget moves that corner by (-50, -20), so the position moves
    // by (50, 20). The corner is copied by value because the second call refills the same array.
    const Vector3 before = (*WorldCornerPoints())[0];
    pivotPoint = value;
    needsRebuild = true;
    const Vector3 after = (*WorldCornerPoints())[0];
    ZorvaEngine::Transform* t = GetOwnTransform();
    const Vector3 p = t->get_position();
    t->set_position(Vector3(p.x + (before.x - after.x), p.y + (before.y - after.y), p.z));
    // Rounding to whole local units comes last, so the corner may end up as much as half a unit
    // away from where it was. Local z is kept.
    const Vector3 local = t->get_localPosition();
    t->set_localPosition(Vector3(ZorvaEngine::Mathf::Round(local.x), ZorvaEngine::Mathf::Round(local.y), local.z));
}

void UIWidget::SetDrawOrder(int32_t value)
{
    if (value == drawOrder)
        return;
    drawOrder = value;
    // Draw order decides how widgets are sorted, so refilling this widget's batch would not be
    // enough.
    UIPanel::rebuildAll = true;
}

// ---- Queries ----

float UIWidget::EffectiveAlpha()
{
    // This query can attach the widget as a side effect. The widget's alpha is multiplied by the
    // panel's, so 0.5 on a panel at 0.8 gives 0.4; without a panel the widget's own alpha stands.
    if (!UIToolkitTools::IsPresent(hostPanel))
        AttachToPanel();
    return UIToolkitTools::IsPresent(hostPanel) ? widgetColor.a * hostPanel->GetAlpha() : widgetColor.a;
}

bool UIWidget::IsDrawn()
{
    // An out-of-view widget returns before EffectiveAlpha is called, so no attach is tried for it.
    return inView && EffectiveAlpha() > kInvisibleAlpha;
}

bool UIWidget::HasGeometry()
{
    return GetQuadBuffer()->HasQuads();
}

int32_t UIWidget::HitOrder()
{
    UIPanel* panel = GetPanel();
    // The panel's order outweighs the widget's: order 15 on a panel of order 2 gives 2015. Panels
    // stay separate only while widget orders within them span less than 1000.
    return panel != nullptr ? drawOrder + panel->GetDrawOrder() * 1000 : drawOrder;
}

bool UIWidget::HasBoxCollider()
{
    return UIToolkitTools::IsPresent(dynamic_cast<ZorvaEngine::BoxCollider*>(get_collider()));
}

void UIWidget::FitCollider()
{
    if (UIToolkitTools::IsBehaviourActive(this) && HasBoxCollider())
        UIToolkitTools::FitBoxCollider(dynamic_cast<ZorvaEngine::BoxCollider*>(get_collider()), true);
}

// ---- Panel membership ----

void UIWidget::FlagBatchDirty()
{
    // A widget with a batch needs only that batch refilled. One that should be drawn but has no
    // batch calls for all batches to be rebuilt, so that it gets a place in one.
    if (UIToolkitTools::IsPresent(drawBatch))
        drawBatch->SetNeedsRefill(true);
    else if (IsDrawn() && HasGeometry())
        UIPanel::rebuildAll = true;
}

void UIWidget::AttachToPanel()
{
    // Does nothing when already attached, disabled or inactive, so callers may call it freely.
    if (UIToolkitTools::IsPresent(hostPanel) || !get_enabled() || !UIToolkitTools::IsObjectActive(GetOwnGameObject()))
        return;
    hostPanel = UIPanel::LocateFor(GetOwnTransform(), started);
    if (!UIToolkitTools::IsPresent(hostPanel))
    {
        // A result that is not present is stored as plain null, which keeps later tests against
        // nullptr meaningful.
        hostPanel = nullptr;
        return;
    }
    MatchPanelLayer();
    needsRebuild = true;
    // A widget without a material emits no quads in RefreshGeometry, so attaching it does not
    // force a rebuild of the batches.
    if (UIToolkitTools::IsPresent(GetMaterial()))
        UIPanel::rebuildAll = true;
}

void UIWidget::MatchPanelLayer()
{
    if (!UIToolkitTools::IsPresent(hostPanel))
        return;
    const int32_t layer = hostPanel->GetOwnGameObject()->get_layer();
    ZorvaEngine::GameObject* own = GetOwnGameObject();
    if (own->get_layer() == layer)
        return;
    ZorvaEngine::Debug::LogWarning(scripthost::NewStringFromUtf8(LayerMismatchWarning), this);
    // The panel's layer wins: a widget on another layer is moved to it, with a warning that names
    // the widget.
    own->set_layer(layer);
}

void UIWidget::DetachFromPanel()
{
    // Tests for nullptr and not for presence, so a reference to a panel that is already gone still
    // gets cleared along with the batch.
    if (hostPanel == nullptr)
        return;
    drawBatch = nullptr;
    hostPanel = nullptr;
    FlagBatchDirty();
}

void UIWidget::RecheckPanel()
{
    // A widget without a panel has nothing to compare; Update will look for one.
    if (!UIToolkitTools::IsPresent(hostPanel))
        return;
    UIPanel* found = UIPanel::LocateFor(GetOwnTransform(), true);
    if (ZorvaEngine::Object::op_Equality(found, hostPanel))
        return;
    DetachFromPanel();
    AttachToPanel();
}

// ---- Geometry pass ----

bool UIWidget::ConsumeTransformChange()
{
    // Reading the change also clears it, so a second call in the same pass returns false. Calling
    // this anywhere but in RefreshGeometry would hide a move from it.
    ZorvaEngine::Transform* t = GetOwnTransform();
    if (!t->get_hasChanged())
        return false;
    t->set_hasChanged(false);
    return true;
}

// Brings the quad buffer up to date and returns true when its contents were refilled or emptied,
// which means that geometry taken from it earlier is out of date. False means it can be kept.
bool UIWidget::RefreshGeometry(UIPanel* panel, bool forceVisible)
{
    if (!UIToolkitTools::IsPresent(panel))
        return false;
    hostPanel = panel;
    bool transformed = false;
    // hostPanel has to be set first, because the effective alpha includes that panel's alpha.
    const float alpha = EffectiveAlpha();
    const bool alphaVisible = alpha > kInvisibleAlpha;
    bool vis = forceVisible ? true : inView;
    ZorvaEngine::Transform* t = GetOwnTransform();

    if (ConsumeTransformChange())
    {
        // On a panel with static content a move does not update the matrix or the stored corners,
        // although the change flag has been consumed by then.
        if (!panel->staticContent)
        {
            widgetToPanel = panel->panelFromWorld * t->get_localToWorldMatrix();
            transformed = true;
            float x0, y0, x1, y1;
            Rectangle(x0, y0, x1, y1);
            const Vector3 c0 = panel->panelFromWorld.MultiplyPoint3x4(t->TransformPoint(x0, y0, 0.0f));
            const Vector3 c1 = panel->panelFromWorld.MultiplyPoint3x4(t->TransformPoint(x1, y1, 0.0f));
            // Squared lengths are compared, so the threshold is 0.001 panel units. The stored
            // corners are replaced only when it is passed, so small drifts add up: with steps of
            // 0.0004 the third step, at 0.0012, triggers the rebuild.
            if ((lastPanelCorner0 - c0).get_sqrMagnitude() > 1e-6f ||
                (lastPanelCorner1 - c1).get_sqrMagnitude() > 1e-6f)
            {
                needsRebuild = true;
                lastPanelCorner0 = c0;
                lastPanelCorner1 = c1;
            }
        }
        // A widget too transparent to be seen skips the visibility test, unless forceVisible
        // changed since the last time it was recorded.
        if (alphaVisible || lastForceVisible != forceVisible)
        {
            lastForceVisible = forceVisible;
            vis = forceVisible ? true : panel->WidgetVisible(this);
        }
    }
    else if (alphaVisible && lastForceVisible != forceVisible)
    {
        // As for a moved widget: while culling is paused the widget counts as visible.
        lastForceVisible = forceVisible;
        vis = forceVisible ? true : panel->WidgetVisible(this);
    }

    if (inView != vis)
    {
        inView = vis;
        needsRebuild = true;
    }
    // The alpha includes the panel's, so fading a panel rebuilds its widgets in view. For widgets
    // out of view the value is only recorded; coming back into view sets needsRebuild by itself.
    if (inView && lastFinalAlpha != alpha)
        needsRebuild = true;
    lastFinalAlpha = alpha;

    if (!needsRebuild)
        return false;
    // Cleared before EmitGeometry runs, so a rebuild requested during emission is kept for the
    // next pass.
    needsRebuild = false;

    UIGeometryBuffer* buffer = GetQuadBuffer();
    if (UIToolkitTools::IsPresent(GetMaterial()) && IsDrawn())
    {
        // Remembered before the reset so that a widget which now emits nothing still reports a
        // change if it had quads before.
        const bool hadQuads = buffer->HasQuads();
        buffer->Reset();
        EmitGeometry(buffer->quadVertices, buffer->quadTexCoords, buffer->quadColors);
        if (buffer->HasQuads())
        {
            // The matrix is fresh only if the move branch ran. Otherwise it is worked out now, so
            // the new quads don't go through an outdated one.
            if (!transformed)
                widgetToPanel = panel->panelFromWorld * t->get_localToWorldMatrix();
            buffer->ToPanelSpace(widgetToPanel);
            return true;
        }
        return hadQuads;
    }
    // The widget is no longer drawn or has lost its material. Its old quads are dropped and
    // reported once; later passes find the buffer empty and return false.
    if (buffer->HasQuads())
    {
        buffer->Reset();
        return true;
    }
    return false;
}

void UIWidget::AppendGeometry(GrowableList<Vector3>* positions, GrowableList<Vector2>* texCoords,
                              GrowableList<ZorvaEngine::Color32>* colors, GrowableList<Vector3>* normals,
                              GrowableList<Vector4>* tangents)
{
    // Passes on the quads as RefreshGeometry left them, already in panel space, and regenerates
    // nothing. Refresh first if the widget may have changed.
    GetQuadBuffer()->AppendTo(positions, texCoords, colors, normals, tangents);
}

// ---- Ordering and bounds ----

int32_t UIWidget::CompareForBatching(UIWidget* a, UIWidget* b)
{
    // Sorts by panel, then draw order, then material, so widgets sharing a material end up next to
    // each other. With equal orders, material ids 7, 3, 7 sort to 3, 7, 7. Widgets without a
    // material come last, and a tie returns 0, which lets a stable sort keep their sequence.
    const int32_t byPanel = UIPanel::CompareDrawOrder(a->hostPanel, b->hostPanel);
    if (byPanel != 0)
        return byPanel;
    if (a->drawOrder < b->drawOrder)
        return -1;
    if (a->drawOrder > b->drawOrder)
        return 1;
    ZorvaEngine::Material* ma = a->GetMaterial();
    ZorvaEngine::Material* mb = b->GetMaterial();
    const bool hasA = UIToolkitTools::IsPresent(ma);
    const bool hasB = UIToolkitTools::IsPresent(mb);
    if (!hasA && !hasB)
        return 0;
    if (hasA && hasB && ZorvaEngine::Object::op_Equality(ma, mb))
        return 0;
    if (hasA && !hasB)
        return -1;
    if (!hasA)
        return 1;
    return ma->GetInstanceID() < mb->GetInstanceID() ? -1 : 1;
}

Bounds UIWidget::CornerBounds(UIWidget* widget)
{
    auto& c = *widget->LocalCornerPoints();
    // The box starts as a point on the first corner, because starting at the origin would wrongly
    // include the origin in the bounds.
    Bounds b(c[0], Vector3::get_zero());
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(c[i]);
    return b;
}

Bounds UIWidget::CornerBounds(UIWidget* widget, ZorvaEngine::Transform* relativeTo)
{
    auto& c = *widget->WorldCornerPoints();
    const ZorvaEngine::Matrix4x4 toLocal = relativeTo->get_worldToLocalMatrix();
    // The corners go from world space into the local space of relativeTo. The box is aligned to
    // those axes, so a 100 by 100 widget turned by 45 degrees in that plane yields about 141 by
    // 141.
    Bounds b(toLocal.MultiplyPoint3x4(c[0]), Vector3::get_zero());
    for (int i = 1; i < 4; ++i)
        b.Encapsulate(toLocal.MultiplyPoint3x4(c[i]));
    return b;
}

// Declares the fields and methods to the script side under the quoted names, which are separate
// from the C++ identifiers and do not follow a rename. Methods left out of the list, such as
// SetPivot, are not declared here.
void UIWidget::DeclareScriptMembers(scripthost::ClassBuilder<UIWidget>& c)
{
    using W = UIWidget;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&W::widgetColor>("widgetColor")
        .Field<&W::pivotPoint>("pivotPoint")
        .Field<&W::width>("width")
        .Field<&W::height>("height")
        .Field<&W::drawOrder>("drawOrder")
        .Field<&W::resizeColliderOnChange>("resizeColliderOnChange")
        .Field<&W::ownGameObject>("ownGameObject", kPrivate)
        .Field<&W::ownTransform>("ownTransform", kPrivate)
        .Field<&W::hostPanel>("hostPanel", kPrivate)
        .Field<&W::quadBuffer>("quadBuffer", kPrivate)
        .Field<&W::cornerBuffer>("cornerBuffer", kPrivate)
        .Field<&W::drawBatch>("drawBatch", kPrivate)
        .Field<&W::needsRebuild>("needsRebuild", kPrivate)
        .Field<&W::started>("started", kPrivate)
        .Field<&W::widgetToPanel>("widgetToPanel", kPrivate)
        .Field<&W::inView>("inView", kPrivate)
        .Field<&W::lastFinalAlpha>("lastFinalAlpha", kPrivate)
        .Field<&W::lastForceVisible>("lastForceVisible", kPrivate)
        .Field<&W::lastPanelCorner0>("lastPanelCorner0", kPrivate)
        .Field<&W::lastPanelCorner1>("lastPanelCorner1", kPrivate)
        .Field<&W::allWidgets>("allWidgets", kPrivate)
        .Method<&W::Awake>("Awake")
        .Method<&W::OnEnable>("OnEnable")
        .Method<&W::Start>("Start")
        .Method<&W::Update>("Update")
        .Method<&W::OnDisable>("OnDisable")
        .Method<&W::OnDestroy>("OnDestroy")
        .Method<&W::OnValidate>("OnValidate")
        .Method<&W::SetWidth>("SetWidth")
        .Method<&W::SetHeight>("SetHeight")
        .Method<&W::SetColor>("SetColor")
        .Method<&W::SetAlpha>("SetAlpha")
        .Method<&W::SetDrawOrder>("SetDrawOrder")
        .Method<&W::RequestRebuild>("RequestRebuild")
        .Method<&W::SnapToPixels>("SnapToPixels");
}
} // namespace Toolkit

/*
 * Turns the widgets of all listed panels into draw batches once per frame. The first panel in
 * panelList runs FramePass for everyone: each panel refreshes its matrix, layer and widgets, then
 * the batches are either regrouped from scratch or refilled where marked, and finally SyncBatches
 * copies clipping and placement into them. Changes of alpha or draw order raise flags that the
 * next pass consumes, while clip changes reach the batches at once. The static output lists are
 * shared by all panels and hold the geometry of one batch at a time, so they must be emptied
 * between batches.
 */
#include "Game/UI/Toolkit/Core/UIPanel.h"

#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIGeometryBuffer.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Tweens/SpringPosition.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Toolkit
{
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

// Panels add themselves in OnEnable and leave in OnDisable. The list is kept sorted by draw order,
// and entry 0 drives the frame pass.
GrowableList<UIPanel*>* UIPanel::panelList = nullptr;
// Class-wide on purpose: a request from one panel regroups the batches of every panel, because
// batch order runs across panels.
bool UIPanel::rebuildAll = false;
GrowableList<Vector3>* UIPanel::outPositions = nullptr;
GrowableList<Vector3>* UIPanel::outNormals = nullptr;
GrowableList<Vector4>* UIPanel::outTangents = nullptr;
GrowableList<Vector2>* UIPanel::outTexCoords = nullptr;
GrowableList<ZorvaEngine::Color32>* UIPanel::outColors = nullptr;
// Working space of RectVisible: minimum x, minimum y, maximum x, maximum y of the tested corners.
float UIPanel::scratchValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};

namespace
{
// Creates the list on first use and stores it through the reference, which is why ResetClassState
// only needs to set the pointers to null.
template <class T> GrowableList<T>* Made(GrowableList<T>*& list)
{
    if (list == nullptr)
        list = GrowableList<T>::Create();
    return list;
}

bool Present(ZorvaEngine::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

void EmptyOutputLists()
{
    Made(UIPanel::outPositions)->MakeEmpty();
    Made(UIPanel::outNormals)->MakeEmpty();
    Made(UIPanel::outTangents)->MakeEmpty();
    Made(UIPanel::outTexCoords)->MakeEmpty();
    Made(UIPanel::outColors)->MakeEmpty();
}

UIWidget* WidgetOn(ZorvaEngine::Component* component)
{
    return component->GetComponent<UIWidget>();
}
} // namespace

UIPanelGeometryChangedHandler* UIPanelGeometryChangedHandler::Create(Function function,
                                                                     scripthost::ManagedObject* target)
{
    auto* handler =
        scripthost::Heap::New<UIPanelGeometryChangedHandler>(&scripthost::ClassOf<UIPanelGeometryChangedHandler>());
    handler->m_Function = function;
    handler->m_Target = target;
    return handler;
}

GrowableList<UIPanel*>* UIPanel::GetPanelList()
{
    return Made(panelList);
}

// scratchValues needs no reset, since RectVisible overwrites all four entries from its first
// corner.
void UIPanel::ResetClassState()
{
    panelList = nullptr;
    rebuildAll = false;
    outPositions = nullptr;
    outNormals = nullptr;
    outTangents = nullptr;
    outTexCoords = nullptr;
    outColors = nullptr;
}

ZorvaEngine::GameObject* UIPanel::GetOwnGameObject()
{
    // Fetched again whenever the cached reference is missing, so the getter also works before
    // Awake has run.
    if (!Present(ownGameObject))
        ownGameObject = get_gameObject();
    return ownGameObject;
}

ZorvaEngine::Transform* UIPanel::GetOwnTransform()
{
    if (!Present(ownTransform))
        ownTransform = get_transform();
    return ownTransform;
}

// ---- Settings ----

void UIPanel::SetAlpha(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a panel that is already at 1 counts
    // as no change and marks nothing.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == panelAlpha)
        return;
    panelAlpha = value;
    // The batches are marked as well as the widgets, so that they are refilled in the next pass
    // even if no widget reports changed geometry.
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; i < batches->count; ++i)
        if (UIDrawBatch* b = (*batches)[i]; Present(b) && b->ownerPanel == this)
            b->needsRefill = true;
    GrowableList<UIWidget*>* widgets = UIWidget::GetAllWidgets();
    for (int32_t i = 0; i < widgets->count; ++i)
        if (UIWidget* w = (*widgets)[i]; Present(w) && w->GetPanel() == this)
            w->needsRebuild = true;
}

void UIPanel::SetAlphaInChildren(float value, bool refresh)
{
    // The panels found by the first call are cached. Panels added below this one later are missed
    // until a call passes refresh as true.
    if (refresh || childPanels == nullptr)
    {
        scripthost::ManagedArray* found = GetOwnGameObject()->GetComponentsInChildren<UIPanel>(true);
        const int32_t n = found->GetLength();
        childPanels = scripthost::NewArrayOf<UIPanel*>(&scripthost::ClassOf<UIPanel>(), n);
        for (int32_t i = 0; i < n; ++i)
            (*childPanels)[i] = UIToolkitTools::ElementOf<UIPanel>(found, i);
    }
    for (int32_t i = 0; i < childPanels->GetLength(); ++i)
        if (UIPanel* p = (*childPanels)[i]; Present(p))
            p->SetAlpha(value);
}

void UIPanel::SetDrawOrder(int32_t value)
{
    if (value == drawOrder)
        return;
    drawOrder = value;
    // A new order can move this panel's batches before or after those of other panels, so the
    // batches and widgets of every panel are marked, not just its own.
    rebuildAll = true;
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; i < batches->count; ++i)
        if (UIDrawBatch* b = (*batches)[i]; Present(b))
            b->needsRefill = true;
    GrowableList<UIWidget*>* widgets = UIWidget::GetAllWidgets();
    for (int32_t i = 0; i < widgets->count; ++i)
        if (UIWidget* w = (*widgets)[i]; Present(w))
            w->needsRebuild = true;
    // Sorting may put another panel at index 0, which then takes over the frame pass in
    // LateUpdate.
    GetPanelList()->SortWith(&UIPanel::CompareDrawOrder);
}

int32_t UIPanel::CompareDrawOrder(UIPanel* a, UIPanel* b)
{
    if (!Present(a) || !Present(b))
        return 0;
    // Compared rather than subtracted, because the difference of two extreme draw orders could
    // overflow an int32_t.
    return a->drawOrder < b->drawOrder ? -1 : (a->drawOrder > b->drawOrder ? 1 : 0);
}

void UIPanel::SetClipMode(ClipMode mode)
{
    if (mode == clipMode)
        return;
    clipMode = mode;
    // With matrixTime at 0, RefreshMatrix no longer sees the current updateTime in it and computes
    // the clip bounds again on its next call.
    matrixTime = 0.0f;
    SyncBatches();
}

void UIPanel::SetClipRect(Vector4 value)
{
    // Changes shorter than about 0.00001 units (squared: 1e-10) are ignored, so rounding noise
    // does not restart the culling pause.
    if (Vector4::SqrMagnitude(value - clipRect) < 1e-10f)
        return;
    // The first change stores only 0.001, so setting up the rectangle starts no lasting pause.
    // Each later change moves cullTime to kCullPauseSeconds from now; until then RunWidgetPass
    // treats the widgets as visible, unless cullDuringScroll is set.
    cullTime = cullTime != 0.0f ? ZorvaEngine::Time::get_realtimeSinceStartup() + kCullPauseSeconds : 0.001f;
    clipRect = value;
    matrixTime = 0.0f;
    SyncBatches();
}

void UIPanel::SetClipFeather(Vector2 value)
{
    if ((value - clipFeather).get_sqrMagnitude() < 1e-10f)
        return;
    // The feather plays no part in clipMin and clipMax, so matrixTime can stay and only the
    // batches need the new value.
    clipFeather = value;
    SyncBatches();
}

int32_t UIPanel::CountBatches()
{
    int32_t n = 0;
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; i < batches->count; ++i)
        if (UIDrawBatch* b = (*batches)[i]; Present(b) && b->ownerPanel == this)
            ++n;
    return n;
}

// ---- Clipping and visibility ----

void UIPanel::RefreshMatrix()
{
    // Limits the work to one computation per updateTime, however many rectangles are tested in a
    // pass. While updateTime is still 0, before the first pass, every call computes.
    if (updateTime != 0.0f && matrixTime == updateTime)
        return;
    matrixTime = updateTime;
    panelFromWorld = GetOwnTransform()->get_worldToLocalMatrix();
    // Without clipping, clipMin and clipMax keep their old values; WidgetVisible and PointVisible
    // check the mode before they get to the bounds.
    if (clipMode == ClipMode::Off)
        return;
    // clipRect holds a centre and full sizes, and a size of 0 stands for the whole camera or
    // screen on that axis. A centre x of 100 with a width of 200 gives clipMin.x 0 and clipMax.x
    // 200.
    Vector2 size(clipRect.z, clipRect.w);
    if (size.x == 0.0f)
        size.x =
            Present(clipCamera) ? clipCamera->get_pixelWidth() : static_cast<float>(ZorvaEngine::Screen::get_width());
    if (size.y == 0.0f)
        size.y =
            Present(clipCamera) ? clipCamera->get_pixelHeight() : static_cast<float>(ZorvaEngine::Screen::get_height());
    const Vector2 half = size * 0.5f;
    clipMin = Vector2(clipRect.x - half.x, clipRect.y - half.y);
    clipMax = Vector2(clipRect.x + half.x, clipRect.y + half.y);
}

// Compares the upright bounding box of the four corners in panel space with the clip bounds. A
// rotated rectangle can therefore count as visible when only its box overlaps the area, and
// touching an edge counts as visible too.
bool UIPanel::RectVisible(const Vector3* worldPoints)
{
    RefreshMatrix();
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 p = panelFromWorld.MultiplyPoint3x4(worldPoints[i]);
        if (i == 0)
        {
            // The first corner seeds both ends of the range. Starting from 0 instead would pull
            // the panel's origin into every box.
            scratchValues[0] = scratchValues[2] = p.x;
            scratchValues[1] = scratchValues[3] = p.y;
            continue;
        }
        scratchValues[0] = std::min(scratchValues[0], p.x);
        scratchValues[1] = std::min(scratchValues[1], p.y);
        scratchValues[2] = std::max(scratchValues[2], p.x);
        scratchValues[3] = std::max(scratchValues[3], p.y);
    }
    return !(scratchValues[2] < clipMin.x || scratchValues[3] < clipMin.y || scratchValues[0] > clipMax.x ||
             scratchValues[1] > clipMax.y);
}

bool UIPanel::RectVisible(scripthost::ArrayOf<Vector3>* worldPoints)
{
    // Reads entries 0 to 3 without a length check, so the array must hold at least four points.
    const Vector3 points[4] = {(*worldPoints)[0], (*worldPoints)[1], (*worldPoints)[2], (*worldPoints)[3]};
    return RectVisible(points);
}

bool UIPanel::PointVisible(Vector3 worldPoint)
{
    if (panelAlpha < UIWidget::kInvisibleAlpha)
        return false;
    if (clipMode == ClipMode::Off)
        return true;
    const Vector3 p = panelFromWorld.MultiplyPoint3x4(worldPoint);
    return p.x >= clipMin.x && p.y >= clipMin.y && p.x <= clipMax.x && p.y <= clipMax.y;
}

Vector3 UIPanel::GetViewCentreInWorld()
{
    ZorvaEngine::Transform* panelTransform = get_transform();
    // The clip centre is added in the parent's space: a local position of (10, 0) and a clip
    // centre of (5, 20) give (15, 20), which the parent then converts to world space. Without a
    // parent, local and world position are the same.
    Vector3 local = panelTransform->get_localPosition();
    local.x += clipRect.x;
    local.y += clipRect.y;
    ZorvaEngine::Transform* parent = panelTransform->get_parent();
    return UIToolkitTools::IsPresent(parent) ? parent->TransformPoint(local) : local;
}

bool UIPanel::WidgetVisible(UIWidget* widget)
{
    // The order matters: Present(widget) has to pass before the widget is dereferenced, and the
    // corner test comes last because it transforms four points.
    if (panelAlpha < UIWidget::kInvisibleAlpha || !Present(widget) || !widget->get_enabled() ||
        !UIToolkitTools::IsObjectActive(widget->GetOwnGameObject()) ||
        widget->widgetColor.a < UIWidget::kInvisibleAlpha)
        return false;
    if (clipMode == ClipMode::Off)
        return true;
    return RectVisible(widget->WorldCornerPoints());
}

// ---- Lookup and layers ----

UIPanel* UIPanel::LocateFor(ZorvaEngine::Transform* trans, bool createIfMissing)
{
    // Walks from trans, itself included, up to the root and returns the nearest panel on the way.
    if (!Present(trans))
        return nullptr;
    ZorvaEngine::Transform* t = trans;
    while (true)
    {
        if (UIPanel* panel = t->GetComponent<UIPanel>(); Present(panel))
            return panel;
        ZorvaEngine::Transform* parent = t->get_parent();
        if (!Present(parent))
            break;
        t = parent;
    }
    // Here t is the topmost ancestor. If it is still trans, the object has no parent, and such a
    // lone object gets no panel even when createIfMissing is true.
    if (!createIfMissing || t == trans)
        return nullptr;
    // The widgets below the root are about to gain a panel they have no batches in, so the next
    // pass must regroup everything.
    rebuildAll = true;
    ZorvaEngine::GameObject* root = t->get_gameObject();
    UIPanel* panel = root->AddComponent<UIPanel>();
    ApplyLayerToChildren(t, root->get_layer());
    return panel;
}

// Stops at a child that has a panel of its own, since that panel looks after its subtree in its
// own SyncLayer. A child without a widget keeps its layer, but its children are still visited.
void UIPanel::ApplyLayerToChildren(ZorvaEngine::Transform* t, int32_t layer)
{
    const int32_t n = t->get_childCount();
    for (int32_t i = 0; i < n; ++i)
    {
        ZorvaEngine::Transform* child = t->GetChild(i);
        if (Present(child->GetComponent<UIPanel>()))
            continue;
        if (Present(WidgetOn(child)))
            child->get_gameObject()->set_layer(layer);
        ApplyLayerToChildren(child, layer);
    }
}

void UIPanel::PickClipCamera()
{
    const int32_t layer = GetOwnGameObject()->get_layer();
    UICamera* inputCamera = UICamera::FindForLayer(layer);
    // The camera that handles input for this layer is preferred; the general lookup by layer is
    // only the fallback. RefreshMatrix uses the result for clip sizes of 0.
    clipCamera = inputCamera != nullptr ? inputCamera->engineCamera() : nullptr;
    if (!Present(clipCamera))
        clipCamera = UIToolkitTools::CameraForLayer(layer);
}

void UIPanel::SyncLayer()
{
    const int32_t layer = GetOwnGameObject()->get_layer();
    if (panelLayer == layer)
        return;
    panelLayer = layer;
    PickClipCamera();
    ApplyLayerToChildren(GetOwnTransform(), layer);
    // Batch objects are not children of the panel (AcquireBatch creates them on their own), so
    // ApplyLayerToChildren does not reach them.
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; i < batches->count; ++i)
        if (UIDrawBatch* b = (*batches)[i]; Present(b) && b->ownerPanel == this)
            b->get_gameObject()->set_layer(layer);
}

// ---- Keep inside ----

Vector3 UIPanel::ComputeKeepInsideOffset(Vector2 min, Vector2 max)
{
    const Vector2 centre(clipRect.x, clipRect.y);
    const Vector2 half(clipRect.z * 0.5f, clipRect.w * 0.5f);
    Vector2 areaMin = centre - half;
    Vector2 areaMax = centre + half;
    // With soft edges the feathered border does not count as inside. A centre of 0, a width of 200
    // and a feather of 10 leave the range from -90 to 90.
    if (clipMode == ClipMode::SoftEdge)
    {
        areaMin = areaMin + clipFeather;
        areaMax = areaMax - clipFeather;
    }
    const Vector2 offset = UIToolkitMath::ContainOffset(min, max, areaMin, areaMax);
    return Vector3(offset.x, offset.y, 0.0f);
}

bool UIPanel::KeepInside(ZorvaEngine::Transform* target, ZorvaEngine::Bounds* bounds, bool immediate)
{
    const Vector3 bmin = bounds->get_min();
    const Vector3 bmax = bounds->get_max();
    const Vector3 offset = ComputeKeepInsideOffset(Vector2(bmin.x, bmin.y), Vector2(bmax.x, bmax.y));
    // Written as a negated comparison so that an offset that is not a number also ends here
    // instead of moving the target.
    if (!(offset.get_magnitude() > 0.0f))
        return false;
    if (immediate)
    {
        target->set_localPosition(target->get_localPosition() + offset);
        // The caller's bounds move along with the target, so they stay usable for a further check.
        // The animated path leaves them unchanged.
        bounds->set_center(bounds->get_center() + offset);
        // A spring still running on the target would pull it away from the position just set.
        if (SpringPosition* spring = target->GetComponent<SpringPosition>(); Present(spring))
            spring->set_enabled(false);
    }
    else
        SpringPosition::StartOn(target->get_gameObject(), target->get_localPosition() + offset, 13.0f);
    return true;
}

bool UIPanel::KeepInside(ZorvaEngine::Transform* target, bool immediate)
{
    // These bounds are a local value, so the shift made by an immediate move is dropped on return.
    ZorvaEngine::Bounds bounds = UIToolkitMath::LocalWidgetBounds(GetOwnTransform(), target);
    return KeepInside(target, &bounds, immediate);
}

// ---- Lifecycle ----

void UIPanel::Awake()
{
    ownGameObject = get_gameObject();
    ownTransform = get_transform();
}

void UIPanel::Start()
{
    // The stored layer and the camera belong together: SyncLayer picks a new camera only when the
    // object's layer differs from panelLayer.
    panelLayer = GetOwnGameObject()->get_layer();
    PickClipCamera();
}

void UIPanel::OnEnable()
{
    // OnDisable destroyed this panel's batches, so its widgets need new ones.
    rebuildAll = true;
    GetPanelList()->Append(this);
    GetPanelList()->SortWith(&UIPanel::CompareDrawOrder);
}

void UIPanel::OnDisable()
{
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    // Runs backwards because DestroyBatch removes entry i; a forward walk would skip the entry
    // that moves into its place.
    for (int32_t i = batches->count - 1; i >= 0; --i)
        if (UIDrawBatch* b = (*batches)[i]; Present(b) && b->ownerPanel == this)
            DestroyBatch(b, i);
    GetPanelList()->RemoveFirst(this);
}

// ---- Frame pass ----

void UIPanel::LateUpdate()
{
    // LateUpdate reaches every enabled panel, but only the first one in draw order goes on, so the
    // shared pass runs once per frame.
    GrowableList<UIPanel*>* panels = GetPanelList();
    if (panels->count == 0 || (*panels)[0] != this)
        return;
    FramePass();
}

void UIPanel::FramePass()
{
    GrowableList<UIPanel*>* panels = GetPanelList();
    // All panels finish their widget pass before any batch is touched, because each of them can
    // still raise rebuildAll.
    for (int32_t i = 0; i < panels->count; ++i)
    {
        UIPanel* q = (*panels)[i];
        if (!Present(q))
            continue;
        // Must be set first: RefreshMatrix compares it with matrixTime, and RunWidgetPass compares
        // it with cullTime.
        q->updateTime = UIRealClock::GetTime();
        q->RefreshMatrix();
        q->SyncLayer();
        q->RunWidgetPass();
    }
    if (rebuildAll)
    {
        // RebuildAllBatches only joins neighbours in this list, so the sort decides how many
        // batches come out.
        UIWidget::GetAllWidgets()->SortWith(&UIWidget::CompareForBatching);
        RebuildAllBatches();
    }
    else
        RefillDirtyBatches();
    // Runs after the batches are settled, so that those made in this pass get their clipping and
    // placement in the same frame.
    for (int32_t i = 0; i < panels->count; ++i)
        if (UIPanel* q = (*panels)[i]; Present(q))
            q->SyncBatches();
    rebuildAll = false;
}

void UIPanel::RunWidgetPass()
{
    // With cullDuringScroll the clip test always counts. Without clipping there is nothing to
    // cull, and otherwise visibility is forced until cullTime, which SetClipRect moves ahead while
    // the rectangle keeps changing.
    bool forceVisible;
    if (cullDuringScroll)
        forceVisible = false;
    else if (clipMode == ClipMode::Off)
        forceVisible = true;
    else
        forceVisible = updateTime < cullTime;

    bool changed = false;
    GrowableList<UIWidget*>* widgets = UIWidget::GetAllWidgets();
    const int32_t count = widgets->count;
    // Both limits are needed: the count taken before the loop leaves widgets added meanwhile for
    // later, and the live count keeps the index valid if the list shrinks.
    for (int32_t i = 0; i < count && i < widgets->count; ++i)
    {
        UIWidget* w = (*widgets)[i];
        // A widget attached elsewhere is left at once; a panel-less one attaches first (GetPanel). Widgets are
        // in the list exactly while they are enabled (OnEnable adds, OnDisable removes), so the list entry
        // stands for the enabled test.
        if (w == nullptr || (w->hostPanel != nullptr && w->hostPanel != this) || !Present(w) || w->GetPanel() != this)
            continue;
        if (!w->RefreshGeometry(this, forceVisible))
            continue;
        changed = true;
        // A full rebuild replaces every batch, so marking single ones is pointless from here on.
        if (rebuildAll)
            continue;
        // A widget with a batch dirties just that one. A widget without a batch has no place in
        // the existing grouping, so everything must be regrouped.
        if (Present(w->drawBatch))
            w->drawBatch->needsRefill = true;
        else
            rebuildAll = true;
    }
    // Fires at most once per panel and pass, before the batches are rebuilt or refilled.
    if (changed && onGeometryChanged != nullptr)
        onGeometryChanged->Invoke();
}

void UIPanel::RebuildAllBatches()
{
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    for (int32_t i = batches->count - 1; i >= 0; --i)
        DestroyBatch((*batches)[i], i);
    // Entries of batches destroyed from outside are left by DestroyBatch; none may survive a rebuild.
    batches->MakeEmpty();

    EmptyOutputLists();
    int32_t index = 0;
    UIPanel* currentPanel = nullptr;
    ZorvaEngine::Material* currentMaterial = nullptr;
    UIDrawBatch* currentBatch = nullptr;
    GrowableList<UIWidget*>* widgets = UIWidget::GetAllWidgets();
    // The index advances only at the end of the body, since removing a dead entry brings the next
    // widget to the same position.
    for (int32_t i = 0; i < widgets->count;)
    {
        UIWidget* w = (*widgets)[i];
        if (!Present(w))
        {
            widgets->RemoveAtIndex(i);
            continue;
        }
        // Widgets that are not drawn do not end a run: two widgets of one material with a hidden
        // one of another material between them still share a batch.
        if (w->IsDrawn() && w->HasGeometry())
        {
            UIPanel* p = w->GetPanel();
            ZorvaEngine::Material* m = w->GetMaterial();
            // A change of panel or material starts a new batch, so materials A, A, B, A in one
            // panel make three batches. The last test also splits the run when just one of the two
            // pointers is null, even if op_Equality calls them equal.
            if (p != currentPanel || !ZorvaEngine::Object::op_Equality(m, currentMaterial) ||
                (m == nullptr) != (currentMaterial == nullptr))
            {
                // The finished run is uploaded before currentPanel changes, because SubmitBatch
                // uses that panel's writeNormals, and it empties the lists for the next run.
                if (Present(currentPanel) && Present(currentMaterial) && outPositions->count > 0)
                    currentPanel->SubmitBatch(currentBatch);
                currentBatch = nullptr;
                currentPanel = p;
                currentMaterial = m;
            }
            if (Present(currentPanel) && Present(currentMaterial))
            {
                // The batch is made only when a widget is about to write into it.
                if (currentBatch == nullptr)
                {
                    currentBatch = currentPanel->AcquireBatch(index, currentMaterial);
                    ++index;
                }
                w->drawBatch = currentBatch;
                const bool normals = currentPanel->writeNormals;
                w->AppendGeometry(outPositions, outTexCoords, outColors, normals ? outNormals : nullptr,
                                  normals ? outTangents : nullptr);
            }
        }
        else
            w->drawBatch = nullptr;
        ++i;
    }
    // No later widget follows the last run to trigger its upload, so that is done here.
    if (outPositions->count > 0 && Present(currentPanel))
        currentPanel->SubmitBatch(currentBatch);
}

void UIPanel::RefillDirtyBatches()
{
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    // The members of every dirty batch, gathered in one walk over allWidgets (the order of the list, dead
    // entries dropped), so that a frame with many dirty batches does not walk every widget once per batch.
    // Kept from pass to pass so that their storage is reused (the pass is not reentrant).
    static std::vector<std::pair<UIDrawBatch*, std::vector<UIWidget*>>> dirty;
    // Only the first dirtyCount entries belong to this pass; those behind them are left from
    // earlier passes and may name batches that no longer exist.
    size_t dirtyCount = 0;
    for (int32_t i = 0; i < batches->count; ++i)
        if (UIDrawBatch* b = (*batches)[i]; b != nullptr && b->needsRefill && Present(b))
        {
            if (dirtyCount == dirty.size())
                dirty.emplace_back();
            dirty[dirtyCount].first = b;
            dirty[dirtyCount].second.clear();
            ++dirtyCount;
        }
    if (dirtyCount > 0)
    {
        GrowableList<UIWidget*>* widgets = UIWidget::GetAllWidgets();
        // Remembers where the previous widget's batch was found. Neighbouring widgets often share
        // a batch, so the search below is then skipped.
        size_t last = 0;
        for (int32_t i = 0; i < widgets->count;)
        {
            UIWidget* w = (*widgets)[i];
            if (!Present(w))
            {
                widgets->RemoveAtIndex(i);
                continue;
            }
            ++i;
            UIDrawBatch* b = w->drawBatch;
            if (b == nullptr || !b->needsRefill)
                continue;
            if (dirty[last].first != b)
                for (last = 0; last < dirtyCount && dirty[last].first != b; ++last)
                {
                }
            // The widget's batch is marked but not among those gathered. Going back to 0 keeps
            // dirty[last] a valid entry for the next widget.
            if (last == dirtyCount)
            {
                last = 0;
                continue;
            }
            dirty[last].second.push_back(w);
        }
    }

    // Batches in render order: a dead entry (destroyed outside the toolkit, perhaps while marked for refill)
    // is dropped and the walk goes on; a dirty batch left empty is destroyed.
    size_t next = 0;
    for (int32_t i = 0; i < batches->count;)
    {
        UIDrawBatch* b = (*batches)[i];
        if (!Present(b))
        {
            batches->RemoveAtIndex(i);
            continue;
        }
        if (b->needsRefill)
        {
            // dirty was filled in the order of the batch list, so next only ever moves forward,
            // and entries of batches that have died since are stepped over.
            while (next < dirtyCount && dirty[next].first != b)
                ++next;
            static const std::vector<UIWidget*> kNone;
            const std::vector<UIWidget*>& members = next < dirtyCount ? dirty[next].second : kNone;
            if (!RefillFrom(b, members))
            {
                // DestroyBatch takes entry i out of the list, so i must not advance.
                DestroyBatch(b, i);
                continue;
            }
        }
        ++i;
    }
}

bool UIPanel::RefillFrom(UIDrawBatch* batch, const std::vector<UIWidget*>& members)
{
    // Cleared before the widgets are read, so a mark set from here on leads to another refill.
    batch->needsRefill = false;
    EmptyOutputLists();
    const bool normals = Present(batch->ownerPanel) && batch->ownerPanel->writeNormals;
    for (UIWidget* w : members)
    {
        if (w->drawBatch != batch)
            continue;
        // A widget that is no longer drawn gives up its batch. When its geometry changes again,
        // RunWidgetPass finds no batch and asks for a full rebuild.
        if (w->IsDrawn() && w->HasGeometry())
            w->AppendGeometry(outPositions, outTexCoords, outColors, normals ? outNormals : nullptr,
                              normals ? outTangents : nullptr);
        else
            w->drawBatch = nullptr;
    }
    // Nothing is uploaded for an empty batch; false tells the caller to destroy it.
    if (outPositions->count == 0)
        return false;
    batch->Upload(outPositions, normals ? outNormals : nullptr, normals ? outTangents : nullptr, outTexCoords,
                  outColors);
    EmptyOutputLists();
    return true;
}

// Refills a single batch on its own by walking the whole widget list, dropping dead entries on the
// way. It returns false for a missing or empty batch and leaves destroying the latter to the
// caller.
bool UIPanel::RefillBatch(UIDrawBatch* batch)
{
    if (!Present(batch))
        return false;
    batch->needsRefill = false;
    EmptyOutputLists();
    const bool normals = Present(batch->ownerPanel) && batch->ownerPanel->writeNormals;
    GrowableList<UIWidget*>* widgets = UIWidget::GetAllWidgets();
    for (int32_t i = 0; i < widgets->count;)
    {
        UIWidget* w = (*widgets)[i];
        if (!Present(w))
        {
            widgets->RemoveAtIndex(i);
            continue;
        }
        if (w->drawBatch == batch)
        {
            if (w->IsDrawn() && w->HasGeometry())
                w->AppendGeometry(outPositions, outTexCoords, outColors, normals ? outNormals : nullptr,
                                  normals ? outTangents : nullptr);
            else
                w->drawBatch = nullptr;
        }
        ++i;
    }
    if (outPositions->count == 0)
        return false;
    batch->Upload(outPositions, normals ? outNormals : nullptr, normals ? outTangents : nullptr, outTexCoords,
                  outColors);
    EmptyOutputLists();
    return true;
}

UIDrawBatch* UIPanel::AcquireBatch(int32_t index, ZorvaEngine::Material* material)
{
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    if (index < batches->count)
    {
        UIDrawBatch* b = (*batches)[index];
        if (Present(b) && b->ownerPanel == this && ZorvaEngine::Object::op_Equality(b->baseMaterial, material) &&
            ZorvaEngine::Object::op_Equality(b->GetMainTexture(), material->get_mainTexture()))
            return b;
        for (int32_t i = batches->count - 1; i >= index; --i)
            DestroyBatch((*batches)[i], i);
    }
    const std::string name =
        std::string(BatchObjectNamePrefix) + scripthost::StringToUtf8(material->get_name()) + ClosingMarkText;
    ZorvaEngine::GameObject* owner = ZorvaEngine::GameObject::Create(scripthost::NewStringFromUtf8(name));
    // The object survives scene changes, so the toolkit has to remove it itself, through
    // DestroyBatch.
    ZorvaEngine::Object::DontDestroyOnLoad(owner);
    owner->set_layer(GetOwnGameObject()->get_layer());
    UIDrawBatch* batch = owner->AddComponent<UIDrawBatch>();
    batch->SetBaseMaterial(material);
    // Taken before Append, so the offset equals the batch's own index in the list: the third batch
    // gets 2.
    batch->SetQueueOffset(batches->count);
    batch->ownerPanel = this;
    batches->Append(batch);
    return batch;
}

void UIPanel::SubmitBatch(UIDrawBatch* batch)
{
    if (Present(batch))
        batch->Upload(outPositions, writeNormals ? outNormals : nullptr, writeNormals ? outTangents : nullptr,
                      outTexCoords, outColors);
    // Emptied even when the batch is gone; otherwise its geometry would end up in the next batch.
    EmptyOutputLists();
}

void UIPanel::DestroyBatch(UIDrawBatch* batch, int32_t index)
{
    // A dead batch keeps its list entry here, so callers remove such entries themselves.
    if (!Present(batch))
        return;
    // The index must be the batch's current position in the list; it is not checked against the
    // batch.
    UIDrawBatch::GetAllBatches()->RemoveAtIndex(index);
    UIToolkitTools::DestroyNow(batch->get_gameObject());
}

void UIPanel::SyncBatches()
{
    Vector4 range(0.0f, 0.0f, 0.0f, 0.0f);
    // Batches expect half sizes while clipRect holds full ones: (0, 0, 400, 300) becomes (0, 0,
    // 200, 150). Sizes left at 0 are replaced by half the screen below.
    if (clipMode != ClipMode::Off)
        range = Vector4(clipRect.x, clipRect.y, clipRect.z * 0.5f, clipRect.w * 0.5f);
    if (range.z == 0.0f)
        range.z = static_cast<float>(ZorvaEngine::Screen::get_width()) * 0.5f;
    if (range.w == 0.0f)
        range.w = static_cast<float>(ZorvaEngine::Screen::get_height()) * 0.5f;
    const int32_t platform = ZorvaEngine::Application::get_platform();
    if (platform == 2 || platform == 5 || platform == 7)
    {
        range.x -= 0.5f;
        range.y += 0.5f;
    }
    ZorvaEngine::Transform* own = GetOwnTransform();
    bool placed = false;
    Vector3 position, scale;
    ZorvaEngine::Quaternion rotation;
    GrowableList<UIDrawBatch*>* batches = UIDrawBatch::GetAllBatches();
    for (int32_t i = 0; i < batches->count;)
    {
        UIDrawBatch* b = (*batches)[i];
        if (!Present(b))
        {
            batches->RemoveAtIndex(i);
            continue;
        }
        if (b->ownerPanel == this)
        {
            b->SetClipMode(clipMode);
            b->clipRect = range;
            b->clipFeather = clipFeather;
            // The panel's placement is read once, at its first batch, and reused for the others; a
            // panel without batches never reads it.
            if (!placed)
            {
                position = own->get_position();
                rotation = own->get_rotation();
                scale = own->get_lossyScale();
                placed = true;
            }
            ZorvaEngine::Transform* t = b->GetCachedTransform();
            t->set_position(position);
            t->set_rotation(rotation);
            // The batch object has no parent, so the panel's world scale can be written as its
            // local scale.
            t->set_localScale(scale);
        }
        ++i;
    }
}

void UIPanel::ForceUpdateNow()
{
    // The pass covers all panels, not only this one, and works on the shared output lists, so this
    // must not be called from inside a running pass.
    rebuildAll = true;
    GrowableList<UIPanel*>* panels = GetPanelList();
    if (panels->count > 0 && Present((*panels)[0]))
        (*panels)[0]->FramePass();
}

void UIPanel::DeclareScriptMembers(scripthost::ClassBuilder<UIPanel>& c)
{
    using P = UIPanel;
    // Fields registered without this flag, such as panelAlpha and drawOrder, take the builder's
    // default access.
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&P::onGeometryChanged>("onGeometryChanged", kPrivate)
        .Field<&P::ownGameObject>("ownGameObject", kPrivate)
        .Field<&P::ownTransform>("ownTransform", kPrivate)
        .Field<&P::clipCamera>("clipCamera", kPrivate)
        .Field<&P::childPanels>("childPanels", kPrivate)
        .Field<&P::writeNormals>("writeNormals")
        .Field<&P::staticContent>("staticContent")
        .Field<&P::cullDuringScroll>("cullDuringScroll")
        .Field<&P::panelFromWorld>("panelFromWorld", kPrivate)
        .Field<&P::panelAlpha>("panelAlpha")
        .Field<&P::clipMode>("clipMode")
        .Field<&P::clipRect>("clipRect")
        .Field<&P::clipFeather>("clipFeather")
        .Field<&P::drawOrder>("drawOrder")
        .Field<&P::panelLayer>("panelLayer", kPrivate)
        .Field<&P::cullTime>("cullTime", kPrivate)
        .Field<&P::updateTime>("updateTime", kPrivate)
        .Field<&P::matrixTime>("matrixTime", kPrivate)
        .Field<&P::clipMin>("clipMin", kPrivate)
        .Field<&P::clipMax>("clipMax", kPrivate)
        .Field<&P::panelList>("panelList", kPrivate)
        .Field<&P::rebuildAll>("rebuildAll", kPrivate)
        .Field<&P::outPositions>("outPositions", kPrivate)
        .Field<&P::outNormals>("outNormals", kPrivate)
        .Field<&P::outTangents>("outTangents", kPrivate)
        .Field<&P::outTexCoords>("outTexCoords", kPrivate)
        .Field<&P::outColors>("outColors", kPrivate)
        .Method<&P::Awake>("Awake")
        .Method<&P::Start>("Start")
        .Method<&P::OnEnable>("OnEnable")
        .Method<&P::OnDisable>("OnDisable")
        .Method<&P::LateUpdate>("LateUpdate")
        .Method<&P::SetAlpha>("SetAlpha")
        .Method<&P::SetDrawOrder>("SetDrawOrder")
        .Method<&P::SetClipRect>("SetClipRect")
        .Method<&P::SetClipFeather>("SetClipFeather");
}
} // namespace Toolkit

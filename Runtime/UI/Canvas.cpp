/*
 * Draws UI canvases from three player loop hooks: the frame start fits overlay roots to the
 * screen, the update submits camera canvases as mesh renderers, and the render hook draws overlay
 * canvases directly. Each hook visits the root list only; nested canvases are reached while their
 * parent walks its submeshes and meets a placeholder. PrepareForRender stands before both draw
 * paths and brings entries and then meshes up to date, as the two dirty flags demand. The order
 * key has two meanings: world z for a root, the placeholder number for a child. A canvas sits
 * either in the root list or in one parent's child list, and UpdateParentCanvas moves it between
 * them.
 */
#include "Runtime/UI/Canvas.h"

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Core/Modules/ModuleHookTable.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CustomPropertyBlock.h"
#include "Runtime/Graphics/Lumaquill/RuntimeShader.h"
#include "Runtime/Graphics/Lumaquill/ShaderPass.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Graphics/Shaders/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/PropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Input/ScreenManager.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/UIRenderer.h"

#include <algorithm>
#include <cmath>

namespace UI
{
ZORVA_DEFINE_OBJECT_TRANSFERS(Canvas)

namespace
{
// Compare functions of the device numbering: less-or-equal for canvases drawn with the scene, always for the
// overlay.
constexpr float kZTestLessEqual = 4.0f;
constexpr float kZTestAlways = 8.0f;
// The depth range lies evenly around zero, so overlay content on both sides of the z = 0 plane is
// kept; beyond 1000 units either way it is clipped.
constexpr float kOverlayNear = -1000.0f;
constexpr float kOverlayFar = 1000.0f;

// Holds plain pointers and owns no canvas: a canvas takes itself out in RemoveFromManagers or when
// it gains a parent.
core::vector<Canvas*>* g_RootCanvases = nullptr;

void OnCanvasTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

// The value is global and stays until the next call, so each drawing hook sets its own mode before
// it visits any canvas.
void SetGUIZTestMode(float mode)
{
    static const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make("zorva_GUIZTestMode");
    if (Lumaquill::PropertySheet* sheet = Lumaquill::GetGlobalPropertySheet())
        sheet->SetFloat(name, mode);
}

// Null when the component has no game object; callers have to test for it.
Transform* TransformOf(const Component& component)
{
    GameObject* owner = component.GetGameObjectPtr();
    return owner != nullptr ? owner->GetTransformPtr() : nullptr;
}

// Before the first canvas with a smaller order key, else at the end.
void InsertByOrderKey(core::vector<Canvas*>& list, Canvas* canvas)
{
    // The list runs from large to small keys, and equal keys keep their order of arrival: key 2
    // put into 5, 2, 1 lands between the old 2 and the 1.
    auto at = std::find_if(list.begin(), list.end(),
                           [canvas](const Canvas* other) { return other->GetOrderKey() < canvas->GetOrderKey(); });
    list.insert(at, canvas);
}

void SortRootCanvases()
{
    // The sort is stable, so overlay canvases at the same z keep their relative draw order from
    // one sort to the next.
    if (g_RootCanvases != nullptr)
        std::stable_sort(g_RootCanvases->begin(), g_RootCanvases->end(),
                         [](const Canvas* a, const Canvas* b) { return a->GetOrderKey() > b->GetOrderKey(); });
}

bool RemoveFrom(core::vector<Canvas*>& list, Canvas* canvas)
{
    auto at = std::find(list.begin(), list.end(), canvas);
    if (at == list.end())
        return false;
    list.erase(at);
    return true;
}

void ScreenSize(float& width, float& height)
{
    // Without a screen manager both sizes are 0.
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen != nullptr ? static_cast<float>(screen->GetWidth()) : 0.0f;
    height = screen != nullptr ? static_cast<float>(screen->GetHeight()) : 0.0f;
}

// The child canvases in ascending order key, skipping those that got no placeholder in the last rebuild, so
// that placeholder k meets the child with order key k.
class ChildCursor
{
  public:
    explicit ChildCursor(const core::vector<Canvas*>& children) : m_Children(children)
    {
        // Relies on the ascending sort at the end of RebuildEntries, which gathers the children
        // with key -1 at the front: with keys -1, 0, 1 the first Take returns the child with key
        // 0.
        while (m_Next < m_Children.size() && m_Children[m_Next]->GetOrderKey() < 0.0f)
            ++m_Next;
    }
    // Returns null once the children are used up, so callers check the result for each
    // placeholder.
    Canvas* Take() { return m_Next < m_Children.size() ? m_Children[m_Next++] : nullptr; }

  private:
    // A reference, not a copy: the child list must outlive the cursor and keep its order while the
    // cursor is in use.
    const core::vector<Canvas*>& m_Children;
    size_t m_Next = 0;
};
} // namespace

core::vector<Canvas*>* GetRootCanvasList()
{
    return g_RootCanvases;
}

void CanvasFrameStart()
{
    if (g_RootCanvases == nullptr)
        return;
    // The hooks walk a copy, because work on a canvas can send transform messages that insert
    // into, erase from or sort the root list, which would invalidate the iterators.
    const core::vector<Canvas*> roots = *g_RootCanvases;
    for (Canvas* canvas : roots)
        canvas->DriveScreenRect();
}

void CanvasUpdate()
{
    if (g_RootCanvases == nullptr)
        return;
    SetGUIZTestMode(kZTestLessEqual);
    const core::vector<Canvas*> roots = *g_RootCanvases;
    // The mode is tested on roots only. A nested canvas is drawn the way its root is, whatever its
    // own m_RenderMode says.
    for (Canvas* canvas : roots)
        if (canvas->m_RenderMode == Canvas::kRenderModeCamera)
            canvas->SubmitToCameras(nullptr);
}

void CanvasRender()
{
    if (g_RootCanvases == nullptr)
        return;
    SetGUIZTestMode(kZTestAlways);
    const core::vector<Canvas*> roots = *g_RootCanvases;
    for (Canvas* canvas : roots)
        if (canvas->m_RenderMode == Canvas::kRenderModeOverlay)
            canvas->DrawOverlay();
}

Canvas::Canvas(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Canvas::~Canvas()
{
    // A transform message can enter a canvas into a list through UpdateParentCanvas without
    // AddToManagers having run, so list membership is tested as well; otherwise the list would
    // keep a pointer to the destroyed canvas.
    if (IsAddedToManager() || m_InRootList || m_ParentCanvas != nullptr)
        RemoveFromManagers();
    ResetEntries();
    // The children outlive this canvas here, and alpha and root lookups follow m_ParentCanvas, so
    // the back pointers must not go on naming it.
    for (Canvas* child : m_ChildCanvases)
        if (child->m_ParentCanvas == this)
            child->m_ParentCanvas = nullptr;
}

void Canvas::InitializeClass()
{
    if (g_RootCanvases == nullptr)
        g_RootCanvases = new core::vector<Canvas*>();
    RegisterMessageHandler(kClassID, kTransformChanged, &OnCanvasTransformChanged);
    ModuleHookTable& hooks = GetModuleHookTable();
    FillSeamIfEmpty(hooks.canvasFrameStart, &CanvasFrameStart, "ModuleHookTable.canvasFrameStart");
    FillSeamIfEmpty(hooks.canvasUpdate, &CanvasUpdate, "ModuleHookTable.canvasUpdate");
    FillSeamIfEmpty(hooks.canvasRender, &CanvasRender, "ModuleHookTable.canvasRender");
}

void Canvas::CleanupClass()
{
    // Each hook is cleared only if it still holds this module's function; one set to something
    // else is left alone.
    ModuleHookTable& hooks = GetModuleHookTable();
    if (hooks.canvasFrameStart == &CanvasFrameStart)
        hooks.canvasFrameStart = nullptr;
    if (hooks.canvasUpdate == &CanvasUpdate)
        hooks.canvasUpdate = nullptr;
    if (hooks.canvasRender == &CanvasRender)
        hooks.canvasRender = nullptr;
    // Frees the list but not the canvases in it. Those may still have m_InRootList set, which is
    // why the list pointer is tested next to that flag elsewhere.
    delete g_RootCanvases;
    g_RootCanvases = nullptr;
}

void Canvas::Reset()
{
    Behaviour::Reset();
    m_RenderMode = kRenderModeCamera;
    m_Camera = CanvasCameraRef();
    m_Alpha = 1.0f;
    m_Normals = false;
    m_PositionUVs = false;
    m_PixelPerfect = true;
}

void Canvas::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Loading may have changed any stored field, so both the entries and the meshes are built
    // anew.
    SetDirty();
    // UpdateParentCanvas sorts only for overlay canvases, so one that becomes an overlay through
    // loading needs the list sorted here.
    SortRootCanvases();
}

void Canvas::AddToManagers()
{
    // UpdateParentCanvas moves a canvas only when its parent differs from the remembered one. A
    // canvas that has no parent and finds none would never be listed, so it enters the root list
    // first and is moved from there if a parent turns up.
    if (g_RootCanvases != nullptr && !m_InRootList && m_ParentCanvas == nullptr)
    {
        InsertByOrderKey(*g_RootCanvases, this);
        m_InRootList = true;
    }
    // The order matters: DriveScreenRect acts only on canvases without a parent, so the parent
    // must be known, and it may change the transform's scale, so the matrix is cached after it.
    UpdateParentCanvas();
    DriveScreenRect();
    CacheWorldToLocal();
    SetDirty();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetDirty();
}

void Canvas::RemoveFromManagers()
{
    // A canvas with a parent is in that parent's child list and not in the root list, so one
    // removal is enough. The parent is marked dirty because its entries still hold a placeholder
    // for this canvas.
    if (m_ParentCanvas != nullptr)
    {
        RemoveFrom(m_ParentCanvas->m_ChildCanvases, this);
        m_ParentCanvas->SetDirty();
    }
    else if (m_InRootList && g_RootCanvases != nullptr)
    {
        RemoveFrom(*g_RootCanvases, this);
    }
    m_InRootList = false;
    m_ParentCanvas = nullptr;
    m_MeshCache.Release();
    ResetEntries();
}

void Canvas::ResetEntries()
{
    // Slots are null for placeholders and for renderers that have left. A registration that
    // meanwhile names another canvas is not touched, or that canvas would lose its renderer.
    for (size_t i = 0; i < m_Registrations.size(); ++i)
        if (CanvasRegistration* registration = m_Registrations[i])
            if (registration->canvas == this)
                *registration = CanvasRegistration();
    m_Registrations.clear();
    m_Entries.clear();
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Clamps to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
    m_Alpha = std::min(1.0f, std::max(0.0f, m_Alpha));
    if (std::isnan(m_Alpha))
        m_Alpha = 0.0f;
    m_ScaleFactor = std::max(kMinScaleFactor, m_ScaleFactor);
    if (Transform* transform = TransformOf(*this))
    {
        MessageData data;
        transform->BroadcastMessageDown(kRectTransformDimensionsChange, data);
    }
}

void Canvas::SetScaleFactor(float factor)
{
    // The factor stays at 0.001 or above because DriveScreenRect divides the screen size by it; 0,
    // negative values and NaN all give 0.001.
    m_ScaleFactor = std::isnan(factor) ? kMinScaleFactor : std::max(kMinScaleFactor, factor);
}

void Canvas::OnTransformChanged(int changeMask)
{
    // The search for a parent canvas is needed only after a hierarchy change, while the cached
    // matrix is renewed for each change reported.
    if (changeMask & kHierarchyChanged)
        UpdateParentCanvas();
    CacheWorldToLocal();
}

// Finds the nearest canvas above this one, moves the canvas to the matching list and, for a root,
// takes the world z as its order key.
void Canvas::UpdateParentCanvas()
{
    Canvas* parent = nullptr;
    Transform* transform = TransformOf(*this);
    // The search starts at the parent transform's object, so this object's own canvas is not the
    // first match.
    if (transform != nullptr && transform->GetParent() != nullptr)
        if (GameObject* above = transform->GetParent()->GetGameObjectPtr())
            parent = static_cast<Canvas*>(FindComponentDerivedFromInParents(*above, kClassID));
    if (parent == this)
        parent = nullptr;
    if (parent != m_ParentCanvas)
    {
        if (m_ParentCanvas != nullptr)
        {
            RemoveFrom(m_ParentCanvas->m_ChildCanvases, this);
            m_ParentCanvas->SetDirty();
        }
        else if (m_InRootList && g_RootCanvases != nullptr)
        {
            RemoveFrom(*g_RootCanvases, this);
            m_InRootList = false;
        }
        if (parent != nullptr)
        {
            parent->m_ChildCanvases.push_back(this);
        }
        else if (g_RootCanvases != nullptr)
        {
            InsertByOrderKey(*g_RootCanvases, this);
            m_InRootList = true;
        }
        m_ParentCanvas = parent;
    }
    // Even with the same parent the canvas may have a new place among its siblings, so the parent
    // has to rebuild its entries. The return keeps the order key as the placeholder number instead
    // of overwriting it with z.
    if (m_ParentCanvas != nullptr)
    {
        m_ParentCanvas->SetDirty();
        return;
    }
    const float z = transform != nullptr ? transform->GetPosition().z : 0.0f;
    // Tiny movements do not cause a sort: from z 2 to 2.00005 the key stays, to 2.001 it is
    // replaced. The comparison is with the stored key, so small steps add up until they pass the
    // tolerance.
    if (std::fabs(z - m_OrderKey) > kOrderKeyTolerance)
    {
        m_OrderKey = z;
        if (m_RenderMode == kRenderModeOverlay)
            SortRootCanvases();
    }
}

float Canvas::GetEffectiveAlpha() const
{
    // Multiplies up the parent chain: 0.5 inside a parent of 0.5 gives 0.25, and a parent at 0
    // hides everything nested in it.
    return m_Alpha * (m_ParentCanvas != nullptr ? m_ParentCanvas->GetEffectiveAlpha() : 1.0f);
}

Canvas* Canvas::FindRootCanvas()
{
    Canvas* root = this;
    while (root->m_ParentCanvas != nullptr)
        root = root->m_ParentCanvas;
    return root;
}

// Brings entries and meshes up to date and tells whether there is anything to draw.
bool Canvas::PrepareForRender()
{
    const float alpha = GetEffectiveAlpha();
    // Written as a negated test so that NaN ends here too. The dirty flags stay set, so the
    // skipped work is done once the canvas becomes visible.
    if (!(alpha > 0.0f))
        return false;
    // Must come before the mesh check below, because a rebuild of the entries marks the geometry
    // dirty.
    if (m_StructureDirty)
        RebuildEntries();
    // The vertex layout options of the root hold for the whole tree. Meshes built with other
    // settings no longer fit, so a difference forces a rebuild.
    const Canvas* root = FindRootCanvas();
    if (root->m_Normals != m_Normals || root->m_PositionUVs != m_PositionUVs)
    {
        m_Normals = root->m_Normals;
        m_PositionUVs = root->m_PositionUVs;
        m_GeometryDirty = true;
    }
    // Alpha is passed into the mesh build, so a new effective alpha, even one caused by a parent,
    // needs new meshes. So do meshes that were destroyed from outside.
    if (m_GeometryDirty || !m_MeshCache.HasBeenBuilt() || alpha != m_MeshCache.GetAlpha() ||
        !m_MeshCache.AreMeshesAlive())
    {
        CanvasBatcher::BuildBatchedMesh(m_Entries.data(), static_cast<int>(m_Entries.size()), alpha, m_Normals,
                                        m_PositionUVs, m_MeshCache);
        m_GeometryDirty = false;
    }
    return m_MeshCache.GetSubmeshCount() > 0;
}

int Canvas::AppendEntry(CanvasRegistration* registration)
{
    // Entries and registrations run in parallel: one index addresses both, so they must grow and
    // be cleared together. Growth can move the entries, so a reference from GetEntry must not be
    // held across this call.
    m_Entries.push_back(CanvasEntry());
    m_Registrations.push_back(registration);
    return static_cast<int>(m_Entries.size()) - 1;
}

void Canvas::ForgetRegistration(int index)
{
    // The slot is emptied, not erased, so that the indices held for the other entries stay valid
    // until the rebuild.
    if (index >= 0 && static_cast<size_t>(index) < m_Registrations.size())
        m_Registrations[static_cast<size_t>(index)] = nullptr;
    // The entry's vertices belong to the renderer that leaves: nothing may read them before the rebuild.
    if (index >= 0 && static_cast<size_t>(index) < m_Entries.size())
    {
        m_Entries[static_cast<size_t>(index)].vertices = nullptr;
        m_Entries[static_cast<size_t>(index)].vertexCount = 0;
    }
    SetDirty();
}

// Walks all renderers below the game object, enters them in draw order and brackets the content of
// each mask between an opening and a closing entry. Child canvases are numbered in the order in
// which their placeholders appear.
void Canvas::RebuildEntries()
{
    GameObject* owner = GetGameObjectPtr();
    core::vector<Component*> renderers;
    if (owner != nullptr)
        CollectComponentsInHierarchy(*owner, UIRenderer::kClassID, renderers);
    ResetEntries();
    // -1 means no placeholder yet; children still at -1 after the walk are passed over when
    // drawing.
    for (Canvas* child : m_ChildCanvases)
        child->m_OrderKey = -1.0f;

    // A stack of the masks still open, the innermost last.
    core::vector<UIRenderer*> masks;
    int placeholders = 0;
    for (Component* component : renderers)
    {
        UIRenderer* renderer = static_cast<UIRenderer*>(component);
        if (renderer->IsMask())
            masks.push_back(renderer);
        Transform* transform = TransformOf(*renderer);
        // Before a plain renderer is entered, masks on top of the stack that it does not lie under
        // are closed. With mask M, its child A and a later plain sibling B, the entries are M
        // opening, A, M closing, B. A mask that has just been pushed stops the loop at itself.
        while (!masks.empty() && masks.back() != renderer)
        {
            Transform* maskTransform = TransformOf(*masks.back());
            if (transform != nullptr && maskTransform != nullptr && transform->IsChildOf(maskTransform))
                break;
            UIRenderer* closing = masks.back();
            masks.pop_back();
            closing->AttachToCanvas(*this, kEntryMaskClosing);
        }
        Canvas* nearest = renderer->AttachToCanvas(*this, renderer->IsMask() ? kEntryMaskOpening : kEntryPlain);
        // Only a direct child canvas gets a placeholder, and only once: its first renderer finds
        // the key at -1 and sets it to 0 or higher, so its later renderers fail the test. Canvases
        // nested deeper are left to their own parent.
        if (nearest != nullptr && nearest != this && nearest->m_ParentCanvas == this && nearest->m_OrderKey < 0.0f)
        {
            // A placeholder has no renderer behind it, hence the null registration.
            const int index = AppendEntry(nullptr);
            AddNestedCanvasEntry(*nearest, m_Entries[static_cast<size_t>(index)]);
            nearest->m_OrderKey = static_cast<float>(placeholders++);
        }
    }
    // Masks that reach to the end of the walk are closed here, innermost first, so that no opening
    // entry is left without its closing one.
    while (!masks.empty())
    {
        UIRenderer* closing = masks.back();
        masks.pop_back();
        closing->AttachToCanvas(*this, kEntryMaskClosing);
    }
    // Keys 1, -1, 0 become -1, 0, 1, the order that ChildCursor expects.
    std::stable_sort(m_ChildCanvases.begin(), m_ChildCanvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->m_OrderKey < b->m_OrderKey; });
    // Cleared after the walk, so that a SetDirty raised during it does not cause a second rebuild.
    // The meshes still describe the old entries, so the geometry is marked instead.
    m_StructureDirty = false;
    m_GeometryDirty = true;
}

void Canvas::AddNestedCanvasEntry(Canvas& nested, CanvasEntry& entry)
{
    entry = CanvasEntry();
    Transform* transform = TransformOf(nested);
    // Takes the nested canvas's local coordinates through world space into this canvas's space.
    entry.matrix = transform != nullptr ? m_WorldToLocal * transform->GetLocalToWorldMatrix() : m_WorldToLocal;
    entry.boxMin = Vector3f(0.0f, 0.0f, 0.0f);
    entry.boxMax = Vector3f(0.0f, 0.0f, 0.0f);
    // Without a RectTransform the nested canvas is a point at its Transform's position (a zero-size box).
    if (GameObject* owner = nested.GetGameObjectPtr())
        if (auto* rect = static_cast<RectTransform*>(owner->FindComponentOfExactClass(RectTransform::kClassID)))
        {
            // A negative size turns the corners round, so they are sorted below: position 10 with
            // size -4 gives the box 6 to 10.
            const float x0 = rect->m_Position.x, x1 = rect->m_Position.x + rect->m_SizeDelta.x;
            const float y0 = rect->m_Position.y, y1 = rect->m_Position.y + rect->m_SizeDelta.y;
            entry.boxMin = Vector3f(std::min(x0, x1), std::min(y0, y1), 0.0f);
            entry.boxMax = Vector3f(std::max(x0, x1), std::max(y0, y1), 0.0f);
        }
    // Needs the matrix and the box, so it runs after both are set.
    UpdateEntryRect(entry);
    entry.placeholder = true;
}

// Makes the rectangle of a root overlay canvas cover the screen. The size is in canvas units and
// the scale brings it back to pixels: 1920 x 1080 with factor 2 gives size 960 x 540, scale 2 and
// a centre at 960, 540.
void Canvas::DriveScreenRect()
{
    if (m_RenderMode == kRenderModeOverlay && m_ParentCanvas == nullptr)
    {
        GameObject* owner = GetGameObjectPtr();
        auto* rect = owner != nullptr
                         ? static_cast<RectTransform*>(owner->FindComponentOfExactClass(RectTransform::kClassID))
                         : nullptr;
        if (rect != nullptr)
        {
            float width = 0.0f, height = 0.0f;
            ScreenSize(width, height);
            const float s = m_ScaleFactor;
            // This runs each frame, so a field is written, and its change announced, only when the
            // value differs.
            auto drive = [rect](Vector2f& field, const Vector2f& value)
            {
                if (field.x == value.x && field.y == value.y)
                    return;
                field = value;
                rect->UpdateAndNotify();
            };
            drive(rect->m_AnchorMin, Vector2f(0.0f, 0.0f));
            drive(rect->m_AnchorMax, Vector2f(0.0f, 0.0f));
            drive(rect->m_Pivot, Vector2f(0.5f, 0.5f));
            drive(rect->m_SizeDelta, Vector2f(width / s, height / s));
            drive(rect->m_Position, Vector2f(width * 0.5f, height * 0.5f));
            if (Transform* transform = TransformOf(*this))
            {
                const Vector3f scale(s, s, s);
                const Vector3f& current = transform->GetLocalScale();
                // The same test for the scale, so an unchanged canvas does not touch its transform
                // each frame.
                if (current.x != scale.x || current.y != scale.y || current.z != scale.z)
                    transform->SetLocalScale(scale);
            }
        }
    }
    for (Canvas* child : m_ChildCanvases)
        child->DriveScreenRect();
}

void Canvas::CacheWorldToLocal()
{
    Transform* transform = TransformOf(*this);
    // Without a transform, world and canvas space are treated as the same.
    m_WorldToLocal = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

void Canvas::SubmitToCameras(Camera* camera)
{
    if (!PrepareForRender())
        return;
    ChildCursor children(m_ChildCanvases);
    for (int i = 0; i < m_MeshCache.GetSubmeshCount(); ++i)
    {
        if (m_MeshCache.GetSubmesh(i).placeholder)
        {
            // Take moves on before the child decides whether it draws, so an invisible child still
            // uses up its placeholder and the next one meets the right canvas.
            if (Canvas* child = children.Take())
                child->SubmitToCameras(camera);
            continue;
        }
        SubmitSubmesh(i, camera);
    }
}

void Canvas::SubmitSubmesh(int submesh, Camera* camera)
{
    const CanvasMeshCache::Submesh& record = m_MeshCache.GetSubmesh(submesh);
    // The stored ID may name nothing or an object of another class; the cast then gives null and
    // the submesh is skipped.
    Material* material = dynamic_cast<Material*>(ResolveInstanceID(record.material));
    Mesh* mesh = m_MeshCache.GetMeshOf(submesh);
    Transform* transform = TransformOf(*this);
    GameObject* owner = GetGameObjectPtr();
    if (material == nullptr || mesh == nullptr || transform == nullptr || owner == nullptr)
        return;
    MeshIntermediateRenderer* renderer =
        AddMeshIntermediateRenderer(transform->GetLocalToWorldMatrix(), mesh, material, owner->GetLayer(), false, false,
                                    static_cast<int>(record.meshSubmesh), camera);
    if (renderer == nullptr)
        return;
    if (record.properties != nullptr)
        renderer->SetPropertyBlock(record.properties);
    // The submesh index goes into the upper 16 bits, so keys rise in draw order: submesh 3 gets
    // 196608.
    renderer->SetSortKey(static_cast<uint32_t>(submesh) << 16);
}

void Canvas::DrawOverlay()
{
    // PrepareForRender is called first, so entries and meshes are brought up to date even when
    // there is no device to draw with.
    if (!PrepareForRender() || !IsGfxDeviceCreated())
        return;
    ChildCursor children(m_ChildCanvases);
    for (int i = 0; i < m_MeshCache.GetSubmeshCount(); ++i)
    {
        if (m_MeshCache.GetSubmesh(i).placeholder)
        {
            if (Canvas* child = children.Take())
                child->DrawOverlay();
            continue;
        }
        // Set again for each submesh, because a nested canvas drawn in between leaves its own
        // matrices on the device.
        SetOverlayMatrices();
        DrawOverlaySubmesh(i);
    }
}

void Canvas::SetOverlayMatrices()
{
    float width = 0.0f, height = 0.0f;
    ScreenSize(width, height);
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, width, 0.0f, height, kOverlayNear, kOverlayFar);
    Transform* transform = TransformOf(*this);
    // The canvas's local-to-world matrix is folded into the projection, so view and world are set
    // to identity below; world units count as screen pixels with the origin at a corner.
    m_OverlayProjection = transform != nullptr ? ortho * transform->GetLocalToWorldMatrix() : ortho;
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_OverlayProjection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
}

void Canvas::DrawOverlaySubmesh(int submesh)
{
    const CanvasMeshCache::Submesh& record = m_MeshCache.GetSubmesh(submesh);
    Material* material = dynamic_cast<Material*>(ResolveInstanceID(record.material));
    Mesh* mesh = m_MeshCache.GetMeshOf(submesh);
    if (material == nullptr || mesh == nullptr)
        return;
    Shader* shader = material->GetShader();
    Lumaquill::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    const int active = runtime->GetActiveSubShaderIndex();
    // An index outside the range means there is no subshader to draw with.
    if (active < 0 || active >= runtime->GetSubShaderCount())
        return;
    const Lumaquill::SubShader& subShader = runtime->GetSubShader(active);
    GfxDevice& device = GetGfxDevice();
    for (int pass = 0; pass < subShader.GetPassCount(); ++pass)
    {
        // Overlay drawing does no lighting, so passes meant for other light modes are left out.
        if (subShader.GetPass(pass).GetLightMode() != Lumaquill::kLightModeAlways)
            continue;
        const VertexChannelMap* channels = material->SetPass(pass, active);
        if (channels == nullptr)
            continue;
        // The block's values go to the device after SetPass has bound the pass and before the draw
        // that uses them.
        if (record.properties != nullptr)
            record.properties->ApplyToDevice(device);
        DrawSubMesh(*channels, *mesh, static_cast<int>(record.meshSubmesh));
    }
}
} // namespace UI

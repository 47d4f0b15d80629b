/*
 * Holds the data of one drawable element and mirrors it into the entries a canvas keeps for it.
 * Each setter stores the new value first and then calls RefreshEntries, which copies the named
 * parts into whichever of the two registrations is entered. The canvas starts the link through
 * AttachToCanvas, and DetachAll ends it. Changes that affect which entries exist mark the canvas
 * for collecting again, while changes of content mark only its geometry.
 */
#include "Runtime/UI/UIRenderer.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/UI/Canvas.h"

#include <cstring>

namespace UI
{
ZORVA_DEFINE_OBJECT_TRANSFERS(UIRenderer)

namespace
{
// Awake mode bit of an object loaded from a file: the canvas collects it when the scene's canvases wake.
constexpr int kAwakeLoadedFromFile = 1;
constexpr size_t kVertexAlignment = 16;

// The handler is registered under UIRenderer's class ID, which the cast relies on; the message
// value carries the change mask.
void OnUIRendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<UIRenderer*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

const Lumaquill::FastPropertyName& StencilOpName()
{
    // Made once, at the first call, and shared afterwards.
    static const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make("_StencilOp");
    return name;
}
const Lumaquill::FastPropertyName& ColorMaskName()
{
    static const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make("_ColorMask");
    return name;
}
const Lumaquill::FastPropertyName& StencilName()
{
    static const Lumaquill::FastPropertyName name = Lumaquill::FastPropertyName::Make("_Stencil");
    return name;
}
} // namespace

UIRenderer::UIRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

// Detaching comes first: with both registrations empty, the setters that Clear calls free the
// vertices and mask copies without writing into a canvas entry.
UIRenderer::~UIRenderer()
{
    DetachAll();
    Clear();
}

void UIRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnUIRendererTransformChanged);
}

Canvas* UIRenderer::FindNearestCanvas() const
{
    GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<Canvas*>(FindComponentDerivedFromInParents(*owner, Canvas::kClassID))
                            : nullptr;
}

// Asks for collection only when the owner is active, the renderer is not yet entered and the
// object was not loaded from a file.
void UIRenderer::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr || !owner->IsActiveInHierarchy() || m_Registrations[0].canvas != nullptr ||
        (awakeMode & kAwakeLoadedFromFile) != 0)
        return;
    if (Canvas* canvas = FindNearestCanvas())
        canvas->SetStructureDirty();
}

// A negative count is treated as 0, which frees the array.
void UIRenderer::SetVertices(const UIVertex* vertices, int count)
{
    if (count < 0)
        count = 0;
    if (count != m_VertexCount)
    {
        if (m_Vertices != nullptr)
            ZORVA_FREE(GetMemoryLabel(), m_Vertices);
        m_Vertices = count > 0 ? static_cast<UIVertex*>(ZORVA_MALLOC_ALIGNED(
                                     GetMemoryLabel(), sizeof(UIVertex) * static_cast<size_t>(count), kVertexAlignment))
                               : nullptr;
        m_VertexCount = count;
    }
    if (count > 0 && vertices != nullptr)
        std::memcpy(m_Vertices, vertices, sizeof(UIVertex) * static_cast<size_t>(count));
    // Needed even when the count is unchanged, because the box depends on the positions. After a
    // reallocation it also replaces the entries' pointer to the freed array.
    RefreshEntries(kRefreshVertices);
}

void UIRenderer::SetColor(const ColorRGBA32& color)
{
    // An equal colour returns early and so does not dirty the canvas's geometry.
    if (color.r == m_Color.r && color.g == m_Color.g && color.b == m_Color.b && color.a == m_Color.a)
        return;
    m_Color = color;
    RefreshEntries(kRefreshColor);
}

// The copies are held by instance ID; one that no longer resolves to a Material is skipped, and
// its ID is zeroed all the same.
void UIRenderer::DestroyMaskMaterials()
{
    for (int32_t* id : {&m_MaskOpeningMaterial, &m_MaskClosingMaterial})
    {
        if (Material* copy = dynamic_cast<Material*>(ResolveInstanceID(*id)))
            DestroySingleObject(copy);
        *id = 0;
    }
}

// Both mask copies are made for every new material, mask or not, so SetMask only has to switch
// between IDs. Passing the same material again keeps the existing copies, as does a change of
// texture alone.
void UIRenderer::SetMaterial(Material* material, Texture* texture)
{
    const int32_t materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int32_t textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    const bool materialChanged = materialID != m_Material;
    if (materialChanged)
    {
        DestroyMaskMaterials();
        m_Material = materialID;
        if (material != nullptr)
        {
            Material* opening = Material::CreateCopy(*material, kRunTimeHideFlags);
            opening->SetFloat(StencilOpName(), kStencilIncrement);
            Material* closing = Material::CreateCopy(*material, kRunTimeHideFlags);
            closing->SetFloat(StencilOpName(), kStencilDecrement);
            closing->SetFloat(ColorMaskName(), 0.0f);
            // Without the property the copy keeps its own reference value.
            if (material->HasProperty(StencilName()))
                closing->SetFloat(StencilName(), material->GetFloat(StencilName()) + 1.0f);
            m_MaskOpeningMaterial = opening->GetInstanceID();
            m_MaskClosingMaterial = closing->GetInstanceID();
        }
    }
    const bool textureChanged = textureID != m_Texture;
    m_Texture = textureID;
    if (materialChanged || textureChanged)
        RefreshEntries(kRefreshMaterial);
}

// The refresh corrects the entries that exist, but a closing entry has to be added or dropped by
// the canvas itself. The canvas entered and the nearest one can differ, so both are marked.
void UIRenderer::SetMask(bool mask)
{
    if (mask == m_Mask)
        return;
    m_Mask = mask;
    RefreshEntries(kRefreshSelector | kRefreshMaterial);
    for (Canvas* canvas : {m_Registrations[0].canvas, FindNearestCanvas()})
        if (canvas != nullptr)
            canvas->SetDirty();
}

void UIRenderer::Clear()
{
    SetVertices(nullptr, 0);
    SetColor(ColorRGBA32(255, 255, 255, 255));
    SetMaterial(nullptr, nullptr);
}

// The selector only picks the slot: 2 goes to slot 1, anything else to slot 0. The entry's own
// selector is worked out from the mask flag in RefreshEntry. If another canvas is nearer, nothing
// is entered and the caller learns which one it is.
Canvas* UIRenderer::AttachToCanvas(Canvas& canvas, int selector)
{
    Canvas* nearest = FindNearestCanvas();
    if (nearest != &canvas)
        return nearest;
    const int slot = selector == kEntryMaskClosing ? 1 : 0;
    CanvasRegistration& registration = m_Registrations[slot];
    registration.canvas = &canvas;
    registration.index = canvas.AppendEntry(&registration);
    canvas.SetDirty();
    // The registration has to be filled in by now, because the refresh finds the new entry through
    // it.
    RefreshEntries(kRefreshAll);
    return nearest;
}

void UIRenderer::RefreshEntries(uint32_t parts)
{
    RefreshEntry(0, parts);
    RefreshEntry(1, parts);
}

// Does nothing for a slot that is not entered or whose index lies beyond the canvas's present
// list.
void UIRenderer::RefreshEntry(int slot, uint32_t parts)
{
    const CanvasRegistration& registration = m_Registrations[slot];
    if (!registration.IsEntered() || registration.index >= registration.canvas->GetEntryCount())
        return;
    Canvas& canvas = *registration.canvas;
    CanvasEntry& entry = canvas.GetEntry(registration.index);
    if (parts & kRefreshSelector)
        entry.selector = slot == 1 ? kEntryMaskClosing : (m_Mask ? kEntryMaskOpening : kEntryPlain);
    if (parts & (kRefreshMaterial | kRefreshSelector))
    {
        // Worked out afresh, so that a material refresh without the selector bit still picks the
        // material matching the mask flag.
        const int32_t selector = slot == 1 ? kEntryMaskClosing : (m_Mask ? kEntryMaskOpening : kEntryPlain);
        entry.material = selector == kEntryMaskClosing   ? m_MaskClosingMaterial
                         : selector == kEntryMaskOpening ? m_MaskOpeningMaterial
                                                         : m_Material;
        entry.texture = m_Texture;
    }
    if (parts & kRefreshColor)
        entry.color = m_Color;
    if (parts & kRefreshVertices)
    {
        // The entry borrows this array and does not own it.
        entry.vertices = m_Vertices;
        entry.vertexCount = m_VertexCount;
        ComputeVertexBox(m_Vertices, m_VertexCount, entry.boxMin, entry.boxMax);
    }
    if (parts & kRefreshMatrix)
    {
        GameObject* owner = GetGameObjectPtr();
        Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
        // Goes from element to world and then into the canvas: without rotation or scale, a canvas
        // at x 100 and an element at 130 give 30.
        entry.matrix = transform != nullptr ? canvas.GetWorldToLocal() * transform->GetLocalToWorldMatrix()
                                            : canvas.GetWorldToLocal();
    }
    // The rectangle depends on both box and matrix, so it comes after both have been written.
    if (parts & (kRefreshVertices | kRefreshMatrix))
        UpdateEntryRect(entry);
    canvas.SetGeometryDirty();
}

// A hierarchy change may move the renderer to another canvas: the nearest has to take it in and
// the one it was entered in has to drop it. A mask of 65 lacks the 0x20 bit, so it only refreshes
// the matrix.
void UIRenderer::OnTransformChanged(int changeMask)
{
    if (changeMask & kHierarchyChanged)
    {
        Canvas* nearest = FindNearestCanvas();
        if (nearest != nullptr)
            nearest->SetStructureDirty();
        Canvas* entered = m_Registrations[0].canvas;
        if (entered != nullptr && entered != nearest)
            entered->SetStructureDirty();
    }
    RefreshEntries(kRefreshMatrix);
}

// Tells each canvas to forget the entry before the registration is cleared, since the index is
// lost with it.
void UIRenderer::DetachAll()
{
    for (int slot = 0; slot < 2; ++slot)
    {
        CanvasRegistration& registration = m_Registrations[slot];
        if (registration.canvas != nullptr)
        {
            if (registration.index >= 0)
                registration.canvas->ForgetRegistration(registration.index);
            registration.canvas->SetDirty();
        }
        registration = CanvasRegistration();
    }
}
} // namespace UI

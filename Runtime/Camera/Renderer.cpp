/*
 * Keeps each renderer's entry in the renderer scene in step with its game object, and caches its
 * transform, bounds, materials and sorting data. A change that affects registration puts the
 * renderer on a circular pending list; ProcessPendingSceneUpdates empties that list, and
 * UpdateSceneNode then registers the renderer or rewrites its slot. Transform and bounds changes
 * only set dirty flags, and RefreshTransformInfoIfDirty does the work when the data is needed. A
 * scene handle of -1 means the renderer is not registered.
 */
#include "Runtime/Camera/Renderer.h"

#include "Runtime/Animation/Binding/GenericAnimationBindingCache.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/MeshFilter.h"
#include "Runtime/Camera/RendererAnimationBinding.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ResourceImageArray.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

#include <algorithm>
#include <cstring>
#include <new>

ZORVA_DEFINE_OBJECT_TRANSFERS(Renderer)

namespace
{
constexpr uint32_t kVisibilityCallbackMessageBit = 0x10; // the game object's OnWillRenderObject kind
constexpr uint32_t kDefaultRenderTransformHideFlags = 13;

// Set by PostInitializeClass and null before that. CleanupClass only forgets the pointer.
Transform* g_DefaultRenderTransform = nullptr;
// Both bindings are owned here: InitializeClass allocates them and CleanupClass frees them.
RendererAnimationBinding* g_MaterialReferenceBinding = nullptr;
RendererMaterialAnimationBinding* g_MaterialPropertyBinding = nullptr;

// Touches only the node's neighbours, so it works on the global list and on the local one of a
// running pass. The nulled links mark the node as free, which makes a second call harmless.
void Unlink(PendingSceneNode& node)
{
    if (!node.IsLinked())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

// The node must not be linked already, or its old neighbours would keep pointing at it and the
// ring would break. Callers test IsLinked first.
void LinkAtFront(PendingSceneNode& node)
{
    PendingSceneNode& head = GetPendingSceneUpdates();
    node.prev = &head;
    node.next = head.next;
    head.next->prev = &node;
    head.next = &node;
}

// Gives null without a scene, for an unregistered renderer (-1) and for a handle beyond the node
// count, so callers can push a value into the slot without checking registration themselves.
RendererSlot* SceneNodeOf(const Renderer& renderer)
{
    RendererScene* scene = GetRendererScenePtr();
    const int handle = renderer.GetSceneHandle();
    if (scene == nullptr || handle < 0 || handle >= scene->GetNodeCount())
        return nullptr;
    return &scene->GetNode(handle);
}

// The cast relies on InitializeClass registering this handler under the renderer class ID. Only
// flags are set here; the matrices are recomputed later.
void OnRendererTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->SetTransformDirty();
}

void OnRendererLayersChanged(Object* receiver, int, MessageData&)
{
    Renderer* renderer = static_cast<Renderer*>(receiver);
    // A renderer without a slot loses nothing: UpdateSceneNode writes the layer when it registers.
    if (RendererSlot* node = SceneNodeOf(*renderer))
        node->layer = static_cast<uint32_t>(renderer->GetLayer());
}

template <class T> T* ProduceHidden(int classID)
{
    T* object = static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return object;
}

// Gives the box in the game object's own space. An active, switched-on renderer comes first, then
// the mesh of a mesh filter; with neither, the box is empty at the origin and the result is false.
bool CalculateGameObjectBounds(GameObject& gameObject, AABB& out)
{
    if (Renderer* renderer = static_cast<Renderer*>(gameObject.FindComponentDerivedFrom(Renderer::kClassID)))
    {
        if (gameObject.IsActiveInHierarchy() && renderer->GetVisibleSwitch())
        {
            renderer->RefreshTransformInfoIfDirty();
            const Transform* transform = gameObject.GetTransformPtr();
            const Matrix4x4f worldToLocal =
                transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
            Matrix4x4f rendererToLocal;
            // The render matrix may belong to a batch root, and for non-uniform scale it lacks the
            // scale, which sits in the local box instead. Going through it and back by
            // world-to-local handles both: with scale (2, 1, 1) a box of half-width 1 is stored as
            // 2, and the inverse brings it back to 1.
            MultiplyMatrices4x4Kernel(worldToLocal, renderer->GetTransformInfo().worldMatrix, rendererToLocal);
            TransformAABBByMatrix(renderer->GetTransformInfo().localAABB, rendererToLocal, out);
            return true;
        }
    }
    if (const MeshFilter* filter = static_cast<MeshFilter*>(gameObject.FindComponentDerivedFrom(MeshFilter::kClassID)))
        if (const Mesh* mesh = filter->GetSharedMesh().Resolve())
        {
            out = mesh->GetBounds();
            return true;
        }
    out = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return false;
}
} // namespace

// --- Pending list --------------------------------------------------------------------------------------------

PendingSceneNode& GetPendingSceneUpdates()
{
    static PendingSceneNode head;
    // The head is a sentinel that points at itself when the list is empty. Self-linking on first
    // use lets the link code work without null tests.
    if (head.next == nullptr)
        head.prev = head.next = &head;
    return head;
}

void ProcessPendingSceneUpdates()
{
    // The pass takes the renderers listed now; a renderer linked during it (a trail queues itself again in
    // its own refresh) waits for the next pass, so the pass ends.
    PendingSceneNode& pending = GetPendingSceneUpdates();
    // An empty ring must not be spliced: the local head would end up linked to the global one
    // instead of to itself.
    if (pending.next == &pending)
        return;
    // Moves the whole ring onto a local head. With A and B pending it becomes head, A, B, head,
    // and the global list is empty again for renderers queued during the pass.
    PendingSceneNode head;
    head.next = pending.next;
    head.prev = pending.prev;
    head.next->prev = &head;
    head.prev->next = &head;
    pending.next = pending.prev = &pending;
    // Each renderer leaves the list before its refresh, which may link others (at the front, already passed).
    // The list runs through renderers scattered in memory, each refresh reading the renderer, its game object,
    // the game object's component list and its transform: while one renderer refreshes, the renderer three
    // ahead, the game object two ahead and the component list of the next one are fetched.
    while (head.next != &head)
    {
        PendingSceneNode* node = head.next;
        // Used only for the prefetching below. The loop reads head.next afresh after each refresh,
        // so a renderer that is unlinked or destroyed meanwhile simply drops out of the pass.
        PendingSceneNode* next = node->next;
        if (next != &head)
        {
            PendingSceneNode* second = next->next;
            if (second != &head)
            {
                // Each comparison with the head keeps the sentinel from being treated as a
                // renderer, since its owner is never set.
                if (second->next != &head)
                {
                    __builtin_prefetch(second->next->next);
                    const Renderer* third = second->next->owner;
                    __builtin_prefetch(static_cast<const Component*>(third));
                    __builtin_prefetch(&third->GetTransformInfo());
                }
                if (const GameObject* owner = second->owner->GetGameObjectPtr())
                    __builtin_prefetch(owner);
            }
            if (const GameObject* owner = next->owner->GetGameObjectPtr())
                __builtin_prefetch(owner->GetComponentContainer().data());
        }
        Unlink(*node);
        node->owner->UpdateSceneNode();
    }
}

// --- Life cycle ----------------------------------------------------------------------------------------------

Renderer::Renderer(MemLabelIdentifier label, uint8_t rendererType, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(rendererType), m_Materials(label), m_SubsetIndices(label)
{
    // The list carries bare nodes; this pointer leads the pending pass back to the renderer.
    m_PendingNode.owner = this;
}

Renderer::~Renderer()
{
    if (m_CustomProperties != nullptr)
    {
        // The block was built by placement new in labelled memory, so it needs an explicit
        // destructor call and a matching free. The property values are then reset to none, as they
        // came from the freed block.
        m_CustomProperties->~CustomPropertyBlock();
        ZORVA_FREE(kMemDynamicArray, m_CustomProperties);
        m_CustomProperties = nullptr;
        SetCustomPropertyValues(nullptr, 0);
    }
    if (m_LODGroup != nullptr)
        m_LODGroup->ForgetRenderer(*this);
    m_SubsetIndices.clear_dealloc();
    m_Materials.clear_dealloc();
    // A node left linked would make the next pending pass refresh a destroyed renderer.
    Unlink(m_PendingNode);
    // Destruction normally deactivates first; a renderer freed while registered still leaves the scene, so
    // the scene never keeps a pointer to it.
    RendererScene* scene = GetRendererScenePtr();
    // The handle alone is not enough: the slot must still name this renderer, or the erase could
    // remove another one.
    if (scene != nullptr && m_SceneHandle >= 0 && m_SceneHandle < scene->GetNodeCount() &&
        scene->GetNode(m_SceneHandle).renderer == this)
        scene->EraseRenderer(m_SceneHandle);
}

void Renderer::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    // Applies the stored switch again, which queues or removes the renderer as its state requires.
    // Awake modes with bit 0 set skip this.
    if ((awakeMode & 1) == 0)
        SetVisibleInScene(m_VisibleSwitch != 0);
    GameObject* owner = GetGameObjectPtr();
    // An active renderer is queued even if it is already in the scene, so its slot picks up loaded
    // values. An inactive one leaves the queue.
    SetPendingSceneUpdate(owner != nullptr && owner->IsActiveInHierarchy());
    SetSortKey(ComputeSortKey());
}

void Renderer::CheckConsistency()
{
    Component::CheckConsistency();
    // Loaded data may hold a subset table whose length differs from the material count.
    FixSubsetIndices();
}

void Renderer::ResetFromContext()
{
    Component::ResetFromContext();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    // An unregistered renderer is skipped; UpdateSceneNode reads the same bit from the game object
    // when it registers.
    if (RendererSlot* node = SceneNodeOf(*this))
        node->needsCullCallback = (mask & kVisibilityCallbackMessageBit) != 0 ? 1 : 0;
}

void Renderer::Deactivate(int operation)
{
    Component::Deactivate(operation);
    // Removal can send the invisible message, whose handlers may queue the renderer again.
    // Unlinking last makes sure it is off the list in the end.
    RemoveFromScene();
    Unlink(m_PendingNode);
}

// The flag is set before anyone is told, so handlers see the new state. The event precedes the
// message here, while BecameInvisible sends them in the opposite order.
void Renderer::BecameVisible()
{
    m_Visible = 1;
    Object::InvokeEvent(this, kObjectEventBecameVisible);
    if (GameObject* owner = GetGameObjectPtr())
    {
        MessageData data;
        owner->SendMessage(kBecameVisible, data);
    }
}

void Renderer::BecameInvisible()
{
    m_Visible = 0;
    if (GameObject* owner = GetGameObjectPtr())
    {
        MessageData data;
        owner->SendMessage(kBecameInvisible, data);
    }
    Object::InvokeEvent(this, kObjectEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    const GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<int>(owner->GetLayer()) : 0;
}

bool Renderer::IsRenderable() const
{
    if (m_Enabled == 0 || m_VisibleSwitch == 0)
        return false;
    const GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->IsActiveInHierarchy();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled ? 1 : 0;
    // Passes the switch back unchanged; the call is made for its comparison of the wanted and the
    // actual registration, which now takes the new enabled flag into account.
    SetVisibleInScene(m_VisibleSwitch != 0);
}

void Renderer::SetVisibleInScene(bool visible)
{
    m_VisibleSwitch = visible ? 1 : 0;
    const bool renderable = IsRenderable();
    // Nothing to do when registration already matches. A renderer still waiting in the queue that
    // stops being renderable also returns here; UpdateSceneNode tests its state again and does not
    // register it.
    if (renderable == IsInScene())
        return;
    if (renderable)
    {
        // Only queued, not registered: the scene entry is made in the next pending pass.
        if (!m_PendingNode.IsLinked())
            LinkAtFront(m_PendingNode);
        return;
    }
    RemoveFromScene();
    Unlink(m_PendingNode);
    Object::InvokeEvent(this, kObjectEventBecameInvisible);
}

void Renderer::SetPendingSceneUpdate(bool pending)
{
    if (pending)
    {
        // Asking repeatedly keeps a single place in the list.
        if (!m_PendingNode.IsLinked())
            LinkAtFront(m_PendingNode);
    }
    else
    {
        Unlink(m_PendingNode);
    }
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    if (RendererScene* scene = GetRendererScenePtr())
        scene->EraseRenderer(m_SceneHandle);
    // The handle is cleared before BecameInvisible runs, so a handler that calls back finds the
    // renderer already out of the scene, and a nested removal returns at once.
    m_SceneHandle = -1;
    if (m_Visible != 0)
        BecameInvisible();
}

void Renderer::UpdateSceneNode()
{
    const GameObject* owner = GetGameObjectPtr();
    // State may have changed since the renderer was queued, so it is tested again. One that no
    // longer qualifies is taken out of the scene here.
    if (m_Enabled == 0 || m_VisibleSwitch == 0 || owner == nullptr || !owner->IsActiveInHierarchy())
    {
        RemoveFromScene();
        return;
    }
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    if (m_SceneHandle == -1)
    {
        // -1 while a cull holds the scene locked; the renderer stays unregistered until its next change.
        m_SceneHandle = scene->InsertRenderer(*this);
        if (m_SceneHandle == -1)
            return;
    }
    // From here on the slot is rewritten in full on each refresh, whether it is new or old, so
    // changes made while the renderer was unregistered are not lost.
    scene->StoreFreshBounds(m_SceneHandle, GetWorldAABB());
    RendererSlot& node = scene->GetNode(m_SceneHandle);
    node.needsCullCallback = (owner->GetSupportedMessages() & kVisibilityCallbackMessageBit) != 0 ? 1 : 0;
    node.layer = static_cast<uint32_t>(GetLayer());
    // A renderer without an LOD group stores 0 for both values, which also clears those of a group
    // it has left.
    uint32_t groupIndex = 0;
    uint32_t mask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->DescribeRendererLevels(*this, groupIndex, mask);
    node.lodGroupIndex = groupIndex;
    node.lodIndexMask = mask;
}

// --- Bounds and transform -----------------------------------------------------------------------------------

void Renderer::SetBoundsDirty()
{
    m_BoundsDirty = 1;
    // The slot has its own dirty flag, so several changes before the next refresh mark it in the
    // scene only once.
    if (RendererSlot* node = SceneNodeOf(*this))
        if (node->boundsDirty == 0)
            GetRendererScene().MarkBoundsDirty(m_SceneHandle);
}

void Renderer::SetTransformDirty()
{
    m_TransformDirty = 1;
    // Moving changes the world box. The local box must be rebuilt too, because it can still
    // contain the scale of the previous matrix.
    SetBoundsDirty();
}

// A subset table marks geometry that is not placed by the renderer's own transform: the static
// batch root is used, or the shared default transform when no root resolves. Without a table it is
// the game object's transform, or null for a detached renderer.
Transform* Renderer::GetTransformForRendering() const
{
    if (m_SubsetIndices.empty())
        return GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    if (Transform* root = m_StaticBatchRoot.Resolve())
        return root;
    return g_DefaultRenderTransform;
}

// Computes the matrix, the local box and the world box, then splits scale off the matrix. The
// order matters: the world box needs the matrix with its scale still in it.
void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetTransformForRendering();
    RendererTransformInfo& info = m_TransformInfo;
    // A non-uniformly scaled renderer keeps its matrix without the scale (split below): a bounds-only refresh
    // takes the full matrix again, or its world bounds would lose the scale.
    if (m_TransformDirty != 0 || (info.transformType & Transform::kNonUniformScaleBit) != 0)
    {
        info.worldScaleFactor = 1.0f;
        // Without a transform (a detached renderer) the renderer is placed at the origin.
        info.worldMatrix = Matrix4x4f::identity;
        info.transformType =
            transform != nullptr ? static_cast<uint32_t>(transform->GetLocalToWorldMatrix(info.worldMatrix)) : 0u;
    }
    if (m_BoundsDirty != 0)
        UpdateLocalAABB();
    TransformAABBByMatrix(info.localAABB, info.worldMatrix, info.worldAABB);
    if (info.transformType != 0 && transform != nullptr)
    {
        Matrix4x4f scale;
        float uniformScale = 1.0f;
        const int split = transform->CalculateTransformMatrixSplit(info.worldMatrix, scale, uniformScale);
        // The factor is the inverse of the uniform scale, so a transform scaled by 2 gives 0.5.
        // Without a split it stays at the 1 set above.
        info.worldScaleFactor = 1.0f / uniformScale;
        if ((split & Transform::kNonUniformScaleBit) != 0)
        {
            // The local box is rebuilt before scaling, since it may already be scaled from an
            // earlier refresh. Otherwise a half-width of 1 under scale 2 would become 2, then 4
            // the next time.
            UpdateLocalAABB();
            AABB scaled;
            TransformAABBByMatrix(info.localAABB, scale, scaled);
            info.localAABB = scaled;
        }
    }
}

void Renderer::RefreshTransformInfoIfDirty()
{
    if (m_TransformDirty != 0 || m_BoundsDirty != 0)
    {
        // The flags are cleared only afterwards, because UpdateTransformInfo reads them to decide
        // what to recompute.
        UpdateTransformInfo();
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
}

Vector3f Renderer::GetLightProbePosition(const Vector3f& defaultPosition) const
{
    if (const Transform* anchor = m_LightProbeAnchor.Resolve())
        return anchor->GetPosition();
    return defaultPosition;
}

// --- Materials and subsets ----------------------------------------------------------------------------------

PPtr<Object> Renderer::GetMaterial(int index) const
{
    if (index < 0 || index >= GetMaterialCount())
        return PPtr<Object>();
    return PPtr<Object>(m_Materials[static_cast<size_t>(index)].GetInstanceID());
}

// Without a table, material i draws subset i. With the table {4, 5}, index 1 gives 5, while an
// index outside it, such as 7, comes back unchanged.
int Renderer::GetSubsetIndex(int index) const
{
    if (m_SubsetIndices.empty() || index < 0 || static_cast<size_t>(index) >= m_SubsetIndices.size())
        return index;
    return static_cast<int>(m_SubsetIndices[static_cast<size_t>(index)]);
}

void Renderer::SetSubsetIndex(int index, int value)
{
    // The first write creates a table in which each entry maps to itself, so the other materials
    // keep their subsets. With three materials, setting index 1 to 7 gives {0, 7, 2}.
    if (m_SubsetIndices.empty())
    {
        const size_t count = m_Materials.size();
        m_SubsetIndices.resize_exact(count);
        for (size_t i = 0; i < count; ++i)
            m_SubsetIndices[i] = static_cast<uint32_t>(i);
    }
    if (index >= 0 && static_cast<size_t>(index) < m_SubsetIndices.size())
        m_SubsetIndices[static_cast<size_t>(index)] = static_cast<uint32_t>(value);
    SetBoundsDirty();
}

void Renderer::SetMaterialCount(int count)
{
    // A negative count is ignored, and an unchanged one avoids dirtying the bounds.
    if (count < 0 || static_cast<size_t>(count) == m_Materials.size())
        return;
    m_Materials.resize_exact(static_cast<size_t>(count));
    FixSubsetIndices();
    SetBoundsDirty();
}

// Keeps an existing table as long as the material array. Growing {4, 5} to four materials gives
// {4, 5, 2, 3}; shrinking cuts the tail. An empty table stays empty, since that means the default
// mapping.
void Renderer::FixSubsetIndices()
{
    const size_t count = m_Materials.size();
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == count)
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize_exact(count);
    for (size_t i = old; i < count; ++i)
        m_SubsetIndices[i] = static_cast<uint32_t>(i);
    SetBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear_dealloc();
    SetBoundsDirty();
}

void Renderer::SetMaterialAt(int index, PPtr<Material> material)
{
    // An index out of range is ignored; this setter never grows the array, unlike
    // GetInstantiatedMaterial.
    if (index < 0 || index >= GetMaterialCount())
        return;
    m_Materials[static_cast<size_t>(index)] = material;
}

Material* Renderer::GetInstantiatedMaterial(int index, bool flag)
{
    const PPtr<Material> stored =
        index >= 0 && index < GetMaterialCount() ? m_Materials[static_cast<size_t>(index)] : PPtr<Material>();
    Material* instance = ::GetInstantiatedMaterial(stored.Resolve(), *this, flag);
    // A new instance is stored back, so the next call starts from it. The array grows first if
    // needed: with one material, index 2 makes three slots. For a negative index the instance is
    // returned but not stored.
    if (PPtr<Material>(instance) != stored && index >= 0)
    {
        SetMaterialCount(std::max(GetMaterialCount(), index + 1));
        m_Materials[static_cast<size_t>(index)] = PPtr<Material>(instance);
    }
    return instance;
}

CustomPropertyBlock& Renderer::GetOrCreateCustomProperties()
{
    // The hash is computed only when the block is created. Code that edits the block through the
    // returned reference has to call UpdateCustomPropertiesHash afterwards.
    if (m_CustomProperties == nullptr)
    {
        // Label 57, as every property block.
        m_CustomProperties = new (ZORVA_MALLOC(kMemDynamicArray, sizeof(CustomPropertyBlock))) CustomPropertyBlock;
        UpdateCustomPropertiesHash();
    }
    return *m_CustomProperties;
}

void Renderer::UpdateCustomPropertiesHash()
{
    if (m_CustomProperties == nullptr)
    {
        SetCustomPropertyValues(nullptr, 0);
        return;
    }
    const auto& values = m_CustomProperties->GetValues();
    // An empty block still exists: its hash covers no values.
    static const float kNoValues[1] = {0.0f};
    // A null pointer means no block at all, so an empty block passes a non-null dummy with count 0
    // to stay distinct from it.
    SetCustomPropertyValues(values.empty() ? kNoValues : values.data(), static_cast<int>(values.size()));
}

// --- Sorting -----------------------------------------------------------------------------------------------

void Renderer::RefreshSortingLayerValue()
{
    // Narrowed to 16 bits, the room the sort key has for it.
    m_SortingLayerValue = static_cast<int16_t>(GetSortingLayerValueFromUniqueID(m_SortingLayerID));
}

void Renderer::SetSortingLayerID(uint32_t id)
{
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

uint32_t Renderer::ComputeSortKey() const
{
    // The order fills the upper half and the layer value the lower: order 2 and layer value 3 give
    // 0x00020003. The casts to uint16_t stop sign extension; without them a layer value of -1
    // would set all 32 bits and wipe out the order.
    return (static_cast<uint32_t>(static_cast<uint16_t>(m_SortingOrder)) << 16) |
           static_cast<uint32_t>(static_cast<uint16_t>(m_SortingLayerValue));
}

// --- Transfer helpers ---------------------------------------------------------------------------------------

// The external block holds the stored references as they are laid out in m_Materials: one 32-bit ID each.
static_assert(sizeof(PPtr<Material>) == 4, "a material reference is its 32-bit instance ID");

bool Renderer::ReadMaterialsFromExternalBlock(BinaryReadTransfer& transfer)
{
    return ReadArrayFromResourceImage(transfer, m_Materials);
}

void Renderer::TransferLightmapTilingOffset(TypeTreeBuilder& transfer)
{
    // The node itself carries 0x200000 besides the field's flags; its four children only the field's.
    transfer.BeginField("m_LightmapTilingOffset", SerializeTraits<Vector4f>::GetTypeString(), &m_LightmapTilingOffset,
                        0x800001);
    SerializeTraits<Vector4f>::Transfer(m_LightmapTilingOffset, transfer);
    // Added once the children are written, so it reaches the parent node alone.
    transfer.AddMetaFlag(0x200000);
    transfer.EndField();
}

// --- Class -------------------------------------------------------------------------------------------------

void Renderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnRendererTransformChanged);
    RegisterMessageHandler(kClassID, kLayerChanged, &OnRendererLayersChanged);
    // Allocated under the animation label, so the clean-up has to destroy and free them by hand
    // under the same label.
    g_MaterialReferenceBinding =
        new (ZORVA_MALLOC(kMemAnimation, sizeof(RendererAnimationBinding))) RendererAnimationBinding;
    g_MaterialPropertyBinding =
        new (ZORVA_MALLOC(kMemAnimation, sizeof(RendererMaterialAnimationBinding))) RendererMaterialAnimationBinding;
    RegisterGenericAnimationBinding(kClassID, kRendererMaterialReferenceBindingKind, g_MaterialReferenceBinding);
    RegisterGenericAnimationBinding(kClassID, kRendererMaterialPropertyBindingKind, g_MaterialPropertyBinding);
}

void Renderer::PostInitializeClass()
{
    // A repeated call keeps the existing transform, so pointers already handed out stay current.
    if (g_DefaultRenderTransform != nullptr)
        return;
    GameObject* gameObject = ProduceHidden<GameObject>(GameObject::kClassID);
    Transform* transform = ProduceHidden<Transform>(Transform::kClassID);
    gameObject->AppendComponentNoNotify(transform);
    gameObject->SetHideFlags(kDefaultRenderTransformHideFlags);
    g_DefaultRenderTransform = transform;
}

void Renderer::CleanupClass()
{
    g_DefaultRenderTransform = nullptr;
    // The bindings are unregistered before they are destroyed, so the binding cache is not left
    // with pointers to freed memory.
    UnregisterGenericAnimationBinding(kRendererMaterialReferenceBindingKind, g_MaterialReferenceBinding);
    UnregisterGenericAnimationBinding(kRendererMaterialPropertyBindingKind, g_MaterialPropertyBinding);
    if (g_MaterialReferenceBinding != nullptr)
    {
        g_MaterialReferenceBinding->~RendererAnimationBinding();
        ZORVA_FREE(kMemAnimation, g_MaterialReferenceBinding);
        g_MaterialReferenceBinding = nullptr;
    }
    if (g_MaterialPropertyBinding != nullptr)
    {
        g_MaterialPropertyBinding->~RendererMaterialAnimationBinding();
        ZORVA_FREE(kMemAnimation, g_MaterialPropertyBinding);
        g_MaterialPropertyBinding = nullptr;
    }
}

// Null before PostInitializeClass and again after CleanupClass.
Transform* GetDefaultRenderTransform()
{
    return g_DefaultRenderTransform;
}

// --- Game object bounds ---------------------------------------------------------------------------------------

bool CalculateWorldAABBOfGameObject(GameObject& gameObject, AABB& out)
{
    return CalculateGameObjectBounds(gameObject, out);
}

bool CalculateLocalAABBOfGameObject(GameObject& gameObject, AABB& out)
{
    return CalculateGameObjectBounds(gameObject, out);
}

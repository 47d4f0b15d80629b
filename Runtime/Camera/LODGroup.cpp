/*
 * Connects a group's detail levels with the selection table and the scene nodes of its renderers.
 * JoinSelection obtains an index and ClaimRenderers writes it, with a mask of levels, into the
 * nodes; LeaveSelection undoes both. The shared state is m_GroupIndex: -1 means outside the
 * selection, 0 a disabled group and a positive value an entry of the group's own. Transform
 * changes update that entry without claiming the renderers again.
 */
#include "Runtime/Camera/LODGroup.h"

#include "Runtime/Camera/LodSelectionTable.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ZORVA_DEFINE_OBJECT_TRANSFERS(LODGroup)

namespace
{
void OnLODGroupTransformChanged(Object* receiver, int, MessageData& data)
{
    // The message value carries the mask of what changed in the transform.
    static_cast<LODGroup*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

// The renderer's scene node, or null while it is not in the scene.
RendererSlot* NodeOf(Renderer& renderer)
{
    RendererScene* scene = GetRendererScenePtr();
    // The handle is checked against the node count before use. Callers look the node up each time
    // and do not store the pointer.
    if (scene == nullptr || !renderer.IsInScene() || renderer.GetSceneHandle() >= scene->GetNodeCount())
        return nullptr;
    return &scene->GetNode(renderer.GetSceneHandle());
}

Renderer* ResolveRenderer(const RendererRef& reference)
{
    // Gives null when the ID resolves to nothing or to an object that is not a Renderer.
    return dynamic_cast<Renderer*>(ResolveInstanceID(reference.m_InstanceID));
}
} // namespace

LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

LODGroup::~LODGroup()
{
    // Neither the table nor a renderer may keep pointing at a group that is gone.
    LeaveSelection();
}

void LODGroup::InitializeClass()
{
    // The table is made before the handler is registered, so a transform message finds it in
    // place.
    MakeLodSelectionTable();
    RegisterMessageHandler(kClassID, kTransformChanged, &OnLODGroupTransformChanged);
}

void LODGroup::CleanupClass()
{
    DisposeLodSelectionTable();
}

void LODGroup::Reset()
{
    Component::Reset();
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_LODs.clear();
}

void LODGroup::ResetFromContext()
{
    Component::ResetFromContext();
    // The levels are appended in falling order of height, so an empty list ends up with exactly
    // these three, each without renderers.
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.push_back(lod);
    }
}

void LODGroup::CheckConsistency()
{
    Component::CheckConsistency();
    // Levels past the maximum are dropped, since each level needs a bit of its own in the 32-bit
    // node mask.
    if (m_LODs.size() > static_cast<size_t>(kMaximumLODLevels))
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::AwakeAfterLoad(int awakeMode)
{
    Component::AwakeAfterLoad(awakeMode);
    // Awake may run on a group that has already joined. Leaving first releases the old claims;
    // otherwise JoinSelection would return at once and changed levels or a changed enabled state
    // would not take effect.
    LeaveSelection();
    GameObject* owner = GetGameObjectPtr();
    if (owner != nullptr && owner->IsActiveInHierarchy())
        JoinSelection();
}

void LODGroup::Deactivate(int operation)
{
    Component::Deactivate(operation);
    LeaveSelection();
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    // Without a transform the local point is used as the world point.
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSize() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetWorldScaleLossy();
    // The largest axis decides, whatever its sign: size 2 under scale (1, -3, 2) gives 6.
    return m_Size * std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::JoinSelection()
{
    LodSelectionTable* table = GetLodSelectionTablePtr();
    if (m_GroupIndex != -1 || table == nullptr)
        return;
    // A disabled group takes index 0 but still claims its renderers. The index has to be known
    // before the claim, which writes it into their nodes.
    m_GroupIndex = m_Enabled ? table->AddEntry(*this, GetWorldReferencePoint(), GetWorldSize()) : 0;
    ClaimRenderers();
}

void LODGroup::LeaveSelection()
{
    if (m_GroupIndex == -1)
        return;
    // Renderers are released for index 0 too, but only a positive index has a table entry to
    // remove.
    ReleaseRenderers();
    if (m_GroupIndex != 0)
        if (LodSelectionTable* table = GetLodSelectionTablePtr())
            table->RemoveEntry(*this);
    m_GroupIndex = -1;
}

void LODGroup::ClaimRenderers()
{
    const int levels = std::min(static_cast<int>(m_LODs.size()), kMaximumLODLevels);
    for (int i = 0; i < levels; ++i)
    {
        // Level i is bit i, so a renderer listed in levels 0 and 2 ends with the mask 1 | 4 = 5.
        const uint32_t bit = 1u << i;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            Renderer* renderer = ResolveRenderer(entry.renderer);
            if (renderer == nullptr)
                continue;
            // The first group to claim a renderer keeps it. A second group only warns and leaves
            // the node as it is.
            LODGroup* other = renderer->GetLODGroup();
            if (other == nullptr)
            {
                renderer->SetLODGroup(this);
                if (RendererSlot* node = NodeOf(*renderer))
                {
                    node->lodGroupIndex = static_cast<uint32_t>(m_GroupIndex);
                    // The first sighting assigns the mask, which clears old bits; later levels of
                    // the same group add theirs with OR.
                    node->lodIndexMask = bit;
                }
                // Reached once per renderer, because a repeat in another level finds this group
                // already set. The cache therefore holds no duplicates.
                m_CachedRenderers.push_back(renderer);
            }
            else if (other != this)
            {
                char message[512];
                std::snprintf(message, sizeof(message),
                              "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                              renderer->GetName(), GetName(), other->GetName());
                WarningStringObject(message, renderer->GetInstanceID());
            }
            else if (RendererSlot* node = NodeOf(*renderer))
            {
                node->lodIndexMask |= bit;
            }
        }
    }
}

void LODGroup::ReleaseRenderers()
{
    // The cache is walked instead of m_LODs, because the levels may have been edited since the
    // claim. Its plain pointers must be valid here, so a renderer that goes away first has to be
    // taken out through ForgetRenderer.
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (RendererSlot* node = NodeOf(*renderer))
        {
            node->lodGroupIndex = 0;
            node->lodIndexMask = 0;
        }
    }
    m_CachedRenderers.clear();
}

void LODGroup::ForgetRenderer(Renderer& renderer)
{
    // Only the cache entry is removed; the renderer's group pointer and its node are left alone.
    m_CachedRenderers.erase(std::remove(m_CachedRenderers.begin(), m_CachedRenderers.end(), &renderer),
                            m_CachedRenderers.end());
}

void LODGroup::DescribeRendererLevels(const Renderer& renderer, uint32_t& outGroupIndex, uint32_t& outMask) const
{
    // Works out the values ClaimRenderers would write, from the levels and without a node, so it
    // also serves a renderer that is not in the scene. Both results are 0 for a renderer this
    // group has not claimed. A disabled group gives index 0 with a mask that can still be
    // non-zero.
    outGroupIndex = 0;
    outMask = 0;
    if (m_GroupIndex == -1 || renderer.GetLODGroup() != this)
        return;
    outGroupIndex = static_cast<uint32_t>(m_GroupIndex);
    const int levels = std::min(static_cast<int>(m_LODs.size()), kMaximumLODLevels);
    for (int i = 0; i < levels; ++i)
        for (const LODRenderer& entry : m_LODs[i].renderers)
            if (ResolveRenderer(entry.renderer) == &renderer)
                outMask |= 1u << i;
}

void LODGroup::StoreEntryIndex(int index)
{
    m_GroupIndex = index;
    // The nodes hold copies of the index and must follow when it changes; the level masks do not
    // depend on it and stay.
    for (Renderer* renderer : m_CachedRenderers)
        if (RendererSlot* node = NodeOf(*renderer))
            node->lodGroupIndex = static_cast<uint32_t>(index);
}

void LODGroup::OnTransformChanged(int changeMask)
{
    // Only a group with an entry of its own: index 0 is the reserved entry shared by disabled groups.
    LodSelectionTable* table = GetLodSelectionTablePtr();
    if (m_GroupIndex <= 0 || table == nullptr)
        return;
    // With this bit set, both the size and the point are computed again; otherwise only the
    // reference point moves and the stored size stays.
    if ((changeMask & 8) != 0)
        table->RefreshEntry(m_GroupIndex, *this, GetWorldReferencePoint(), GetWorldSize());
    else
        table->MovePoint(m_GroupIndex, GetWorldReferencePoint());
}

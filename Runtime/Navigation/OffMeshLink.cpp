/*
 * Gives a link its connection in the tile store and takes it away again. Loading a dynamic link,
 * ResetLink and moved end points only mark the link dirty; the next Update then removes the old
 * connection and adds one at the transforms' current positions. m_RuntimeRef is 0 while there is
 * no run-time connection, and m_RegistryIndex is -1 while the manager does not know the link.
 */
#include "Runtime/Navigation/OffMeshLink.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(OffMeshLink)

namespace
{
dtNavMesh* SceneTiles()
{
    NavMeshSettings* settings = GetNavMeshSettings();
    return settings != nullptr ? settings->GetNavMeshTiles() : nullptr;
}

// Areas of 32 or more have no filter bit, so a connection on one could never be used.
constexpr uint32_t kAreaCount = 32;
} // namespace

OffMeshLink::OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

OffMeshLink::~OffMeshLink()
{
    RemoveRuntimeLink(true);
}

void OffMeshLink::Register()
{
    if (m_RegistryIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterOffMeshLink(*this, m_RegistryIndex);
}

void OffMeshLink::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    if (IsDynamic())
    {
        m_Dirty = true;
        Register();
        return;
    }
    // A link that is no longer dynamic gives up its run-time connection and its registration.
    // Setting the user ID also serves as the test that the baked reference can be used: cost and
    // activation are set only when it succeeds.
    RemoveRuntimeLink(true);
    if (NavMeshSettings* settings = GetNavMeshSettings())
        if (settings->SetOffMeshUserId(m_DtPolyRef, static_cast<uint32_t>(GetInstanceID())))
        {
            settings->SetOffMeshCostOverride(m_DtPolyRef, m_CostOverride);
            settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
        }
}

void OffMeshLink::AddToManagers()
{
    if (m_DtPolyRef != 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
    }
    else
    {
        RebuildRuntimeLink();
    }
}

void OffMeshLink::RemoveFromManagers()
{
    if (m_DtPolyRef != 0)
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetOffMeshActive(m_DtPolyRef, m_Activated);
    RemoveRuntimeLink(true);
}

// With unregister false the manager keeps the link, so a rebuild can swap the connection without
// losing its place there. The reference is cleared even when there is no tile store to remove it
// from.
void OffMeshLink::RemoveRuntimeLink(bool unregister)
{
    if (unregister && m_RegistryIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterOffMeshLink(m_RegistryIndex);
    if (m_RuntimeRef != 0)
        if (dtNavMesh* tiles = SceneTiles())
            tiles->removeRuntimeOffMeshLink(m_RuntimeRef);
    m_RuntimeRef = 0;
}

dtPolyRef OffMeshLink::AddRuntimeLink()
{
    // Registering comes before the checks below, so a link that cannot be connected now is still
    // known to the manager and can be tried again.
    Register();
    if (m_RuntimeRef != 0)
        return m_RuntimeRef;
    const Transform* start = m_Start;
    const Transform* end = m_End;
    dtNavMesh* tiles = SceneTiles();
    const uint32_t area = m_NavMeshLayer & 0xFFu;
    if (!m_Activated || start == nullptr || end == nullptr || tiles == nullptr ||
        m_NavMeshLayer == NavMeshLayers::kNotWalkableLayer || area >= kAreaCount)
        return 0;
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    m_RuntimeRef = tiles->addRuntimeOffMeshLink(a, b, static_cast<uint32_t>(GetInstanceID()), m_BiDirectional,
                                                static_cast<int>(area));
    if (m_RuntimeRef != 0)
        tiles->setOffMeshCostOverride(m_RuntimeRef, m_CostOverride);
    return m_RuntimeRef;
}

void OffMeshLink::RebuildRuntimeLink()
{
    // Returning here leaves m_Dirty as it was, so a dirty link on an inactive object is rebuilt by
    // an Update after it becomes active.
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The stored connection is switched off so that it does not stay usable beside the run-time
    // one.
    if (m_DtPolyRef != 0)
        if (NavMeshSettings* settings = GetNavMeshSettings())
            settings->SetOffMeshActive(m_DtPolyRef, false);
    RemoveRuntimeLink(false);
    AddRuntimeLink();
    m_Dirty = false;
}

bool OffMeshLink::EndPointsMoved() const
{
    const Transform* start = m_Start;
    const Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    // Having no connection counts as moved, so a link that follows its transforms tries again at
    // each Update after a failed attempt.
    if (m_RuntimeRef == 0)
        return true;
    const dtNavMesh* tiles = SceneTiles();
    if (tiles == nullptr)
        return false;
    const dtRuntimeOffMeshLink* connection = tiles->runtimeOffMeshLinkOf(m_RuntimeRef);
    if (connection == nullptr)
        return true;
    // Movement is measured from the points as given, not from the snapped ones, and both sides are
    // squared to avoid a root. With a radius of 0.5, an end point that is 0.5 or more away (0.25
    // squared) asks for a rebuild.
    const float radiusSquared = connection->radius * connection->radius;
    const Vector3f s =
        start->GetPosition() - Vector3f(connection->start[0], connection->start[1], connection->start[2]);
    const Vector3f e = end->GetPosition() - Vector3f(connection->end[0], connection->end[1], connection->end[2]);
    return Dot(s, s) >= radiusSquared || Dot(e, e) >= radiusSquared;
}

void OffMeshLink::Update()
{
    if (!m_Dirty)
    {
        if (!m_AutoUpdatePositions)
            return;
        m_Dirty = EndPointsMoved();
        if (!m_Dirty)
            return;
    }
    RebuildRuntimeLink();
}

void OffMeshLink::ResetLink()
{
    m_RuntimeRef = 0;
    m_Dirty = true;
}

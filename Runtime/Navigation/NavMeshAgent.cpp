/*
 * Keeps a game object's transform and its agent in the crowd simulation in step. Joining the
 * managers registers the component and places it in the crowd; m_CrowdHandle stays -1 while it has
 * no place there, and the methods that need the crowd check for that first. After a simulation
 * step, UpdateAfterCrowd settles stopping and replanning, and UpdateTransform copies position and
 * heading to the transform. In the other direction, transform changes made elsewhere arrive
 * through OnTransformChanged and move the crowd agent. The point both sides agree on is the local
 * point m_BaseOffset below the pivot.
 */
#include "Runtime/Navigation/NavMeshAgent.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshAgent)

namespace
{
constexpr float kHalfTurn = 3.14159265358979f;
constexpr float kFullTurn = 6.28318530717959f;
// Below this squared horizontal speed the agent keeps its heading.
constexpr float kTurnSpeedThreshold = 0.001f;
// Bits of the transform change mask; one message can carry several, as the one sent by
// UpdateTransform does.
constexpr int kPositionChanged = 1;
constexpr int kRotationChanged = 2;
constexpr int kScaleChanged = 8;

// The message carries the change mask as its value.
void OnAgentTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

// Null without a manager or without a crowd, so callers test the result each time instead of
// keeping it.
dtAgentCrowd* Crowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}
} // namespace

NavMeshAgent::NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NavMeshAgent::~NavMeshAgent()
{
    // An agent destroyed while still registered (never taken out of its managers) leaves no dangling entry.
    if (m_RegistryIndex != -1)
        RemoveFromManagers();
}

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnAgentTransformChanged);
}

// Sets the fields only; a crowd agent that already exists sees them at the next
// UpdateCrowdParameters().
void NavMeshAgent::Reset()
{
    Behaviour::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    avoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
}

void NavMeshAgent::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateLocalAABBOfGameObject(*gameObject, bounds))
    {
        const Vector3f& c = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        m_Radius = std::max(std::max(c.x + e.x, c.z + e.z), kMinimumSize);
        m_Height = std::max(2.0f * (c.y + e.y), kMinimumSize);
        UpdateCrowdParameters();
        SetBaseOffset(c.y + e.y);
        return;
    }
    m_Radius = 0.5f;
    m_Height = 2.0f;
    UpdateCrowdParameters();
    SetBaseOffset(0.0f);
}

void NavMeshAgent::SetBaseOffset(float offset)
{
    m_BaseOffset = offset;
    dtAgentCrowd* crowd = Crowd();
    GameObject* gameObject = GetGameObjectPtr();
    if (m_CrowdHandle == -1 || crowd == nullptr || gameObject == nullptr)
        return;
    // The crowd position stays fixed and the transform moves: at unit scale and no tilt, an offset
    // of 1 over a crowd position at y = 0 puts the pivot at y = 1.
    const float* p = crowd->getAgent(m_CrowdHandle).position;
    gameObject->GetTransformPtr()->MoveLocalPointTo(Vector3f(p[0], p[1], p[2]), Vector3f(0.0f, -m_BaseOffset, 0.0f));
}

void NavMeshAgent::CheckConsistency()
{
    Behaviour::CheckConsistency();
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
    m_Speed = m_Speed < 0.0f ? 0.0f : std::min(m_Speed, 1e15f);
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up as
    // 0. The tests below work the same way.
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height > kMinimumSize))
        m_Height = kMinimumSize;
    if (!(m_Radius > kMinimumSize))
        m_Radius = kMinimumSize;
}

void NavMeshAgent::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Also clamps the loaded fields, even when the agent is not in the crowd yet.
    UpdateCrowdParameters();
}

void NavMeshAgent::AddToManagers()
{
    // A stored enabled byte other than 0 or 1 can make the behaviour ask twice; the agent joins once.
    if (m_RegistryIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterAgent(*this, m_RegistryIndex);
    // May fail, for example too far from the mesh. The component then stays registered with
    // m_CrowdHandle at -1.
    AddToCrowd();
}

// The two steps check their own handle, so an agent that never got a place in the crowd is still
// unregistered.
void NavMeshAgent::RemoveFromManagers()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManagerPtr(); manager != nullptr && m_RegistryIndex != -1)
        manager->UnregisterAgent(m_RegistryIndex);
}

// The reverse of the placement in UpdateTransform: both use the same local point, so a round trip
// does not shift the agent. Without a transform it answers the origin.
Vector3f NavMeshAgent::CrowdPointOfTransform() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f))
                                : Vector3f(0.0f, 0.0f, 0.0f);
}

dtAgentParams NavMeshAgent::BuildCrowdParameters() const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (const GameObject* gameObject = GetGameObjectPtr())
        if (const Transform* transform = gameObject->GetTransformPtr())
            scale = transform->GetWorldScaleLossy();
    dtAgentParams params;
    // The larger horizontal scale counts, without its sign, since the agent has a single radius:
    // 0.5 under a scale of (2, 1, -3) becomes 1.5.
    params.radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kMinimumSize);
    params.height = std::max(m_Height * std::fabs(scale.y), kMinimumSize);
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    // Inverts the scale, so a lower priority number weighs more: 0 gives 99, 50 gives 49 and 99
    // gives 0. The result stays in that range only if CheckConsistency has clamped the priority.
    params.avoidanceWeight = 99 - avoidancePriority;
    params.updateFlags = static_cast<uint8_t>((m_ObstacleAvoidanceType != 0 ? kAgentAvoidance : 0) |
                                              (m_AutoTraverseOffMeshLink ? kAgentTraverseOffMesh : 0) |
                                              (m_AutoBraking ? kAgentArrivalBraking : 0));
    params.avoidanceQuality = static_cast<uint8_t>(m_ObstacleAvoidanceType);
    params.walkableMask = m_WalkableMask;
    return params;
}

void NavMeshAgent::AddToCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = manager != nullptr ? manager->GetCrowd() : nullptr;
    // The query is required too, because placing the agent needs a loaded mesh and not just a
    // crowd.
    if (crowd == nullptr || manager->GetNavMeshQuery() == nullptr)
    {
        ReportMessage("Failed to create agent because there is no valid NavMesh", 0, "", 0, kModeWarning, 0);
        return;
    }
    const dtAgentParams params = BuildCrowdParameters();
    const Vector3f start = CrowdPointOfTransform();
    const float point[3] = {start.x, start.y, start.z};
    int handle = -1;
    if (!crowd->addAgent(&handle, point, params) || handle == -1)
    {
        ReportMessage("Failed to create agent because it is not close enough to the NavMesh", 0, "", 0, kModeWarning,
                      GetInstanceID());
        m_CrowdHandle = -1;
        return;
    }
    m_CrowdHandle = handle;
    const dtAgentCorridor& corridor = crowd->getAgent(handle).corridor;
    // A new agent's destination is the spot it was snapped to. m_DestinationRequested is not set
    // here, so this alone starts no replanning.
    m_DestinationPolygon = static_cast<int64_t>(corridor.firstPoly());
    const float* snapped = corridor.position();
    m_Destination = m_RequestedDestination = Vector3f(snapped[0], snapped[1], snapped[2]);
    // Infinity marks the heading as unknown; UpdateRotation then takes it from the transform.
    m_Heading = kInfinity;

    // Layer costs are set per agent, so they are copied in each time it joins; without a layers
    // object each layer costs 1.
    float costs[NavMeshLayers::kLayerCount];
    const NavMeshLayers* layers = GetNavMeshLayers();
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers != nullptr ? layers->GetLayerCost(i) : 1.0f;
    crowd->setAreaCosts(handle, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdHandle != -1)
        if (dtAgentCrowd* crowd = Crowd())
            crowd->removeAgent(&m_CrowdHandle);
    // Reset here as well, since with the crowd already gone nothing else would clear the handle.
    m_CrowdHandle = -1;
    m_DestinationPolygon = kNoPolygon;
}

// Polygon references belong to the tiles they came from, so the old destination polygon is dropped
// before anything else. An agent that finds no place on the new mesh leaves the crowd but stays
// registered.
void NavMeshAgent::OnNavMeshChanged()
{
    m_DestinationPolygon = kNoPolygon;
    dtAgentCrowd* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return;
    if (!crowd->replaceAgent(m_CrowdHandle))
    {
        RemoveFromCrowd();
        return;
    }
    // With the polygon forgotten, this takes the full request route in SetDestination rather than
    // the adjustment.
    if (m_AutoRepath && m_DestinationRequested)
        SetDestination(m_RequestedDestination);
}

// Returns whether the crowd accepted the target, not whether it can be reached. A false result
// leaves m_Destination and m_DestinationPolygon as they were.
bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    dtAgentCrowd* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ReportMessage("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.", 0,
                      "", 0, kModeError, GetInstanceID());
        return false;
    }
    // Stored before the search, so a target that fails now can be tried again by UpdateAfterCrowd
    // or OnNavMeshChanged.
    m_RequestedDestination = target;
    m_DestinationRequested = true;

    const float point[3] = {target.x, target.y, target.z};
    dtPolyRef ref = 0;
    float nearest[3] = {target.x, target.y, target.z};
    crowd->query()->findNearestPoly(point, crowd->placementExtents(), crowd->getAgentFilter(m_CrowdHandle), &ref,
                                    nearest);
    if (ref == 0)
        return false;

    // An empty path placed the agent with polygon 0: that is no destination polygon either.
    const bool samePolygon = m_DestinationPolygon > 0 && static_cast<dtPolyRef>(m_DestinationPolygon) == ref;
    // A path planned before the store changed is planned again, even to the same polygon.
    const bool stale = crowd->getAgent(m_CrowdHandle).corridor.isStale();
    // A target that moves within the same polygon only adjusts the current path, which suits
    // callers that set a slightly different destination often.
    const bool accepted = samePolygon && !stale ? crowd->adjustMoveTarget(m_CrowdHandle, ref, nearest)
                                                : crowd->requestMoveTarget(m_CrowdHandle, ref, nearest);
    if (!accepted)
        return false;
    m_DestinationPolygon = static_cast<int64_t>(ref);
    m_Destination = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    dtAgentCrowd* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
    {
        ReportMessage(
            "\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.", 0, "",
            0, kModeError, GetInstanceID());
        // Infinity keeps a test such as "closer than the stopping distance" false for an agent
        // that is not placed.
        return kInfinity;
    }
    return crowd->remainingDistance(m_CrowdHandle);
}

// Reads the state left by the crowd step: first decides whether the agent should stand still, then
// whether its path has to be planned again.
void NavMeshAgent::UpdateAfterCrowd()
{
    dtAgentCrowd* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return;
    const float remaining = GetRemainingDistance();
    const dtAgentRecord& agent = crowd->getAgent(m_CrowdHandle);
    // A walking agent counts as having a destination only while corners remain ahead; waiting and
    // traversing agents need none.
    const bool hasDestination =
        m_DestinationPolygon != kNoPolygon && (agent.state == kAgentTraversing || agent.state == kAgentWaiting ||
                                               (agent.state == kAgentWalking && agent.cornerCount > 0));
    // Decided afresh on each call, so the agent walks on once the distance grows again. With a
    // stopping distance of 2, a remaining 1.5 stops it and exactly 2 does not.
    m_Stopping = remaining < m_StoppingDistance && hasDestination;
    if (m_Stopping)
        crowd->setStopped(m_CrowdHandle);
    else
        crowd->clearStopped(m_CrowdHandle);

    if (!m_AutoRepath || !m_DestinationRequested)
        return;
    const dtAgentCorridor& corridor = agent.corridor;
    const bool invalid = !corridor.isValid();
    // A partial path ends short of the target. Once the agent is within its radius of that end,
    // replanning is worthwhile only if the mesh has changed since, which is what stale tells.
    const bool staleNearPartialEnd =
        agent.state != kAgentTraversing && corridor.isPartial() && corridor.isStale() && remaining <= agent.radius;
    if (invalid || staleNearPartialEnd)
    {
        // Forces a full path request; with the old polygon kept, the same target could count as a
        // mere adjustment.
        m_DestinationPolygon = kNoPolygon;
        SetDestination(m_RequestedDestination);
    }
}

// Turns the heading towards the direction of travel, in radians. The caller must have checked that
// the game object exists.
void NavMeshAgent::UpdateRotation(float deltaTime, const dtAgentRecord& agent)
{
    Transform* transform = GetGameObjectPtr()->GetTransformPtr();
    if (std::isinf(m_Heading))
        m_Heading = QuaternionToEuler(transform->GetRotation()).y;
    const float vx = agent.velocity[0];
    const float vz = agent.velocity[2];
    const float speedSquared = vx * vx + vz * vz;
    if (speedSquared > kTurnSpeedThreshold)
    {
        // Heading 0 faces +z and a quarter turn faces +x, hence x comes first.
        const float target = std::atan2(vx, vz);
        float delta = target - m_Heading;
        // Wraps the difference into one turn and then picks the shorter way: from 350 to 10
        // degrees the raw -340 becomes 20, and the reverse 340 becomes -20.
        delta = delta - std::floor(delta / kFullTurn) * kFullTurn;
        if (delta > kHalfTurn)
            delta -= kFullTurn;
        const float maxTurn = m_AngularSpeed / 360.0f * kFullTurn;
        // The turn rate eases off near the target and grows with speed. At speed 3 with 0.1
        // radians left it is 0.4 radians per second, below the 2.09 that 120 degrees allow.
        const float step = deltaTime * std::min(maxTurn, std::fabs(delta) * (std::sqrt(speedSquared) + 1.0f));
        // Stops a long time step from swinging past the target.
        const float turn = std::min(step, std::fabs(delta));
        m_Heading += delta < 0.0f ? -turn : turn;
    }
    // A rotation about y alone, so any tilt of the transform is removed on each update.
    const float half = m_Heading * 0.5f;
    transform->SetRotationWithoutNotification(Quaternionf(0.0f, std::sin(half), 0.0f, std::cos(half)));
}

void NavMeshAgent::UpdateTransform(float deltaTime)
{
    dtAgentCrowd* crowd = Crowd();
    GameObject* gameObject = GetGameObjectPtr();
    if (m_CrowdHandle == -1 || crowd == nullptr || gameObject == nullptr)
        return;
    Transform* transform = gameObject->GetTransformPtr();
    const dtAgentRecord& agent = crowd->getAgent(m_CrowdHandle);
    const Vector3f target(agent.position[0], agent.position[1], agent.position[2]);
    // Position and rotation are both written silently and announced by a single message below.
    transform->SetPositionWithoutNotification(
        transform->PositionForLocalPointAt(target, Vector3f(0.0f, -m_BaseOffset, 0.0f)));
    UpdateRotation(deltaTime, agent);

    // Everyone else hears of the move; this agent's own handler stays quiet.
    MessageHandlerTable* table = GetMessageHandlerTable();
    // If this class's handler ran, it would move the crowd agent to where it already is and
    // discard m_Heading. The switch covers the whole class, so it has to be restored straight
    // after sending, and only if it was on before.
    const bool silence = table != nullptr && kTransformChanged.messageID >= 0 &&
                         table->HasMessageCallback(kClassID, kTransformChanged.messageID);
    if (silence)
        table->SetMessageCallback(kClassID, kTransformChanged.messageID, false);
    transform->SendTransformChanged(kPositionChanged | kRotationChanged);
    if (silence)
        table->SetMessageCallback(kClassID, kTransformChanged.messageID, true);
}

// Answers 0 when the agent is not in the crowd.
dtPolyRef NavMeshAgent::GetCurrentOffMeshLinkRef() const
{
    dtAgentCrowd* crowd = Crowd();
    return m_CrowdHandle != -1 && crowd != nullptr ? crowd->getTraversal(m_CrowdHandle).connection : 0;
}

void NavMeshAgent::SetCurrentOffMeshLinkRef(dtPolyRef ref)
{
    if (dtAgentCrowd* crowd = Crowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->setTraversalRef(m_CrowdHandle, ref);
}

// Handles moves made from outside: the crowd agent follows the transform here, the opposite of
// UpdateTransform.
void NavMeshAgent::OnTransformChanged(int mask)
{
    dtAgentCrowd* crowd = Crowd();
    if (m_CrowdHandle == -1 || crowd == nullptr)
        return;
    if ((mask & kPositionChanged) != 0)
    {
        const Vector3f p = CrowdPointOfTransform();
        const float point[3] = {p.x, p.y, p.z};
        crowd->moveAgent(m_CrowdHandle, point);
    }
    // The new rotation replaces the tracked heading at the next UpdateRotation.
    if ((mask & kRotationChanged) != 0)
        m_Heading = kInfinity;
    // Radius and height in the crowd are derived from the world scale and must be worked out
    // again.
    if ((mask & kScaleChanged) != 0)
        UpdateCrowdParameters();
}

void NavMeshAgent::UpdateCrowdParameters()
{
    // Clamping comes first, because BuildCrowdParameters relies on the field ranges; it happens
    // even without a crowd agent.
    CheckConsistency();
    if (dtAgentCrowd* crowd = Crowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->updateAgentParams(m_CrowdHandle, BuildCrowdParameters());
}

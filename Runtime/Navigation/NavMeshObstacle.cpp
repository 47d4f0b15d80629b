/*
 * Keeps one obstacle's place in the crowd or in the carving registry in line with its settings and
 * transform. Three indices hold its state, -1 meaning absent: in the manager's registry, in the
 * crowd and in the carving registry. UpdateCarveRegistration is where it changes sides, and it
 * runs on registration, on awake, on a mesh load and when carving is switched. Transform messages
 * set change flags and, for a crowd obstacle, are written through at once. NeedsRecarve weighs
 * those flags against the last snapshot, and TakeCarveSnapshot starts the next comparison.
 */
#include "Runtime/Navigation/NavMeshObstacle.h"

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Navigation/NavMeshCarving.h"
#include "Runtime/Navigation/NavMeshManager.h"

#include <algorithm>
#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(NavMeshObstacle)

namespace
{
// These are bits of the message mask, not of m_ChangeFlags: scaled is 8 here but 4 there, where 8
// is kForceRecarve. OnTransformChanged therefore translates bit by bit; storing the mask directly
// would turn a scale into a forced re-cut.
constexpr int kObstacleMoved = 1;
constexpr int kObstacleTurned = 2;
constexpr int kObstacleScaled = 8;

void OnObstacleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(static_cast<int>(data.value));
}

void OnObstacleVelocityChanged(Object* receiver, int, MessageData& data)
{
    // The message value carries the address of a Vector3f, and a message without one is ignored.
    if (data.value != 0)
        static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(*reinterpret_cast<const Vector3f*>(data.value));
}

// Asked for anew at each use and not cached, because the manager deletes the crowd on unload and
// may build another on the next load.
dtAgentCrowd* ObstacleCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCrowd() : nullptr;
}

NavMeshCarving* ObstacleCarving()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr ? manager->GetCarving() : nullptr;
}

// Lengths stay squared so that they can be compared with the squared threshold without a root.
float ObstacleSquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NavMeshObstacle::~NavMeshObstacle()
{
    // Destroyed while still registered: neither the manager nor the carving registry keeps a dangling pointer.
    if (m_RegistryIndex != -1 || m_CarveIndex != -1 || m_CrowdHandle != -1)
        RemoveFromManagers();
}

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(kClassID, kTransformChanged, &OnObstacleTransformChanged);
    RegisterMessageHandler(kClassID, kDidVelocityChange, &OnObstacleVelocityChanged);
}

void NavMeshObstacle::Reset()
{
    Behaviour::Reset();
    // Plain assignments, without the crowd write of the setters; AwakeAfterLoad passes the shape
    // on for an obstacle that is in the crowd.
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::ResetFromContext()
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateLocalAABBOfGameObject(*gameObject, bounds))
    {
        // Measured from the object's origin, not from the box's centre, as the crowd cylinder sits
        // at the transform's position. Centre (0.25, 0, 0) with extent (0.5, 1, 0.5) gives radius
        // 0.75 and height 2.
        const Vector3f& c = bounds.GetCenter();
        const Vector3f& e = bounds.GetExtent();
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void NavMeshObstacle::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // The negated comparison also catches NaN, which is not greater than anything, so a damaged
    // stored value becomes the minimum as well.
    if (!(m_Radius > kMinimumSize))
        m_Radius = kMinimumSize;
    if (!(m_Height > kMinimumSize))
        m_Height = kMinimumSize;
    if (!(m_MoveThreshold > 0.0f))
        m_MoveThreshold = 0.0f;
}

void NavMeshObstacle::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // Loaded data may have changed m_Carve without going through SetCarving, so the membership is
    // brought into line here. An unregistered obstacle waits for AddToManagers.
    if (m_RegistryIndex != -1)
        UpdateCarveRegistration();
    if (ObstacleCrowd() != nullptr && m_CrowdHandle != -1)
    {
        WriteCrowdPosition();
        WriteCrowdShape();
    }
}

void NavMeshObstacle::AddToManagers()
{
    // Makes a repeated call harmless: a second registration would leave a duplicate entry in the
    // registry.
    if (m_RegistryIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterObstacle(*this, m_RegistryIndex);
    // A carving obstacle never becomes a crowd obstacle, not even for the frame before its registration.
    if (!m_Carve || ObstacleCarving() == nullptr)
        AddToCrowd();
    // Puts a carving obstacle into the carving registry. Before the first load there is neither
    // registry nor crowd, and OnNavMeshLoaded does the placing later.
    UpdateCarveRegistration();
}

void NavMeshObstacle::RemoveFromManagers()
{
    RemoveFromCrowd();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr && m_RegistryIndex != -1)
        manager->UnregisterObstacle(m_RegistryIndex);
    if (NavMeshCarving* carving = ObstacleCarving(); carving != nullptr && m_CarveIndex != -1)
        carving->RemoveObstacle(m_CarveIndex);
    // Reset here too, so that the indices are cleared even when the manager has already gone.
    m_RegistryIndex = -1;
    m_CarveIndex = -1;
}

Transform* NavMeshObstacle::TransformOfObject() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

float NavMeshObstacle::ScaledRadius() const
{
    const Transform* transform = TransformOfObject();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    // The crowd's cylinder is round, so the larger horizontal scale counts, and a mirrored axis
    // counts by its size: radius 0.5 under scale (2, 1, -3) gives 1.5.
    return m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float NavMeshObstacle::ScaledHeight() const
{
    const Transform* transform = TransformOfObject();
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
    return m_Height * std::fabs(scale.y);
}

Vector3f NavMeshObstacle::CarveHalfExtents() const
{
    AABB bounds;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateLocalAABBOfGameObject(*gameObject, bounds))
        return bounds.GetExtent();
    return Vector3f(m_Radius, m_Height, m_Radius);
}

void NavMeshObstacle::WriteCrowdPosition()
{
    dtAgentCrowd* crowd = ObstacleCrowd();
    const Transform* transform = TransformOfObject();
    // Any of the three may be absent, for instance with no mesh loaded; the position is then
    // written when AddToCrowd succeeds.
    if (crowd == nullptr || m_CrowdHandle == -1 || transform == nullptr)
        return;
    const Vector3f p = transform->GetPosition();
    const float position[3] = {p.x, p.y, p.z};
    crowd->setObstaclePosition(m_CrowdHandle, position);
}

void NavMeshObstacle::WriteCrowdShape()
{
    if (dtAgentCrowd* crowd = ObstacleCrowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->setObstacleShape(m_CrowdHandle, ScaledRadius(), ScaledHeight());
}

void NavMeshObstacle::AddToCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = ObstacleCrowd();
    // Without a mesh this does nothing and the handle stays -1; the next load calls again through
    // OnNavMeshLoaded.
    if (m_CrowdHandle != -1 || manager == nullptr || crowd == nullptr || manager->GetNavMeshQuery() == nullptr)
        return;
    int handle = -1;
    if (!crowd->addObstacle(&handle))
    {
        m_CrowdHandle = -1;
        return;
    }
    m_CrowdHandle = handle;
    WriteCrowdPosition();
    WriteCrowdShape();
    // The crowd obstacle starts at rest even if m_Velocity holds an earlier value; the next
    // velocity message supplies the motion.
    const float still[3] = {0.0f, 0.0f, 0.0f};
    crowd->setObstacleVelocity(m_CrowdHandle, still);
}

void NavMeshObstacle::RemoveFromCrowd()
{
    if (m_CrowdHandle == -1)
        return;
    if (dtAgentCrowd* crowd = ObstacleCrowd())
        crowd->removeObstacle(&m_CrowdHandle);
    // Cleared even without a crowd, since a handle from a deleted crowd must not be used in the
    // next one.
    m_CrowdHandle = -1;
}

void NavMeshObstacle::UpdateCarveRegistration()
{
    NavMeshCarving* carving = ObstacleCarving();
    if (carving == nullptr)
        return;
    // Compares the wish (m_Carve) with the fact (m_CarveIndex), so nothing moves when they already
    // agree.
    if (m_Carve && m_CarveIndex == -1)
    {
        carving->AddObstacle(*this, m_CarveIndex);
        RemoveFromCrowd();
    }
    else if (!m_Carve && m_CarveIndex != -1)
    {
        carving->RemoveObstacle(m_CarveIndex);
        AddToCrowd();
    }
    // Set even when the membership did not change, because a newly loaded mesh does not have this
    // obstacle's cut yet. TakeCarveSnapshot clears it.
    m_ChangeFlags |= kForceRecarve;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    if (!m_Carve)
        AddToCrowd();
    UpdateCarveRegistration();
}

void NavMeshObstacle::SetRadius(float radius)
{
    m_Radius = std::max(radius, kMinimumSize);
    WriteCrowdShape();
}

void NavMeshObstacle::SetHeight(float height)
{
    m_Height = std::max(height, kMinimumSize);
    WriteCrowdShape();
}

void NavMeshObstacle::SetCarving(bool carve)
{
    if (carve == m_Carve)
        return;
    m_Carve = carve;
    // Unregistered, the new value is just stored; AddToManagers acts on it.
    if (m_RegistryIndex != -1)
        UpdateCarveRegistration();
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if ((mask & kObstacleMoved) != 0)
        m_ChangeFlags |= kMoved;
    if ((mask & kObstacleTurned) != 0)
        m_ChangeFlags |= kRotated;
    if ((mask & kObstacleScaled) != 0)
        m_ChangeFlags |= kScaled;
    // The flags above are kept in either case, but the crowd needs a write only for a member. A
    // turn has none, as it does not alter an upright cylinder.
    if (m_CrowdHandle == -1)
        return;
    if ((mask & kObstacleMoved) != 0)
        WriteCrowdPosition();
    if ((mask & kObstacleScaled) != 0)
        WriteCrowdShape();
}

void NavMeshObstacle::OnVelocityChanged(const Vector3f& velocity)
{
    m_Velocity = velocity;
    if (dtAgentCrowd* crowd = ObstacleCrowd(); crowd != nullptr && m_CrowdHandle != -1)
    {
        const float v[3] = {velocity.x, velocity.y, velocity.z};
        crowd->setObstacleVelocity(m_CrowdHandle, v);
    }
}

bool NavMeshObstacle::NeedsRecarve() const
{
    if (m_ChangeFlags == 0)
        return false;
    // Also set from construction, so the snapshot's initial zeros are not compared before a first
    // cut has filled them in.
    if ((m_ChangeFlags & kForceRecarve) != 0)
        return true;
    const Transform* transform = TransformOfObject();
    if (transform == nullptr)
        return false;
    // The tests below use a strict "greater than": a threshold of 0.5 becomes 0.25, so a move of
    // 0.4 (0.16) is ignored and one of 0.6 (0.36) re-cuts. Ignored moves keep their flags and are
    // measured from the same snapshot, so slow drift adds up until it passes.
    const float threshold = m_MoveThreshold * m_MoveThreshold;
    if ((m_ChangeFlags & kMoved) != 0 &&
        ObstacleSquaredLength(transform->GetPosition() - m_SnapshotPosition) > threshold)
        return true;
    if ((m_ChangeFlags & kRotated) != 0)
    {
        // The turn's arc at the box's corners: angle times the scaled half-extent length.
        const float angle =
            2.0f * std::acos(std::min(std::fabs(Dot(m_SnapshotRotation, transform->GetRotation())), 1.0f));
        // The absolute dot product treats q and -q as one rotation, and the cap at 1 keeps
        // rounding from making acos NaN. An angle of 0.1 with squared extent 2 and scale (1, 1, 1)
        // gives 0.01 * 2 * 3 = 0.06, which passes a threshold of 0.2 (0.04).
        if (angle * angle * m_SnapshotExtentSquared * ObstacleSquaredLength(m_SnapshotScale) > threshold)
            return true;
    }
    // Growing from scale (1, 1, 1) to (1.5, 1, 1) with squared extent 2 gives 2 * 0.25 = 0.5,
    // compared with the squared threshold.
    if ((m_ChangeFlags & kScaled) != 0 &&
        m_SnapshotExtentSquared * ObstacleSquaredLength(transform->GetWorldScaleLossy() - m_SnapshotScale) > threshold)
        return true;
    return false;
}

void NavMeshObstacle::TakeCarveSnapshot(const Vector3f& halfExtents)
{
    if (const Transform* transform = TransformOfObject())
    {
        m_SnapshotPosition = transform->GetPosition();
        m_SnapshotRotation = transform->GetRotation();
        m_SnapshotScale = transform->GetWorldScaleLossy();
    }
    // The half-extents are in the object's own space; NeedsRecarve multiplies the scale in, so
    // they must not be passed already scaled.
    m_SnapshotExtentSquared = ObstacleSquaredLength(halfExtents);
    m_ChangeFlags = 0;
}

#pragma once
// NavMeshAgent (class 195): moves its game object over the loaded navigation mesh. It plans nothing itself:
// while enabled and active it owns one agent of the crowd, hands it its parameters and destinations, and after
// every crowd update writes the crowd agent's position and heading back into its Transform. The navigation
// manager registers it, places it when a mesh is loaded, revalidates it after mesh edits and calls its
// per-frame steps.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <limits>

class NavMeshAgent : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMeshAgent, Behaviour, 195, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kMinimumSize = 0.00001f;
    static constexpr int kNoPolygon = -1;

    explicit NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NavMeshAgent() override;

    void Reset() override;
    // Radius, height and base offset from the object's bounds in its own space.
    void ResetFromContext() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // Asks the crowd for a path to the point on the mesh nearest the target; false without a crowd agent, when
    // no polygon lies near the target or when the crowd refuses the request.
    bool SetDestination(const Vector3f& target);
    // The crowd's remaining distance along the path; +infinity without a crowd agent.
    float GetRemainingDistance();

    // The manager's calls.
    void AddToCrowd();
    void RemoveFromCrowd();
    void OnNavMeshChanged();
    void UpdateAfterCrowd();
    void UpdateTransform(float deltaTime);
    dtPolyRef GetCurrentOffMeshLinkRef() const;
    void SetCurrentOffMeshLinkRef(dtPolyRef ref);
    void UpdateCrowdParameters();
    // The "OnTransformChanged" handler: another writer moved, turned or scaled the object.
    void OnTransformChanged(int mask);

    dtAgentParams BuildCrowdParameters() const;
    void SetBaseOffset(float offset);

    int GetCrowdHandle() const { return m_CrowdHandle; }
    int& RegistryIndex() { return m_RegistryIndex; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    int64_t GetDestinationPolygon() const { return m_DestinationPolygon; }
    const Vector3f& GetDestination() const { return m_Destination; }
    bool IsStopping() const { return m_Stopping; }
    float GetHeading() const { return m_Heading; }

    // Registers the "OnTransformChanged" handler.
    static void InitializeClass();
    static void RegisterClass() { RegisterObjectClass<NavMeshAgent>(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_Acceleration, "m_Acceleration");
        transfer.Transfer(avoidancePriority, "avoidancePriority");
        transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
        transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
        transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
        transfer.Transfer(m_AutoBraking, "m_AutoBraking");
        transfer.Transfer(m_AutoRepath, "m_AutoRepath");
        transfer.Align();
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_BaseOffset, "m_BaseOffset");
        transfer.Transfer(m_WalkableMask, "m_WalkableMask");
        transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
    }

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int32_t avoidancePriority = 50; // 0..99; the crowd's weight is 99 minus it
    float m_AngularSpeed = 120.0f;  // degrees per second
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f; // the object's origin above the crowd position, in its own space
    uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int32_t m_ObstacleAvoidanceType = 4; // 0 none, 1..4 the manager's avoidance quality sets

  private:
    Vector3f CrowdPointOfTransform() const;
    void UpdateRotation(float deltaTime, const dtAgentRecord& agent);

    Vector3f m_Destination{kInfinity, kInfinity, kInfinity};
    Vector3f m_RequestedDestination{kInfinity, kInfinity, kInfinity};
    // The destination's polygon reference; -1 when none (0 after placing on an empty path counts as none too).
    int64_t m_DestinationPolygon = kNoPolygon;
    int m_CrowdHandle = -1;
    int m_RegistryIndex = -1;
    float m_Heading = kInfinity; // radians about y; +infinity: read it from the transform
    bool m_Stopping = false;
    bool m_DestinationRequested = false;
};

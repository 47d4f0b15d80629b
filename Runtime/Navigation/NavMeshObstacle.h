#pragma once
// NavMeshObstacle (class 208): a moving object agents must not walk through. A plain obstacle is an upright
// cylinder of the crowd that local avoidance steers around; a carving one (m_Carve) instead has its box cut out
// of the navigation mesh by the manager's carving registry (NavMeshCarving.h) whenever it has moved, turned or
// been scaled by more than m_MoveThreshold since the last cut. It is one or the other, never both; with no mesh
// loaded it is neither, and the next load places it.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>

class NavMeshObstacle : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(NavMeshObstacle, Behaviour, 208, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr float kMinimumSize = 0.00001f;
    // Change flags: what happened since the carve snapshot.
    static constexpr uint8_t kMoved = 1;
    static constexpr uint8_t kRotated = 2;
    static constexpr uint8_t kScaled = 4;
    static constexpr uint8_t kForceRecarve = 8;
    // The component's message mask bit for "OnDidVelocityChange".
    static constexpr uint32_t kWantsVelocityChange = 0x20;

    explicit NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~NavMeshObstacle() override;

    void Reset() override;
    // Radius and height from the object's bounds in its own space.
    void ResetFromContext() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    uint32_t GetSupportedMessages() override { return kWantsVelocityChange; }

    void AddToCrowd();
    void RemoveFromCrowd();
    // Moves the obstacle between the crowd and the carving registry as m_Carve says, and asks for a re-cut.
    void UpdateCarveRegistration();
    // The manager's load: a plain obstacle joins the crowd, a carving one the carving registry.
    void OnNavMeshLoaded();
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetCarving(bool carve);

    // The "OnTransformChanged" handler (mask bit 0 moved, 1 rotated, 3 scaled).
    void OnTransformChanged(int mask);
    // The "OnDidVelocityChange" handler: the rigid body's velocity after the physics step, metres per second.
    void OnVelocityChanged(const Vector3f& velocity);

    // The cylinder of the crowd obstacle: radius x max(|sx|, |sz|), height x |sy| of the lossy world scale.
    float ScaledRadius() const;
    float ScaledHeight() const;
    // The box the carving registry cuts, in the object's own space: its bounds' extent, else (radius, height,
    // radius).
    Vector3f CarveHalfExtents() const;

    // The carving registry's calls.
    uint8_t GetChangeFlags() const { return m_ChangeFlags; }
    bool NeedsRecarve() const;
    // Records the transform as the state the next re-carve test compares against and clears the flags.
    void TakeCarveSnapshot(const Vector3f& halfExtents);

    int GetCrowdHandle() const { return m_CrowdHandle; }
    int& RegistryIndex() { return m_RegistryIndex; }
    int GetRegistryIndex() const { return m_RegistryIndex; }
    int& CarveIndex() { return m_CarveIndex; }
    int GetCarveIndex() const { return m_CarveIndex; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Registers the "OnTransformChanged" and "OnDidVelocityChange" handlers.
    static void InitializeClass();
    static void RegisterClass() { RegisterObjectClass<NavMeshObstacle>(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
        transfer.Transfer(m_Carve, "m_Carve");
    }

    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    float m_MoveThreshold = 0.0f; // metres (a turn counts as its arc at the box's corners)
    bool m_Carve = false;

  private:
    class Transform* TransformOfObject() const;
    void WriteCrowdPosition();
    void WriteCrowdShape();

    int m_RegistryIndex = -1;
    int m_CrowdHandle = -1;
    int m_CarveIndex = -1;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_SnapshotPosition{0.0f, 0.0f, 0.0f};
    Quaternionf m_SnapshotRotation{0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f m_SnapshotScale{0.0f, 0.0f, 0.0f};
    float m_SnapshotExtentSquared = 0.0f;
    uint8_t m_ChangeFlags = kForceRecarve;
};

#pragma once
// PhysicsManager (class 55, global manager slot 9): the 3D physics settings stored in "mainData", the start
// and stop of the 3D physics kit, the kit's scenes, the step hooks the player loop calls, and the manager's
// ray casts.
//
// Index
//   PhysicsManager            the manager: settings, layer matrix, default material, ray casts
//   InitializePhysics / CleanupPhysics   the class's initialise and clean-up callbacks (start and stop the kit)
//   GetPhysicsScene           the main scene (every actor of an active object); 0 without a kit
//   PhysicsFixedStep ...      the step hooks (each returns at once without a kit)
//   RecreateScene             the main scene rebuilt after a level's objects were unloaded
//
// Five settings live inside the kit (bounce threshold, sleep velocities, maximum angular velocity, skin width)
// and pass through the transfer to and from it; while no kit runs the manager keeps the values read.

#include "Platform/Physics3D/PhysicsKit.h"
#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cmath>
#include <cstdint>

class Collider;
class Rigidbody;

// The record the manager's ray casts fill (the script struct "RaycastHit" has the same fields in this order).
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    Collider* collider = nullptr;
};

class PhysicsManager : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(PhysicsManager, GlobalGameManager, 55, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthListCount = 64;

    explicit PhysicsManager(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);
    ~PhysicsManager() override;

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;

    // The manager's settings that live in the kit, as stored (positive bounce threshold, plain sleep
    // velocities).
    struct KitSettings
    {
        float bounceThreshold = 2.0f;
        float sleepVelocity = 0.15f;
        float sleepAngularVelocity = 0.14f;
        float maxAngularVelocity = 7.0f;
        float minPenetrationForPenalty = 0.01f;
    };
    KitSettings ReadKitSettings() const;
    void WriteKitSettings(const KitSettings& settings);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Gravity, "m_Gravity", 0x800);
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 0x800);
        KitSettings kit = ReadKitSettings();
        transfer.Transfer(kit.bounceThreshold, "m_BounceThreshold");
        transfer.Transfer(kit.sleepVelocity, "m_SleepVelocity");
        transfer.Transfer(kit.sleepAngularVelocity, "m_SleepAngularVelocity");
        transfer.Transfer(kit.maxAngularVelocity, "m_MaxAngularVelocity");
        transfer.Transfer(kit.minPenetrationForPenalty, "m_MinPenetrationForPenalty");
        transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", 1);
        if (transfer.IsReading())
            AfterRead(kit);
    }
    static void RegisterClass() { RegisterObjectClass<PhysicsManager>(); }

    // For every pair of layers i <= j: the main scene's group collision flag (i, j) = bit j of row i.
    void ApplyLayerCollisionMatrix();
    // Resolves m_DefaultMaterial and copies its kit description into kit material 0, or the built-in
    // default (friction 0.6, no bounce).
    void ApplyDefaultMaterial();
    PhysicMaterial* GetResolvedDefaultMaterial() const { return m_ResolvedDefaultMaterial; }
    const Vector3f& GetGravity() const { return m_Gravity; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }

    // While false, the manager itself writes poses into transforms: the collider classes' handlers of
    // "OnTransformChanged" are switched off in the message table.
    void SetTransformNotifications(bool enabled);
    bool GetTransformNotifications() const { return m_TransformNotifications; }
    const core::vector<int>& GetColliderClasses() const { return m_ColliderClasses; }

    // The closest collider the ray meets on the main scene (direction of unit length; an infinite distance
    // is the largest float); false for none.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask = 0xFFFFFFFFu) const;
    // Every collider the ray meets, in the kit's order; the list is shared and valid until the next call.
    const core::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance,
                                               uint32_t layerMask = 0xFFFFFFFFu) const;

    // The bodies of the main scene by the ancestor count of their Transform, so the write-back goes parents
    // first; deeper than 63 reports "Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies
    // might look strange" and uses list 63.
    void AddRigidbodyToDepthList(Rigidbody* body, int depth);
    void RemoveRigidbodyFromDepthList(Rigidbody* body);
    const core::vector<Rigidbody*>& GetDepthList(int depth) const { return m_DepthLists[depth]; }
    // The bodies that interpolate or extrapolate, in the order they asked.
    void AddInterpolatedRigidbody(Rigidbody* body) { m_Interpolated.push_back(body); }
    void RemoveInterpolatedRigidbody(Rigidbody* body);
    const core::vector<Rigidbody*>& GetInterpolatedRigidbodies() const { return m_Interpolated; }

    Vector3f m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int32_t m_SolverIterationCount = 6;
    bool m_RaycastsHitTriggers = true;
    core::vector<uint32_t> m_LayerCollisionMatrix = core::vector<uint32_t>(kLayerCount, 0xFFFFFFFFu);

  private:
    void AfterRead(const KitSettings& kit);

    bool m_TransformNotifications = true;
    PhysicMaterial* m_ResolvedDefaultMaterial = nullptr;
    core::vector<int> m_ColliderClasses;
    core::vector<Rigidbody*> m_DepthLists[kDepthListCount];
    core::vector<Rigidbody*> m_Interpolated;
    // Kept only while no kit runs, so data read then writes back unchanged.
    KitSettings m_KitSettingsWithoutKit;
};

// The manager in slot 9, or null.
PhysicsManager* GetPhysicsManagerPtr();

// Class initialise and clean-up: start the kit (SDK, cooking, scenes, the ray-cast service and the module
// interface) and stop it.
void InitializePhysics();
void CleanupPhysics();
bool IsPhysicsKitRunning();
// The main scene, 0 without a kit.
physkit::SceneHandle GetPhysicsScene();
physkit::SceneHandle GetSecondaryPhysicsScene();
int GetClothSceneSlotCount();
// The cloth scene of that slot (0 while empty).
physkit::SceneHandle GetClothScene(int slot);
// The cloth scene a new skinned cloth goes into: the one with the fewest particles (an empty one at once),
// made on demand; 0 without a kit.
physkit::SceneHandle PickClothScene();

// The ray-cast service and the module interface, made and registered once (start-up); false when another
// interface already fills a slot (a test's double), which is then left alone.
bool InstallPhysicsInterfaces();
void RemovePhysicsInterfaces();

// The player loop's hooks.
void PhysicsFixedStep();            // each granted fixed step: simulate, write back, reports
void PhysicsAfterFixedSteps();      // once per frame after the fixed-step loop: interpolation
void PhysicsWhileTimeStandsStill(); // once per frame while the time scale is zero: a zero-length step
void PhysicsBeforeFirstFixedStep(); // before the frame's first step: interpolated poses reset
// The post-frame hook: the skinned meshes that drive cloth are skinned, every cloth scene is simulated by a
// job for the smoothed frame time and its skinned cloths read back; empty cloth scenes are released.
void StepCloth();
float GetSmoothedClothFrameDelta();
// The interpolation pass of the after-steps hook: t seconds since the last step, factor t / fixed delta
// clamped to 0..1; the transform notices of colliders and rigidbodies are off meanwhile.
void InterpolateRigidbodies(float t, float factor);
// The objects-unloaded callback: rebuilds the main scene once it is empty.
void RecreateScene();

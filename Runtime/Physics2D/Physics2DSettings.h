#pragma once
// Physics2DSettings (class 19, global manager slot 16): the 2D world's gravity, the solver iteration counts,
// the Box2D tuning values, the default material, two behaviour switches and the 32 x 32 layer collision
// matrix. Its awake pushes gravity and tuning into the running world; the registration of class 19 creates
// and destroys the 2D world (Physics2DModule.h).

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraitsMath.h"

#include <cstdint>

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    ZORVA_DECLARE_OBJECT_CLASS(Physics2DSettings, GlobalGameManager, 19, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    static constexpr int kLayerCount = 32;

    using GlobalGameManager::GlobalGameManager;
    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Gravity, "m_Gravity", 0x200000);
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
        transfer.Transfer(m_PositionIterations, "m_PositionIterations");
        transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
        transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
        transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
        transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
        transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
        transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
        transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
        transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
        transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
        transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(m_DeleteStopsCallbacks, "m_DeleteStopsCallbacks");
        transfer.Align();
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
    static void RegisterClass() { RegisterObjectClass<Physics2DSettings>(); }

    // True exactly when bit layer2 of row layer1 is clear; a layer outside 0..31 is reported and collides.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // The default material, or null when the reference does not resolve.
    PhysicsMaterial2D* GetDefaultMaterial() const;
    // Gravity into the world (waking dynamic bodies with a gravity scale when it is not zero) and the tuning
    // values; what awake does.
    void ApplyToWorld() const;

    Vector2f m_Gravity = Vector2f(0.0f, -9.81f);
    PPtr<Object> m_DefaultMaterial; // "PPtr<PhysicsMaterial2D>"
    int32_t m_VelocityIterations = 8;
    int32_t m_PositionIterations = 3;
    float m_VelocityThreshold = 1.0f;
    float m_MaxLinearCorrection = 0.2f;
    float m_MaxAngularCorrection = 8.0f; // degrees
    float m_MaxTranslationSpeed = 100.0f;
    float m_MaxRotationSpeed = 360.0f; // degrees
    float m_BaumgarteScale = 0.2f;
    float m_BaumgarteTimeOfImpactScale = 0.75f;
    float m_TimeToSleep = 0.5f; // seconds
    float m_LinearSleepTolerance = 0.01f;
    float m_AngularSleepTolerance = 2.0f; // degrees
    bool m_RaycastsHitTriggers = true;
    bool m_DeleteStopsCallbacks = true;
    core::vector<uint32_t> m_LayerCollisionMatrix = core::vector<uint32_t>(kLayerCount, 0xFFFFFFFFu);
};

// The manager in slot 16, or null.
Physics2DSettings* GetPhysics2DSettingsPtr();

/*
 * Holds the 2D physics configuration and hands it to the running world. Reset fills in the
 * defaults and CheckConsistency brings iteration counts, tuning values and matrix size into range,
 * while AwakeAfterLoad ends in ApplyToWorld, the step that carries gravity and tuning over to
 * Box2D. Angles stay in degrees in the fields and become radians on that path. Changing a field
 * alone leaves the world as it was until ApplyToWorld runs again.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <algorithm>

ZORVA_DEFINE_OBJECT_TRANSFERS(Physics2DSettings)

namespace
{
constexpr float kSettingsDegreesToRadians = 0.017453292f;

// Keeps a tuning value above zero as well as bounded: 0 becomes 0.0001 and 5e7 becomes 1e6.
float ClampTuning(float value)
{
    return std::min(std::max(value, 0.0001f), 1e6f);
}
} // namespace

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    return static_cast<Physics2DSettings*>(GetManagerFromTable(kPhysics2DSettingsSlot));
}

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<Object>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_DeleteStopsCallbacks = true;
    // Without a world only the fields are reset. Gravity is not pushed here.
    if (physics2d::World* world = GetPhysics2DWorld())
        world->SetTuning(physics2d::TuningValues());
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // A solver run of zero iterations would resolve nothing, so one is the least allowed; there is
    // no upper limit.
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = ClampTuning(*value);
    // The matrix always has 32 rows; damaged data with fewer gets colliding rows.
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(int awakeMode)
{
    GlobalGameManager::AwakeAfterLoad(awakeMode);
    ApplyToWorld();
}

void Physics2DSettings::ApplyToWorld() const
{
    physics2d::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    b2World& b2 = world->GetB2World();
    const b2Vec2 gravity(m_Gravity.x, m_Gravity.y);
    b2.SetGravity(gravity);
    // A sleeping body is not integrated, so one resting under the old gravity would hang there
    // after a change. Zero gravity accelerates nothing and wakes nothing.
    if (gravity.x != 0.0f || gravity.y != 0.0f)
        for (b2Body* body = b2.GetBodyList(); body != nullptr; body = body->GetNext())
            if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
                body->SetAwake(true);

    // Three values change unit on the way: the default 8 degrees becomes about 0.1396 radians, 360
    // about 6.2832 and 2 about 0.0349.
    physics2d::TuningValues tuning;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kSettingsDegreesToRadians;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    tuning.maxRotation = m_MaxRotationSpeed * kSettingsDegreesToRadians;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kSettingsDegreesToRadians;
    world->SetTuning(tuning);
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layer1, int layer2) const
{
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
    {
        ErrorString(
            FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1)
                .c_str());
        return false;
    }
    // A row missing from a short matrix counts as colliding.
    if (static_cast<size_t>(layer1) >= m_LayerCollisionMatrix.size())
        return false;
    // A set bit means the pair collides. With row 3 at 0xFFFFFFDF bit 5 is clear, so (3, 5) is
    // ignored; row 5 is not consulted.
    return (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
}

PhysicsMaterial2D* Physics2DSettings::GetDefaultMaterial() const
{
    // The reference is typed as Object and may name another class, so the cast is checked.
    return dynamic_cast<PhysicsMaterial2D*>(m_DefaultMaterial.Resolve());
}

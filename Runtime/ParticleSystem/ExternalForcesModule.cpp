/*
 * Copies the registered force sources into an array of world-space records and later turns those
 * records into velocity changes. CollectForceSources must run before Update, and FreeForceSources
 * after it; Update reads the records and not the sources, so a source changed in between has no
 * effect until the next collection. Each source adds to the velocities on its own, so their pushes
 * sum.
 */
#include "Runtime/ParticleSystem/ExternalForcesModule.h"

#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <cmath>

// The three cosines sum to at most 3, so the pulse moves the strength by no more than 0.999 *
// pulseMagnitude of main. At T = 0, main 2 with magnitude 0.5 gives 2 * 1.4995 = 2.999.
float ForceSourcePulsedStrength(float main, float pulseMagnitude, float pulseFrequency, float T)
{
    const float A = T * 3.1415927f * pulseFrequency;
    return main * (pulseMagnitude * ((std::cos(A) + std::cos(0.375f * A) + std::cos(0.05f * A)) * 0.333f) + 1.0f);
}

void ParticleSystemState::CollectForceSources(const ParticleSystemReadOnlyState&)
{
    // Releases an earlier collection first, so collecting twice does not leak and an empty
    // registry leaves null and 0.
    FreeForceSources();
    ForceSourceList& registry = GetDirectionalForceSources();
    int count = 0;
    // This pass sizes the array, so it must skip the same nodes as the filling loop; otherwise k
    // would run past the end.
    for (ForceSourceNode* node = registry.Begin(); node != registry.End(); node = node->next)
        count += node->source != nullptr ? 1 : 0;
    if (count == 0)
        return;
    const TimeManager* time = GetTimeManagerIfExists();
    const float T = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    // The memory comes without constructors, so the loop below has to set each field of the
    // record.
    forceSources = static_cast<ForceSourceRecord*>(
        ZORVA_MALLOC_ALIGNED(kMemParticles, sizeof(ForceSourceRecord) * static_cast<size_t>(count), 16));
    int k = 0;
    for (ForceSourceNode* node = registry.Begin(); node != registry.End(); node = node->next)
    {
        const DirectionalForceSource* source = node->source;
        if (source == nullptr)
            continue;
        ForceSourceRecord& record = forceSources[k++];
        record.position = Vector3f(0.0f, 0.0f, 0.0f);
        record.direction = Vector3f(0.0f, 0.0f, 1.0f);
        if (Transform* transform = source->GetTransform())
        {
            const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
            record.position = transform->GetPosition();
            record.direction = Vector3f(matrix.m_Data[8], matrix.m_Data[9], matrix.m_Data[10]);
        }
        record.mode = source->mode;
        record.radius = source->radius;
        record.strength =
            ForceSourcePulsedStrength(source->strength, source->pulseMagnitude, source->pulseFrequency, T);
    }
    numForceSources = count;
}

void ParticleSystemState::FreeForceSources()
{
    if (forceSources != nullptr)
        ZORVA_FREE(kMemParticles, forceSources);
    forceSources = nullptr;
    numForceSources = 0;
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                  ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt) const
{
    const float k = multiplier;
    const bool local = readOnlyState.moveWithTransform;
    const Matrix4x4f W = local ? state.worldToLocal : Matrix4x4f();
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    Vector3f* velocity = particles.velocity.data();
    const Vector3f* position = particles.position.data();
    for (int s = 0; s < state.numForceSources; ++s)
    {
        const ForceSourceRecord& source = state.forceSources[s];
        const float strength = source.strength * k;
        if (source.mode == kForceSourceDirectional)
        {
            const Vector3f dv = W.MultiplyVector3(source.direction) * (strength * dt);
            for (size_t i = fromIndex; i < toIndex; ++i)
                velocity[i] += dv;
        }
        else if (source.mode == kForceSourceSpherical)
        {
            const Vector3f c = W.MultiplyPoint3(source.position);
            // A sphere missing the bounds leaves even the particles that have left them alone.
            if (!(SqrDistancePointAABB(c, bounds) < source.radius * source.radius))
                continue;
            // A radius of 0 never gets here, as no squared distance is below 0, so the division by
            // the radius is defined.
            for (size_t i = fromIndex; i < toIndex; ++i)
            {
                const Vector3f d = c - position[i];
                const float e = Magnitude(d);
                // At the centre itself there is no direction, so the particle gets no push instead
                // of a division by zero.
                const Vector3f n = e > 0.00001f ? d / e : Vector3f(0.0f, 0.0f, 0.0f);
                float f = e / source.radius;
                // Limited to 1 so that a particle outside the radius gets factor 0, not a push
                // outwards: for radius 10, distance 5 gives 0.75 and distance 12 gives 0.
                f = f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
                velocity[i] += n * strength * (1.0f - f * f) * dt;
            }
        }
    }
}

#include "Tools/ContentBuilder/ParticleEmitterContent.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Tools/ContentBuilder/ContentSession.h"

EllipsoidParticleEmitter* AddEllipsoidParticleEmitter(ContentSession& session, GameObject& gameObject,
                                                      const EllipsoidParticleEmitterDescription& description)
{
    auto* emitter = session.Create<EllipsoidParticleEmitter>();
    if (emitter == nullptr)
        return nullptr;
    emitter->GetSettings() = description.emitter;
    emitter->m_Ellipsoid = description.ellipsoid;
    emitter->m_MinEmitterRange = description.minEmitterRange;
    gameObject.AppendComponentNoNotify(emitter);
    return emitter;
}

MeshParticleEmitter* AddMeshParticleEmitter(ContentSession& session, GameObject& gameObject,
                                            const MeshParticleEmitterDescription& description)
{
    auto* emitter = session.Create<MeshParticleEmitter>();
    if (emitter == nullptr)
        return nullptr;
    emitter->GetSettings() = description.emitter;
    emitter->m_InterpolateTriangles = description.interpolateTriangles;
    emitter->m_Systematic = description.systematic;
    emitter->m_MinNormalVelocity = description.minNormalVelocity;
    emitter->m_MaxNormalVelocity = description.maxNormalVelocity;
    emitter->SetMesh(PPtr<Mesh>(description.mesh));
    gameObject.AppendComponentNoNotify(emitter);
    return emitter;
}

ParticleAnimator* AddParticleAnimator(ContentSession& session, GameObject& gameObject,
                                      const ParticleAnimatorDescription& description)
{
    auto* animator = session.Create<ParticleAnimator>();
    if (animator == nullptr)
        return nullptr;
    animator->GetSettings() = description.animator;
    animator->SetAutodestruct(description.autodestruct);
    gameObject.AppendComponentNoNotify(animator);
    return animator;
}

/*
 * Makes the older particle components, emitters, animator and renderer, and the line and trail
 * renderers from plain descriptions. The six functions share one pattern: create through the
 * session, return null if that fails, copy the description, then append to the game object.
 * Appending comes last, so a failed creation leaves the object as it was, and the order of a
 * caller's calls becomes the order of the components.
 */
#include "Tools/ContentBuilder/ParticleEmitterContent.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/TrailRenderer.h"
#include "Tools/ContentBuilder/ContentSession.h"

EllipsoidParticleEmitter* AddEllipsoidParticleEmitter(ContentSession& session, GameObject& gameObject,
                                                      const EllipsoidParticleEmitterDescription& description)
{
    auto* emitter = session.Create<EllipsoidParticleEmitter>();
    if (emitter == nullptr)
        return nullptr;
    // The common emitter settings are copied as one block; the fields that follow belong to this
    // emitter kind alone.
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
    // The mesh goes through its setter as an object reference, unlike the plain values above.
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
    // Autodestruct is not part of the settings block, so copying the block alone would miss it.
    animator->SetAutodestruct(description.autodestruct);
    gameObject.AppendComponentNoNotify(animator);
    return animator;
}

ParticleRenderer* AddParticleRenderer(ContentSession& session, GameObject& gameObject,
                                      const ParticleRendererDescription& description)
{
    auto* renderer = session.Create<ParticleRenderer>();
    if (renderer == nullptr)
        return nullptr;
    renderer->m_StretchParticles = description.stretchParticles;
    renderer->m_LengthScale = description.lengthScale;
    renderer->m_VelocityScale = description.velocityScale;
    renderer->m_MaxParticleSize = description.maxParticleSize;
    renderer->m_CameraVelocityScale = description.cameraVelocityScale;
    renderer->m_UVAnimation = description.uvAnimation;
    // One material slot is made before it is filled; the line and trail renderers below do the
    // same.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(description.materialInstanceID));
    gameObject.AppendComponentNoNotify(renderer);
    return renderer;
}

LineRenderer* AddLineRenderer(ContentSession& session, GameObject& gameObject,
                              const LineRendererDescription& description)
{
    auto* line = session.Create<LineRenderer>();
    if (line == nullptr)
        return nullptr;
    // The count makes room for the points, so it comes before the loop that writes them: three
    // positions give three vertices, written at indices 0 to 2. An empty list gives a line without
    // vertices, and the loop does not run.
    line->SetVertexCount(static_cast<int>(description.positions.size()));
    for (size_t i = 0; i < description.positions.size(); ++i)
        line->SetPosition(static_cast<int>(i), description.positions[i]);
    line->SetWidth(description.startWidth, description.endWidth);
    line->SetColors(description.startColor, description.endColor);
    // Decides whether the positions above are read as world coordinates or relative to the game
    // object; they are stored unchanged in both cases.
    line->SetUseWorldSpace(description.useWorldSpace);
    line->SetMaterialCount(1);
    line->SetMaterialAt(0, PPtr<Material>(description.materialInstanceID));
    gameObject.AppendComponentNoNotify(line);
    return line;
}

TrailRenderer* AddTrailRenderer(ContentSession& session, GameObject& gameObject,
                                const TrailRendererDescription& description)
{
    auto* trail = session.Create<TrailRenderer>();
    if (trail == nullptr)
        return nullptr;
    trail->m_Time = description.time;
    // The widths live in the trail's parameter block, reached by reference, while the time and the
    // distance are fields of the renderer itself.
    trail->GetParameters().startWidth = description.startWidth;
    trail->GetParameters().endWidth = description.endWidth;
    // The trail has five colour keys, and all of them are written, so the description's array
    // needs at least five entries.
    for (int i = 0; i < 5; ++i)
        trail->GetColors().m_Color[i] = description.colors[i];
    trail->m_MinVertexDistance = description.minVertexDistance;
    trail->m_Autodestruct = description.autodestruct;
    trail->SetMaterialCount(1);
    trail->SetMaterialAt(0, PPtr<Material>(description.materialInstanceID));
    gameObject.AppendComponentNoNotify(trail);
    return trail;
}

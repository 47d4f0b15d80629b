/*
 * Turns plain descriptions into a particle system and its renderer. Both functions create the
 * component through the session, copy the settings and append it to the game object last, so a
 * failed creation leaves the object unchanged. They do not depend on each other; a caller wanting
 * visible particles adds both to one object.
 */
#include "Tools/ContentBuilder/ParticleContent.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <algorithm>

ParticleSystem* AddParticleSystem(ContentSession& session, GameObject& gameObject,
                                  const ParticleSystemDescription& description)
{
    ParticleSystem* system = session.Create<ParticleSystem>();
    if (system == nullptr)
        return nullptr;
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.lengthInSec = description.lengthInSec;
    settings.looping = description.looping;
    settings.playOnAwake = description.playOnAwake;
    settings.moveWithTransform = description.moveWithTransform;
    settings.randomSeed = description.randomSeed;
    InitialModule& initial = system->GetInitialModule();
    // Only the scalar of each start value is set; whatever else these values hold stays as the new
    // system has it.
    initial.startLifetime.scalar = description.startLifetime;
    initial.startSpeed.scalar = description.startSpeed;
    initial.startSize.scalar = description.startSize;
    initial.startColor.maxColor = description.startColor;
    initial.gravityModifier = description.gravityModifier;
    initial.maxNumParticles = description.maxNumParticles;
    ParticleEmissionSettings& emission = system->GetEmissionModule().GetSettings();
    emission.rate.scalar = description.rate;
    if (description.burstCount > 0)
    {
        emission.burstsInUse = 1;
        emission.burstTime[0] = 0.0f;
        // The stored count has 16 bits. A burst of 70000 is held at 65535, where a bare cast would
        // wrap it to 4464. Zero or a negative count never gets here and adds no burst.
        emission.burstCount[0] = static_cast<uint16_t>(std::min(description.burstCount, 65535));
    }
    gameObject.AppendComponentNoNotify(system);
    return system;
}

ParticleSystemRenderer* AddParticleSystemRenderer(ContentSession& session, GameObject& gameObject,
                                                  const ParticleSystemRendererDescription& description)
{
    ParticleSystemRenderer* renderer = session.Create<ParticleSystemRenderer>();
    if (renderer == nullptr)
        return nullptr;
    renderer->SetRenderMode(description.renderMode);
    renderer->SetMaxParticleSize(description.maxParticleSize);
    renderer->SetCameraVelocityScale(description.cameraVelocityScale);
    renderer->SetVelocityScale(description.velocityScale);
    renderer->SetLengthScale(description.lengthScale);
    renderer->SetSortingFudge(description.sortingFudge);
    renderer->SetNormalDirection(description.normalDirection);
    renderer->SetSortMode(description.sortMode);
    // The slot must exist before a material can be put into it.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(description.materialInstanceID));
    // The description holds four meshes, so kMaxParticleMeshes must not exceed 4.
    for (int i = 0; i < kMaxParticleMeshes; ++i)
        renderer->SetMeshReference(i, PPtr<Mesh>(description.meshes[i]));
    gameObject.AppendComponentNoNotify(renderer);
    return renderer;
}

#include "Tools/ContentBuilder/ParticleContent.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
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
        emission.burstCount[0] = static_cast<uint16_t>(std::min(description.burstCount, 65535));
    }
    gameObject.AppendComponentNoNotify(system);
    return system;
}

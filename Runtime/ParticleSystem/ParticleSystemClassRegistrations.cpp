#include "Runtime/ParticleSystem/ParticleSystemClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

void ProvideParticleSystemClassRegistrations()
{
    ProvideClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass,
                             nullptr, &ParticleSystem::CleanupClass);
}

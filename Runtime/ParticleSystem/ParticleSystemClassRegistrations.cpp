/*
 * Hands the class registry the callbacks of two classes: the system supplies register, initialise
 * and cleanup functions, the renderer only the first two, and null fills each slot a class leaves
 * unused.
 */
#include "Runtime/ParticleSystem/ParticleSystemClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

void ProvideParticleSystemClassRegistrations()
{
    ProvideClassRegistration(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, &ParticleSystem::InitializeClass,
                             nullptr, &ParticleSystem::CleanupClass);
    ProvideClassRegistration(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClass,
                             &ParticleSystemRenderer::InitializeClass, nullptr, nullptr);
}

/*
 * Offers each class to the registry as one entry of class ID, register, initialize and cleanup
 * functions, with null where a class has no such step; a class that later gains one needs its
 * entry changed here too.
 */
#include "Runtime/Particles/ParticlesClassRegistrations.h"

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/LineRenderer.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/TrailRenderer.h"

void ProvideParticlesClassRegistrations()
{
    ProvideClassRegistration(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass,
                             &ParticleAnimator::InitializeClass, nullptr, &ParticleAnimator::CleanupClass);
    ProvideClassRegistration(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClass,
                             &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass);
    ProvideClassRegistration(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass,
                             &EllipsoidParticleEmitter::InitializeClass, nullptr,
                             &EllipsoidParticleEmitter::CleanupClass);
    ProvideClassRegistration(MeshParticleEmitter::kClassID, &MeshParticleEmitter::RegisterClass,
                             &MeshParticleEmitter::InitializeClass, nullptr, &MeshParticleEmitter::CleanupClass);
    // ParticleRenderer declares no initialize or cleanup function, so the ID and the register
    // function are its whole entry.
    ProvideClassRegistration(ParticleRenderer::kClassID, &ParticleRenderer::RegisterClass, nullptr, nullptr, nullptr);
    ProvideClassRegistration(LineRenderer::kClassID, &LineRenderer::RegisterClass, &LineRenderer::InitializeClass,
                             nullptr, nullptr);
    // The initialize function installs the transform-change handler. Without it the moved flag
    // would stay clear after the first update, and the trail would record no further points.
    ProvideClassRegistration(TrailRenderer::kClassID, &TrailRenderer::RegisterClass, &TrailRenderer::InitializeClass,
                             nullptr, nullptr);
}

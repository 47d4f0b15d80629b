#include "Runtime/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/Core/Objects/EngineEventCallbacks.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Particles/ParticleMath.h"

#include <cmath>

ZORVA_DEFINE_OBJECT_TRANSFERS(EllipsoidParticleEmitter)

namespace
{
constexpr uint32_t kEllipsoidSeed = 3;

// The ellipsoid emitters' generator. Main thread only.
ParticleRandom g_EllipsoidRandom(kEllipsoidSeed);

// The unit direction of v, or zero when the length term is not above 0.00001.
Vector3f FrameAxis(const Vector3f& v, float lengthSquared)
{
    const float length = std::sqrt(lengthSquared);
    if (!(length > 0.00001f))
        return Vector3f();
    return v / length;
}
} // namespace

void EllipsoidParticleEmitter::ReseedRandom()
{
    g_EllipsoidRandom.SetSeed(kEllipsoidSeed);
}

void EllipsoidParticleEmitter::InitializeClass()
{
    ReseedRandom();
    GetEngineEventCallbacks().Register(EngineEventCallbacks::kLevelLoaded, &EllipsoidParticleEmitter::ReseedRandom);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GetEngineEventCallbacks().Unregister(EngineEventCallbacks::kLevelLoaded, &EllipsoidParticleEmitter::ReseedRandom);
}

void EllipsoidParticleEmitter::Reset()
{
    Super::Reset();
    m_Ellipsoid = Vector3f(1.0f, 1.0f, 1.0f);
    m_MinEmitterRange = 0.0f;
}

void EllipsoidParticleEmitter::InitParticles(ParticleRecordArray& particles, const Vector3f& velocity,
                                             const Matrix3x3f& rotation, size_t firstIndex)
{
    ParticleRandom& random = g_EllipsoidRandom;
    const float dt = FrameDeltaTime();
    const Vector3f path = m_EmitterPosition - m_PreviousEmitterPosition;
    const Vector3f& tangentVelocity = m_Settings.tangentVelocity;
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        InitParticleEnergy(random, p, dt);
        p.position = m_PreviousEmitterPosition;
        // A random share of the frame along the start velocity, a random point of the emitter's path.
        p.position = p.position + velocity * (dt * (1.0f - random.GetFloat()));
        p.position = p.position + path * random.GetFloat();
        // A uniform direction, and a radius that fills the shell uniformly by volume.
        const float z = 1.0f - 2.0f * random.GetFloat();
        const float theta = kParticleTwoPi * (1.0f - random.GetFloat());
        const float ring = std::sqrt(1.0f - z * z);
        const float u5 = random.GetFloat();
        const float rho = std::pow(m_MinEmitterRange * u5 + (1.0f - u5), 1.0f / 3.0f);
        const Vector3f offset(m_Ellipsoid.x * ring * std::cos(theta) * rho,
                              m_Ellipsoid.y * ring * std::sin(theta) * rho, m_Ellipsoid.z * z * rho);
        p.position = p.position + rotation.MultiplyVector3(offset);
        p.velocity = velocity;
        ApplyRandomVelocityAndRotation(random, p, rotation);

        // The tangent frame of the offset (this pairing of components, not a cross product with z).
        const Vector3f t1 = FrameAxis(Vector3f(offset.z, 0.0f, -offset.x), offset.x * offset.x + offset.z * offset.z);
        const Vector3f t2 = FrameAxis(Vector3f(offset.x, 0.0f, -offset.y), offset.x * offset.x + offset.y * offset.y);
        const Vector3f n = FrameAxis(offset, SqrMagnitude(offset));
        const Vector3f tangent = t1 * tangentVelocity.x + t2 * tangentVelocity.y + n * tangentVelocity.z;
        p.velocity = p.velocity + rotation.MultiplyVector3(tangent);

        ApplyAngularVelocityColorAndSize(random, p);
    }
}

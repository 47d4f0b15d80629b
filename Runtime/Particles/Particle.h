#pragma once
// The records the older particle components share: one Particle per live particle in the emitter's array,
// and the emitter's ParticleEmitterInfo summary that the emitter and the animator refresh and the renderer
// reads. Positions and velocities are in world space when the emitter simulates in world space, else in the
// emitter's local space.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <limits>

struct Particle
{
    Vector3f position;
    Vector3f velocity;            // units per second
    float size = 0.0f;            // world units
    float rotation = 0.0f;        // radians
    float angularVelocity = 0.0f; // radians per second
    float energy = 0.0f;          // life left in seconds; the particle goes once this is no longer above 0
    float startEnergy = 0.0f;     // life at birth in seconds
    ColorRGBA32 color;            // white at birth
};

// The hot loops walk the array in place; the renderer reads the records as laid out here.
static_assert(sizeof(Particle) == 48, "Particle is 48 bytes");

// The emitter's particles, allocated under the memory label Particles. The array keeps no order: a removed
// particle's slot takes the last one.
using ParticleRecordArray = dynamic_array<Particle>;

// Never more particles than this in one emitter (not 16384).
inline constexpr size_t kMaxParticlesPerEmitter = 16250;

struct ParticleEmitterInfo
{
    // The box around every particle position, in simulation space; empty (+inf / -inf) while nothing is in it.
    Vector3f aabbMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity()};
    Vector3f aabbMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()};
    float maxEmitterParticleSize = 0.0f; // the emitter's maxSize, at every emitter update
    float maxParticleSize = 0.0f;        // the same, raised by the animator for growing particles
    float maxEnergy = 0.0f;              // the emitter's maxEnergy clamped to 0..1e20
    bool useWorldSpace = false;
    bool hadEmitted = false; // emission was on at some update since the last deactivation
    bool isEmitting = false; // emission on at the last update

    void SetEmptyBox()
    {
        constexpr float kInf = std::numeric_limits<float>::infinity();
        aabbMin = Vector3f(kInf, kInf, kInf);
        aabbMax = Vector3f(-kInf, -kInf, -kInf);
    }
    void GrowBox(const Vector3f& p)
    {
        aabbMin = Vector3f(p.x < aabbMin.x ? p.x : aabbMin.x, p.y < aabbMin.y ? p.y : aabbMin.y,
                           p.z < aabbMin.z ? p.z : aabbMin.z);
        aabbMax = Vector3f(p.x > aabbMax.x ? p.x : aabbMax.x, p.y > aabbMax.y ? p.y : aabbMax.y,
                           p.z > aabbMax.z ? p.z : aabbMax.z);
    }
};

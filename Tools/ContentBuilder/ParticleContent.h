#pragma once
// Particle systems of the build, described in code: the system's settings, its start values and emission;
// every other module is written in its place with its stored switch.

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

class ContentFile;
class ContentSession;
class GameObject;
class ParticleSystem;

struct ParticleSystemDescription
{
    float lengthInSec = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    bool moveWithTransform = true;
    uint32_t randomSeed = 0;
    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 1.0f;
    ColorRGBA32 startColor{0xFFFFFFFFu};
    float gravityModifier = 0.0f;
    int maxNumParticles = 1000;
    float rate = 10.0f; // particles per second
    int burstCount = 0; // one burst at the cycle's start when not 0
};

// A ParticleSystem made from the description and appended to the game object's components (not yet in the
// file: add it after the game object, as the scene builder adds its components); null when the class cannot
// be made.
ParticleSystem* AddParticleSystem(ContentSession& session, GameObject& gameObject,
                                  const ParticleSystemDescription& description);

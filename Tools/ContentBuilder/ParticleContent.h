#pragma once
// Particle systems of the build, described in code: the system's settings, its start values and emission;
// every other module is written in its place with its stored switch. Their renderers carry every stored
// field of a ParticleSystemRenderer after the renderer's own.

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

class Mesh;
class ParticleSystemRenderer;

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

struct ParticleSystemRendererDescription
{
    int renderMode = 0; // 0 billboard, 1 stretched, 2 horizontal, 3 vertical, 4 mesh
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int sortMode = 0; // 0 none, 1 by distance, 2 youngest first, 3 oldest first
    int materialInstanceID = 0;
    Mesh* meshes[4] = {nullptr, nullptr, nullptr, nullptr}; // m_Mesh, m_Mesh1, m_Mesh2, m_Mesh3
};

// A ParticleSystemRenderer made from the description (one material slot) and appended to the game object's
// components like AddParticleSystem; null when the class cannot be made.
ParticleSystemRenderer* AddParticleSystemRenderer(ContentSession& session, GameObject& gameObject,
                                                  const ParticleSystemRendererDescription& description);

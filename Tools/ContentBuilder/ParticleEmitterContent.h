#pragma once
// The older particle components of the build, described in code for the game's effect prefabs: ellipsoid
// and mesh emitters with every stored emitter setting, and the particle animator with every stored field.
// Each is made from its description and appended to the game object's components (not yet in the file: add
// it after the game object, as the scene builder adds its components); null when the class cannot be made.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"

class ContentSession;
class EllipsoidParticleEmitter;
class GameObject;
class Mesh;
class MeshParticleEmitter;

struct EllipsoidParticleEmitterDescription
{
    ParticleEmitterSettings emitter;
    Vector3f ellipsoid{1.0f, 1.0f, 1.0f};
    float minEmitterRange = 0.0f;
};

struct MeshParticleEmitterDescription
{
    ParticleEmitterSettings emitter;
    bool interpolateTriangles = false;
    bool systematic = false;
    float minNormalVelocity = 0.0f;
    float maxNormalVelocity = 0.0f;
    Mesh* mesh = nullptr; // written as a reference to the mesh when the mesh is in the build
};

struct ParticleAnimatorDescription
{
    ParticleAnimatorSettings animator;
    bool autodestruct = false;
};

EllipsoidParticleEmitter* AddEllipsoidParticleEmitter(ContentSession& session, GameObject& gameObject,
                                                      const EllipsoidParticleEmitterDescription& description);
MeshParticleEmitter* AddMeshParticleEmitter(ContentSession& session, GameObject& gameObject,
                                            const MeshParticleEmitterDescription& description);
ParticleAnimator* AddParticleAnimator(ContentSession& session, GameObject& gameObject,
                                      const ParticleAnimatorDescription& description);

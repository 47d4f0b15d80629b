#pragma once
// The older particle components of the build, described in code for the game's effect prefabs: ellipsoid
// and mesh emitters with every stored emitter setting, the particle animator, the older particle renderer and
// the line and trail renderers with every stored field (each renderer with one material slot).
// Each is made from its description and appended to the game object's components (not yet in the file: add
// it after the game object, as the scene builder adds its components); null when the class cannot be made.

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"

#include <vector>

class ContentSession;
class EllipsoidParticleEmitter;
class GameObject;
class Mesh;
class MeshParticleEmitter;
class LineRenderer;
class TrailRenderer;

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

struct ParticleRendererDescription
{
    int stretchParticles = 0; // 0 billboard, 1 stretched, 2 sorted, 3 line-stretched, 4 horizontal, 5 vertical
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    float maxParticleSize = 0.25f; // share of the view width at the far plane
    float cameraVelocityScale = 0.0f;
    ParticleUVAnimation uvAnimation;
    int materialInstanceID = 0;
};

struct LineRendererDescription
{
    std::vector<Vector3f> positions{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA32 startColor{255, 255, 255, 255};
    ColorRGBA32 endColor{255, 255, 255, 255};
    bool useWorldSpace = true;
    int materialInstanceID = 0;
};

struct TrailRendererDescription
{
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    ColorRGBA32 colors[5] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                             ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
                             ColorRGBA32(255, 255, 255, 0)};
    float minVertexDistance = 0.1f;
    bool autodestruct = false;
    int materialInstanceID = 0;
};

EllipsoidParticleEmitter* AddEllipsoidParticleEmitter(ContentSession& session, GameObject& gameObject,
                                                      const EllipsoidParticleEmitterDescription& description);
MeshParticleEmitter* AddMeshParticleEmitter(ContentSession& session, GameObject& gameObject,
                                            const MeshParticleEmitterDescription& description);
ParticleAnimator* AddParticleAnimator(ContentSession& session, GameObject& gameObject,
                                      const ParticleAnimatorDescription& description);
ParticleRenderer* AddParticleRenderer(ContentSession& session, GameObject& gameObject,
                                      const ParticleRendererDescription& description);
LineRenderer* AddLineRenderer(ContentSession& session, GameObject& gameObject,
                              const LineRendererDescription& description);
TrailRenderer* AddTrailRenderer(ContentSession& session, GameObject& gameObject,
                                const TrailRendererDescription& description);

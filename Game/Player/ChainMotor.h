#pragma once
// ChainMotor: a character motor that drags a short chain of point masses behind the body it moves (a sled, a
// rope, a tail). The body moves exactly as with the base motor; after each fixed step the chain is integrated
// with Verlet integration, each particle is swept against the terrain world on its own, and distance and bend
// constraints pull the chain back into shape, the first link being tied to the motor's transform. The chain is
// rebuilt straight and at rest, out to the left of the body, whenever the motor is enabled; it has no game
// objects of its own.
//
// SlopeSkimmer: a short-lived trail that shoots along the slope surface from where it was spawned, slows down,
// shortens and narrows, and goes back to the object pool after its lifetime. Above the surface it falls towards
// it; on the surface it lies along it.

#include "Game/Player/CircleCollider.h"
#include "Game/World/Terrain/GeometryUtils.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <vector>

// One link end of a chain; a new particle has every vector zero and an all-zero contact.
struct ChainParticle
{
    ContactInfo contact;
    ZorvaEngine::Vector3 position{0.0f, 0.0f, 0.0f};
    ZorvaEngine::Vector3 previousPosition{0.0f, 0.0f, 0.0f};
    // Units per second, from the last integration.
    ZorvaEngine::Vector3 velocity{0.0f, 0.0f, 0.0f};
    // Applied by the next integration.
    ZorvaEngine::Vector3 acceleration{0.0f, 0.0f, 0.0f};
};

class ChainMotor : public CircleCollider
{
    ZORVA_SCRIPT_CLASS(ChainMotor, CircleCollider, "", "ChainMotor")
  public:
    // The chain, first particle next to the body; made when the motor is enabled.
    std::vector<ChainParticle> particles;
    float segmentLength = 1.0f;
    // Half of segmentLength once enabled.
    float halfSegment = 1.0f;
    int32_t particleCount = 2;
    // Constraint passes per particle and step.
    int32_t iterations = 2;
    float bendStiffness = 45.0f;
    // The share of a distance (stretch) or bend correction also applied to the previous position.
    float stretchDamping = 0.5f;
    float bendDamping = 0.5f;

    void DrawGizmo() override;
    void Step() override;
    void ResetMotion() override;
    void Initialise() override;

    void ApplyGravity();
    void Integrate(float dt);
    void SolveChain(float dt);
    // The point turned by the angle (degrees) about the axis through the pivot.
    static ZorvaEngine::Vector3 RotateAround(ZorvaEngine::Vector3 point, ZorvaEngine::Vector3 pivot, float angle,
                                             ZorvaEngine::Vector3 axis);

    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<ChainMotor>& c);

  private:
    // One pass of a particle's link constraint against its neighbour towards the body (the body itself for
    // particle 0), turning the link back towards the reference direction; the reference becomes the link's.
    void ConstrainLink(size_t index, ZorvaEngine::Vector3& reference);
};

class SlopeSkimmer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(SlopeSkimmer, ZorvaEngine::MonoBehaviour, "", "SlopeSkimmer")
  public:
    ZorvaEngine::TrailRenderer* trailRenderer = nullptr;
    int32_t worldIndex = 0;
    // Along the object's right vector.
    float speed = 50.0f;
    // The fraction of the speed lost per second.
    float deceleration = 0.1f;
    // Vertical speed while above the surface.
    float fallSpeed = -40.0f;
    float lifetime = 5.0f;
    float age = 0.0f;
    float initialTrailTime = 0.0f;
    float initialTrailWidth = 0.0f;

    void Awake();
    void OnEnable();
    void Start();
    void FixedUpdate();
    static void DeclareScriptMembers(scripthost::ClassBuilder<SlopeSkimmer>& c);

  private:
    // The speed the data gave, so that a skimmer handed out again by the pool starts afresh.
    float startSpeed = 0.0f;
};

void DeclareChainMotorScriptClasses(scripthost::ModuleBuilder& m);

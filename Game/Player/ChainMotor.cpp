/*
 * Moves two kinds of object over the terrain. ChainMotor trails a chain of particles behind a
 * circle collider: ResetMotion lays them out and must come before the first Step, which applies
 * gravity, integrates, and then sweeps and links the particles one by one from the body outwards.
 * SlopeSkimmer glides along the ground while its speed and trail fade, and goes back to the object
 * pool when its lifetime is over.
 */
#include "Game/Player/ChainMotor.h"

#include "Game/Player/PlayerSupport.h"
#include "Game/World/Terrain/ObjectPool.h"
#include "Game/World/Terrain/TerrainWorld.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/GizmosAPI.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

using ZorvaEngine::Mathf;
using ZorvaEngine::Quaternion;
using ZorvaEngine::Time;
using ZorvaEngine::Vector3;

namespace
{
using playersupport::kForward;
using playersupport::kRadiansToDegrees;
using playersupport::kSmallestNormal;
} // namespace

// ---- ChainMotor ----

void ChainMotor::Initialise()
{
    CircleCollider::Initialise();
}

void ChainMotor::ResetMotion()
{
    CircleCollider::ResetMotion();
    ZorvaEngine::Transform* transform = get_transform();
    const Vector3 origin = transform->get_position();
    const Vector3 right = transform->get_right();
    // A negative count is treated as 0, since cast to size_t it would ask for an enormous array.
    particles.assign(static_cast<size_t>(particleCount > 0 ? particleCount : 0), ChainParticle());
    for (size_t i = 0; i < particles.size(); ++i)
    {
        ChainParticle& particle = particles[i];
        // The chain starts straight behind the body: with a segment length of 0.5 the particles
        // lie 0.5, 1.0 and 1.5 back along its right axis. Equal current and previous positions
        // mean that they start at rest.
        particle.position = origin - right * (segmentLength * static_cast<float>(i + 1));
        particle.previousPosition = particle.position;
    }
    halfSegment = segmentLength * 0.5f;
}

// The order matters: Integrate uses the acceleration set by ApplyGravity, and SolveChain sweeps
// with the velocity that Integrate has just worked out.
void ChainMotor::Step()
{
    CircleCollider::Step();
    const float dt = Time::get_deltaTime();
    ApplyGravity();
    Integrate(dt);
    SolveChain(dt);
}

void ChainMotor::ApplyGravity()
{
    for (ChainParticle& particle : particles)
        particle.acceleration = Vector3(0.0f, gravity, 0.0f);
}

// Verlet integration: the speed is not carried over but read from the gap between the last two
// positions. With dt 0.02 and a gap of 0.1 the velocity is 5, and an acceleration of -10 adds
// -0.004 to the move. Whoever shifts a particle must therefore think of previousPosition too.
void ChainMotor::Integrate(float dt)
{
    for (ChainParticle& particle : particles)
    {
        const Vector3 d = particle.position - particle.previousPosition;
        particle.previousPosition = particle.position;
        particle.position = particle.position + d + particle.acceleration * (dt * dt);
        particle.velocity = d / dt;
    }
}

void ChainMotor::SolveChain(float dt)
{
    TerrainWorld* world = TerrainWorld::Get(worldIndex);
    if (world == nullptr)
        return;
    float remaining = dt;
    // The first link is compared with the direction straight behind the body; ConstrainLink then
    // replaces the reference with the link's own direction, so bending is measured from link to
    // link along the chain.
    Vector3 reference = -get_transform()->get_right();
    reference.z = 0.0f;
    const int32_t layer = get_gameObject()->get_layer();
    for (size_t i = 0; i < particles.size(); ++i)
    {
        ChainParticle& particle = particles[i];
        const float s = particle.velocity.get_magnitude();
        particle.contact.Reset();
        // A particle at rest has nowhere to sweep to (and no speed to divide the distance by).
        if (s > kSmallestNormal &&
            world->SweepCircle(particle.position, radius, particle.velocity, remaining, layer, particle.contact))
        {
            remaining -= particle.contact.distance / s;
            // d is the cosine between the direction of travel and the surface normal, so it is
            // negative when moving into the surface. A head-on hit at speed 10 gives d = -1, an
            // impact speed of -10 and an angle of 180 degrees; a grazing one gives nearly 90.
            const float d = Vector3::Dot(particle.velocity / s, particle.contact.normal);
            particle.contact.impactSpeed = d * s;
            particle.contact.impactAngle = Mathf::Acos(d) * kRadiansToDegrees;
            particle.position = particle.contact.point;
            // Along the surface, towards +x on a floor: the particle slides on at its speed before the hit.
            const Vector3 tangent = Vector3::Cross(particle.contact.normal, kForward).get_normalized();
            // The new direction has to be written as a position, because Integrate derives speed
            // from the gap. At speed 10 and dt 0.02 the previous position is put 0.2 behind, which
            // reads back as 10 unless the link constraints shift it.
            particle.previousPosition = particle.position - tangent * (s * dt);
            ZorvaEngine::Debug::DrawLine(particle.position, particle.position - tangent * s,
                                         ZorvaEngine::Color::get_blue());
        }
        for (int32_t pass = 0; pass < iterations; ++pass)
            ConstrainLink(i, reference);
    }
}

// Corrects one link in two stages: first its length along the line between its ends, then its
// angle, by turning the particle towards the reference direction. For the first link the other end
// is the body, whose transform is moved as well, so the chain pulls on it.
void ChainMotor::ConstrainLink(size_t index, Vector3& reference)
{
    ChainParticle& particle = particles[index];
    ZorvaEngine::Transform* transform = get_transform();
    Vector3 dir;
    Vector3 pivot;
    float bend = 0.0f;
    const Vector3 p0 = particle.position;
    if (index == 0)
    {
        const Vector3 body = transform->get_position();
        dir = (particle.position - body).get_normalized();
        const Vector3 mid = (particle.position + body) * 0.5f;
        bend = 2.0f - (Vector3::Dot(dir, reference) + 1.0f);
        particle.position = body + dir * segmentLength;
        transform->set_position(mid - dir * halfSegment);
        pivot = transform->get_position();
    }
    else
    {
        ChainParticle& towardsBody = particles[index - 1];
        dir = (particle.position - towardsBody.position).get_normalized();
        dir.z = 0.0f;
        const Vector3 mid = (particle.position + towardsBody.position) * 0.5f;
        // This comes to 1 minus the cosine between link and reference: 0 when they line up, 1 at a
        // right angle, 2 when they point opposite ways.
        bend = 2.0f - (Vector3::Dot(dir, reference) + 1.0f);
        // Both ends share the correction equally. With segment length 1 and ends at 0 and 3, the
        // middle is 1.5 and the ends move to 1 and 2.
        particle.position = mid + dir * halfSegment;
        towardsBody.position = mid - dir * halfSegment;
        pivot = towardsBody.position;
    }
    // Moving only the position would turn the correction into speed at the next Integrate. A
    // stretchDamping of 1 shifts the previous position by the same amount and adds no speed; 0
    // leaves the full effect.
    particle.previousPosition = particle.previousPosition + (particle.position - p0) * stretchDamping;
    const Vector3 perp(-dir.y, dir.x, 0.0f);
    // The sign picks the turn that leads towards the reference. For a link along +x, a reference
    // along +y and a stiffness of 0.1, bend is 1 and the angle is +9 degrees.
    const float angle = bend * Mathf::Sign(Vector3::Dot(perp, reference)) * 90.0f * bendStiffness;
    const Vector3 p1 = particle.position;
    particle.position = RotateAround(particle.position, pivot, angle, kForward);
    particle.previousPosition = particle.previousPosition + (particle.position - p1) * bendDamping;
    reference = dir;
}

// The angle is in degrees. Scaling the axis into Euler angles gives a turn about that axis only
// when it is a coordinate axis, as kForward is in the call above.
Vector3 ChainMotor::RotateAround(Vector3 point, Vector3 pivot, float angle, Vector3 axis)
{
    return Quaternion::Euler(axis * angle) * (point - pivot) + pivot;
}

void ChainMotor::DrawGizmo()
{
    // Editor drawing only: red spheres at the particles where the editor draws them.
    if (!particles.empty())
        ZorvaEngine::Gizmos::set_color(ZorvaEngine::Color::get_red());
}

// The particles are not a declared script field, so the references held by their contacts are
// traced here.
void ChainMotor::TraceExtraReferences(scripthost::Tracer& tracer)
{
    CircleCollider::TraceExtraReferences(tracer);
    for (const ChainParticle& particle : particles)
        particle.contact.Trace(tracer);
}

void ChainMotor::DeclareScriptMembers(scripthost::ClassBuilder<ChainMotor>& c)
{
    using C = ChainMotor;
    c.Field<&C::segmentLength>("segmentLength")
        .Field<&C::halfSegment>("halfSegment", scripthost::kFieldPrivate)
        .Field<&C::particleCount>("particleCount")
        .Field<&C::iterations>("iterations")
        .Field<&C::bendStiffness>("bendStiffness")
        .Field<&C::stretchDamping>("stretchDamping")
        .Field<&C::bendDamping>("bendDamping")
        .Method<&C::RotateAround>("RotateAround");
}

// ---- SlopeSkimmer ----

void SlopeSkimmer::Awake()
{
    // FixedUpdate wears speed down, so the configured value is saved here; this has to happen
    // before OnEnable, which restores speed from it.
    startSpeed = speed;
}

void SlopeSkimmer::OnEnable()
{
    // A skimmer handed out again by the pool starts afresh; its trail too, once the start hook has read it.
    age = 0.0f;
    speed = startSpeed;
    if (terraintext::IsLive(trailRenderer))
    {
        trailRenderer->set_time(initialTrailTime);
        trailRenderer->set_startWidth(initialTrailWidth);
    }
}

void SlopeSkimmer::Start()
{
    trailRenderer = GetComponent<ZorvaEngine::TrailRenderer>();
    if (terraintext::IsLive(trailRenderer))
    {
        initialTrailTime = trailRenderer->get_time();
        initialTrailWidth = trailRenderer->get_startWidth();
    }
}

void SlopeSkimmer::FixedUpdate()
{
    const float fdt = Time::get_fixedDeltaTime();
    age += fdt;
    if (age > lifetime)
    {
        ObjectPool::Despawn(get_gameObject());
        return;
    }
    // The early return keeps k at 1 or below. With a lifetime of 2, an age of 1 gives 0.5 and the
    // trail has half its initial time and width.
    const float k = age / lifetime;
    if (terraintext::IsLive(trailRenderer))
    {
        trailRenderer->set_time(Mathf::Lerp(initialTrailTime, 0.0f, k));
        trailRenderer->set_startWidth(Mathf::Lerp(initialTrailWidth, 0.0f, k));
    }
    // The loss is a share of the current speed, so it shrinks as the skimmer slows: at speed 10,
    // deceleration 0.5 and a step of 0.02 it loses 0.1.
    speed -= speed * deceleration * Time::get_deltaTime();
    ZorvaEngine::Transform* transform = get_transform();
    const Vector3 right = transform->get_right();
    Vector3 p = transform->get_position() + right * (speed * fdt);
    float h = 0.0f;
    Vector3 n;
    TerrainWorld* world = TerrainWorld::Get(worldIndex);
    // Where no ground is found, the skimmer keeps its rotation and moves straight on along its
    // right axis.
    if (world != nullptr && world->SampleGroundContact(p.x, h, n, false))
    {
        if (h < p.y)
        {
            // fallSpeed is added, so it takes a negative value to bring the skimmer down.
            p.y += fallSpeed * fdt;
            const Vector3 up =
                Vector3::Cross(right.get_normalized() * speed, Vector3(0.0f, 0.0f, -1.0f)).get_normalized();
            transform->set_rotation(Quaternion::LookRotation(kForward, up));
        }
        else
        {
            // At or below the surface it is put on the ground and turned to the normal. Its right
            // axis then runs along the slope, which is the direction of the next step.
            p.y = h;
            transform->set_rotation(Quaternion::LookRotation(kForward, n));
        }
    }
    transform->set_position(p);
}

void SlopeSkimmer::DeclareScriptMembers(scripthost::ClassBuilder<SlopeSkimmer>& c)
{
    using S = SlopeSkimmer;
    c.Field<&S::trailRenderer>("trailRenderer", scripthost::kFieldPrivate)
        .Field<&S::worldIndex>("worldIndex")
        .Field<&S::speed>("speed")
        .Field<&S::deceleration>("deceleration")
        .Field<&S::fallSpeed>("fallSpeed")
        .Field<&S::lifetime>("lifetime")
        .Field<&S::age>("age", scripthost::kFieldPrivate)
        .Field<&S::initialTrailTime>("initialTrailTime", scripthost::kFieldPrivate)
        .Field<&S::initialTrailWidth>("initialTrailWidth", scripthost::kFieldPrivate)
        .Method<&S::Awake>("Awake")
        .Method<&S::OnEnable>("OnEnable")
        .Method<&S::Start>("Start")
        .Method<&S::FixedUpdate>("FixedUpdate");
}

void DeclareChainMotorScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ChainMotor>();
    m.Class<SlopeSkimmer>();
}

/*
 * Collides particles with a set of planes or with the physics world and bounces them off.
 * PrepareFrame turns the plane transforms into state.collisionPlanes, which Update reads and
 * ReleaseFrame empties. Update lets one of two finders fill m_Records, then ApplyHits moves, slows
 * or kills the particles that were hit. A record belongs to the particle at its own index plus
 * fromIndex. With quality above 0 only a budgeted range of particles casts rays, while the others
 * look for earlier hits in m_Cache.
 */
#include "Runtime/ParticleSystem/CollisionModule.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Marks a record without a hit, in its plane distance. It is tested by equality, so it has to be
// stored unchanged.
constexpr float kNoHit = std::numeric_limits<float>::max();

// Below 0 (or NaN) gives 0, above hi gives hi.
float ClampCollisionValue(float value, float hi)
{
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, hi);
}

// A particle that did not move gives a zero direction, and so a ray of no length, instead of a
// division by zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

CollisionModule::CollisionModule() : ParticleSystemModule(false)
{
    collidesWith.m_Bits = 0xFFFFFFFFu;
}

void CollisionModule::CheckConsistency()
{
    dampen = ClampCollisionValue(dampen, 1.0f);
    bounce = ClampCollisionValue(bounce, 2.0f);
    energyLossOnCollision = ClampCollisionValue(energyLossOnCollision, 1.0f);
    // Written so that NaN also ends up as 0.01, as a comparison with NaN is false.
    particleRadius = particleRadius > 0.01f ? particleRadius : 0.01f;
}

void CollisionModule::PrepareFrame(const ParticleSystemReadOnlyState& readOnlyState, ParticleSystemState& state) const
{
    // The planes are brought into the space the particle positions are in, which is the system's
    // local space when the particles move with the transform.
    const Matrix4x4f M = readOnlyState.moveWithTransform ? state.worldToLocal : Matrix4x4f();
    state.collisionPlanes.clear();
    for (const PPtr<Transform>& reference : planes)
    {
        // A stored reference is outside input: only a Transform is used as one.
        auto* transform = dynamic_cast<Transform*>(ResolveInstanceID(reference.GetInstanceID()));
        if (transform == nullptr)
            continue;
        if (GameObject* gameObject = transform->GetGameObjectPtr())
            if (Transform* own = gameObject->GetTransformPtr())
                transform = own;
        const Vector3f n = M.MultiplyVector3(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
        const Vector3f p = M.MultiplyPoint3(transform->GetPosition());
        Plane plane(n, -Dot(n, p));
        // A scale in the matrix can leave the normal longer or shorter than 1. Dividing both parts
        // by its length keeps the plane in place and makes its distances true lengths: normal (0,
        // 2, 0) with distance -6 becomes (0, 1, 0) with -3, still the plane y = 3.
        const float length = Magnitude(plane.normal);
        if (length > 0.0f)
            plane = Plane(plane.normal / length, plane.distance / length);
        state.collisionPlanes.push_back(plane);
    }
}

void CollisionModule::ReleaseFrame(ParticleSystemState& state)
{
    state.collisionPlanes.clear();
}

bool CollisionModule::FindPlaneHits(const ParticleSystemState& state, const ParticleSystemParticles& ps,
                                    size_t fromIndex)
{
    bool any = false;
    const size_t count = ps.GetCount();
    for (size_t i = fromIndex; i < count; ++i)
    {
        Record& record = m_Records[i - fromIndex];
        record = Record();
        record.plane.distance = kNoHit;
        record.colliderInstanceID = record.bodyInstanceID = 0;
        // The first plane in list order wins, not the nearest. The distance is signed, so a
        // particle already behind a plane counts as touching it too.
        for (const Plane& plane : state.collisionPlanes)
            if (plane.GetDistanceToPoint(ps.position[i]) <= particleRadius)
            {
                record.plane = plane;
                any = true;
                break;
            }
    }
    return any;
}

int CollisionModule::FindWorldHits(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                   const ParticleSystemParticles& ps, size_t fromIndex, size_t raycastStart, int budget,
                                   float dt)
{
    IRaycast* raycast = GetIRaycast();
    const size_t count = ps.GetCount();
    const bool cached = quality > 0;
    const bool local = readOnlyState.moveWithTransform;
    for (size_t i = fromIndex; i < count; ++i)
    {
        Record& record = m_Records[i - fromIndex];
        record = Record();
        record.plane.distance = kNoHit;
    }
    // With fromIndex 0, 100 particles, a start of 40 and a budget of 30, particles 40 to 69 cast
    // rays and the rest use the cache. Without the cache each particle casts one, whatever the
    // budget.
    const size_t rayBegin = cached ? raycastStart : fromIndex;
    const size_t rayEnd = cached ? std::min(count, raycastStart + static_cast<size_t>(std::max(0, budget))) : count;
    const float cachedLength = std::max(voxelSize, 4.0f * voxelSize);

    // The positions are already those after the step, so its start is found by going back along
    // the full velocity. ApplyHits works out the start in the same way.
    auto worldStartOf = [&](size_t i)
    {
        const Vector3f start = ps.position[i] - (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
        return local ? state.localToWorld.MultiplyPoint3(start) : start;
    };
    auto worldPositionOf = [&](size_t i)
    { return local ? state.localToWorld.MultiplyPoint3(ps.position[i]) : ps.position[i]; };

    m_Rays.clear();
    for (size_t i = rayBegin; i < rayEnd; ++i)
    {
        RaycastSegment ray;
        ray.index = static_cast<int32_t>(i);
        ray.start = worldStartOf(i);
        const Vector3f end = worldPositionOf(i);
        // A cached ray has a fixed length whatever the length of the step (2 units for a voxelSize
        // of 0.5), so its hit may lie beyond the step's end. An uncached ray covers just the step,
        // which is what exact records for ApplyHits.
        ray.end = cached ? ray.start + NormalizedOrZero(end - ray.start) * cachedLength : end;
        m_Rays.push_back(ray);
        m_Records[i - fromIndex].exact = !cached;
    }
    int hits = 0;
    if (!m_Rays.empty())
    {
        m_Hits.resize(m_Rays.size());
        hits = raycast->BatchRaycast(m_Rays.data(), static_cast<int>(m_Rays.size()), m_Hits.data(),
                                     static_cast<int>(m_Hits.size()), collidesWith.m_Bits, cached);
        hits = std::clamp(hits, 0, static_cast<int>(m_Hits.size()));
    }
    for (int h = 0; h < hits; ++h)
    {
        const BatchRayHit& hit = m_Hits[static_cast<size_t>(h)];
        // A hit names its ray by segmentIndex, so that index is checked before use. A ray that no
        // hit names leaves its record at kNoHit.
        if (hit.segmentIndex < 0 || static_cast<size_t>(hit.segmentIndex) >= m_Rays.size())
            continue;
        const RaycastSegment& ray = m_Rays[static_cast<size_t>(hit.segmentIndex)];
        Vector3f point = hit.hit.point;
        Vector3f normal = hit.hit.normal;
        if (local)
        {
            point = state.worldToLocal.MultiplyPoint3(point);
            normal = state.worldToLocal.MultiplyVector3(normal);
        }
        Record& record = m_Records[static_cast<size_t>(ray.index) - fromIndex];
        record.plane = Plane(normal, -Dot(normal, point));
        record.colliderInstanceID = hit.hit.colliderInstanceID;
        record.bodyInstanceID = hit.hit.bodyInstanceID;
        // The cache is looked up by the ray in world space, but the plane it holds is in the
        // particles' space, the one ApplyHits works in.
        if (cached)
            m_Cache.Store(ray.start, ray.end - ray.start, voxelSize, record.plane, record.colliderInstanceID,
                          record.bodyInstanceID);
    }
    if (cached)
        for (size_t i = fromIndex; i < count; ++i)
        {
            if (i >= rayBegin && i < rayEnd)
                continue;
            const Vector3f start = worldStartOf(i);
            PlaneCacheRecord found;
            if (m_Cache.Find(start, worldPositionOf(i) - start, voxelSize, found))
            {
                Record& record = m_Records[i - fromIndex];
                record.plane = found.plane;
                record.colliderInstanceID = found.value1;
                record.bodyInstanceID = found.value2;
            }
        }
    // The number of rays cast, not of hits, as Update charges it to the budget.
    return static_cast<int>(m_Rays.size());
}

void CollisionModule::ApplyHits(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                                const ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex,
                                float dt)
{
    // Both terms say how much is taken away or kept after mirroring. A normal speed of -4 becomes
    // 4, a dampen of 0.25 makes it 3, and a bounce of 0.5 leaves 1.5. A bounce of 1 keeps the
    // normal part whole and 2 doubles it.
    const float bounceTerm = 1.0f - bounce;
    const float dampTerm = 1.0f - dampen;
    const float minKillSpeed2 = minKillSpeed * minKillSpeed;
    const bool planesType = type == kCollisionPlanes;
    const bool local = readOnlyState.moveWithTransform;
    size_t count = ps.GetCount();
    for (size_t i = fromIndex; i < count;)
    {
        Record& record = m_Records[i - fromIndex];
        if (record.plane.distance == kNoHit)
        {
            ++i;
            continue;
        }
        const Vector3f n = record.plane.normal;
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        const float nv = Dot(n, v);
        Vector3f P;
        if (planesType)
        {
            const float dist = record.plane.GetDistanceToPoint(ps.position[i]);
            if (dist > particleRadius || nv == 0.0f)
            {
                ++i;
                continue;
            }
            // Goes back along the velocity to where the centre was exactly one radius from the
            // plane. With radius 0.5, distance 0.1 and nv = -2 this is 0.4 / -2 = -0.2, so 0.2
            // seconds back.
            P = ps.position[i] + v * ((particleRadius - dist) / nv);
        }
        else
        {
            const Vector3f start = ps.position[i] - v * dt;
            // The fraction of the step at which the surface is crossed: a start 1 above it and a
            // normal movement of -4 give 0.25. A cached plane may come from another particle's ray
            // or lie past this step, so it counts only when the particle moves against the normal
            // and t is within 0 to 1.
            const float t = -record.plane.GetDistanceToPoint(start) / (nv * dt);
            // A step along the surface cannot cross it (and would give no finite crossing point).
            if (nv * dt == 0.0f || (!record.exact && !(nv * dt < 0.0f && t >= 0.0f && t <= 1.0f)))
            {
                ++i;
                continue;
            }
            // The small shift along the normal keeps the contact point just off the surface.
            P = start + v * dt * t + n * 0.00001f;
        }
        // Reflect the rest of the step's way and the velocity on the surface, dampened, with bounce on the
        // normal part.
        Vector3f r = ps.position[i] - P;
        r = r - n * (2.0f * Dot(r, n));
        r = r * dampTerm;
        r = r - n * (bounceTerm * Dot(r, n));
        ps.position[i] = P + r;
        Vector3f u = v - n * (2.0f * nv);
        u = u * dampTerm;
        u = u - n * (bounceTerm * Dot(u, n));
        // The response was worked out on the sum of both velocities, so the animated part is taken
        // off again before storing; otherwise it would count twice.
        ps.velocity[i] = u - ps.animatedVelocity[i];
        system.FireCollisionSubEmitters(ps, i);
        // The loss is a share of the start lifetime, not of what remains: 0.25 of a start lifetime
        // of 8 takes 2.
        ps.lifetime[i] -= energyLossOnCollision * ps.startLifetime[i];
        // Plane hits carry collider ID 0 and so raise no event. Events are given in world space.
        if (ps.usesCollisionEvents && record.colliderInstanceID != 0)
        {
            ParticleCollisionEvent event;
            event.intersection = local ? state.localToWorld.MultiplyPoint3(P) : P;
            event.normal = local ? state.localToWorld.MultiplyVector3(n) : n;
            event.velocity = local ? state.localToWorld.MultiplyVector3(v) : v;
            event.colliderInstanceID = record.colliderInstanceID;
            event.sortKey = record.bodyInstanceID;
            ps.AddCollisionEvent(event);
        }
        const Vector3f after = ps.velocity[i] + ps.animatedVelocity[i];
        // With a minKillSpeed of 0 no particle dies for being slow, as the test is strict.
        if (ps.lifetime[i] < 0.0f || SqrMagnitude(after) < minKillSpeed2)
        {
            // The last record moves into the freed place and i does not advance, so the particle
            // that takes slot i is handled next with its own record.
            --count;
            m_Records[i - fromIndex] = m_Records[count - fromIndex];
            system.KillParticle(ps, i);
            continue;
        }
        ++i;
    }
    ps.SetCount(count);
}

void CollisionModule::Update(ParticleSystem& system, const ParticleSystemReadOnlyState& readOnlyState,
                             ParticleSystemState& state, ParticleSystemParticles& ps, size_t fromIndex, float dt)
{
    const size_t count = ps.GetCount();
    if (count <= fromIndex)
        return;
    // Has to come before ApplyHits, which adds events only when this is set.
    ps.SetUsesCollisionEvents(collisionMessages);
    // The start carries over from the last update, so the rays work their way through the
    // particles. With 100 particles and a budget of 30 each time, the starts are 0, 30, 60 and 90;
    // then 120 is past the end and it begins again at fromIndex.
    const size_t raycastStart = static_cast<size_t>(std::max(0, state.raycastStart)) < count
                                    ? std::max(fromIndex, static_cast<size_t>(std::max(0, state.raycastStart)))
                                    : fromIndex;
    // Resizing may leave old records in place; both finders reset each one before use.
    m_Records.resize(count - fromIndex);
    bool tested = false;
    int raysDone = 0;
    if (type == kCollisionPlanes)
        tested = FindPlaneHits(state, ps, fromIndex);
    else if (GetIRaycast() != nullptr)
    {
        raysDone = FindWorldHits(readOnlyState, state, ps, fromIndex, raycastStart, state.rayBudget, dt);
        tested = true;
    }
    // Uses the budget as it was for this update, so it must come before the rays are charged to
    // it.
    state.raycastStart = static_cast<int>(raycastStart) + state.rayBudget;
    state.rayBudget = std::max(0, state.rayBudget - raysDone);
    if (!tested)
        return;
    ApplyHits(system, readOnlyState, state, ps, fromIndex, dt);
    if (ps.usesCollisionEvents)
        ps.SortCollisionEvents();
}

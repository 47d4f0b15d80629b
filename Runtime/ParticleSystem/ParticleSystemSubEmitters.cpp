// The sub-emitter side of ParticleSystem: the frame's sub-emitter data (main thread, pre-update), the birth
// and death triggers and the common emission of one parent particle (inside the update job), the events turned
// into sub-emitter particles (main thread, post-update), and the lifetime chain of the fast-forward window.

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace
{
// A stored reference is outside input: it must name a particle system to be used as one.
ParticleSystem* ResolveSubEmitter(const PPtr<ParticleSystem>& reference)
{
    // The cast gives null for a null object as well as for one of another class, so callers test
    // one condition.
    return dynamic_cast<ParticleSystem*>(ResolveInstanceID(reference.GetInstanceID()));
}

// Takes the larger end of the start lifetime range, so the order in which GetScalarRange writes
// the two ends does not matter.
float MaxStartLifetime(ParticleSystem& system)
{
    float lo = 0.0f, hi = 0.0f;
    system.GetInitialModule().startLifetime.GetScalarRange(lo, hi);
    return std::max(lo, hi);
}

// Walks the sub-emitters depth first and returns the latest time at which a particle of the chain
// can still live, or 0 when there are no sub-emitters. With lifetime 5, a sub-emitter of at most 2
// s gives b = 7, and its own sub-emitter of at most 3 s gives c = 10, so the result is 10.
float LifetimeChain(const ParticleSystem& system, float lifetime, std::unordered_set<const ParticleSystem*>& visited)
{
    float result = 0.0f;
    ParticleSystem* slots[kSubEmitterKinds * kSubEmittersPerKind];
    const int count = system.GetSubModule().ResolveAll(slots);
    for (int k = 0; k < count; ++k)
    {
        ParticleSystem* sub = slots[k];
        // The visited set is shared by the whole walk, so each system is entered once and systems
        // that list each other cannot recurse without end.
        if (sub == &system || !visited.insert(sub).second)
            continue;
        const float b = lifetime + MaxStartLifetime(*sub);
        const float c = LifetimeChain(*sub, b, visited);
        result = std::max({result, b, c});
    }
    return result;
}
} // namespace

// Packs the references that resolve to the front of out, in slot order, and skips the rest. An
// index into the result is therefore not a slot number: with slot 0 empty, slot 1 lands at index
// 0. SubEmitterEvent::index counts in this packed order, so building and processing must both go
// through here.
int SubModule::ResolveKind(int kind, ParticleSystem* out[kSubEmittersPerKind]) const
{
    int count = 0;
    for (const PPtr<ParticleSystem>& reference : subEmitters[kind])
        if (ParticleSystem* system = ResolveSubEmitter(reference))
            out[count++] = system;
    return count;
}

int SubModule::CountOfKind(int kind) const
{
    ParticleSystem* systems[kSubEmittersPerKind];
    return ResolveKind(kind, systems);
}

// Places the kinds one after another without gaps. A system listed in several slots appears once
// for each of them.
int SubModule::ResolveAll(ParticleSystem* out[kSubEmitterKinds * kSubEmittersPerKind]) const
{
    int count = 0;
    for (int kind = 0; kind < kSubEmitterKinds; ++kind)
        count += ResolveKind(kind, out + count);
    return count;
}

// --- Pre-update and post-update (main thread) -------------------------------------------------------------------

int ParticleSystem::BuildSubEmitterData()
{
    ParticleSystemState& state = *m_State;
    // Clearing first means that a disabled module leaves zero counts, so the triggers in the
    // update find nothing to fire.
    FreeSubEmitterData();
    if (!m_SubModule->GetEnabled())
        return 0;
    int total = 0;
    for (int kind = 0; kind < kSubEmitterKinds; ++kind)
    {
        ParticleSystem* systems[kSubEmittersPerKind];
        const int count = m_SubModule->ResolveKind(kind, systems);
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& sub = *systems[i];
            SubEmitterData& data = state.subEmitterData[kind][i];
            data.emission = sub.m_EmissionModule.GetSettings();
            data.startDelay = sub.m_ReadOnlyState->startDelay;
            // A looping sub-emitter gets an unbounded window, so the t0 < duration test in
            // UpdateBirth holds for the parent particle's whole life; otherwise emission ends
            // after one cycle.
            data.duration =
                sub.m_ReadOnlyState->looping ? std::numeric_limits<float>::max() : sub.m_ReadOnlyState->lengthInSec;
            data.maxNumParticles = std::max(0, sub.m_InitialModule.GetMaxNumParticles());
            data.system = &sub;
            // These flags are written into the other system's state. With stopEmitting set,
            // EstimateFrameParticles counts no emission of that system's own; its particles come
            // from events.
            sub.m_State->stopEmitting = true;
            sub.m_State->proceduralInvalid = true;
            sub.m_State->isSubEmitter = true;
        }
        state.subEmitterCount[kind] = count;
        total += count;
    }
    return total;
}

void ParticleSystem::FreeSubEmitterData()
{
    ParticleSystemState& state = *m_State;
    for (int kind = 0; kind < kSubEmitterKinds; ++kind)
    {
        state.subEmitterCount[kind] = 0;
        for (SubEmitterData& data : state.subEmitterData[kind])
            data.system = nullptr;
    }
    // With the capacity back at 0, a deferred SubEmitterEmit drops its output until a new capacity
    // is set.
    state.subEmitterEvents.clear();
    state.subEmitterEventCapacity = 0;
}

// Dry run of the frame's step loop that sizes the event buffer. It adds up the particle count
// after each step, because a particle can trigger sub-emitters in every step it lives through. For
// 10 particles, no emission and two steps, n is 10 and sum is 20, which gives 35 before the cap.
int ParticleSystem::EstimateFrameParticles(float dt) const
{
    const ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const float sdt = std::max(0.0f, settings.speed) * dt;
    // Cuts the scaled time into equal steps no longer than kMaxStep: 2.5 times kMaxStep becomes
    // three steps, not two full ones and a half.
    const float step = sdt > kMaxStep ? sdt / std::ceil(sdt / kMaxStep) : sdt;
    int64_t n = static_cast<int64_t>(m_Particles.GetCount());
    // The loop below ends only because each step drains accumulated, so steps under kMinStep leave
    // here. The negated comparison sends NaN the same way.
    if (!(step >= kMinStep) || step > dt)
        return static_cast<int>(std::min<int64_t>(5 + n, kMaxSubEmitterEvents));
    // EmitCount advances the pair it is given; working on a copy keeps the estimate from consuming
    // the system's real emission remainder.
    float pair[2] = {state.emitAccumulator[0], state.emitAccumulator[1]};
    const float length = settings.lengthInSec;
    float time = state.time;
    float accumulated = state.accumulatedTime + sdt;
    int64_t sum = 0;
    const bool emits = m_EmissionModule.GetEnabled() && !m_EmissionModule.IsDistanceBased() && !state.stopEmitting;
    // The estimate only sizes a buffer capped at kMaxSubEmitterEvents; stop counting once it is reached.
    while (accumulated >= step && sum < kMaxSubEmitterEvents)
    {
        // Taken before the wrap, so at a cycle's end t0 can exceed time: with length 5, t0 = 4.99
        // and a step of 0.02, time becomes 0.01.
        const float t0 = time;
        time += step;
        if (settings.looping)
        {
            if (time > length)
                time -= length;
        }
        else
            time = std::min(time, length);
        if (emits)
            n += EmitCount(pair, m_EmissionModule.GetSettings(), state.emitterVelocity, t0, time, step, length,
                           std::max(0, m_InitialModule.GetMaxNumParticles()))
                     .total;
        sum += n;
        accumulated -= step;
    }
    return static_cast<int>(std::min<int64_t>(5 + n + sum, kMaxSubEmitterEvents));
}

void ParticleSystem::ProcessSubEmitterEvents()
{
    // Emits the queued events straight into the target systems' live particles (intoStaging is
    // false), which requires that no update job is running on them.
    ParticleSystemState& state = *m_State;
    if (state.subEmitterEvents.empty())
        return;
    ParticleSystem* lists[kSubEmitterKinds][kSubEmittersPerKind];
    int counts[kSubEmitterKinds];
    for (int kind = 0; kind < kSubEmitterKinds; ++kind)
        counts[kind] = m_SubModule->ResolveKind(kind, lists[kind]);
    // A system listing itself queues into this same buffer while its events are emitted: walk a taken copy;
    // what is queued meanwhile is dropped with the frame's data, so the chain ends within the frame.
    core::vector<SubEmitterEvent, kMemParticles> events;
    events.swap(state.subEmitterEvents);
    // The lists were resolved again just now and may be shorter than when the event was queued, so
    // its index is checked against the present count.
    for (const SubEmitterEvent& event : events)
        if (event.kind >= 0 && event.kind < kSubEmitterKinds && event.index < counts[event.kind])
            EmitFromEvent(*lists[event.kind][event.index], event, false);
    events.clear();
    // Gives the state its emptied buffer back; events queued during the walk move into the local
    // vector and go away with it.
    state.subEmitterEvents.swap(events);
    state.subEmitterEvents.clear();
}

// --- Inside the update ------------------------------------------------------------------------------------------

void ParticleSystem::SubEmitterEmit(float pair[2], const SubEmitterData& data, int kind, int index,
                                    const ParticleSystemParticles& ps, size_t i, float t0, float dt, float duration)
{
    // Computes how many particles one parent particle emits over the window and describes them in
    // a single event. Position and velocity are brought to world space first, since parent and
    // sub-emitter may simulate in different spaces.
    ParticleSystemState& state = *m_State;
    Vector3f position = ps.position[i];
    Vector3f velocity = ps.velocity[i] + ps.animatedVelocity[i];
    if (m_ReadOnlyState->moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    // Cuts the window at the end of the sub-emitter's duration, so a step that straddles it emits
    // only for the part inside.
    const float t1 = std::min(t0 + dt, duration);
    const ParticleEmitCount count =
        EmitCount(pair, data.emission, velocity, t0, t1, dt, duration, data.maxNumParticles);
    // Even with nothing to emit, pair has been updated; UpdateBirth stores the remainder, so low
    // rates add up over several steps.
    if (count.total == 0)
        return;
    SubEmitterEvent event;
    event.spacing = pair[0];
    event.remainder = pair[1];
    event.position = position;
    event.velocity = velocity;
    event.kind = kind;
    event.index = index;
    event.total = count.total;
    event.rateCount = count.rateEmitted;
    event.dt = dt;
    event.t0 = t0;
    event.age = 0.0f;
    // A deferred event waits for ProcessSubEmitterEvents, which keeps this step from writing into
    // another system's store. Otherwise the particles go into the target's staging store at once.
    if (state.deferSubEmitters)
    {
        // Beyond the frame's capacity the output is dropped.
        if (static_cast<int>(state.subEmitterEvents.size()) < state.subEmitterEventCapacity)
            state.subEmitterEvents.push_back(event);
        return;
    }
    if (data.system != nullptr)
        EmitFromEvent(*data.system, event, true);
}

void ParticleSystem::UpdateBirth(ParticleSystemParticles& ps, size_t fromIndex, size_t toIndex, float dt)
{
    ParticleSystemState& state = *m_State;
    // b indexes both the sub-emitter data and the store's accumulator arrays, so the smaller count
    // is the limit.
    const int births = std::min(state.subEmitterCount[kSubEmitterBirth], ps.numEmitAccumulators);
    for (int b = 0; b < births; ++b)
    {
        const SubEmitterData& data = state.subEmitterData[kSubEmitterBirth][b];
        float* accumulator = ps.emitAccumulator[b].data();
        for (size_t k = fromIndex; k < toIndex; ++k)
        {
            // lifetime is the time left, so this is the particle's age at the start of the step.
            // With startLifetime 5, lifetime 4.9 and dt 0.02 it is 0.08; a startDelay of 0.05 then
            // gives t0 = 0.03. A particle born during the step comes out negative and is taken as
            // age 0.
            const float age = ps.startLifetime[k] - ps.lifetime[k] - dt;
            const float t0 = std::max(0.0f, age) - data.startDelay;
            if (!(t0 >= 0.0f && t0 < data.duration))
                continue;
            // Each parent particle keeps its own fractional remainder per birth sub-emitter; the
            // spacing is not kept between steps.
            float pair[2] = {0.0f, accumulator[k]};
            SubEmitterEmit(pair, data, kSubEmitterBirth, b, ps, k, t0, dt, data.duration);
            accumulator[k] = pair[1];
        }
    }
}

void ParticleSystem::FireDeathSubEmitters(const ParticleSystemParticles& ps, size_t i)
{
    if (!m_SubModule->GetEnabled())
        return;
    const ParticleSystemState& state = *m_State;
    for (int d = 0; d < state.subEmitterCount[kSubEmitterDeath]; ++d)
    {
        // A death is a single moment: the remainder starts at zero, and a fixed window of 0.0001 s
        // replaces the sub-emitter's own start delay and duration.
        float pair[2] = {0.0f, 0.0f};
        SubEmitterEmit(pair, state.subEmitterData[kSubEmitterDeath][d], kSubEmitterDeath, d, ps, i, 0.0f, 0.0001f,
                       1.0f);
    }
}

void ParticleSystem::FireCollisionSubEmitters(const ParticleSystemParticles& ps, size_t i)
{
    if (!m_SubModule->GetEnabled())
        return;
    const ParticleSystemState& state = *m_State;
    for (int c = 0; c < state.subEmitterCount[kSubEmitterCollision]; ++c)
    {
        // Starts from zero for each hit, so one collision leaves no remainder for the next.
        float pair[2] = {0.0f, 0.0f};
        SubEmitterEmit(pair, state.subEmitterData[kSubEmitterCollision][c], kSubEmitterCollision, c, ps, i, 0.0f,
                       0.0001f, 1.0f);
    }
}

// --- Events into particles --------------------------------------------------------------------------------------

void ParticleSystem::EmitFromEvent(ParticleSystem& S, const SubEmitterEvent& event, bool intoStaging)
{
    // Builds an emitter pose at the event's position that looks along the parent's velocity, emits
    // into S from it, then simulates the new particles up to the event's age.
    if (event.total < 1)
        return;
    const float speed = Magnitude(event.velocity);
    const Vector3f d = speed > 1e-5f ? event.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    // The up vector leans away from the flight direction: it is (0, 1, 0) for flight along z and
    // (0, 0, 1) for flight in the xy plane. Where no rotation can be built, the identity is used.
    const Vector3f up(0.0f, std::fabs(d.z), 1.0f - std::fabs(d.z));
    Matrix3x3f rotation;
    if (!LookRotationToMatrix(d, up, rotation))
        rotation = Matrix3x3f::identity;
    // Only the rotation and translation elements are written below; the bottom row relies on the
    // matrix being constructed as identity.
    Matrix4x4f M;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            M.m_Data[row + 4 * column] = rotation.Get(row, column);
    M.m_Data[12] = event.position.x;
    M.m_Data[13] = event.position.y;
    M.m_Data[14] = event.position.z;
    Vector3f velocity = event.velocity;
    const ParticleSystemReadOnlyState& settings = *S.m_ReadOnlyState;
    ParticleSystemState& state = *S.m_State;
    if (settings.moveWithTransform)
    {
        // The event is in world space, while a system that moves with its transform stores
        // particles in local space, so pose and velocity must both be converted.
        M = state.worldToLocal * M;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    float t = event.t0;
    // t0 can run past many cycles of a looping system; 12 s with a length of 5 becomes 2.
    // CheckConsistency keeps the length at 0.1 or more, so the divisor is not zero.
    if (settings.looping)
        t = std::fmod(t, settings.lengthInSec);
    ParticleSystemParticles& store = intoStaging ? S.m_StagingParticles : S.m_Particles;
    const float pair[2] = {event.spacing, event.remainder};
    const size_t old = store.GetCount();
    const size_t from = S.EmitInto(store, pair, velocity, M, event.total, event.rateCount, t, event.dt, 0);
    // The first particles in an empty store wake the system so that it gets updated. stopEmitting
    // stays set, so it simulates them without starting emission of its own.
    if (old == 0 && store.GetCount() > 0 && S.IsActiveInHierarchy())
    {
        state.playing = true;
        state.stopEmitting = true;
        S.AddToUpdateList();
    }
    const TimeManager* time = GetTimeManagerIfExists();
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    // Catches up in whole fixed steps, from the first new particle on: age 0.05 with a step of
    // 0.02 runs two steps and leaves 0.01. The guard matters because a zero step would never
    // reduce age.
    if (fixedStep > 1e-4f)
        for (float age = event.age; age >= fixedStep; age -= fixedStep)
            S.SimulateStep(store, from, fixedStep);
}

float ParticleSystem::SubEmitterLifetimeChain(float lifetime) const
{
    std::unordered_set<const ParticleSystem*> visited;
    // Marks the starting system as visited, so a chain leading back to it is not counted again.
    visited.insert(this);
    return LifetimeChain(*this, lifetime, visited);
}

// The fast-forward side of ParticleSystem: Simulate and Prewarm, the simulation window (only the part of the
// requested time that can still hold live particles is simulated, with the fixed timestep), the procedural mode
// (emission recorded per step in batches, the survivors placed in closed form at the end), visibility culling
// and the bounds estimate that procedural systems use.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ParticleSystem/ParticleModuleCurves.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Step of the fast-forward; 0.02 s stands in when no time manager exists, so the window arithmetic
// still has a positive step.
float FixedTimestep()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

double GameTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

float MaxOfCurve(const MinMaxCurve& curve)
{
    float lo = 0.0f, hi = 0.0f;
    curve.GetScalarRange(lo, hi);
    return std::max(lo, hi);
}
} // namespace

// --- Procedural support ---------------------------------------------------------------------------------------

bool ParticleSystem::ComputeSupportsProcedural() const
{
    // The closed form knows nothing of emitter movement: batches are recorded with zero emitter
    // velocity, so distance-based emission cannot be reproduced.
    if (!m_ReadOnlyState->moveWithTransform || m_EmissionModule.IsDistanceBased() ||
        m_InitialModule.startLifetime.minMaxState > kMMCCurve)
        return false;
    // RegenerateProcedural applies only rotation, velocity and force after gravity, so the effect
    // of any of these modules would be missing from its result.
    if (m_ExternalForcesModule->GetEnabled() || m_ClampVelocityModule->GetEnabled() ||
        m_RotationBySpeedModule->GetEnabled() || m_CollisionModule->GetEnabled() || m_SubModule->GetEnabled())
        return false;
    if (m_RotationModule->GetEnabled() && !m_RotationModule->curve.SupportsPolyCurve8())
        return false;
    const VelocityModule& velocity = *m_VelocityModule;
    if (velocity.GetEnabled() &&
        !(velocity.x.SupportsPolyCurve8() && velocity.y.SupportsPolyCurve8() && velocity.z.SupportsPolyCurve8()))
        return false;
    const ForceModule& force = *m_ForceModule;
    // A force drawn anew each frame depends on the steps taken and has no closed form.
    if (force.GetEnabled() &&
        (force.randomizePerFrame ||
         !(force.x.SupportsPolyCurve8() && force.y.SupportsPolyCurve8() && force.z.SupportsPolyCurve8())))
        return false;
    return true;
}

bool ParticleSystem::CanSimulateProcedurally() const
{
    const ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer != nullptr && renderer->GetParticleRenderMode() == kParticleRenderStretched)
        return false;
    // Modules switched on from code since the last read count as well as stored ones.
    return m_State->supportsProcedural && ComputeSupportsProcedural() && !m_State->proceduralInvalid;
}

// Notes what a step emits instead of creating particles. The cap counts over all recorded batches:
// with a cap of 100 and 90 held, an emission of 20 is recorded as 10.
void ParticleSystem::RecordEmissionBatch(float t0, float step)
{
    ParticleSystemState& state = *m_State;
    const int cap = std::max(0, m_InitialModule.GetMaxNumParticles());
    int held = 0;
    for (const EmissionBatch& batch : state.emissionBatches)
        held += batch.count;
    const ParticleEmitCount emitted =
        EmitCount(state.emitAccumulator, m_EmissionModule.GetSettings(), Vector3f(0.0f, 0.0f, 0.0f), t0, state.time,
                  step, m_ReadOnlyState->lengthInSec, std::max(0, cap - held));
    const int count = std::min(cap, held + emitted.total) - held;
    if (count <= 0)
        return;
    EmissionBatch batch;
    batch.time = state.time;
    batch.age = 0.0f;
    // Read after EmitCount has advanced the accumulator; offset and spacing later give each rate
    // particle its own birth moment within the step.
    batch.offset = state.emitAccumulator[1];
    batch.spacing = step * state.emitAccumulator[0];
    batch.count = count;
    batch.rateCount = emitted.rateEmitted;
    state.emissionBatches.push_back(batch);
}

// Rebuilds the whole store from the recorded batches, so anything already in it is discarded.
// Batches without survivors are dropped for good.
void ParticleSystem::RegenerateProcedural()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ParticleSystemParticles& ps = m_Particles;
    ps.SetCount(0);
    const Vector3f g = m_InitialModule.GetGravity(settings, state);
    const Matrix4x4f identity;
    core::vector<int> indices;
    auto& batches = state.emissionBatches;
    for (size_t b = 0; b < batches.size();)
    {
        const EmissionBatch& batch = batches[b];
        const size_t from = ps.GetCount();
        m_InitialModule.GenerateBatch(settings, state, ps, batch, indices);
        if (ps.GetCount() == from)
        {
            // Nothing of this batch is alive any more, nor will be.
            batches[b] = batches.back();
            // The last batch now sits in slot b, so b is not advanced and the moved batch is
            // examined next.
            batches.pop_back();
            continue;
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Place(state, ps, identity, from);
        for (size_t j = from; j < ps.GetCount(); ++j)
        {
            // Dead particles leave gaps, so k is the particle's number within its batch, not its
            // place in the store.
            const int k = indices[j - from];
            // Rate particles are spread over the step, while the rest share the batch's age. With
            // age 0.1, offset 0.25 and spacing 0.01, k = 2 gives 0.1 + 2.25 * 0.01 = 0.1225.
            const float a =
                batch.age + (k < batch.rateCount ? (static_cast<float>(k) + batch.offset) * batch.spacing : 0.0f);
            m_InitialModule.ApplyStartSpeed(settings, ps, j, batch.time, Vector3f(0.0f, 0.0f, 0.0f));
            // Needs the start velocity, so gravity is added to the velocity only afterwards.
            ps.position[j] += ps.velocity[j] * a + g * (0.5f * a * a);
            ps.velocity[j] += g * a;
        }
        ++b;
    }
    // These run once over the complete store, after every batch has been placed.
    if (m_RotationModule->GetEnabled())
        m_RotationModule->UpdateProcedural(state, ps);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->UpdateProcedural(settings, state, ps);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->UpdateProcedural(settings, state, ps);
}

// --- Simulate and prewarm --------------------------------------------------------------------------------------

bool ParticleSystem::CalculateSimulationWindow(float T, float& outLength)
{
    // Finds the last stretch before T that can still matter, sets the cycle time and emission
    // remainder for its start, and answers its length. False means there is nothing to simulate or
    // the times are too large for float; Simulate then clears the system.
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const float h = FixedTimestep();
    const float L = settings.lengthInSec;
    const float Lmax = MaxOfCurve(m_InitialModule.startLifetime);
    // The last particle is born by L and dead by L + Lmax: with L = 5 and Lmax = 2, nothing is
    // left at T = 8.
    if (!settings.looping && T > L + Lmax)
        return false;
    float W = Lmax;
    if (m_SubModule->GetEnabled())
        W = std::max(W, SubEmitterLifetimeChain(Lmax));
    // The part of T beyond whole steps goes into the window, so its start lies a whole number of
    // steps plus W before T. T = 10.01, h = 0.02 and W = 2 give length 2.01 from s = 8.
    const float m = std::fmod(T, h);
    float length = W + m;
    float s = T - W - m;
    float sign = 1.0f;
    float a = 0.0f;
    if (settings.prewarm)
    {
        // The window may begin before time zero and is wrapped into a cycle. T = 0, W = 2 and L =
        // 5 give s = -2, which becomes 3, so the window ends exactly at the cycle's end.
        sign = s >= 0.0f ? 1.0f : -1.0f;
        a = std::fabs(s);
        while (s < 0.0f)
            s += L;
    }
    else
    {
        // Without prewarm nothing exists before time zero: T = 1 with W = 2 starts at 0 and lasts
        // 1.
        s = std::max(0.0f, s);
        a = s;
        length = std::min(W + m, T);
    }
    state.time = std::fmod(s, L);
    // If adding h no longer changes the float, the stepping loop below would never end. Near
    // 1048576 neighbouring floats are 0.125 apart, so a step of 0.02 is lost.
    if (s + h <= s || (a + s) + h <= a + s)
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                          "likely a too large value.",
                          GetInstanceID());
        return false;
    }
    // The emission accumulator as it would stand at the window's start: the counts themselves are not needed,
    // only the fraction of a particle owed, which is the fraction of everything emitted over the span. Whole
    // cycles of a looping system add the cycle's emission to it, so they are not stepped: an hour costs what a
    // few seconds cost.
    float pair[2] = {0.0f, 0.0f};
    const ParticleEmissionSettings& emission = m_EmissionModule.GetSettings();
    const int room = std::max(0, m_InitialModule.GetMaxNumParticles());
    double skipped = 0.0;
    float u = s;
    float rateMin = 0.0f, rateMax = 0.0f;
    emission.rate.GetScalarRange(rateMin, rateMax);
    // A curve that can go below zero is stepped instead, and so are spans under two cycles. For
    // type 0 with L = 5 and a = 12, two cycles are skipped and the remaining 2 s are stepped.
    if (settings.looping && a >= 2.0f * L &&
        (emission.type != 0 || emission.rate.minMaxState == kMMCScalar ||
         (emission.rate.minMaxState <= kMMCTwoCurves && rateMin >= 0.0f)))
    {
        const double cycles = std::floor(static_cast<double>(a) / L);
        double perCycle = 0.0;
        if (emission.type == 0)
        {
            // The rate follows its maximum curve (blend 1), per second of cycle time.
            const MinMaxCurveIntegrals integrals(emission.rate, emission.rate.isOptimized);
            perCycle = emission.rate.minMaxState == kMMCScalar
                           ? static_cast<double>(std::max(0.0f, emission.rate.scalar)) * L
                           : static_cast<double>(integrals.Integral(1.0f, 1.0f)) * L;
        }
        skipped = cycles * perCycle;
        u = static_cast<float>(static_cast<double>(s) + cycles * L);
    }
    // EmitCount is called only for its effect on pair. The small tolerance keeps rounding from
    // adding a step at the end.
    for (; u + 1e-4f < a + s; u += h)
        EmitCount(pair, emission, Vector3f(0.0f, 0.0f, 0.0f), std::fmod(u, L), std::fmod(u + h, L), h, L, room);
    if (skipped > 0.0)
    {
        // Doubles keep the fraction when the count is large; a remainder of 0.4 plus 82.5 skipped
        // leaves 0.9.
        const double owed = static_cast<double>(pair[1]) + skipped;
        pair[1] = static_cast<float>(owed - std::floor(owed));
    }
    // A window starting before time zero takes the complement, so 0.3 becomes 0.7, before the
    // small nudge is added.
    state.emitAccumulator[1] = (sign > 0.0f ? pair[1] : 1.0f - pair[1]) + 1e-4f;
    outLength = length;
    return true;
}

// Runs a frame's three phases directly on the calling thread, with no raycast budget. Playing is
// set only for the duration; clearing restartOnPlay lets a later Play continue from here.
void ParticleSystem::SimulateWindow(float length, bool procedural)
{
    ParticleSystemState& state = *m_State;
    state.playing = true;
    state.deferSubEmitters = false;
    PreUpdate(FixedTimestep());
    Update(length, true, procedural, 0);
    PostUpdate();
    state.playing = false;
    state.restartOnPlay = false;
    RemoveFromUpdateList();
}

void ParticleSystem::Simulate(float t, bool restart)
{
    // A running job may still be writing the state and particles used below.
    FinishPendingUpdates();
    ParticleSystemState& state = *m_State;
    if (!restart)
    {
        // Continuing steps through all of t, since existing particles cannot be rebuilt from
        // batches.
        SimulateWindow(t, false);
        return;
    }
    m_InitialModule.Seed(*m_ReadOnlyState);
    m_ShapeModule.Seed(*m_ReadOnlyState);
    state.restartOnPlay = true;
    state.stopEmitting = true;
    Clear(true);
    // No automatic prewarm here, because Prewarm itself calls Simulate.
    Play(false);
    if (state.delayTime > 0.0f)
    {
        // The start delay uses up time first: delay 3 with t = 1 leaves delay 2 and t = 0, while t
        // = 5 leaves delay 0 and t = 2.
        const float delay = state.delayTime;
        state.delayTime = std::max(0.0f, delay - t);
        t = std::max(0.0f, t - delay);
    }
    float length = 0.0f;
    if (!CalculateSimulationWindow(t, length))
    {
        state.restartOnPlay = true;
        state.stopEmitting = true;
        Clear(true);
        return;
    }
    SimulateWindow(length, CanSimulateProcedurally());
}

void ParticleSystem::Prewarm()
{
    if (m_ReadOnlyState->prewarm && m_ReadOnlyState->looping)
        Simulate(0.0f, true);
}

// --- Culling ---------------------------------------------------------------------------------------------------

void ParticleSystem::Cull()
{
    // Drops the particles and stops updating; the recorded time lets BecameVisible work out how
    // long the system was hidden.
    ParticleSystemState& state = *m_State;
    state.culled = true;
    Clear(false);
    state.cullTime = GameTime();
    RemoveFromUpdateList();
}

void ParticleSystem::BecameInvisible()
{
    const ParticleSystemRenderer* renderer = FindRenderer();
    if (renderer == nullptr || !renderer->IsInScene() || m_State->culled || !IsActiveInHierarchy())
        return;
    FinishPendingUpdates();
    // Systems that cannot be placed in closed form stay in the update list while invisible.
    if (CanSimulateProcedurally())
        Cull();
}

void ParticleSystem::BecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled || !IsActiveInHierarchy())
        return;
    FinishPendingUpdates();
    state.culled = false;
    if (state.stopEmitting || !state.playing || !IsPlayMode() || !CanSimulateProcedurally())
        return;
    // Hidden time plus time played before culling: 4 s hidden, 2 loops of 5 s and a cycle time of
    // 1 s give 15.
    const double elapsed = (GameTime() - state.cullTime) +
                           static_cast<double>(state.loopCount) * m_ReadOnlyState->lengthInSec + state.time;
    Simulate(static_cast<float>(elapsed), true);
    // Simulate leaves the system paused and out of the update list, so it has to be resumed.
    Play(true);
}

// --- Bounds -----------------------------------------------------------------------------------------------------

void ParticleSystem::CalculateProceduralBounds()
{
    // Starts from the straight flight along z at both ends of the speed range, then widens the box
    // for shape, gravity and the two modules.
    ParticleSystemState& state = *m_State;
    const float L = MaxOfCurve(m_InitialModule.startLifetime);
    float s0 = 0.0f, s1 = 0.0f;
    m_InitialModule.startSpeed.GetScalarRange(s0, s1);
    MinMaxAABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    box.Encapsulate(Vector3f(0.0f, 0.0f, L * s0));
    box.Encapsulate(Vector3f(0.0f, 0.0f, L * s1));
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.CalculateBounds(box, state.worldScale, L * s0, L * s1);
    const Vector3f g = m_InitialModule.GetGravity(*m_ReadOnlyState, state);
    for (int k = 0; k < 3; ++k)
    {
        // Gravity moves only the side it pulls towards, as newborn particles have not fallen yet.
        // L = 2 and g = -9.81 lower the minimum by 19.62.
        const float fall = 0.5f * L * L * g[k];
        if (fall > 0.0f)
            box.m_Max[k] += fall;
        else
            box.m_Min[k] += fall;
    }
    for (int module = 0; module < 2; ++module)
    {
        const bool velocity = module == 0;
        if (!(velocity ? m_VelocityModule->GetEnabled() : m_ForceModule->GetEnabled()))
            continue;
        MinMaxAABB extents;
        if (velocity)
            m_VelocityModule->CalculateExtents(extents, state.localToWorld, L);
        else
            m_ForceModule->CalculateExtents(extents, state.localToWorld, L);
        // The displacement can apply to a particle anywhere in the box, so the extents are added
        // to its sides rather than merged with it.
        box.m_Min += extents.m_Min;
        box.m_Max += extents.m_Max;
    }
    state.boundsMin = box.m_Min;
    state.boundsMax = box.m_Max;
}

/*
 * Applies per-axis curves to a range of particles: one module adds to the animated velocity, one
 * to the particle's own velocity, and one limits the sum of the two. The stepping updates share a
 * loop that evaluates the curves at each particle's normalized age, scales them and rotates them
 * into the simulation space. The procedural variants use closed-form integrals instead and add
 * straight to the position, so they need no earlier step. Random picks come from the particle's
 * seed plus a per-module offset, except where the force module draws from its own generator. The
 * limiter reads the animated velocity, so a value added to it afterwards escapes the limit.
 */
#include "Runtime/ParticleSystem/VelocityModules.h"

#include "Runtime/ParticleSystem/ParticleModuleCurves.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <cmath>

namespace
{
// The three per-axis curves of a module, evaluated per particle with the form decided once per call.
struct AxisCurves
{
    // References, not copies: an AxisCurves must not outlive the module whose curves it was built
    // from.
    const MinMaxCurve& x;
    const MinMaxCurve& y;
    const MinMaxCurve& z;

    bool AllScalar() const
    {
        return x.minMaxState == kMMCScalar && y.minMaxState == kMMCScalar && z.minMaxState == kMMCScalar;
    }
    // One axis without the optimized form makes this false for the whole set, and AxisIntegrals
    // passes that single answer to all three axes.
    bool AllOptimized() const { return x.isOptimized && y.isOptimized && z.isOptimized; }
    bool UsesRandom() const { return CurveUsesRandom(x) || CurveUsesRandom(y) || CurveUsesRandom(z); }
    Vector3f Scalars() const { return Vector3f(x.scalar, y.scalar, z.scalar); }
    Vector3f Evaluate(float t, const float r[3]) const
    {
        return Vector3f(EvaluateCurveInline(x, t, r[0]), EvaluateCurveInline(y, t, r[1]),
                        EvaluateCurveInline(z, t, r[2]));
    }
};

// The first three values of the particle's generator for a module (x, y, z).
void SeededPicks(uint32_t seed, float r[3])
{
    // The draw order is fixed, and all three values are drawn even if only one axis is random. The
    // pick of y therefore stays the same when x changes from a random curve to a constant.
    ParticleRandom random(seed);
    r[0] = random.GetFloat();
    r[1] = random.GetFloat();
    r[2] = random.GetFloat();
}

// Adds M * (scale * curves(t, r)) to out[i] over the range; the form is chosen once.
template <class PickRandom>
void AddAxisValues(const AxisCurves& curves, const ParticleSystemParticles& ps, Vector3f* out, size_t fromIndex,
                   size_t toIndex, bool convert, const Matrix4x4f& M, float scale, PickRandom&& pick)
{
    // Three constants depend on neither age nor picks, so one vector is scaled and rotated once
    // for the whole range. With a force of (0, -10, 0) and a step of 0.02, every particle gets
    // -0.2 on y, before any rotation. The pick callback is not called on this path.
    if (curves.AllScalar())
    {
        Vector3f v = curves.Scalars() * scale;
        if (convert)
            v = M.MultiplyVector3(v);
        for (size_t i = fromIndex; i < toIndex; ++i)
            out[i] += v;
        return;
    }
    const float* lifetime = ps.lifetime.data();
    const float* startLifetime = ps.startLifetime.data();
    const bool usesRandom = curves.UsesRandom();
    // Stays zero when no axis is random; the evaluation still takes a pick for each axis.
    float r[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float t = ParticleNormalizedAge(lifetime, startLifetime, i);
        if (usesRandom)
            pick(i, r);
        Vector3f v = curves.Evaluate(t, r) * scale;
        if (convert)
            v = M.MultiplyVector3(v);
        out[i] += v;
    }
}

// Per-axis integral ranges times a factor, rotated into local space when the values are in world space.
void AxisExtents(const AxisCurves& curves, bool doubleIntegral, float factor, bool inWorldSpace,
                 const Matrix4x4f& localToWorldTR, MinMaxAABB& extents)
{
    // The ranges are integrals over normalized life, so the factor turns them into distances: the
    // maximum lifetime for a velocity, its square for an acceleration.
    const MinMaxCurve* axes[3] = {&curves.x, &curves.y, &curves.z};
    for (int a = 0; a < 3; ++a)
    {
        float lo = 0.0f, hi = 0.0f;
        if (doubleIntegral)
            axes[a]->DoubleIntegralRange(lo, hi);
        else
            axes[a]->IntegralRange(lo, hi);
        extents.m_Min[a] = lo * factor;
        extents.m_Max[a] = hi * factor;
    }
    if (!inWorldSpace)
        return;
    // The values are along world axes but the result is wanted in local space, hence the inverse
    // of the matrix passed in.
    Matrix4x4f worldToLocal;
    InvertAffineMatrix4x4(localToWorldTR, worldToLocal);
    // Rotating only the min and max corners would not give a valid box. The centre is rotated as a
    // vector and the half size goes through the absolute values of the matrix, which keeps it from
    // shrinking by cancellation. For x in [0, 4] and a quarter turn taking x to y, centre and half
    // size 2 both move to y, giving y in [0, 4].
    const Vector3f center = (extents.m_Min + extents.m_Max) * 0.5f;
    const Vector3f extent = (extents.m_Max - extents.m_Min) * 0.5f;
    const Vector3f rotatedCenter = worldToLocal.MultiplyVector3(center);
    Vector3f rotatedExtent;
    // The matrix is stored by columns, so element (row, column) is at row + 4 * column.
    for (int row = 0; row < 3; ++row)
        rotatedExtent[row] = std::fabs(worldToLocal.m_Data[row]) * extent.x +
                             std::fabs(worldToLocal.m_Data[row + 4]) * extent.y +
                             std::fabs(worldToLocal.m_Data[row + 8]) * extent.z;
    extents.m_Min = rotatedCenter - rotatedExtent;
    extents.m_Max = rotatedCenter + rotatedExtent;
}

// The closed-form integrals of the three axes at (t, r_a) times scale.
struct AxisIntegrals
{
    MinMaxCurveIntegrals x, y, z;
    explicit AxisIntegrals(const AxisCurves& curves)
        : x(curves.x, curves.AllOptimized()), y(curves.y, curves.AllOptimized()), z(curves.z, curves.AllOptimized())
    {
    }
    Vector3f Integral(float t, const float r[3]) const
    {
        return Vector3f(x.Integral(t, r[0]), y.Integral(t, r[1]), z.Integral(t, r[2]));
    }
    Vector3f DoubleIntegral(float t, const float r[3]) const
    {
        return Vector3f(x.DoubleIntegral(t, r[0]), y.DoubleIntegral(t, r[1]), z.DoubleIntegral(t, r[2]));
    }
};
} // namespace

bool GetModuleToSimulationMatrix(bool moduleInWorldSpace, const ParticleSystemReadOnlyState& readOnlyState,
                                 const ParticleSystemState& state, Matrix4x4f& outMatrix)
{
    const bool simulatesInWorldSpace = !readOnlyState.moveWithTransform;
    // Both in world space or both local: no rotation is needed. The matrix is still written,
    // because the procedural updates ignore the returned flag and multiply by it regardless.
    if (moduleInWorldSpace == simulatesInWorldSpace)
    {
        outMatrix = Matrix4x4f();
        return false;
    }
    outMatrix = simulatesInWorldSpace ? state.localToWorld : state.worldToLocal;
    return true;
}

// --- VelocityModule ---------------------------------------------------------------------------------------------

void VelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const
{
    Matrix4x4f M;
    const bool convert = GetModuleToSimulationMatrix(inWorldSpace, readOnlyState, state, M);
    const uint32_t* seeds = particles.randomSeed.data();
    // The scale is 1 because this is a velocity, not a change per step; the step length plays no
    // part here. The seed sum may wrap around, which is well defined for unsigned values and gives
    // the same picks on each step.
    AddAxisValues(AxisCurves{x, y, z}, particles, particles.animatedVelocity.data(), fromIndex, toIndex, convert, M,
                  1.0f, [seeds](size_t i, float r[3]) { SeededPicks(seeds[i] + kSeedOffset, r); });
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState,
                                      const ParticleSystemState& state, ParticleSystemParticles& particles) const
{
    Matrix4x4f M;
    GetModuleToSimulationMatrix(inWorldSpace, readOnlyState, state, M);
    const AxisCurves curves{x, y, z};
    // Built once before the loop, since it depends on the curves and not on the particle.
    const AxisIntegrals integrals(curves);
    const size_t count = particles.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float L = particles.startLifetime[i];
        const float t = ParticleNormalizedAge(particles.lifetime.data(), particles.startLifetime.data(), i);
        float r[3];
        SeededPicks(particles.randomSeed[i] + kSeedOffset, r);
        // The integral runs over normalized age, so multiplying by the lifetime gives a distance.
        // A constant 2 with a lifetime of 5 at age 0.4 gives 0.8 * 5 = 4, which is 2 units per
        // second for 2 seconds. It is the whole displacement since birth, so the position must
        // hold the starting point when this runs.
        particles.position[i] += M.MultiplyVector3(integrals.Integral(t, r) * L);
        particles.animatedVelocity[i] += M.MultiplyVector3(curves.Evaluate(t, r));
    }
}

void VelocityModule::CalculateExtents(MinMaxAABB& extents, const Matrix4x4f& localToWorldTR, float maxLifetime) const
{
    AxisExtents(AxisCurves{x, y, z}, false, maxLifetime, inWorldSpace, localToWorldTR, extents);
}

// --- ForceModule ------------------------------------------------------------------------------------------------

void ForceModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex, float dt)
{
    Matrix4x4f M;
    const bool convert = GetModuleToSimulationMatrix(inWorldSpace, readOnlyState, state, M);
    const AxisCurves curves{x, y, z};
    Vector3f* velocity = particles.velocity.data();
    // Without a random curve the module's generator is left untouched, even with randomizePerFrame
    // set.
    if (randomizePerFrame && curves.UsesRandom())
    {
        // Drawn in particle order, so the picks depend on the order and number of particles.
        ParticleRandom& random = m_Random;
        AddAxisValues(curves, particles, velocity, fromIndex, toIndex, convert, M, dt,
                      [&random](size_t, float r[3])
                      {
                          r[0] = random.GetFloat();
                          r[1] = random.GetFloat();
                          r[2] = random.GetFloat();
                      });
        return;
    }
    // Seeded picks repeat on every step, so a particle keeps the same place between its random
    // bounds for its whole life.
    const uint32_t* seeds = particles.randomSeed.data();
    AddAxisValues(curves, particles, velocity, fromIndex, toIndex, convert, M, dt,
                  [seeds](size_t i, float r[3]) { SeededPicks(seeds[i] + kSeedOffset, r); });
}

void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles) const
{
    Matrix4x4f M;
    GetModuleToSimulationMatrix(inWorldSpace, readOnlyState, state, M);
    const AxisIntegrals integrals(AxisCurves{x, y, z});
    const size_t count = particles.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float L = particles.startLifetime[i];
        const float t = ParticleNormalizedAge(particles.lifetime.data(), particles.startLifetime.data(), i);
        float r[3];
        SeededPicks(particles.randomSeed[i] + kSeedOffset, r);
        // Two integrations over normalized age need the lifetime squared, one needs it once. A
        // constant acceleration of 2 with a lifetime of 5 at age 0.4 gives 0.16 * 25 = 4 units of
        // distance and 0.8 * 5 = 4 units per second. The picks are the seeded ones whatever
        // randomizePerFrame says, as the closed form takes one pick for the entire life.
        particles.position[i] += M.MultiplyVector3(integrals.DoubleIntegral(t, r) * (L * L));
        particles.velocity[i] += M.MultiplyVector3(integrals.Integral(t, r) * L);
    }
}

void ForceModule::CalculateExtents(MinMaxAABB& extents, const Matrix4x4f& localToWorldTR, float maxLifetime) const
{
    AxisExtents(AxisCurves{x, y, z}, true, maxLifetime * maxLifetime, inWorldSpace, localToWorldTR, extents);
}

// --- ClampVelocityModule ----------------------------------------------------------------------------------------

void ClampVelocityModule::Validate()
{
    // Outside [0, 1] the blend in Update would overshoot the limit or speed the particle up.
    dampen = dampen < 0.0f ? 0.0f : std::min(dampen, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        curve->scalar = std::max(curve->scalar, 0.0f);
        // Comes after the scalar is raised to 0, so the optimized form is not built from the old
        // value.
        curve->BuildOptimized();
    }
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& readOnlyState, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t fromIndex, size_t toIndex) const
{
    const float d = dampen;
    Vector3f* velocity = particles.velocity.data();
    const Vector3f* animated = particles.animatedVelocity.data();
    const float* lifetime = particles.lifetime.data();
    const float* startLifetime = particles.startLifetime.data();
    const uint32_t* seeds = particles.randomSeed.data();
    // A length is the same in any rotated space, so this branch needs no space conversion and
    // ignores inWorldSpace.
    if (!separateAxis)
    {
        const bool usesRandom = CurveUsesRandom(magnitude);
        for (size_t i = fromIndex; i < toIndex; ++i)
        {
            const float t = ParticleNormalizedAge(lifetime, startLifetime, i);
            const float r = usesRandom ? ParticleRandomFloat(seeds[i] + kSeedOffset) : 0.0f;
            const float limit = EvaluateCurveInline(magnitude, t, r);
            const Vector3f v = velocity[i] + animated[i];
            float s = Magnitude(v);
            // Avoids dividing by a length near zero; such a particle ends with a total velocity of
            // exactly zero.
            const Vector3f u = s > 0.00001f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
            // Moves the excess by the dampen share on each call, whatever the step length. Speed
            // 10 with limit 4 and dampen 0.5 becomes 7, then 5.5 on the next call if nothing else
            // acts; dampen 1 lands on the limit at once.
            if (s > limit)
                s = (1.0f - d) * s + d * limit;
            // Only the particle's own velocity is stored, so the animated part is taken out again.
            // Adding it back later yields the limited total.
            velocity[i] = u * s - animated[i];
        }
        return;
    }
    Matrix4x4f toSimulation, toModule;
    const Matrix4x4f& localToWorld = state.localToWorld;
    const bool simulatesInWorldSpace = !readOnlyState.moveWithTransform;
    // Per-axis limits mean something only along the module's own axes, so the velocity is rotated
    // there, limited and rotated back.
    const bool convert = GetSpaceConversions(simulatesInWorldSpace, inWorldSpace, localToWorld, toSimulation, toModule);
    const AxisCurves curves{x, y, z};
    const bool usesRandom = curves.UsesRandom();
    float r[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = fromIndex; i < toIndex; ++i)
    {
        const float t = ParticleNormalizedAge(lifetime, startLifetime, i);
        if (usesRandom)
            SeededPicks(seeds[i] + kSeedOffset, r);
        const Vector3f limits = curves.Evaluate(t, r);
        Vector3f v = velocity[i] + animated[i];
        if (convert)
            v = toModule.MultiplyVector3(v);
        for (int a = 0; a < 3; ++a)
        {
            // The limit applies to the size of the component and the sign is put back afterwards.
            // With -8, limit 2 and dampen 0.25, 0.75 * 8 + 0.25 * 2 = 6.5 is stored as -6.5.
            float m = std::fabs(v[a]);
            if (m > limits[a])
                m = (1.0f - d) * m + d * limits[a];
            v[a] = v[a] < 0.0f ? -m : m;
        }
        if (convert)
            v = toSimulation.MultiplyVector3(v);
        velocity[i] = v - animated[i];
    }
}

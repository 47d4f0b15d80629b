/*
 * Chooses an agent's next horizontal velocity by giving each candidate a penalty and keeping the
 * lowest. The caller resets the sampler, adds circles and segments, then calls sampleAdaptive,
 * which runs prepare once and scoreSample for the candidates within the speed limit. prepare
 * stores the directions, side normals, touching flags and inverse scales that scoreSample reads,
 * so scoring directly requires a prepare for the same agent first. Candidates and impact tests use
 * x and z only.
 */
#include "Runtime/Navigation/NavAvoidance.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavQueryInternal.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

float AvoidDot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}

// Time until a ray from the origin with velocity v meets the circle of radius r around s; false for no hit.
bool CircleImpactTime(const float* s, float r, const float* v, float* outT1, float* outT2)
{
    const float a = AvoidDot2D(v, v);
    // A relative speed below 0.01 counts as no hit, which also keeps the divisions below away from
    // zero.
    if (a < 0.0001f)
        return false;
    const float b = AvoidDot2D(v, s);
    const float c = AvoidDot2D(s, s) - r * r;
    // Solves a*t*t - 2*b*t + c = 0. With s = (5, 0), r = 1 and v = (1, 0), a is 1, b is 5 and c is
    // 24, so d is 1 and the times are 4 and 6. Starting inside the circle makes c negative and the
    // first time negative.
    const float d = b * b - a * c;
    if (d < 0.0f)
        return false;
    const float root = std::sqrt(d);
    *outT1 = (b - root) / a;
    *outT2 = (b + root) / a;
    return true;
}

bool SegmentImpactTime(const float* position, const float* c, const float* p, const float* q, float* outT)
{
    const float v[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const float w[3] = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
    // Intersects the ray from position along c with the segment p to q; t is time along the ray
    // and s the fraction of the segment. From (0, 0) with c = (1, 0), a wall from (3, -1) to (3,
    // 1) gives d = -2, t = 3 and s = 0.5. A d near zero means a parallel or almost motionless
    // candidate.
    const float d = v[0] * c[2] - v[2] * c[0];
    if (std::fabs(d) < 0.000001f)
        return false;
    const float t = (v[2] * w[0] - v[0] * w[2]) / d;
    if (t < 0.0f)
        return false;
    const float s = (w[0] * c[2] - w[2] * c[0]) / d;
    if (s < 0.0f || s > 1.0f)
        return false;
    *outT = t;
    return true;
}

float AvoidLength2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}
} // namespace

void dtAvoidanceSampler::addCircle(const float* position, float radius, float weight, const float* velocity,
                                   const float* desiredVelocity)
{
    // Further circles are dropped once the array is full, so the order of adding decides which
    // neighbours count.
    if (m_circleCount >= kMaxCircles)
        return;
    Circle& circle = m_circles[m_circleCount++];
    for (int i = 0; i < 3; ++i)
    {
        circle.position[i] = position[i];
        circle.velocity[i] = velocity[i];
        circle.desiredVelocity[i] = desiredVelocity[i];
        circle.direction[i] = 0.0f;
        circle.sideNormal[i] = 0.0f;
    }
    circle.radius = radius;
    circle.weight = weight;
}

void dtAvoidanceSampler::addSegment(const float* p, const float* q)
{
    if (m_segmentCount >= kMaxSegments)
        return;
    Segment& segment = m_segments[m_segmentCount++];
    for (int i = 0; i < 3; ++i)
    {
        segment.p[i] = p[i];
        segment.q[i] = q[i];
    }
    segment.touching = false;
}

void dtAvoidanceSampler::prepare(const float* position, const float* desiredVelocity, float maxSpeed,
                                 const dtAvoidanceParams& params)
{
    for (int i = 0; i < m_circleCount; ++i)
    {
        Circle& circle = m_circles[i];
        float* dir = circle.direction;
        for (int k = 0; k < 3; ++k)
            dir[k] = circle.position[k] - position[k];
        // A neighbour at the same spot has no direction, so x is used; otherwise the division by
        // length would be by zero.
        if (dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2] < 0.00001f)
            dir[0] = 1.0f;
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        for (int k = 0; k < 3; ++k)
            dir[k] /= length;
        const float dvx = circle.desiredVelocity[0] - desiredVelocity[0];
        const float dvz = circle.desiredVelocity[2] - desiredVelocity[2];
        circle.sideNormal[1] = 0.0f;
        // Scoring charges velocities that point along sideNormal. In a head-on meeting the cross
        // product is 0 for both agents, so both take this branch; their directions are opposite,
        // hence so are their normals, and they give way to different sides.
        if (dvx * dir[2] - dvz * dir[0] < 0.01f)
        {
            circle.sideNormal[0] = -dir[2];
            circle.sideNormal[2] = dir[0];
        }
        else
        {
            circle.sideNormal[0] = dir[2];
            circle.sideNormal[2] = -dir[0];
        }
    }
    for (int i = 0; i < m_segmentCount; ++i)
    {
        float t;
        m_segments[i].touching = pointSegmentDistanceSq2D(position, m_segments[i].p, m_segments[i].q, &t) < 0.0001f;
    }
    m_params = params;
    // Both divisors must be non-zero; sampleAdaptive turns away a tiny maxSpeed before it gets
    // here, but horizonTime is taken as given.
    m_invHorizonTime = 1.0f / params.horizonTime;
    m_invMaxSpeed = 1.0f / maxSpeed;
}

float dtAvoidanceSampler::scoreSample(const float* candidate, const float* position, float radius, float maxSpeed,
                                      const float* velocity, const float* desiredVelocity, float* outTimeOfImpact) const
{
    (void)maxSpeed;
    float tmin = m_params.horizonTime;
    float side = 0.0f;
    for (int i = 0; i < m_circleCount; ++i)
    {
        const Circle& circle = m_circles[i];
        float vab[3];
        // The weight blends the two current velocities. With own (1, 0), other (-1, 0) and weight
        // 0.5 the blend is (0, 0); with weight 1 it is the other's velocity, and this agent does
        // all the avoiding.
        for (int k = 0; k < 3; ++k)
            vab[k] = candidate[k] - (velocity[k] + circle.weight * (circle.velocity[k] - velocity[k]));
        vab[1] = 0.0f;
        // The smaller of the two terms counts, so moving away from the circle at speed 1 or more
        // costs nothing, whichever side is taken.
        side += std::clamp(
            std::min(0.5f * AvoidDot2D(circle.direction, vab) + 0.5f, 2.0f * AvoidDot2D(circle.sideNormal, vab)), 0.0f,
            1.0f);
        const float s[3] = {circle.position[0] - position[0], 0.0f, circle.position[2] - position[2]};
        float t1, t2;
        if (!CircleImpactTime(s, circle.radius + radius, vab, &t1, &t2))
            continue;
        // The circles already overlap. Heading inwards has a recent entry time and so a small
        // value, heading out a larger one, which makes leaving cheaper: -0.4 becomes 0.2.
        if (t1 < 0.0f && t2 > 0.0f)
            t1 = -t1 * 0.5f;
        if (t1 >= 0.0f && t1 < tmin)
            tmin = t1;
    }
    if (m_circleCount > 0)
        side /= static_cast<float>(m_circleCount);
    float ts = m_params.horizonTime;
    for (int i = 0; i < m_segmentCount; ++i)
    {
        const Segment& segment = m_segments[i];
        if (segment.touching)
        {
            // A ray starting on the wall cannot tell leaving from entering, so the sign of this
            // cross product decides, and the order of p and q matters. A positive value ignores
            // the wall; zero or less counts as an immediate impact.
            const float into =
                (segment.q[2] - segment.p[2]) * candidate[0] - (segment.q[0] - segment.p[0]) * candidate[2];
            if (into > 0.0f)
                continue;
            ts = 0.0f;
            break;
        }
        float t;
        if (SegmentImpactTime(position, candidate, segment.p, segment.q, &t) && t < ts)
            ts = t;
    }
    // Wall times are doubled, so a wall 0.5 s away weighs as much as a circle 1 s away.
    tmin = std::min(tmin, 2.0f * ts);
    if (outTimeOfImpact != nullptr)
        *outTimeOfImpact = tmin;
    const float desiredDistance = AvoidLength2D(desiredVelocity[0] - candidate[0], desiredVelocity[2] - candidate[2]);
    const float currentDistance = AvoidLength2D(velocity[0] - candidate[0], velocity[2] - candidate[2]);
    // The impact term runs from 10 for an immediate hit to about 0.91 when nothing is met within
    // the horizon, before its weight.
    return m_params.desiredVelocityWeight * desiredDistance * m_invMaxSpeed +
           m_params.currentVelocityWeight * currentDistance * m_invMaxSpeed + m_params.sideWeight * side +
           m_params.impactWeight * (1.0f / (0.1f + tmin * m_invHorizonTime));
}

int dtAvoidanceSampler::sampleAdaptive(const float* position, float radius, float maxSpeed, const float* velocity,
                                       const float* desiredVelocity, float* outVelocity,
                                       const dtAvoidanceParams& params)
{
    // With nothing to avoid, the desired velocity is passed on unchanged, including its y and
    // without the speed limit.
    if (m_circleCount == 0 && m_segmentCount == 0)
    {
        for (int k = 0; k < 3; ++k)
            outVelocity[k] = desiredVelocity[k];
        return 0;
    }
    outVelocity[0] = outVelocity[1] = outVelocity[2] = 0.0f;
    if (maxSpeed < 0.00001f)
        return 0;
    prepare(position, desiredVelocity, maxSpeed, params);

    float pattern[kMaxPatternPoints * 2];
    // These clamps keep the pattern within its array: 32 * 4 points plus the centre is exactly
    // kMaxPatternPoints.
    const int divisions = std::clamp(static_cast<int>(params.divisions), 1, 32);
    const int rings = std::clamp(static_cast<int>(params.rings), 1, 4);
    const float da = (2.0f * kPi) / static_cast<float>(divisions);
    const float baseAngle = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    int points = 0;
    pattern[points * 2] = 0.0f;
    pattern[points * 2 + 1] = 0.0f;
    ++points;
    for (int ring = 0; ring < rings; ++ring)
    {
        // Rings run from the outside in, at radii 1, 2/3 and 1/3 for three rings. Every second
        // ring is turned by half a step so that its points fall between those of its neighbours.
        const float r = static_cast<float>(rings - ring) / static_cast<float>(rings);
        float a = baseAngle + ((ring & 1) != 0 ? 0.5f * da : 0.0f);
        for (int i = 0; i < divisions; ++i)
        {
            pattern[points * 2] = std::cos(a) * r;
            pattern[points * 2 + 1] = std::sin(a) * r;
            ++points;
            a += da;
        }
    }

    // With bias 0.7, maxSpeed 2 and a desired speed of 2, the centre lies at 1.4 and the spread is
    // 0.6, so the outer ring just reaches the desired velocity.
    float centre[3] = {desiredVelocity[0] * params.velocityBias, 0.0f, desiredVelocity[2] * params.velocityBias};
    float spread = maxSpeed * (1.0f - params.velocityBias);
    // The small margin keeps candidates at exactly full speed from being lost to rounding.
    const float limitSq = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int scored = 0;
    for (int round = 0; round < params.depth; ++round)
    {
        // If every candidate in a round is over the limit, the centre falls back to standing
        // still.
        float best[3] = {0.0f, 0.0f, 0.0f};
        float bestPenalty = 3.4028235e38f;
        for (int i = 0; i < points; ++i)
        {
            const float candidate[3] = {centre[0] + spread * pattern[i * 2], 0.0f,
                                        centre[2] + spread * pattern[i * 2 + 1]};
            if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limitSq)
                continue;
            const float penalty = scoreSample(candidate, position, radius, maxSpeed, velocity, desiredVelocity);
            ++scored;
            // The strict comparison lets the earlier candidate win a tie, and the centre is tried
            // first.
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                best[0] = candidate[0];
                best[2] = candidate[2];
            }
        }
        centre[0] = best[0];
        centre[2] = best[2];
        // Each round searches half as far around the last winner: 0.6, 0.3, then 0.15.
        spread *= 0.5f;
    }
    outVelocity[0] = centre[0];
    outVelocity[1] = 0.0f;
    outVelocity[2] = centre[2];
    return scored;
}

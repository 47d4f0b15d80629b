#include "Runtime/Navigation/NavAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NavAvoidance, WithoutCirclesOrWallsTheDesiredVelocityIsKept)
{
    dtAvoidanceSampler sampler;
    sampler.reset();
    const float position[3] = {0, 0, 0}, velocity[3] = {0.3f, 0, 0}, desired[3] = {1.25f, 0.5f, -0.75f};
    float result[3] = {9, 9, 9};
    EXPECT_EQ(sampler.sampleAdaptive(position, 0.5f, 2.0f, velocity, desired, result, dtAvoidanceParams()), 0);
    EXPECT_EQ(result[0], 1.25f);
    EXPECT_EQ(result[1], 0.5f);
    EXPECT_EQ(result[2], -0.75f);
}

TEST(NavAvoidance, TheDefaultSetScoresAtMost22CandidatesARound)
{
    dtAvoidanceSampler sampler;
    sampler.reset();
    const float other[3] = {3, 0, 0}, zero[3] = {0, 0, 0};
    sampler.addCircle(other, 0.5f, 0.5f, zero, zero);
    const float position[3] = {0, 0, 0}, desired[3] = {2, 0, 0};
    float result[3];
    const dtAvoidanceParams params;
    const int scored = sampler.sampleAdaptive(position, 0.5f, 2.0f, zero, desired, result, params);
    EXPECT_LE(scored, 22 * params.depth);
    EXPECT_GT(scored, 0);
    EXPECT_EQ(result[1], 0.0f);
    EXPECT_LE(result[0] * result[0] + result[2] * result[2], 2.001f * 2.001f);
    // A zero speed limit answers zero.
    EXPECT_EQ(sampler.sampleAdaptive(position, 0.5f, 0.0f, zero, desired, result, params), 0);
    EXPECT_EQ(result[0], 0.0f);
}

TEST(NavAvoidance, TheCircleWeightSharesTheRelativeVelocity)
{
    // A circle straight ahead moving at (-1, 0, 0); the candidate (1, 0, 0) from a standing agent. The
    // relative velocity is c - (v + w (vo - v)): weight 0 gives 1, weight 1 gives 2, weight 0.5 gives 1.5, so
    // the time of impact at a gap of 4 - 1 is 3, 1.5 and 2 seconds (capped by the 2-second horizon).
    const float position[3] = {0, 0, 0}, zero[3] = {0, 0, 0}, candidate[3] = {1, 0, 0};
    const float circle[3] = {4, 0, 0}, circleVelocity[3] = {-1, 0, 0};
    const struct
    {
        float weight;
        float impact;
    } cases[] = {{0.0f, 2.0f}, {1.0f, 1.5f}, {0.5f, 2.0f}};
    for (const auto& c : cases)
    {
        dtAvoidanceSampler sampler;
        sampler.reset();
        sampler.addCircle(circle, 0.5f, c.weight, circleVelocity, circleVelocity);
        sampler.prepare(position, zero, 2.0f, dtAvoidanceParams());
        float impact = -1.0f;
        sampler.scoreSample(candidate, position, 0.5f, 2.0f, zero, zero, &impact);
        EXPECT_FLOAT_EQ(impact, c.impact) << "weight " << c.weight;
    }
    dtAvoidanceParams longer;
    longer.horizonTime = 5.0f;
    const float impacts[] = {3.0f, 1.5f, 2.0f};
    for (int i = 0; i < 3; ++i)
    {
        dtAvoidanceSampler sampler;
        sampler.reset();
        sampler.addCircle(circle, 0.5f, cases[i].weight, circleVelocity, circleVelocity);
        sampler.prepare(position, zero, 2.0f, longer);
        float impact = -1.0f;
        sampler.scoreSample(candidate, position, 0.5f, 2.0f, zero, zero, &impact);
        EXPECT_FLOAT_EQ(impact, impacts[i]) << "weight " << cases[i].weight;
    }
}

TEST(NavAvoidance, ATouchingWallBlocksOnlyCandidatesIntoIt)
{
    // The wall runs along z at x = 0.005 from z 1 to -1, facing the agent at the origin, which touches it.
    dtAvoidanceSampler sampler;
    sampler.reset();
    const float p[3] = {0.005f, 0, 1}, q[3] = {0.005f, 0, -1};
    sampler.addSegment(p, q);
    const float position[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
    sampler.prepare(position, zero, 2.0f, dtAvoidanceParams());
    const float into[3] = {1, 0, 0}, away[3] = {-1, 0, 0};
    float impact = -1.0f;
    sampler.scoreSample(into, position, 0.5f, 2.0f, zero, zero, &impact);
    EXPECT_EQ(impact, 0.0f);
    sampler.scoreSample(away, position, 0.5f, 2.0f, zero, zero, &impact);
    EXPECT_EQ(impact, 2.0f);
}

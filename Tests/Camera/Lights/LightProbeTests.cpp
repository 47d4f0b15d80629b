// Light-probe interpolation over handed-in probe data: no tetrahedra, an inner tetrahedron with the walk's
// cached start, an outer cell outside the hull, the guarded cubic, indices out of range.

#include "Runtime/Camera/LightProbes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Probes at the corners of the unit tetrahedron (p3 at the origin) plus the inner cell and, across its
// bottom face (z = 0), an outer cell of probes 3, 0, 1 extruded straight down.
LightProbeData MakeProbes()
{
    LightProbeData probes;
    probes.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
    probes.hullRays = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    probes.coefficients.assign(4 * 27, 0.0f);
    for (int i = 0; i < 4; ++i)
        probes.coefficients[static_cast<size_t>(i) * 27] = static_cast<float>(i + 1); // L0 red = i + 1
    LightProbeTetrahedron inner;
    inner.indices[0] = 0;
    inner.indices[1] = 1;
    inner.indices[2] = 2;
    inner.indices[3] = 3;
    // The columns p0 - p3, p1 - p3, p2 - p3 are the identity, so is their inverse.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, inner.matrix);
    inner.neighbors[2] = 1; // across the face opposite probe 2: the bottom, z = 0
    LightProbeTetrahedron outer;
    outer.indices[0] = 3;
    outer.indices[1] = 0;
    outer.indices[2] = 1;
    outer.indices[3] = -2; // quadratic; matrix and vector zero give t = 0
    outer.neighbors[3] = 0;
    probes.tetrahedra = {inner, outer};
    return probes;
}

TEST(LightProbeTest, DataWithoutTetrahedraGivesZeroCoefficientsAndNoIndex)
{
    LightProbeData probes;
    LightProbeSample sample;
    GetInterpolatedProbe(probes, Vector3f(1, 2, 3), nullptr, sample);
    EXPECT_EQ(sample.tetrahedron, -1);
    for (float c : sample.coefficients)
        EXPECT_EQ(c, 0.0f);
    for (float w : sample.weights)
        EXPECT_EQ(w, 0.0f);
}

TEST(LightProbeTest, AnInnerPositionBlendsFourProbesAndAStillObjectNeedsOneEvaluation)
{
    const LightProbeData probes = MakeProbes();
    int cached = -1;
    LightProbeSample sample;
    GetInterpolatedProbe(probes, Vector3f(0.2f, 0.3f, 0.1f), &cached, sample);
    EXPECT_EQ(sample.tetrahedron, 0);
    EXPECT_EQ(cached, 0);
    EXPECT_NEAR(sample.weights[3], 0.4f, 1e-6f);
    EXPECT_NEAR(sample.coefficients[0], 0.2f * 1 + 0.3f * 2 + 0.1f * 3 + 0.4f * 4, 1e-5f);
    GetInterpolatedProbe(probes, Vector3f(0.2f, 0.3f, 0.1f), &cached, sample);
    EXPECT_EQ(sample.weightEvaluations, 1);
}

TEST(LightProbeTest, APositionOutsideTheHullUsesItsOuterCellWithFourthWeightZero)
{
    const LightProbeData probes = MakeProbes();
    int cached = 0;
    LightProbeSample sample;
    GetInterpolatedProbe(probes, Vector3f(0.5f, 0.25f, -2.0f), &cached, sample);
    ASSERT_EQ(sample.tetrahedron, 1);
    EXPECT_EQ(sample.weights[3], 0.0f);
    // Probes 3, 0, 1 of the cell at (0, 0), (1, 0), (0, 1) in the dropped-z plane.
    EXPECT_NEAR(sample.weights[1], 0.5f, 1e-6f);
    EXPECT_NEAR(sample.weights[2], 0.25f, 1e-6f);
    EXPECT_NEAR(sample.weights[0], 0.25f, 1e-6f);
    EXPECT_NEAR(sample.coefficients[0], 0.25f * 4 + 0.5f * 1 + 0.25f * 2, 1e-5f);
}

TEST(LightProbeTest, TheCubicWithAZeroRootTermGivesNoNaN)
{
    LightProbeData probes = MakeProbes();
    probes.tetrahedra[1].indices[3] = -1; // cubic; all terms 0, so u = 0
    float weights[4] = {};
    float t = 1.0f;
    GetOuterCellBarycentric(probes, probes.tetrahedra[1], Vector3f(0.5f, 0.25f, -2.0f), weights, t);
    EXPECT_EQ(t, 0.0f);
    for (float w : weights)
        EXPECT_FALSE(std::isnan(w));
}

TEST(LightProbeTest, IndicesOutOfRangeEndTheWalkWithoutAnIndex)
{
    struct Case
    {
        const char* what;
        int probe;
        int neighbor;
    } const cases[] = {{"a probe index past the probes", 9, 1}, {"a neighbour past the cells", 0, 7}};
    for (const Case& c : cases)
    {
        LightProbeData probes = MakeProbes();
        probes.tetrahedra[0].indices[0] = c.probe;
        probes.tetrahedra[0].neighbors[2] = c.neighbor;
        LightProbeSample sample;
        GetInterpolatedProbe(probes, Vector3f(0.5f, 0.25f, -2.0f), nullptr, sample);
        EXPECT_EQ(sample.tetrahedron, -1) << c.what;
        EXPECT_EQ(sample.coefficients[0], 0.0f) << c.what;
    }
}
} // namespace

#pragma once
// Light-probe interpolation: baked SH lighting (27 floats per probe) at probe positions joined into
// tetrahedra, with outer cells (hull triangles extruded along per-probe hull rays) covering the space outside
// the hull. For a sampling position the containing cell is found by walking from the cell found last time,
// and the probes' coefficients are blended with barycentric weights. The probe data is handed in (no asset
// class loads it in this player). Indices read from the data are checked against the counts before use: an
// index out of range ends the walk with index -1.

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct LightProbeTetrahedron
{
    int32_t indices[4] = {-1, -1, -1, -1};   // probes; the fourth is -1 or -2 for an outer cell
    int32_t neighbors[4] = {-1, -1, -1, -1}; // neighbour k lies across the face opposite probe k
    float matrix[9] = {};
    float vector[3] = {};
};

struct LightProbeData
{
    std::vector<Vector3f> positions;
    std::vector<LightProbeTetrahedron> tetrahedra;
    std::vector<Vector3f> hullRays;  // one per probe
    std::vector<float> coefficients; // 27 per probe
};

struct LightProbeSample
{
    float coefficients[27] = {};
    int tetrahedron = -1;
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float t = 0.0f;
    int weightEvaluations = 0; // walk steps taken (for tests and profiling)
};

// cachedIndex (may be null): the renderer's last tetrahedron, used as the start and updated on success.
void GetInterpolatedProbe(const LightProbeData& probes, const Vector3f& position, int* cachedIndex,
                          LightProbeSample& out);
// The walk; -1 when the data's indices are out of range.
int FindTetrahedron(const LightProbeData& probes, int start, const Vector3f& position, float weights[4], float& t,
                    int& evaluations);
// False when the tetrahedron's indices are out of range.
bool GetBarycentric(const LightProbeData& probes, int tetrahedron, const Vector3f& position, float weights[4],
                    float& t);
void GetOuterCellBarycentric(const LightProbeData& probes, const LightProbeTetrahedron& cell, const Vector3f& x,
                             float weights[4], float& t);

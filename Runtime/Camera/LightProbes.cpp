/*
 * Finds the cell that holds a position and mixes its probes' coefficients by weight. The walk
 * starts at the cached cell and, while a weight is negative, crosses the face belonging to the
 * smallest one. Inner cells get their weights from a matrix product, outer cells by solving how
 * far their hull triangle must be pushed out to reach the position. The caller's cached index is
 * the only state kept between calls.
 */
#include "Runtime/Camera/LightProbes.h"

#include <algorithm>
#include <cmath>

namespace
{
// A probe must be covered by all three arrays: index 2 needs 3 positions, 3 hull rays and 81
// coefficients.
bool ProbeIndexValid(const LightProbeData& probes, int index)
{
    return index >= 0 && static_cast<size_t>(index) < probes.positions.size() &&
           static_cast<size_t>(index) < probes.hullRays.size() &&
           (static_cast<size_t>(index) + 1) * 27 <= probes.coefficients.size();
}

// The fourth index doubles as the cell's kind: 0 or more is an inner cell with four probes, -1 an
// outer cell solved as a cubic, -2 one solved as a quadratic. Other negative values are rejected.
bool CellValid(const LightProbeData& probes, const LightProbeTetrahedron& cell)
{
    const int probeCount = cell.indices[3] >= 0 ? 4 : 3;
    for (int i = 0; i < probeCount; ++i)
        if (!ProbeIndexValid(probes, cell.indices[i]))
            return false;
    return cell.indices[3] >= 0 || cell.indices[3] == -1 || cell.indices[3] == -2;
}

// t of t³ + a t² + b t + c = 0 (the real root the extrusion uses).
double SolveCubic(double a, double b, double c)
{
    // Substituting t = y - a/3 removes the square term and leaves y³ + 3qy + 2r = 0; the sign of d
    // then tells three real roots from one.
    const double a3 = a / 3.0;
    const double q = b / 3.0 - a3 * a3;
    const double r = a3 * a3 * a3 - a3 * b / 2.0 + c / 2.0;
    const double d = q * q * q + r * r;
    if (d < 0.0)
    {
        // Of three real roots the cosine form gives the largest. For roots 1, 2 and 3 (a = -6, b =
        // 11, c = -6), q is -1/3, r is 0 and theta 90 degrees, so 1.1547 x cos 30° + 2 = 3. The
        // clamp keeps rounding from pushing acos out of its domain.
        const double root = std::sqrt(-q * q * q);
        const double theta = std::acos(std::clamp(-r / root, -1.0, 1.0));
        const double m = std::pow(root, 1.0 / 3.0);
        return (m - q / m) * std::cos(theta / 3.0) - a3;
    }
    const double s = std::sqrt(d) - r;
    // pow returns NaN for a negative base with a fractional exponent, so the sign is taken out
    // first.
    const double u = s > 0.0 ? std::pow(s, 1.0 / 3.0) : -std::pow(-s, 1.0 / 3.0);
    // u = 0 (q = 0 and the root is -a/3): the general form divides by u.
    if (u == 0.0)
        return -a3;
    return u - q / u - a3;
}

float SolveQuadratic(float a, float b, float c)
{
    // A near-zero a leaves a straight line with root -c/b; if b is near zero too, or no real root
    // exists, the result is 0.
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float d = b * b - 4.0f * a * c;
    return d >= 0.0f ? (std::sqrt(d) - b) / (2.0f * a) : 0.0f;
}
} // namespace

void GetOuterCellBarycentric(const LightProbeData& probes, const LightProbeTetrahedron& cell, const Vector3f& x,
                             float weights[4], float& t)
{
    const Vector3f& p0 = probes.positions[static_cast<size_t>(cell.indices[0])];
    const Vector3f& p1 = probes.positions[static_cast<size_t>(cell.indices[1])];
    const Vector3f& p2 = probes.positions[static_cast<size_t>(cell.indices[2])];
    const float s = Dot(x - p0, Cross(p2 - p0, p1 - p0));
    // The position is on the inner side of the hull triangle. A fourth weight of -1 makes the walk
    // leave through face 3; t is not written.
    if (s < 0.0f)
    {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    const float* m = cell.matrix;
    const float a = m[0] * x.x + m[3] * x.y + m[6] * x.z + cell.vector[0];
    const float b = m[1] * x.x + m[4] * x.y + m[7] * x.z + cell.vector[1];
    const float c = m[2] * x.x + m[5] * x.y + m[8] * x.z + cell.vector[2];
    if (cell.indices[3] == -1)
        t = static_cast<float>(SolveCubic(a, b, c));
    else
        t = SolveQuadratic(a, b, c);

    // Pushed out by t, the triangle's plane passes through x, which leaves a two-dimensional
    // problem.
    const Vector3f q0 = p0 + probes.hullRays[static_cast<size_t>(cell.indices[0])] * t;
    const Vector3f q1 = p1 + probes.hullRays[static_cast<size_t>(cell.indices[1])] * t;
    const Vector3f q2 = p2 + probes.hullRays[static_cast<size_t>(cell.indices[2])] * t;
    const Vector3f normal = Cross(q1 - q0, q2 - q0);
    // Drop the axis in which the normal is largest and solve in the remaining two.
    int drop = 0;
    if (std::fabs(normal.y) > std::fabs(normal[drop]))
        drop = 1;
    if (std::fabs(normal.z) > std::fabs(normal[drop]))
        drop = 2;
    const int u = drop == 0 ? 1 : 0;
    const int v = drop == 2 ? 1 : 2;
    const float e1u = q1[u] - q0[u], e1v = q1[v] - q0[v];
    const float e2u = q2[u] - q0[u], e2v = q2[v] - q0[v];
    const float pu = x[u] - q0[u], pv = x[v] - q0[v];
    const float det = e1u * e2v - e2u * e1v;
    float w1 = 0.0f, w2 = 0.0f;
    // det is, up to sign, the dropped component of the normal. For a collapsed triangle it is 0,
    // and the first probe gets the full weight.
    if (det != 0.0f)
    {
        w1 = (pu * e2v - e2u * pv) / det;
        w2 = (e1u * pv - pu * e1v) / det;
    }
    weights[1] = w1;
    weights[2] = w2;
    weights[0] = 1.0f - w1 - w2;
    weights[3] = 0.0f;
}

bool GetBarycentric(const LightProbeData& probes, int tetrahedron, const Vector3f& position, float weights[4], float& t)
{
    const LightProbeTetrahedron& cell = probes.tetrahedra[static_cast<size_t>(tetrahedron)];
    if (!CellValid(probes, cell))
        return false;
    if (cell.indices[3] < 0)
    {
        GetOuterCellBarycentric(probes, cell, position, weights, t);
        return true;
    }
    // Offsets are taken from the fourth probe: at that probe d is 0 and the weights come out as 0,
    // 0, 0, 1.
    const Vector3f d = position - probes.positions[static_cast<size_t>(cell.indices[3])];
    const float* m = cell.matrix;
    weights[0] = m[0] * d.x + m[3] * d.y + m[6] * d.z;
    weights[1] = m[1] * d.x + m[4] * d.y + m[7] * d.z;
    weights[2] = m[2] * d.x + m[5] * d.y + m[8] * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
    return true;
}

int FindTetrahedron(const LightProbeData& probes, int start, const Vector3f& position, float weights[4], float& t,
                    int& evaluations)
{
    const int count = static_cast<int>(probes.tetrahedra.size());
    int current = start >= 0 && start < count ? start : 0;
    int previous = -1;
    int beforePrevious = -1;
    evaluations = 0;
    for (int step = 0; step < count; ++step)
    {
        if (!GetBarycentric(probes, current, position, weights, t))
            return -1;
        ++evaluations;
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            break;
        // Two neighbours can each point to the other, for instance through rounding. In a walk A,
        // B, A the third step stops at A and accepts its negative weight.
        if (current == beforePrevious)
            break;
        int across = 3;
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            across = 0;
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            across = 1;
        else if (weights[2] < weights[3])
            across = 2;
        const int next = probes.tetrahedra[static_cast<size_t>(current)].neighbors[across];
        if (next < 0 || next >= count)
            return -1;
        beforePrevious = previous;
        previous = current;
        current = next;
    }
    return current;
}

void GetInterpolatedProbe(const LightProbeData& probes, const Vector3f& position, int* cachedIndex,
                          LightProbeSample& out)
{
    out = LightProbeSample();
    const int count = static_cast<int>(probes.tetrahedra.size());
    if (count == 0)
        return;
    // The reset has just set this to -1, so the start comes from the cache; without one the walk
    // begins at tetrahedron 0.
    int start = out.tetrahedron;
    if ((start < 0 || start >= count) && cachedIndex != nullptr)
        start = *cachedIndex;
    const int found = FindTetrahedron(probes, start, position, out.weights, out.t, out.weightEvaluations);
    if (found < 0 || found >= count)
    {
        // A failed walk may have left weights behind. The coefficients are still zero, and the
        // cache keeps its old value.
        std::fill(out.weights, out.weights + 4, 0.0f);
        out.tetrahedron = -1;
        return;
    }
    out.tetrahedron = found;
    if (cachedIndex != nullptr)
        *cachedIndex = found;
    const LightProbeTetrahedron& cell = probes.tetrahedra[static_cast<size_t>(found)];
    // An outer cell's negative fourth index must not reach the coefficient array; its fourth
    // weight is 0 anyway.
    const int probeCount = cell.indices[3] >= 0 ? 4 : 3;
    for (int j = 0; j < probeCount; ++j)
    {
        const float* source = &probes.coefficients[static_cast<size_t>(cell.indices[j]) * 27];
        for (int k = 0; k < 27; ++k)
            out.coefficients[k] += out.weights[j] * source[k];
    }
}

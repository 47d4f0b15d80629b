// 4x4 matrix products and batch point transforms against plain scalar loops (the baselines) in the same run.
// Compare BM_MultiplyMatrices4x4Kernel with BM_MultiplyMatricesScalarLoop and BM_TransformPoints3x4 with
// BM_TransformPointsScalarLoop: the ratio of their times is the figure of interest.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Each timed pass covers 1,024 products or 4,096 points, so timer and loop overhead is spread over
// many operations, and the item rates count products or points, not passes.
constexpr int kMatrixCount = 1024;
constexpr int kPointCount = 4096;

// A fixed seed makes the sequence repeatable: the matrix benchmarks all pass seeds 1 and 2, so
// they start from identical operands and their times can be compared.
std::vector<Matrix4x4f> RandomMatrices(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
    {
        for (float& e : m.m_Data)
            e = dist(rng);
    }
    return matrices;
}

std::vector<Vector3f> RandomPoints(int count)
{
    // The seed is a constant, so both point benchmarks transform the same 4,096 points.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> dist(-100.0f, 100.0f);
    std::vector<Vector3f> points(count);
    for (Vector3f& p : points)
        p = Vector3f(dist(rng), dist(rng), dist(rng));
    return points;
}

// The baseline: the textbook row-by-column product, one element at a time.
__attribute__((noinline)) void MultiplyScalarLoop(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // Storage is column by column, element (r, c) at r + 4 * c. For r = 1, c = 2 the loop writes
    // index 9 as a[1]*b[8] + a[5]*b[9] + a[9]*b[10] + a[13]*b[11]. out must be a different matrix
    // from a and b, because its elements are written while later ones still read both inputs.
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m_Data[r + 4 * k] * b.m_Data[k + 4 * c];
            out.m_Data[r + 4 * c] = sum;
        }
    }
}

// The baseline: one point at a time through the matrix in memory.
__attribute__((noinline)) void TransformScalarLoop(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    // Points are taken with w = 1, so elements 12 to 14 add the translation, and the bottom row
    // (3, 7, 11, 15) is never read. in and out must not overlap: out[i][0] is stored before
    // in[i].x is read again for the next row.
    for (int i = 0; i < count; ++i)
    {
        for (int r = 0; r < 3; ++r)
            out[i][r] =
                m.m_Data[r] * in[i].x + m.m_Data[r + 4] * in[i].y + m.m_Data[r + 8] * in[i].z + m.m_Data[r + 12];
    }
}

void BM_MultiplyMatricesScalarLoop(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = RandomMatrices(kMatrixCount, 1);
    const std::vector<Matrix4x4f> b = RandomMatrices(kMatrixCount, 2);
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyScalarLoop(a[i], b[i], out[i]);
        // Exposing the pointer and then clobbering memory forces the results to be really stored;
        // otherwise the optimiser could discard products nobody reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatricesScalarLoop);

void BM_MultiplyMatrices4x4Kernel(benchmark::State& state)
{
    const std::vector<Matrix4x4f> a = RandomMatrices(kMatrixCount, 1);
    const std::vector<Matrix4x4f> b = RandomMatrices(kMatrixCount, 2);
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyMatrices4x4Kernel(a[i], b[i], out[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrices4x4Kernel);

void BM_MultiplyMatrices4x4InPlace(benchmark::State& state)
{
    // Not const, unlike in the other two matrix benchmarks: a is passed as the modifiable operand
    // and there is no separate output array.
    std::vector<Matrix4x4f> a = RandomMatrices(kMatrixCount, 1);
    const std::vector<Matrix4x4f> b = RandomMatrices(kMatrixCount, 2);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyMatrices4x4(a[i], b[i]);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrices4x4InPlace);

Matrix4x4f BenchTransform()
{
    Matrix4x4f m;
    // The quaternion's squared length is 0.01 + 0.04 + 0.09 + 0.81 = 0.95, so it is normalised to
    // make it a pure rotation. The result is affine, which suits a transform that ignores the
    // bottom row.
    m.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2.0f, 2.0f, 2.0f));
    return m;
}

void BM_TransformPointsScalarLoop(benchmark::State& state)
{
    const Matrix4x4f m = BenchTransform();
    const std::vector<Vector3f> in = RandomPoints(kPointCount);
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        // The whole array goes through one call, as in the kernel's benchmark, so call overhead is
        // paid once per 4,096 points on both sides.
        TransformScalarLoop(m, in.data(), out.data(), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_TransformPointsScalarLoop);

void BM_TransformPoints3x4(benchmark::State& state)
{
    const Matrix4x4f m = BenchTransform();
    const std::vector<Vector3f> in = RandomPoints(kPointCount);
    std::vector<Vector3f> out(kPointCount);
    for (auto _ : state)
    {
        TransformPoints3x4(m, in.data(), out.data(), kPointCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPointCount);
}
BENCHMARK(BM_TransformPoints3x4);
} // namespace

// A behaviour-style batch of vector and quaternion operations through the script API's value types, against
// the same arithmetic written inline in the same run:
//   BM_ScriptValueTypes       the ZorvaEngine types (double evaluation, one rounding per named value)
//   BM_InlineDoubleArithmetic the identical double-then-round formulas on raw floats: the ratio to the first
//                             is the cost of the types themselves (should be about 1)
//   BM_InlineFloatArithmetic  the textbook float formulas: the ratio to the first is the price of the exact
//                             numeric rules
// Per element: move by velocity·dt, normalise the velocity, a dot and a cross product, rotate the point by
// the orientation, and compose the orientation with a small step rotation.

#include "Runtime/ScriptInterface/Math/Quaternion.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// At 44 bytes an element, 4096 elements make one pass walk 176 KiB. Each benchmark also scales its
// item count by this number, so the reported rates are per element.
constexpr int kCount = 4096;
constexpr float kDeltaTime = 1.0f / 60.0f;

// Position, velocity, orientation and one result as plain floats, so the three benchmarks load and
// store the same layout. A pass updates position and orientation in place and the next pass starts
// from them; velocity is never written.
struct Element
{
    float px, py, pz;
    float vx, vy, vz;
    float qx, qy, qz, qw;
    // Takes the dot product plus the cross product's x. Without a store that depends on them, the
    // compiler could drop the normalisation and both products.
    float out;
};

// The fixed seed gives each call the same elements, so the benchmarks start from equal data, and a
// fresh vector keeps one benchmark's updates out of the next.
std::vector<Element> MakeElements()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-10.0f, 10.0f);
    std::vector<Element> elements(kCount);
    for (Element& e : elements)
    {
        // A braced list is evaluated left to right, so the six draws fill px to vz in order. The
        // identity orientation only holds the place until the Euler result is copied in below,
        // where draws of -10 to 10 times 18 span -180 to 180.
        e = {dist(rng), dist(rng), dist(rng), dist(rng), dist(rng), dist(rng), 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
        const ZorvaEngine::Quaternion q = ZorvaEngine::Quaternion::Euler(dist(rng) * 18.0f, dist(rng) * 18.0f, 0.0f);
        e.qx = q.x;
        e.qy = q.y;
        e.qz = q.z;
        e.qw = q.w;
    }
    return elements;
}

// Shared by all three benchmarks, so they compose with the same step. Nothing renormalises the
// growing product, so an orientation keeps unit length only to within rounding.
const ZorvaEngine::Quaternion kStep = ZorvaEngine::Quaternion::Euler(0.0f, 1.0f, 0.5f);

void BM_ScriptValueTypes(benchmark::State& state)
{
    using ZorvaEngine::Quaternion;
    using ZorvaEngine::Vector3;
    std::vector<Element> elements = MakeElements();
    const Vector3 up(0.0f, 1.0f, 0.0f);
    for (auto _ : state)
    {
        for (Element& e : elements)
        {
            Vector3 p(e.px, e.py, e.pz);
            const Vector3 v(e.vx, e.vy, e.vz);
            Quaternion q(e.qx, e.qy, e.qz, e.qw);
            p = p + v * kDeltaTime;
            const Vector3 n = v.get_normalized();
            const float d = Vector3::Dot(n, up);
            const Vector3 c = Vector3::Cross(n, up);
            // Rotates by the orientation from before this pass's step. Swapping this with the next
            // line would turn the point one step further than the inline versions do.
            const Vector3 r = q * p;
            q = q * kStep;
            e.px = r.x;
            e.py = r.y;
            e.pz = r.z;
            e.qx = q.x;
            e.qy = q.y;
            e.qz = q.z;
            e.qw = q.w;
            // With up = (0, 1, 0) this comes to n.y - n.z. A velocity of (0, 3, 4) has length 5
            // and normalises to (0, 0.6, 0.8), so the dot is 0.6, the cross's x is -0.8 and the
            // result is -0.2.
            e.out = d + c.x;
        }
        // Lets the array's address escape, and the clobber after it makes the compiler treat the
        // memory as read. Without the pair, stores of a pass could be merged or removed.
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// Runs the steps of BM_ScriptValueTypes in the same order on bare floats. A change to the work in
// one loop has to be made in the other two, or the ratios stop comparing like with like.
void BM_InlineDoubleArithmetic(benchmark::State& state)
{
    std::vector<Element> elements = MakeElements();
    const double sx = kStep.x, sy = kStep.y, sz = kStep.z, sw = kStep.w;
    for (auto _ : state)
    {
        for (Element& e : elements)
        {
            const float px = e.px + e.vx * kDeltaTime;
            const float py = e.py + e.vy * kDeltaTime;
            const float pz = e.pz + e.vz * kDeltaTime;
            // Rounds twice: the sum of squares is formed in double and cut to float, then the root
            // is taken in double and cut again. Dropping the inner cast can change the last bit of
            // the length.
            const float m = static_cast<float>(std::sqrt(static_cast<double>(
                static_cast<float>(static_cast<double>(e.vx) * e.vx + static_cast<double>(e.vy) * e.vy +
                                   static_cast<double>(e.vz) * e.vz))));
            float nx = 0.0f, ny = 0.0f, nz = 0.0f;
            // A length of 1e-5 or less leaves the normal at zero, which also keeps a zero velocity
            // from dividing by zero.
            if (m > 1e-5f)
            {
                nx = e.vx / m;
                ny = e.vy / m;
                nz = e.vz / m;
            }
            // The factors 0 and 1 are the components of up, written out so the multiplications
            // stay in the comparison. Under strict floating-point rules the compiler can't simply
            // drop a product with zero, because of NaN and signed zeros.
            const float d = static_cast<float>(static_cast<double>(nx) * 0.0 + static_cast<double>(ny) * 1.0 +
                                               static_cast<double>(nz) * 0.0);
            // Only the x component is computed, since it is the only one that reaches the result.
            const float cx = static_cast<float>(static_cast<double>(ny) * 0.0 - static_cast<double>(nz) * 1.0);
            const float x2 = e.qx * 2.0f, y2 = e.qy * 2.0f, z2 = e.qz * 2.0f;
            const double xx = e.qx * x2, yy = e.qy * y2, zz = e.qz * z2;
            const double xy = e.qx * y2, xz = e.qx * z2, yz = e.qy * z2;
            const double wx = e.qw * x2, wy = e.qw * y2, wz = e.qw * z2;
            const double dx = px, dy = py, dz = pz;
            // Each line is one row of the quaternion's rotation matrix times the moved point. For
            // a quarter turn about z, qz = qw = 0.7071, so zz = wz = 1 and the rows give rx = -dy,
            // ry = dx: (1, 0, 0) goes to (0, 1, 0).
            const float rx = static_cast<float>((1.0 - (yy + zz)) * dx + (xy - wz) * dy + (xz + wy) * dz);
            const float ry = static_cast<float>((xy + wz) * dx + (1.0 - (xx + zz)) * dy + (yz - wx) * dz);
            const float rz = static_cast<float>((xz - wy) * dx + (yz + wx) * dy + (1.0 - (xx + yy)) * dz);
            // Copies of the old orientation. The four assignments below overwrite it one component
            // at a time, and each still needs all four old values.
            const double lx = e.qx, ly = e.qy, lz = e.qz, lw = e.qw;
            // The element's orientation is the left factor and the step the right one. Quaternion
            // products don't commute, so exchanging them would compose a different rotation from q
            // * kStep.
            e.qx = static_cast<float>(lw * sx + lx * sw + ly * sz - lz * sy);
            e.qy = static_cast<float>(lw * sy + ly * sw + lz * sx - lx * sz);
            e.qz = static_cast<float>(lw * sz + lz * sw + lx * sy - ly * sx);
            e.qw = static_cast<float>(lw * sw - lx * sx - ly * sy - lz * sz);
            e.px = rx;
            e.py = ry;
            e.pz = rz;
            e.out = d + cx;
        }
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

// The same steps in single precision, without the widening casts. Its results can drift from the
// other two loops over many passes; only the times are compared, not the values.
void BM_InlineFloatArithmetic(benchmark::State& state)
{
    std::vector<Element> elements = MakeElements();
    const float sx = kStep.x, sy = kStep.y, sz = kStep.z, sw = kStep.w;
    for (auto _ : state)
    {
        for (Element& e : elements)
        {
            const float px = e.px + e.vx * kDeltaTime;
            const float py = e.py + e.vy * kDeltaTime;
            const float pz = e.pz + e.vz * kDeltaTime;
            // A float argument selects the single-precision square root, so the length takes no
            // detour through double.
            const float m = std::sqrt(e.vx * e.vx + e.vy * e.vy + e.vz * e.vz);
            float nx = 0.0f, ny = 0.0f, nz = 0.0f;
            if (m > 1e-5f)
            {
                nx = e.vx / m;
                ny = e.vy / m;
                nz = e.vz / m;
            }
            const float d = nx * 0.0f + ny * 1.0f + nz * 0.0f;
            const float cx = ny * 0.0f - nz * 1.0f;
            const float x2 = e.qx * 2.0f, y2 = e.qy * 2.0f, z2 = e.qz * 2.0f;
            const float xx = e.qx * x2, yy = e.qy * y2, zz = e.qz * z2;
            const float xy = e.qx * y2, xz = e.qx * z2, yz = e.qy * z2;
            const float wx = e.qw * x2, wy = e.qw * y2, wz = e.qw * z2;
            const float rx = (1.0f - (yy + zz)) * px + (xy - wz) * py + (xz + wy) * pz;
            const float ry = (xy + wz) * px + (1.0f - (xx + zz)) * py + (yz - wx) * pz;
            const float rz = (xz - wy) * px + (yz + wx) * py + (1.0f - (xx + yy)) * pz;
            const float lx = e.qx, ly = e.qy, lz = e.qz, lw = e.qw;
            e.qx = lw * sx + lx * sw + ly * sz - lz * sy;
            e.qy = lw * sy + ly * sw + lz * sx - lx * sz;
            e.qz = lw * sz + lz * sw + lx * sy - ly * sx;
            e.qw = lw * sw - lx * sx - ly * sy - lz * sz;
            e.px = rx;
            e.py = ry;
            e.pz = rz;
            e.out = d + cx;
        }
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_ScriptValueTypes);
BENCHMARK(BM_InlineDoubleArithmetic);
BENCHMARK(BM_InlineFloatArithmetic);
} // namespace

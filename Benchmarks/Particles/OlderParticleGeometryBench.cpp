// BM_OlderBillboardQuads against BM_PlainQuadLoop: the older particle renderer's mode-0 quad writer over 2,000
// particles (unrotated, single tile) against a plain loop writing the same 36-byte vertices (the view-space
// centre plus fixed corner offsets scaled by the limited half size, constant normal, colour and texture
// coordinates). Goal: at most 1.5 times the plain loop.
// BM_TrailStrip against BM_PlainStripLoop: the line strip builder over a 500-point trail with the five-colour
// table against a plain loop of the builder's arithmetic (camera-space points, side vector, width, table
// colour, two vertices). Goal: at most 1.5 times the plain loop.

#include "Runtime/Particles/LineStripBuilder.h"
#include "Runtime/Particles/ParticleRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Times the rewriting of one preallocated vertex buffer from fixed input, so building the input
// and allocating memory stay outside the measured loops. Both halves of a pair take their points
// from the same maker function and their matrix from View(). The plain loops repeat by hand the
// limit scale and widths that the other half passes in its setup struct. Such a value has to
// change on both sides together, or the pair no longer compares equal work.
constexpr size_t kParticles = 2000;
constexpr size_t kTrailPoints = 500;

std::vector<Particle> MakeParticles()
{
    std::vector<Particle> particles(kParticles);
    for (size_t i = 0; i < kParticles; ++i)
    {
        const float f = static_cast<float>(i);
        // With View() added, z runs from -7 for the first particle to about -9 for the last, so
        // all centres have negative view-space z, as the size limit in the plain loop needs.
        particles[i].position = Vector3f(f * 0.01f, f * 0.02f, -10.0f - f * 0.001f);
        particles[i].size = 1.0f;
        particles[i].energy = particles[i].startEnergy = 1.0f;
        particles[i].color = ColorRGBA32(255, 128, 64, 255);
    }
    return particles;
}

Matrix4x4f View()
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    return view;
}

void BM_OlderBillboardQuads(benchmark::State& state)
{
    const std::vector<Particle> particles = MakeParticles();
    // The writer is handed a bare pointer and a particle count, so the buffer must already hold
    // four vertices per particle, 8,000 here.
    std::vector<OlderParticleVertex> chunk(4 * kParticles);
    OlderParticleQuadSetup setup;
    setup.M = View();
    // Comes to -0.375. The minus sign turns a negative view-space z into a positive size limit.
    setup.limitScale = -0.25f * 1500.0f / 1000.0f;
    setup.mode = kOlderParticleBillboard;
    for (auto _ : state)
    {
        WriteOlderParticleQuads(chunk.data(), particles.data(), kParticles, setup);
        benchmark::DoNotOptimize(chunk.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

void BM_PlainQuadLoop(benchmark::State& state)
{
    const std::vector<Particle> particles = MakeParticles();
    std::vector<OlderParticleVertex> chunk(4 * kParticles);
    const Matrix4x4f view = View();
    const float limitScale = -0.25f * 1500.0f / 1000.0f;
    // Corners and texture coordinates are paired by index, going round from upper left. Particle 0
    // has its centre at (1, 2, -7) and h = 0.5, so its first corner is (0.5, 2.5, -7) with uv (0,
    // 1).
    const Vector3f offsets[4] = {{-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}};
    const Vector2f uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const Vector3f normal(0.0f, 0.0f, 1.0f);
    for (auto _ : state)
    {
        OlderParticleVertex* out = chunk.data();
        for (size_t i = 0; i < kParticles; ++i, out += 4)
        {
            const Particle& p = particles[i];
            const Vector3f centre = view.MultiplyPoint3(p.position);
            // At z = -7 the limit is 2.625, above the size of 1, so the limit is computed but
            // never shrinks a quad with this input.
            const float h = std::min(p.size, centre.z * limitScale) * 0.5f;
            for (int k = 0; k < 4; ++k)
                out[k] = OlderParticleVertex{centre + offsets[k] * h, normal, p.color, uvs[k]};
        }
        benchmark::DoNotOptimize(chunk.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

std::vector<Vector3f> MakeTrail()
{
    std::vector<Vector3f> points(kTrailPoints);
    for (size_t i = 0; i < kTrailPoints; ++i)
    {
        const float f = static_cast<float>(i) * 0.05f;
        // y grows by 0.05 per point, so neighbours never coincide and the direction between them
        // is never zero.
        points[i] = Vector3f(std::sin(f) * 3.0f, f, 10.0f + std::cos(f));
    }
    return points;
}

const ColorRGBA32 kTable[5] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 200, 100, 255),
                               ColorRGBA32(255, 100, 50, 200), ColorRGBA32(200, 50, 0, 100), ColorRGBA32(100, 0, 0, 0)};

void BM_TrailStrip(benchmark::State& state)
{
    const std::vector<Vector3f> points = MakeTrail();
    // Two vertices per trail point, one for each edge of the strip.
    std::vector<StripVertex> strip(2 * kTrailPoints);
    MinMaxAABB bounds;
    LineParameters parameters;
    parameters.outVertices = strip.data();
    parameters.bounds = &bounds;
    parameters.colorTable = kTable;
    parameters.cameraMatrix = View();
    parameters.startWidth = 1.0f;
    parameters.endWidth = 0.2f;
    for (auto _ : state)
    {
        LineStripBuilder(parameters, points.data(), kTrailPoints);
        benchmark::DoNotOptimize(strip.data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(kTrailPoints);
}

void BM_PlainStripLoop(benchmark::State& state)
{
    const std::vector<Vector3f> points = MakeTrail();
    std::vector<StripVertex> strip(2 * kTrailPoints);
    const Matrix4x4f M = View();
    for (auto _ : state)
    {
        MinMaxAABB bounds;
        Vector3f next = M.MultiplyPoint3(points[0]);
        Vector3f direction;
        for (size_t i = 0; i < kTrailPoints; ++i)
        {
            // The point transformed ahead in the previous pass is reused, so each point goes
            // through the matrix once.
            const Vector3f c = next;
            // The last point has no successor and keeps the direction of the segment before it.
            if (i + 1 < kTrailPoints)
            {
                next = M.MultiplyPoint3(points[i + 1]);
                direction = c - next;
            }
            const float t = static_cast<float>(i) / static_cast<float>(kTrailPoints - 1);
            // x and y of the cross product of c and direction. The eye is the origin in view
            // space, so c is also the line of sight and the result points sideways across the
            // trail as seen on screen.
            float sx = c.y * direction.z - c.z * direction.y;
            float sy = c.z * direction.x - c.x * direction.z;
            const float inverse = 1.0f / std::sqrt(sx * sx + sy * sy);
            sx *= inverse;
            sy *= inverse;
            // Half the width blended from 1.0 to 0.2: 0.5 at the first point, 0.1 at the last.
            const float h = ((1.0f - t) * 1.0f + t * 0.2f) * 0.5f;
            // Fixed point with the table segment in the top two of 18 bits and the blend fraction
            // in the next eight. At t = 1, v is 262143, giving segment 3 and fraction 255; a
            // factor of 262144 would give segment 4 and read past the table.
            const uint32_t v = static_cast<uint32_t>(t * 262143.0f);
            const ColorRGBA32& a = kTable[v >> 16];
            const ColorRGBA32& b = kTable[(v >> 16) + 1];
            const int f = static_cast<int>((v >> 8) & 255u);
            ColorRGBA32 color;
            for (int k = 0; k < 4; ++k)
                color[k] = static_cast<uint8_t>(a[k] + (((b[k] - a[k]) * f) >> 8));
            strip[2 * i] = StripVertex{Vector3f(c.x - h * sx, c.y - h * sy, c.z), color, Vector2f(t, 1.0f)};
            strip[2 * i + 1] = StripVertex{Vector3f(c.x + h * sx, c.y + h * sy, c.z), color, Vector2f(t, 0.0f)};
            // The bounds take the untransformed points, without the strip's width, while the
            // vertices are in view space.
            bounds.Encapsulate(points[i]);
        }
        benchmark::DoNotOptimize(strip.data());
        benchmark::DoNotOptimize(bounds);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(kTrailPoints);
}

BENCHMARK(BM_OlderBillboardQuads);
BENCHMARK(BM_PlainQuadLoop);
BENCHMARK(BM_TrailStrip);
BENCHMARK(BM_PlainStripLoop);
} // namespace

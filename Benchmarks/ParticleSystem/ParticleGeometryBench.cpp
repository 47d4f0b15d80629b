// BM_BillboardChunk against BM_PlainVertexLoop: 5,333 camera-facing quads written into one chunk's memory
// (the renderer's quad writer, rotated particles, sheet-free) against a plain loop writing the same number of
// 52-byte vertices (centre plus fixed corner offsets, constant normal, colour and texture coordinates).
// Goal: the writer takes at most 1.5 times the plain loop.

#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// One full chunk, which takes four vertices for each particle.
constexpr size_t kParticles = kMaxParticlesPerChunk;

// The input that both benchmarks read. Entry i of renderData belongs to particle i of ps, so the
// two must keep the same length.
struct BenchParticles
{
    ParticleSystemParticles ps;
    ParticleRenderData renderData;
    BenchParticles()
    {
        ps.SetCount(kParticles);
        renderData.Resize(kParticles, false);
        for (size_t i = 0; i < kParticles; ++i)
        {
            const float f = static_cast<float>(i);
            // With the view's translation of 3 in z, the particles end up between about -7 and
            // -12.3, all at negative view z.
            ps.position[i] = Vector3f(f * 0.01f, f * 0.02f, -10.0f - f * 0.001f);
            ps.velocity[i] = ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            // All but particle 0 have a rotation other than zero, so the writer has real corner
            // rotation to do.
            ps.rotation[i] = f * 0.001f;
            renderData.size[i] = 1.0f;
            renderData.color[i] = ColorRGBA32(255, 128, 64, 255);
        }
    }
};

// Built on the first call, outside the timed loops, and then shared by both benchmarks.
BenchParticles& Particles()
{
    static BenchParticles particles;
    return particles;
}

void BM_BillboardChunk(benchmark::State& state)
{
    BenchParticles& particles = Particles();
    std::vector<ParticleVertex> chunk(4 * kParticles);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f inverse;
    InvertAffineMatrix4x4(view, inverse);
    ParticleRendererSettings settings;
    ParticleCameraInfo camera;
    // Made once before the loop, so the timing covers the writing of vertices and not this setup.
    const ParticleQuadSetup setup = BuildParticleQuadSetup(view, inverse, settings, camera, 1, 1, false);
    for (auto _ : state)
    {
        WriteQuadsForMode(chunk.data(), setup, settings, particles.ps, particles.renderData, 0, kParticles, view,
                          inverse);
        benchmark::DoNotOptimize(chunk.data());
        // Makes the compiler treat the vertices as read, so it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

void BM_PlainVertexLoop(benchmark::State& state)
{
    BenchParticles& particles = Particles();
    std::vector<ParticleVertex> chunk(4 * kParticles);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    // Corners go clockwise from the top left, and uvs follows the same order: each coordinate is
    // the offset plus 0.5.
    const Vector3f offsets[4] = {{-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}};
    const Vector2f uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (auto _ : state)
    {
        ParticleVertex* out = chunk.data();
        for (size_t i = 0; i < kParticles; ++i, out += 4)
        {
            // Transformed once for each particle, not for each corner. Particle 100 at (1, 2,
            // -10.1) has its centre at (2, 4, -7.1) and its first corner at (1.5, 4.5, -7.1).
            const Vector3f centre = view.MultiplyPoint3(particles.ps.position[i]);
            for (int k = 0; k < 4; ++k)
            {
                out[k].position = centre + offsets[k] * particles.renderData.size[i];
                out[k].normal = Vector3f(0.0f, 0.0f, 1.0f);
                out[k].color = particles.renderData.color[i];
                out[k].uv = uvs[k];
                // Repeats the texture coordinates so that all 52 bytes of the vertex are written.
                out[k].tangent = Vector4f(uvs[k].x, uvs[k].y, 0.0f, 0.0f);
            }
        }
        benchmark::DoNotOptimize(chunk.data());
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(kParticles);
}

BENCHMARK(BM_BillboardChunk);
BENCHMARK(BM_PlainVertexLoop);
} // namespace

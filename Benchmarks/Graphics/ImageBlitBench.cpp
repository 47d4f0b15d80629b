// The pixel-format blitter on a 2048 x 2048 RGBA32 image: conversions to RGB565 and ARGB4444 and a bilinear
// half-size scale, against a memcpy of the source bytes (the baseline) in the same run.

#include "Runtime/Graphics/Image.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Times PixelImage::BlitImage on random pixels and sets it beside a plain memcpy of equal source
// bytes. Each blit benchmark passes a format, a destination size and a mode to Convert, which
// allocates both images before the timed loop so that allocation and random filling stay out of
// the result. The benchmarks share no state, as each run builds its own Source.
constexpr int kSize = 2048;

struct Source
{
    std::vector<uint8_t> bytes;
    Source() : bytes(static_cast<size_t>(kSize) * kSize * 4)
    {
        // The fixed seed gives every Source the same bytes, so all the benchmarks work on equal
        // input.
        std::mt19937 rng(99);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(rng());
    }
    PixelImage Image() { return PixelImage(kSize, kSize, kSize * 4, kTexFormatRGBA32, bytes.data()); }
};

void Convert(benchmark::State& state, int format, int size, BlitMode mode)
{
    Source source;
    OwnedPixelImage destination(size, size, format);
    for (auto _ : state)
    {
        PixelImage::BlitImage(destination, source.Image(), mode);
        benchmark::DoNotOptimize(destination.GetData());
    }
    // Throughput counts source bytes, 2048 * 2048 * 4 = 16,777,216 per iteration, even when the
    // destination is half-size, so each rate compares directly with the memcpy's.
    state.SetBytesProcessed(state.iterations() * source.bytes.size());
}

void BM_RGBA32ToRGB565(benchmark::State& state)
{
    Convert(state, kTexFormatRGB565, kSize, kBlitModeNoScaling);
}
void BM_RGBA32ToARGB4444(benchmark::State& state)
{
    Convert(state, kTexFormatARGB4444, kSize, kBlitModeNoScaling);
}
void BM_RGBA32BilinearHalf(benchmark::State& state)
{
    Convert(state, kTexFormatRGBA32, kSize / 2, kBlitModeBilinear);
}

void BM_MemcpySourceBytes(benchmark::State& state)
{
    Source source;
    std::vector<uint8_t> destination(source.bytes.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.bytes.data(), destination.size());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(state.iterations() * source.bytes.size());
}

BENCHMARK(BM_RGBA32ToRGB565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGBA32ToARGB4444)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RGBA32BilinearHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySourceBytes)->Unit(benchmark::kMillisecond);
} // namespace
